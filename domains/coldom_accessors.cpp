// Reading texts through the domain tree (with expansion and legal names), numbers,
// handles and yes/no values, and the typed accessors of the properties the library reads
// by meaning: datatype, null option and the datatype-dependent properties.
#include <cctype>
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "domains/coldom_neighbours.h"
#include "domains/coldom_read.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/att_column.h"
#include "state/current_window.h"
#include "templates/expander.h"

namespace {

// Texts under these ids are templates: ColDomGetStringValue copies them, expands an inherited one
// when it has a context, and turns a blank result into null. The icon is left out because it is
// read as a handle, through ColDomGetHandle.
bool expands(int32_t id) {
  return id == CDT_DOMAIN_COMMENT || id == CDT_DOMAIN_PHYS_NAME ||
         (coldom_type_inheritable(id) && id != CDT_ATT_ICON);
}

// Null and the empty string count as blank, as do spaces and tabs; a line break counts as content.
bool blank(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

// Makes a name legal for the context's DBMS in place: trailing blanks cut, illegal
// characters replaced by '_', the text cut to the DBMS maximum of the name kind.
hstring make_legal(hstring text, DbmsId dbms, int kind) {
  // Writes into the buffer it is given, so the caller must hold a private copy; each replacement
  // is one character for one, so the text never grows.
  if (!text) return text;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  // Paradox borrows the Access set of illegal characters, while the length limit below still uses
  // the DBMS passed in. A null set skips the replacement but not the cut.
  const char* illegal = dbms_illegal_chars(dbms == DBMS_PARADOX ? DBMS_ACCESS : dbms);
  for (char* p = text; illegal && *p; ++p)
    if (std::strchr(illegal, *p)) *p = '_';
  dbms_truncate_name(dbms, kind, text);
  return text;
}

// A heap copy the caller owns of a text that may belong to a set.
hstring own_copy(hstring text, int* is_copy) {
  // A text already marked as a copy passes through, so calling this twice neither copies again nor
  // leaks the first copy.
  if (*is_copy) return text;
  *is_copy = 1;
  return kvostr_dup(text);
}

}  // namespace

hstring ColDomExpandText(const ColDomExpandCtx* context, const char* text) {
  // Without a context there is no DBMS or table to expand for, so the text is copied with its
  // macros as they stand. Either way the result is a new string for the caller.
  if (!context) return kvostr_dup(text);
  const intptr_t* w = context->words;
  // Words 3 to 7 carry the set being read, the attribute-name and domain-name texts, the
  // name domain and the subject area into the expander's context.
  TmplContext expansion;
  TmplContextInit(&expansion);
  expansion.domain = reinterpret_cast<ColDom*>(w[3]);
  expansion.attNameText = reinterpret_cast<const char*>(w[4]);
  expansion.domainNameText = reinterpret_cast<const char*>(w[5]);
  expansion.nameDomain = reinterpret_cast<ColDom*>(w[6]);
  expansion.subjectArea = reinterpret_cast<const void*>(w[7]);
  // Words 0 to 2 (attribute, table, DBMS) go as arguments of their own; the rest travel in the
  // expansion context filled above.
  return tmpl_expand(kvostr_dup(""), text, reinterpret_cast<EntityRecord*>(w[1]), nullptr,
                     static_cast<DbmsId>(w[2]), reinterpret_cast<AttributeRecord*>(w[0]), nullptr,
                     &expansion);
}

// Ownership depends on the last parameter. With an is-copy output, the caller frees the text only
// when the flag comes back 1. Without one, an expanding id yields a copy the caller must free,
// while another id may yield the text still held by a set.
hstring ColDomGetStringValue(ColDom* set, int32_t id, const ColDomExpandCtx* context,
                             ColDom** holder_out, ColDom** udd, int* is_copy_out) {
  int copy_flag = 0;
  // A local flag stands in for a missing output, so the code below can track ownership the same
  // way for both kinds of caller. Tests of is_copy_out itself ask whether the caller can be told
  // that a text is borrowed.
  int* is_copy = is_copy_out ? is_copy_out : &copy_flag;
  *is_copy = 0;
  if (holder_out) *holder_out = nullptr;
  if (udd) *udd = nullptr;
  if (!set) return nullptr;
  intptr_t value = 0;
  ColDom* holder = nullptr;
  bool found = ColDomLookupInherited(set, id, &value, &holder, udd, 0);
  if (holder_out) *holder_out = holder;
  hstring text = reinterpret_cast<hstring>(value);
  // Only a missing value falls back, the comment on the definition and the physical name on the
  // domain name. A stored but blank one counts as found and blocks the fallback.
  if (!found && (id == CDT_DOMAIN_COMMENT || id == CDT_DOMAIN_PHYS_NAME)) {
    int32_t other = id == CDT_DOMAIN_COMMENT ? CDT_DOMAIN_DEFINITION : CDT_DOMAIN_NAME;
    // The nested read resets and refills the outputs, so holder and udd describe where the
    // substitute text came from.
    text = ColDomGetStringValue(set, other, context, holder_out, udd, is_copy);
    // The answer stands for an expanding id: callers without an is-copy output own it.
    if (!is_copy_out) text = own_copy(text, is_copy);
    holder = holder_out ? *holder_out : nullptr;
  } else if (found && expands(id)) {
    // A local override's own text is handed out in place, unexpanded, when the caller can learn
    // that it is borrowed; this saves a copy per read.
    if (!(is_copy_out && holder && holder->kind == COLDOM_LOCAL)) {
      *is_copy = 1;
      // Only inherited text is expanded. A macro stored on the set itself comes back as typed when
      // that set is read, yet expanded when a child reads it through the chain.
      text = holder == set || !context ? kvostr_dup(text) : ColDomExpandText(context, text);
      if (blank(text)) text = static_cast<hstring>(mem_free(text));
    }
  }
  if (id == CDT_FIELD_NAME && blank(text)) {
    // A column without a name of its own, or with a blank one, is named after its
    // attribute (and that name is made legal below like any other).
    if (*is_copy) mem_free(text);
    // The old text had to be freed first, because this call overwrites both the pointer and the
    // copy flag.
    text = ColDomGetStringValue(set, CDT_ATT_NAME, context, holder_out, udd, is_copy);
    // An override's own name is answered in place: callers without an is-copy output own
    // what they get, a copy.
    if (!is_copy_out) text = own_copy(text, is_copy);
  }
  // Legal names depend on the DBMS in word 2, so a read without a context returns the name
  // unchanged.
  if (text && context && (id == CDT_FIELD_NAME || id == CDT_DOMAIN_PHYS_NAME)) {
    // A column name stays raw when a shared set is read with neither an attribute (word 0) nor an
    // attribute-name text (word 4). A physical name stays raw when it starts with '<', as
    // "<default>" does.
    bool keep = id == CDT_FIELD_NAME
                    ? set->kind != COLDOM_LOCAL && context->words[0] == 0 && context->words[4] == 0
                    : text[0] == '<';
    if (!keep) {
      // The text may still belong to a set at this point; legalizing it without a copy would
      // rewrite the stored name.
      text = own_copy(text, is_copy);
      make_legal(text, static_cast<DbmsId>(context->words[2]),
                 id == CDT_FIELD_NAME ? DBMS_NAME_COLUMN : DBMS_NAME_DATATYPE);
    }
  }
  return text;
}

const char* ColDomPlainTextRef(ColDom* set, int32_t id, hstring* owned) {
  *owned = nullptr;
  if (!set) return nullptr;
  // The texts that fall back on another id, or are named after the attribute, take the
  // full read.
  if (id == CDT_DOMAIN_COMMENT || id == CDT_DOMAIN_PHYS_NAME || id == CDT_FIELD_NAME)
    return *owned = ColDomGetStringValue(set, id, nullptr, nullptr, nullptr, nullptr);
  intptr_t value = 0;
  // No holder or udd is wanted here, so the plain read suffices; the text stays usable only while
  // its set keeps the value.
  if (!ColDomRead(set, id, &value)) return nullptr;
  const char* text = reinterpret_cast<const char*>(value);
  // Blank becomes null only for expanding ids, matching ColDomGetStringValue; for other ids a
  // blank text is returned as stored.
  return expands(id) && blank(text) ? nullptr : text;
}

// ---- Numbers, handles and yes/no ----

int ColDomGetIntValue(ColDom* set, int32_t id, ColDom** holder, int32_t* value, ColDom** udd) {
  intptr_t found_value = 0;
  // The full lookup runs only when the caller asks where the value came from.
  bool found = holder || udd ? ColDomLookupInherited(set, id, &found_value, holder, udd, 0)
                             : ColDomRead(set, id, &found_value);
  if (!found) return 0;
  // *value is left untouched when nothing is found, so callers set their default beforehand.
  if (value) *value = static_cast<int32_t>(found_value);
  return 1;
}

// Answers 0 both for a stored 0 and for no value; use ColDomGetIntValue where the difference
// matters.
int32_t ColDomGetInt(ColDom* set, int32_t id) {
  int32_t value = 0;
  ColDomGetIntValue(set, id, nullptr, &value, nullptr);
  return value;
}

intptr_t ColDomGetHandle(ColDom* set, int32_t id, ColDom** holder, uint16_t* found, ColDom** udd) {
  // *found separates a stored handle of 0 from no handle at all.
  if (found) *found = 0;
  intptr_t value = 0;
  if (ColDomLookupInherited(set, id, &value, holder, udd, 0)) {
    if (found) *found = 1;
    return value;
  }
  // A missing column icon is replaced by the inherited icon, read from the logical domain for a
  // local override and from the set itself otherwise. The second call uses another id, so it
  // cannot come back here.
  if (id == CDT_ATT_ICON && set) {
    ColDom* domain = set->kind == COLDOM_LOCAL ? ColDomGetLogicalDomain(set) : set;
    return ColDomGetHandle(domain, CDT_INHERITED_ICON, holder, found, udd);
  }
  return 0;
}

int ColDomGetBool(ColDom* set, int32_t id, ColDom** holder) {
  intptr_t value = 0;
  bool found = holder ? ColDomLookupInherited(set, id, &value, holder, nullptr, 0)
                      : ColDomRead(set, id, &value);
  if (!found) return 0;
  // Only the low byte counts, in either case: 'y' (0x79) becomes 'Y' and gives 1, while a stored
  // number 1 is not the letter and gives 0.
  return std::toupper(static_cast<unsigned char>(value & 0xFF)) == 'Y' ? 1 : 0;
}

void ColDomSetBool(ColDom* set, int32_t id, int flag) { ColDomPutValue(set, id, flag ? 'Y' : 'N'); }

void ColDomSetFlagBit(ColDom* set, int on, int32_t mask) {
  if (!set) return;
  intptr_t flags = 0;
  // Starts from the set's own flags, not inherited ones, so a set without any begins at 0 and does
  // not take over its parent's bits.
  ColDomFindLocalValue(set, CDT_DOMAIN_FLAGS, &flags);
  auto value = static_cast<int32_t>(flags);
  // With flags 5, switching mask 2 on stores 7 and switching mask 4 off stores 1. The store is
  // forced so that the value stays local even if it equals the inherited one; the next change
  // reads only local flags.
  ColDomSetIntValue(set, CDT_DOMAIN_FLAGS, on ? value | mask : value & ~mask, 1);
}

intptr_t ColDomGetDomainBitmap(ColDom* set) {
  intptr_t row = 0;
  // Looks at the set alone: an icon set on a parent domain gives 0 here.
  if (!ColDomFindLocalValue(set, CDT_DOMAIN_ICON, &row) || !row) return 0;
  return reinterpret_cast<intptr_t>(BitmapGetBitmapHandle(reinterpret_cast<UdsRow>(row)));
}

// ---- Datatype and null option ----

hstring ColDomGetDatatype(ColDom* set, const ColDomExpandCtx* context, ColDom** holder,
                          ColDom** udd) {
  hstring text = ColDomGetStringValue(set, CDT_DATATYPE, context, holder, udd, nullptr);
  HWND window = kvo_current_window();
  // The mapping touches only the returned copy, never the stored datatype. If it fails or yields
  // an empty text, the original is returned.
  if (text && KelvoGetRepos(window) != KelvoGetOldRepos(window)) {
    char converted[256];
    if (DTMapPBDatatype(text, converted, sizeof converted) && converted[0]) {
      mem_free(text);
      text = kvostr_dup(converted);
    }
  }
  return text;
}

void ColDomSetDatatype(ColDom* set, hstring text, const ColDomExpandCtx* context) {
  ColDomSetStringValue(set, text, CDT_DATATYPE, context, 1, 0);
}

int16_t ColDomGetNullOption(ColDom* set, ColDom** holder, ColDom** udd, DbmsId dbms) {
  int32_t value = 0;
  ColDomGetIntValue(set, CDT_NULL_OPTION, holder, &value, udd);
  // The DBMS matters only through whether it has identity columns; a set without any null option
  // folds the code 0.
  return ColDomNullOptionFold(value, ColDomIdentityColumns(dbms));
}

bool ColDomIdentityColumns(DbmsId dbms) {
  // The version is the current one whatever DBMS is passed: SQL Server gives true at version 5 and
  // false at 4, other systems than these two false at any version.
  return (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) && dbms_current_version() >= 5;
}

int16_t ColDomGetNullOptionForDBMS(ColDom* set, DbmsId dbms) {
  // The mask undoes sign extension: a code of 0x8001 widens from int16_t to 0xFFFF8001, and the
  // masking function must see 0x8001.
  return static_cast<int16_t>(
      NullOptionMaskForDBMS(ColDomGetNullOption(set, nullptr, nullptr, dbms) & 0xFFFF, dbms));
}

void ColDomSetNullOption(ColDom* set, int32_t code, int force) {
  ColDomSetIntValue(set, CDT_NULL_OPTION, code, force);
}

int ColDomShowsNullOption(ColDom* set, DbmsId dbms, int compare_udd) {
  ColDom* udd = nullptr;
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, &udd);
  int shows = 1;
  // A column whose user datatype already carries the same null option need not repeat it; this
  // test comes first and applies to every DBMS.
  if (compare_udd && udd &&
      ColDomGetNullOption(udd, nullptr, nullptr, dbms) ==
          ColDomGetNullOption(set, nullptr, nullptr, dbms))
    shows = 0;
  else if ((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) &&
           !dbms_datatype_allows_null_option(dbms, datatype))
    shows = 0;
  mem_free(datatype);
  return shows;
}

