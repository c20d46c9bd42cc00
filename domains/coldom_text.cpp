// Names, comments and column texts read from property sets: the column and attribute
// names, a domain's comment and physical name, and the datatype, domain, null-option and
// character-type fragments that DDL, drawings and lists append.
#include <cstring>

#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "domains/coldom_neighbours.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/model_records.h"

namespace {

// Takes over piece: the callers below pass a fresh duplicate or the datatype text and do not free
// it afterwards. A null text counts as empty, so a result can start from nothing.
hstring append_owned(hstring text, hstring piece) {
  if (!text) text = kvostr_empty();
  return kvostr_append_free(text, piece);
}

const char* logical_name(ColDom* set) {
  intptr_t value = 0;
  return ColDomFindLocalValue(set, CDT_DOMAIN_NAME, &value) ? reinterpret_cast<const char*>(value)
                                                            : nullptr;
}

// Kinds whose physical name comes from a fixed list by kind instead of a stored property. The
// range test relies on the kinds from COLDOM_STRING to COLDOM_BLOB being consecutive.
bool builtin_kind(intptr_t kind) {
  return kind == COLDOM_DEFAULT || (kind >= COLDOM_STRING && kind <= COLDOM_BLOB);
}

}  // namespace

hstring ColDomGetFieldName(ColDom* set, ColDomExpandCtx* context, ColDom** holder) {
  // A view column that refers to a column and has no name of its own shows the source
  // column's name, read for the source column. Chains of such columns are followed a
  // bounded number of steps, so that columns referring to each other cannot loop.
  for (int steps = 0; set && context && set->kind == COLDOM_LOCAL && set->owner && steps < 64;
       ++steps) {
    auto* att = static_cast<AttributeRecord*>(set->owner);
    AttributeRecord* source = att->source_column;
    // A step is taken only if the column has no name of its own and its set's parent is the
    // source's own set; otherwise the lookup starts where the walk stands.
    if (att->key_kind != KEY_VIEW_COLUMN || att->view_col_type != 1 || !source ||
        ColDomFindLocalValue(set, CDT_FIELD_NAME, nullptr) || source->property_set != set->parent)
      break;
    // The context has to move along with the set, since the lookup below gets both. The caller's
    // context keeps these words after the return.
    context->words[0] = reinterpret_cast<intptr_t>(source);
    context->words[1] = reinterpret_cast<intptr_t>(att->source_table);
    set = source->property_set;
  }
  return ColDomGetStringValue(set, CDT_FIELD_NAME, context, holder, nullptr, nullptr);
}

void ColDomSetFieldName(ColDom* set, hstring text, const ColDomExpandCtx* context) {
  ColDomSetStringValue(set, text, CDT_FIELD_NAME, context, 1, 0);
}

hstring ColDomGetAttName(ColDom* set, const ColDomExpandCtx* context) {
  return ColDomGetStringValue(set, CDT_ATT_NAME, context, nullptr, nullptr, nullptr);
}

void ColDomSetAttName(ColDom* set, hstring text) {
  ColDomSetStringValue(set, text, CDT_ATT_NAME, nullptr, 1, 0);
}

hstring ColDomGetDomainComment(ColDom* set, DbmsId dbms) {
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, 0, 0, dbms, set);
  return ColDomGetStringValue(set, CDT_DOMAIN_COMMENT, &context, nullptr, nullptr, nullptr);
}

// Who owns the result depends on is_copy. For a built-in kind, a caller that passes it gets the
// shared name with *is_copy 0 and must not free or change it, while one that passes null gets a
// duplicate. Both outputs are cleared first, so they are defined for a null set too.
hstring ColDomGetDomainPhysicalName(ColDom* set, DbmsId dbms, ColDom** holder, int* is_copy) {
  if (holder) *holder = nullptr;
  if (is_copy) *is_copy = 0;
  if (!set) return nullptr;
  if (builtin_kind(set->kind)) {
    const char* name = ColDomKindGetBuiltinName(static_cast<int32_t>(set->kind), 0);
    if (holder) *holder = set;
    if (is_copy) return const_cast<hstring>(name);
    return kvostr_dup(name);
  }
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, 0, 0, dbms, set);
  return ColDomGetStringValue(set, CDT_DOMAIN_PHYS_NAME, &context, holder, nullptr, is_copy);
}

hstring ColDomDatatypeText(ColDom* set, const ColDomExpandCtx* context) {
  ColDom* holder = nullptr;
  hstring datatype = ColDomGetDatatype(set, context, &holder, nullptr);
  // The prefix appears only when the datatype came from another set that is neither local nor the
  // default and has a name: a holder named Price with decimal(9,2) gives "Price:decimal(9,2)".
  const char* domain =
      holder && holder != set && holder->kind != COLDOM_LOCAL && holder->kind != COLDOM_DEFAULT
          ? logical_name(holder)
          : nullptr;
  if (!domain || !*domain) return datatype;
  hstring text = kvostr_dup(domain);
  text = kvostr_append(text, ":");
  return append_owned(text, datatype);
}

hstring ColDomAppendDatatypeOrDomain(ColDom* set, hstring text, DbmsId dbms) {
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
  if (!datatype) return text;
  ColDom* domain = ColDomGetNonLocalColDom(set);
  if (domain && domain->kind != COLDOM_TEMPLATE && domain->kind != COLDOM_DEFAULT) {
    int is_copy = 0;
    hstring name = ColDomGetDomainPhysicalName(domain, dbms, nullptr, &is_copy);
    if (name && *name) {
      // The name may be borrowed, so a duplicate is handed over and the name itself is freed below
      // only if it is a copy. With Money and decimal(9,2) the text gains "Money/decimal(9,2)".
      text = append_owned(text, kvostr_dup(name));
      text = kvostr_append(text, "/");
    }
    if (is_copy) mem_free(name);
  }
  return append_owned(text, datatype);
}

hstring ColDomAppendNullOption(ColDom* set, DbmsId dbms, hstring text, int compare_udd,
                               const char* separator) {
  if (!ColDomShowsNullOption(set, dbms, compare_udd)) return text;
  char keyword[kNullOptionTextSize] = "";
  get_null_option_str(ColDomGetNullOptionForDBMS(set, dbms), dbms, keyword, set);
  // Checked before the separator goes in, so that no separator is left without a keyword. A null
  // text stays null on this return and on the one above.
  if (!keyword[0]) return text;
  if (!text) text = kvostr_empty();
  if (separator) text = kvostr_append(text, separator);
  return kvostr_append(text, keyword);
}

hstring ColDomAppendChartype(ColDom* set, hstring text, DbmsId dbms, int udd_flag) {
  if (!text) return text;
  hstring chartype = ColDomGetStringValue(set, CDT_CHARTYPE, nullptr, nullptr, nullptr, nullptr);
  if (!chartype) return text;
  ColDom* udd = nullptr;
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, &udd);
  // On DB2CS a caller that sets udd_flag gets no character type when the datatype lookup reported
  // a set in udd. Both fetched texts are freed below whichever way this goes.
  if (dbms_datatype_is_char_or_graphic(dbms, datatype) &&
      !(dbms == DBMS_DB2CS && udd_flag && udd)) {
    text = kvostr_append(text, " ");
    text = kvostr_append(text, chartype);
  }
  mem_free(datatype);
  mem_free(chartype);
  return text;
}
