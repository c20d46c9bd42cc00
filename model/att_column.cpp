// Column view of an attribute.
#include "model/att_column.h"

#include <cstdlib>
#include <cstring>

#include "dbms/datatype_table.h"
#include "dbms/dbms_naming.h"
#include "domains/coldom_read.h"
#include "foundation/memory.h"
#include "foundation/seen_set.h"
#include "foundation/string_lib.h"
#include "kelvo/diagram_state.h"
#include "kelvo/window_props.h"
#include "model/att_inherit.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

constexpr int32_t kColumnComment = 25;
constexpr int32_t kAverageWidth = 3007;

bool is_column_reference(const AttributeRecord* att) {
  return att && att->view_col_type == 1 && att->source_column;
}

// A column name that a column inherits from its domain may be a template ("%AttName_CD"):
// it is expanded for this column, its table and the DBMS, and made a legal column name.
// Null when the column has a name of its own or inherits a plain one (read as stored).
hstring expanded_inherited_name(const AttributeRecord* att, int dbms, const EntityRecord* entity) {
  if (!AttColumnNameExpands(att)) return nullptr;
  ColDom* set = AttGetColDom(att);
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(att),
                      reinterpret_cast<intptr_t>(entity ? entity : att->owner),
                      static_cast<DbmsId>(dbms), set);
  return ColDomGetStringValue(set, CDT_FIELD_NAME, &context, nullptr, nullptr, nullptr);
}

}  // namespace

bool AttColumnNameExpands(const AttributeRecord* att) {
  ColDom* set = att && !is_column_reference(att) ? AttGetColDom(att) : nullptr;
  if (!set) return false;
  intptr_t own = 0;
  if (ColDomFindLocalValue(set, CDT_FIELD_NAME, &own) &&
      !kvostr_is_blank(reinterpret_cast<const char*>(own)))
    return false;
  const char* inherited = ColDomStringRef(set, CDT_FIELD_NAME);
  return inherited && std::strchr(inherited, '%');
}

bool ColumnIsPhysicalOnly(const AttributeRecord* att) {
  return ColDomGetBool(AttGetColDom(att), CDT_PHYSICAL_ONLY, false);
}

bool AttributeIsLogical(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att || ColumnIsPhysicalOnly(att) || att->key_kind == KEY_VIEW_COLUMN) return false;
  return entity ? EntityIsLogical(entity) : true;
}

bool ColumnIsPhysical(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att || AttGetLogicalOnly(att)) return false;
  if (entity && !TableIsPhysical(entity)) return false;
  if (!is_column_reference(att)) return true;  // no chain to follow
  // A view column that shows a column follows its source; chains read from a file may
  // loop, so every column met is remembered.
  SeenSet<const AttributeRecord> visited;
  visited.note(att);
  while (is_column_reference(att)) {
    const EntityRecord* table = att->source_table;
    att = att->source_column;
    if (!visited.note(att)) return false;
    if (AttGetLogicalOnly(att)) return false;
    if (table && !TableIsPhysical(table)) return false;
  }
  return true;
}

bool AttIncludeInLogical(const EntityRecord* entity, const AttributeRecord* att) {
  if (!AttributeIsLogical(att, entity)) return false;
  if (!(GetWindowProp(kvo_current_window(), WP_DISPLAY_BITS) & 0x10000)) return true;
  return owned_att(att) || AttIsRoleNamed(att);
}

bool AttIsShownInView(const EntityRecord* entity, const AttributeRecord* att, bool physical) {
  return physical ? ColumnIsPhysical(att, entity) : AttIncludeInLogical(entity, att);
}

const char* AttColumnNameRef(const AttributeRecord* att, int dbms, size_t* length) {
  return AttColumnNameRefWithin(att, ModelDbmsNameLength(dbms, 6), length);
}

const char* AttColumnNameRefWithin(const AttributeRecord* att, int limit, size_t* length) {
  // The column name, else the attribute name, both read from the one set.
  auto own_name = [](const AttributeRecord* a) {
    const ColDom* set = AttGetColDom(a);
    const char* column = ColDomStringRef(set, CDT_FIELD_NAME);
    return !kvostr_is_blank(column) ? column : ColDomStringRef(set, CDT_ATT_NAME);
  };
  const char* name = nullptr;
  if (att && !is_column_reference(att)) {
    name = own_name(att);  // no chain to follow
  } else {
    SeenSet<const AttributeRecord> visited;
    while (att && visited.note(att)) {
      name = own_name(att);
      if (!kvostr_is_blank(name) || !is_column_reference(att)) break;
      att = att->source_column;
      name = nullptr;
    }
  }
  if (!name) return nullptr;
  size_t n = std::strlen(name);
  if (limit > 0 && n > static_cast<size_t>(limit)) n = static_cast<size_t>(limit);
  if (length) *length = n;
  return name;
}