// ---- Datatype-dependent properties ----

int DatatypeAcceptsColDomType(const char* datatype, int32_t id, DbmsId dbms) {
  // No datatype accepts nothing, not even the ids that the default case lets through.
  if (!datatype) return 0;
  switch (id) {
    case CDT_ALLOW_ZERO:
      return dbms_datatype_is_memo_or_text(dbms, datatype);
    case CDT_SERVER_CASE:
      return dbms_datatype_is_character(dbms, datatype);
    case CDT_INPUT_MASK:
      return dbms_datatype_is_access_text(dbms, datatype);
    case CDT_DECIMALS:
      return dbms_text_has_progress_prefix(dbms, datatype);
    case CDT_ALLOCATE:
      return dbms_is_var_datatype(dbms, datatype);
    case CDT_IDENTITY_SEED:
      return dbms_datatype_allows_identity(dbms, datatype);
    case CDT_COLUMN_IN:
      return dbms_datatype_is_text_or_byte(dbms, datatype);
    case CDT_AVERAGE_WIDTH:
      // The result may be any nonzero value, so callers test it for truth and do not compare it
      // with 1.
      return DataTypeCheckFlag(datatype, 0x200);
    default:
      return 1;
  }
}

int ColDomCheckDatatypeProperty(ColDom* set, int32_t id, DbmsId dbms) {
  if (!ColDomTypeDependsOnDatatype(id)) return 1;
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
  int accepts = DatatypeAcceptsColDomType(datatype, id, dbms);
  mem_free(datatype);
  // This check also writes: a property the datatype no longer takes is dropped from the set, so
  // calling it merely to ask can change the model.
  if (!accepts) ColDomValueDetach(set, id);
  return accepts ? 1 : 0;
}

// ---- Further typed accessors ----

namespace {

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// The integer of id when the set's datatype takes the property (test), else 0.
int32_t int_if_datatype(ColDom* set, int32_t id, ColDom** holder,
                        int (*test)(DbmsId, const char*)) {
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
  // A set without a datatype never passes. The stored number is left in place here, so a set
  // holding decimals 2 reads 0 under an unsuitable datatype and 2 again under a suitable one.
  bool takes = datatype && test(current_dbms(), datatype);
  mem_free(datatype);
  int32_t value = 0;
  if (takes)
    ColDomGetIntValue(set, id, holder, &value, nullptr);
  else if (holder)
    *holder = nullptr;
  return value;
}

// Drops the DBMS to fit the test signature, so the answer for allocate rests on the datatype text
// alone.
int as400_var(DbmsId, const char* datatype) { return As400IsVarDatatype(datatype); }

hstring text_copy(ColDom* set, int32_t id, const ColDomExpandCtx* context, ColDom** holder) {
  // Passing no is-copy output is what makes expanding ids come back as copies the caller frees.
  return ColDomGetStringValue(set, id, context, holder, nullptr, nullptr);
}

}  // namespace

int32_t ColDomGetOrder(ColDom* set, intptr_t, ColDom** holder) {
  int32_t value = 0;
  ColDomGetIntValue(set, CDT_ORDER, holder, &value, nullptr);
  return value;
}