hstring AttGetColumnNameEx(const AttributeRecord* att, int dbms, bool pad20, int quote,
                           const EntityRecord* entity, int, ColumnNameCallback callback) {
  size_t n = 0;
  hstring result = nullptr;
  if (att && !is_column_reference(att)) result = expanded_inherited_name(att, dbms, entity);
  if (result) {
    n = std::strlen(result);
    int limit = ModelDbmsNameLength(dbms, 6);
    if (limit > 0 && n > static_cast<size_t>(limit)) n = static_cast<size_t>(limit);
  } else {
    const char* name = AttColumnNameRef(att, dbms, &n);
    if (!name) return nullptr;
    result = kvostr_dup(name);
  }
  if (result && result[n] != '\0') result[n] = '\0';  // cut to the DBMS length
  if (result && ((quote & 0xFFFF) || dbms_name_needs_quotes(static_cast<DbmsId>(dbms), result))) {
    // A closing quote inside the name is written twice so that it cannot end the quoting.
    hstring quoted =
        dbms_append_quoted_identifier(kvostr_dup(""), result, dbms_identifier_quote_open(dbms),
                                      dbms_identifier_quote_close(dbms));
    mem_free(result);
    result = quoted;
  }
  if (result && pad20) result = kvostr_pad_right(result, 20);
  if (result && callback) result = callback(result, dbms);
  return result;
}

hstring AttGetColumnName(const AttributeRecord* att, int dbms, bool pad20, int quote,
                         const EntityRecord* entity, ColumnNameCallback callback) {
  return AttGetColumnNameEx(att, dbms, pad20, quote, entity, 0, callback);
}

hstring kvoAttGetFieldName(const AttributeRecord* att, int dbms, const EntityRecord* entity) {
  if (!att) return nullptr;
  return AttGetColumnName(att, dbms, false, 0, entity, nullptr);
}

hstring AttAppendColumnName(const AttributeRecord* att, hstring text, int dbms, bool pad20,
                            int quote, ColumnNameCallback callback, const EntityRecord* entity) {
  if (!text) return text;
  hstring name = AttGetColumnName(att, dbms, pad20, quote, entity, callback);
  if (!name) return text;
  text = kvostr_append(text, name);
  mem_free(name);
  return text;
}

int AttSetColumnNameGroup(AttributeRecord* att, const char* name, EntityRecord* entity) {
  if (!att) return 1;
  if (!entity) entity = att->owner;
  auto set_name = [&](AttributeRecord* a) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, entity), CDT_FIELD_NAME, name, false, false);
  };
  if (owned_att(att)) {
    set_name(att);
    return 1;
  }
  hstring own_name = kvostr_dup(AttNameRef(att));
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (a == att || (!owned_att(a) && text_equal(AttNameRef(a), own_name))) set_name(a);
  mem_free(own_name);
  return 1;
}

hstring AttGetColumnComment(const AttributeRecord* att, const EntityRecord*, int, int) {
  return ColDomGetStringValue(AttGetColDom(att), kColumnComment);
}

int NullOptionMaskForDBMS(int word, int dbms) { return word & (dbms == 178 ? 0xF4 : 0x0B); }

int AttGetNullOption(const AttributeRecord* att, int dbms) {
  return NullOptionMaskForDBMS(ColDomGetNullOption(AttGetColDom(att), dbms), dbms);
}

void AttSetNullOptionPart(AttributeRecord* att, int dbms, int value, AttributeRecord* target,
                          EntityRecord* entity) {
  if (!att || !target) return;
  int word = ColDomGetNullOption(AttGetColDom(att), dbms);
  int mask = dbms == 178 ? 0xF4 : 0x0B;
  word = (word & ~mask) | (value & mask);
  ColDomSetIntValue(AttGetOrCreateLocalColDom(target, entity ? entity : target->owner),
                    CDT_NULL_OPTION, word, true);
}

namespace {

// The word a new copy's null option takes over the word it reads after its default, as
// `over` asks: the default's word itself where `over` asks nothing (null: no word asked).
bool word_over_default(const NullOptionOfNew& over, int32_t read, int32_t* word) {
  if (over.has_last) {
    *word = over.last;
    return true;
  }
  if ((over.not_null & 1) && !(ColDomNullOptionFold(read, over.identity) & 1)) {
    *word = over.not_null;
    return true;
  }
  return false;
}

// AttSetDefaultNullOption once it is known whether the target is to be NOT NULL; with
// `over`, followed by what it asks (see NullOptionOfNew).
void set_default_null_option(AttributeRecord* att, AttributeRecord* target, EntityRecord* entity,
                             bool force, bool not_null, NullOptionOfNew* over = nullptr) {
  if (not_null) {
    // The general part becomes 1 and the part of DBMS 178 is cleared: the second part
    // reads back the word the first one stores in the target's own set, so the word is
    // made once and stored once (a store over a stored value keeps its place). The word is
    // ColDomGetNullOption's for DBMS 170, read in place: a new attribute mostly has no set.
    int word = ColDomNullOptionRead(AttGetColDom(att), ColDomIdentityColumns(170)) & 0xFFFF;
    ColDom* local = AttGetOrCreateLocalColDom(target, entity ? entity : target->owner);
    if (!local) return;  // nothing could be stored, as each part would find
    word = (word & ~0x0B) | 1;
    word &= ~0xF4;
    // The word stored is the one read back: a word asked over it replaces it in its place.
    if (over) {
      over->given = true;
      word_over_default(*over, word, &word);
    }
    ColDomSetIntValue(local, CDT_NULL_OPTION, word, true);
    return;
  }
  auto model_default =
      static_cast<int>(DiagramProp(kvo_current_window(), WP_DEFAULT_NULL_OPTION) & 0xFFFF);
  ColDom* local = AttGetOrCreateLocalColDom(target, entity ? entity : target->owner);
  if (!over || !local) {
    ColDomSetIntValue(local, CDT_NULL_OPTION, model_default, force);
    return;
  }
  // The store leaves out a word equal to the one inherited (a fresh set holds none to
  // remove): either way the copy then reads the model's default.
  intptr_t inherited = 0;
  bool stored =
      force || !coldom_type_inheritable(CDT_NULL_OPTION) ||
      !ColDomLookupInherited(local->parent, CDT_NULL_OPTION, &inherited, nullptr, nullptr, 0) ||
      static_cast<int32_t>(inherited) != model_default;
  int32_t word = model_default;
  bool asked = word_over_default(*over, model_default, &word);
  over->given = true;
  if (stored) {
    ColDomSetIntValue(local, CDT_NULL_OPTION, word, true);
  } else if (asked) {
    over->pending = true;
    over->word = word;
  }
#ifndef NDEBUG
  // The copy reads the word stored, or else the model's default through its domain, as the
  // word over the default was worked out from; a different read is counted.
  intptr_t read = 0;
  if (!ColDomRead(local, CDT_NULL_OPTION, &read) ||
      static_cast<int32_t>(read) != (stored ? word : model_default))
    AttCopyPropsNoteDifference();
#endif
}

}  // namespace

void AttSetDefaultNullOption(AttributeRecord* att, AttributeRecord* target, EntityRecord* entity,
                             bool force) {
  if (!att || !target) return;
  set_default_null_option(att, target, entity, force,
                          att->key_kind == KEY_PRIMARY || AttMigratedNotNull(att, nullptr));
}

void AttSetDefaultNullOptionOfNew(AttributeRecord* att, EntityRecord* entity, bool force,
                                  NullOptionOfNew* over) {
  if (!att) return;
  bool key = att->key_kind == KEY_PRIMARY;
#ifndef NDEBUG
  // The relationship test left out finds nothing either, or the shortcut is counted.
  if (!key && AttMigratedNotNull(att, nullptr)) AttCopyPropsNoteDifference();
#endif
  set_default_null_option(att, att, entity, force, key, over);
}

namespace {

// The width written in the datatype's first argument, "char(12)" gives 12; -1 when none.
int datatype_width(const char* text) {
  const char* open = text ? std::strchr(text, '(') : nullptr;
  if (!open) return -1;
  char* end = nullptr;
  long width = std::strtol(open + 1, &end, 10);
  return end != open + 1 && width >= 0 && width < 0x7FFFFFFF ? static_cast<int>(width) : -1;
}

}  // namespace

int ColumnGetLength(const AttributeRecord* att, int multiplier) {
  hstring datatype = ColDomGetStringValue(AttGetColDom(att), CDT_DATATYPE);
  const DatatypeTableEntry* entry =
      datatype ? DataTypeTableFind(datatype, KelvoGetDatatypeTable(kvo_current_window()), true)
               : nullptr;
  int length = 0;
  if (entry) {
    long width;
    if (!(entry->flags & DT_TAKES_ARGS) || (entry->flags & 1024)) {
      width = 1;
    } else {
      int written = datatype_width(datatype);
      width = written >= 0 ? written : entry->default_width;
    }
    if ((entry->flags & DT_AVERAGE_WIDTH) && !(entry->flags & 1024))
      width = static_cast<long>(ColDomGetIntValue(AttGetColDom(att), kAverageWidth, 0));
    if (entry->flags & 4096) width *= multiplier;
    length = static_cast<int>(entry->unit_width * width);
  }
  mem_free(datatype);
  return length;
}