void ColDomSetOrder(ColDom* set, int32_t value, intptr_t, int force) {
  ColDomSetIntValue(set, CDT_ORDER, value, force);
}

int32_t ColDomGetDecimals(ColDom* set, intptr_t, ColDom** holder) {
  return int_if_datatype(set, CDT_DECIMALS, holder, dbms_text_has_progress_prefix);
}

int32_t ColDomGetExtent(ColDom* set, intptr_t, ColDom** holder) {
  int32_t value = 0;
  // Unlike decimals and allocate, the extent is read without asking the datatype.
  ColDomGetIntValue(set, CDT_EXTENT, holder, &value, nullptr);
  return value;
}

int32_t ColDomGetAllocate(ColDom* set, intptr_t, ColDom** holder) {
  return int_if_datatype(set, CDT_ALLOCATE, holder, as400_var);
}

int16_t ColDomGetServerCase(ColDom* set, ColDom** holder) {
  return static_cast<int16_t>(
      int_if_datatype(set, CDT_SERVER_CASE, holder, dbms_datatype_is_character));
}

void ColDomSetServerCase(ColDom* set, int32_t value, int force) {
  ColDomSetIntValue(set, CDT_SERVER_CASE, value, force);
}

hstring ColDomGetCompress(ColDom* set, const ColDomExpandCtx* context, ColDom** holder) {
  return text_copy(set, CDT_COMPRESS, context, holder);
}

void ColDomSetCompress(ColDom* set, hstring text, const ColDomExpandCtx* context) {
  ColDomSetStringValue(set, text, CDT_COMPRESS, context, 1, 1);
}

hstring ColDomGetIdentitySeed(ColDom* set) {
  return text_copy(set, CDT_IDENTITY_SEED, nullptr, nullptr);
}

hstring ColDomGetColumnIn(ColDom* set) { return text_copy(set, CDT_COLUMN_IN, nullptr, nullptr); }

int ColDomChartypeIsCcsid(ColDom* set) {
  hstring chartype = text_copy(set, CDT_CHARTYPE, nullptr, nullptr);
  // Case matters: "CCSID 37" gives 1, a text starting with a small 'c' gives 0, and so does a
  // missing one.
  int ccsid = chartype && chartype[0] == 'C';
  mem_free(chartype);
  return ccsid;
}

int ColDomGetAllowZero(ColDom* set, ColDom** holder) {
  return ColDomGetBool(set, CDT_ALLOW_ZERO, holder);
}

hstring ColDomGetInputMask(ColDom* set, const ColDomExpandCtx* context) {
  // The context's DBMS wins over the current one, so a mask can be read for a target other than
  // the open diagram's.
  DbmsId dbms = context ? static_cast<DbmsId>(context->words[2]) : current_dbms();
  hstring datatype = ColDomGetDatatype(set, context, nullptr, nullptr);
  bool takes = DatatypeAcceptsColDomType(datatype, CDT_INPUT_MASK, dbms);
  mem_free(datatype);
  if (!takes) {
    // Reading can therefore lose data: after a read under an unsuitable datatype, changing the
    // datatype back does not restore the set's own mask.
    ColDomValueDetach(set, CDT_INPUT_MASK);
    return nullptr;
  }
  return text_copy(set, CDT_INPUT_MASK, context, nullptr);
}

intptr_t ColDomGetClientValidation(ColDom* set, ColDom** holder, uint16_t* found) {
  // Returns the object without the side test of pair_get, so it may lack a client side.
  return ColDomGetHandle(set, CDT_CLIENT_VALIDATION, holder, found, nullptr);
}

// ---- Server and client pairs ----

namespace {

struct Pair {
  int32_t server_id, client_id;
  // Must match the kind of object stored under both ids, since pair_get and pair_set pass it the
  // bare handle.
  int (*has_side)(intptr_t object, int server);
};
const Pair kValidation = {CDT_VALIDATION, CDT_CLIENT_VALIDATION, ValidRuleHasSide};
const Pair kDefault = {CDT_DEFAULT, CDT_CLIENT_INITIAL, DefaultValueHasSide};
const Pair kFormat = {CDT_DISPLAY_FORMAT, CDT_CLIENT_FORMAT, DisplayFormatHasSide};

intptr_t pair_get(const Pair& pair, ColDom* set, ColDom** holder, uint16_t* found, int server,
                  ColDom** udd) {
  intptr_t object =
      ColDomGetHandle(set, server ? pair.server_id : pair.client_id, holder, found, udd);
  // *found is not cleared when the side is missing, so a result of 0 with *found 1 means an object
  // exists but has nothing for this side.
  return object && pair.has_side(object, server) ? object : 0;
}

void pair_set(const Pair& pair, ColDom* set, intptr_t object, int server, int both, int force) {
  ColDomSetHandleValue(set, server ? pair.server_id : pair.client_id, object, force);
  // Both ids then hold the same object. Clearing with object 0 affects only the id chosen by
  // server, and without force the both flag has no effect.
  if (force && object && both && pair.has_side(object, !server))
    ColDomSetHandleValue(set, server ? pair.client_id : pair.server_id, object, force);
}

}  // namespace

intptr_t ColDomGetValidation(ColDom* set, ColDom** holder, uint16_t* found, int server,
                             ColDom** udd) {
  return pair_get(kValidation, set, holder, found, server, udd);
}

intptr_t ColDomGetDefaultValue(ColDom* set, ColDom** holder, uint16_t* found, int server,
                               ColDom** udd) {
  return pair_get(kDefault, set, holder, found, server, udd);
}

intptr_t ColDomGetDisplayFormat(ColDom* set, ColDom** holder, uint16_t* found, int server) {
  // No udd output is offered for formats, so the lookup gets null for it.
  return pair_get(kFormat, set, holder, found, server, nullptr);
}

void ColDomSetValidation(ColDom* set, intptr_t object, int server, int both, int force) {
  pair_set(kValidation, set, object, server, both, force);
}

void ColDomSetDefaultValue(ColDom* set, intptr_t object, int server, int both, int force) {
  pair_set(kDefault, set, object, server, both, force);
}

void ColDomSetDisplayFormat(ColDom* set, intptr_t object, int server, int both, int force) {
  // With server 0, both 1 and force 1, the format goes under 1007 first, then under 7 if it has a
  // server side.
  pair_set(kFormat, set, object, server, both, force);
}
