// The statements of the model's physical storage objects for schema generation, and the
// class lookup by property keyword used by reverse engineering and the dictionary.
#include "dbms/physical_object_ddl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "schemagen/command_list.h"
#include "schemagen/statement_text.h"
#include "templates/expander.h"

namespace {

// DB2 writes storage groups before databases and databases before tablespaces: the
// table's rows are put in class, then id order (values move, the slots stay).
void sort_by_class_and_id(UdsTable* objects) {
  // Holds a whole row by value. The cells are moved as they are, without the columns' copy or free
  // operations, so a text or nested table stays owned by exactly one row after the sort.
  struct Entry {
    UdsValue cls, id;
    std::vector<UdsValue> values;
  };
  std::vector<Entry> entries;
  std::vector<int> slots;
  int32_t ncols = uds_get_ncols(objects);
  int n = uds_get_nslots(objects);
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(objects, i)) {
      // Only filled slots are recorded, so empty ones stay where they are. With slots 0, 2 and 3
      // holding classes 3, 1 and 2, slot 0 ends with class 1, slot 2 with class 2 and slot 3 with
      // class 3.
      slots.push_back(i);
      entries.push_back({row[DPO_COL_CLASS], row[DPO_COL_ID], {row, row + ncols}});
    }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.cls != b.cls ? a.cls < b.cls : a.id < b.id;
  });
  // This rewrites the model's own table, so a row pointer taken before the sort may afterwards
  // show a different object.
  for (size_t k = 0; k < slots.size(); ++k)
    std::copy(entries[k].values.begin(), entries[k].values.end(),
              uds_row_by_index(objects, slots[k]));
}

// The switch is read through its pointer at each call, so a changed setting takes effect at once.
// A class without a switch is never generated.
bool class_generated(const DpoClassRow* cls) {
  return cls && cls->generate_switch && *cls->generate_switch != 0;
}

// The value in the DBMS's string quotes, quotes inside doubled.
hstring append_quoted(hstring text, const char* value, char quote) {
  // With a single quote, it's becomes 'it''s'. The value must not be null.
  std::string quoted(1, quote);
  for (const char* p = value; *p; ++p) {
    if (*p == quote) quoted += quote;
    quoted += *p;
  }
  quoted += quote;
  return kvostr_append(text, quoted.c_str());
}

// Each statement is flushed as soon as it is added. The flush gets go, and both loops in
// dpo_ddl_write test it before the next object, so clearing it stops the output there.
void add_and_flush(SchemaCommands* list, uint32_t type, hstring text, SchemaScriptFile* file,
                   int16_t* go, SchemaGenCallback callback, void* context) {
  SchemaCommandsAdd(list, type, text);
  SchemaCommandsFlush(list, file, go, callback, context, nullptr);
}

// The comparison treats SQL Server and Sybase as one system, so an object stored under either is
// written for both.
bool object_of(UdsRow object, DbmsId dbms) {
  return object && epp_system_equal(static_cast<int32_t>(object[DPO_COL_DBMS]), dbms);
}

}  // namespace

// Two passes over the objects: first all the statements from the templates, then the comments, so
// that no COMMENT ON comes before the object it names.
void dpo_ddl_write(DbmsId dbms, SchemaCommands* list, SchemaScriptFile* file, int16_t* go,
                   SchemaGenCallback callback, void* context, bool comments) {
  UdsTable* objects = dpo_model_table();
  if (!objects || !list || !go) return;
  if (dbms == DBMS_DB2) sort_by_class_and_id(objects);
  int n = uds_get_nslots(objects);
  for (int i = 0; *go && i < n; ++i) {
    UdsRow object = uds_row_by_index(objects, i);
    if (!object_of(object, dbms)) continue;
    const DpoClassRow* cls = dpo_class_by_id(dbms, static_cast<int32_t>(object[DPO_COL_CLASS]));
    if (!class_generated(cls)) continue;
    hstring text =
        TmplExpandResource(kvostr_dup(""), dbms, object, static_cast<uint32_t>(cls->template_id));
    text = SchemaAppendLineBreak(text);
    if (kvostr_is_blank(text)) {
      // A blank statement never reaches the list, so it is freed here.
      mem_free(text);
      continue;
    }
    add_and_flush(list, static_cast<uint32_t>(cls->command_type), text, file, go, callback,
                  context);
  }
  if (!comments) return;
  char quote = dbms_string_quote_char(dbms);
  for (int i = 0; *go && i < n; ++i) {
    UdsRow object = uds_row_by_index(objects, i);
    if (!object_of(object, dbms)) continue;
    const DpoClassRow* cls = dpo_class_by_id(dbms, static_cast<int32_t>(object[DPO_COL_CLASS]));
    // A comment_prop of 0 marks a class whose objects take no comment. The generate switch applies
    // here too, so no comment is written for an object the first pass left out.
    if (!cls || cls->comment_prop == 0 || !class_generated(cls)) continue;
    UdsRow prop =
        epp_find_prop(reinterpret_cast<UdsTable*>(object[DPO_COL_EPPS]), dbms, cls->comment_prop);
    const char* value = prop ? reinterpret_cast<const char*>(prop[EPP_COL_VALUE]) : nullptr;
    // Only a missing value is skipped; an empty text still gives a statement ending in IS and two
    // quotes.
    if (!value) continue;
    // The keyword is copied at its full field width, and the extra zero byte ends the string even
    // when the field is filled to its last character.
    char keyword[sizeof cls->comment_keyword + 1] = "";
    std::memcpy(keyword, cls->comment_keyword, sizeof cls->comment_keyword);
    const char* name = reinterpret_cast<const char*>(object[DPO_COL_NAME]);
    hstring text = SchemaAppendLineBreak(kvostr_dup(""));
    text = kvostr_append(text, "COMMENT ON ");
    text = kvostr_append(text, keyword);
    text = kvostr_append(text, " ");
    text = kvostr_append(text, name ? name : "");
    text = kvostr_append(text, " IS ");
    text = append_quoted(text, value, quote);
    text = SchemaAppendTerminator(text, dbms);
    add_and_flush(list, SCT_COMMENT_PHYSICAL, text, file, go, callback, context);
  }
}

// DB2, Informix, Red Brick and DB2CS look the keyword up among their property names and return the
// object class of that property; other systems take it as a class name. In the property lookup, -1
// stands for a missing definition as well as for no match.
int32_t epp_dpo_class_by_prop_name(DbmsId dbms, const char* keyword) {
  if (!keyword) return -1;
  if (dbms != DBMS_DB2 && dbms != DBMS_INFORMIX && dbms != DBMS_REDBRICK && dbms != DBMS_DB2CS)
    return dpo_class_id_by_name(dbms, keyword);
  const EppDefinition* definition = epp_definition_of(dbms);
  if (!definition || !definition->names) return -1;
  int32_t found = -1;
  for (int i = 0;; ++i) {
    const EppPropDesc* prop = epp_dlgprops_get_epps(definition, i);
    if (!prop) break;
    const char* text = epp_name_keyword(definition->names, prop->id);
    // The comparison is case-sensitive and the walk goes on after a match, so when several
    // properties share a keyword the last one decides.
    if (text && std::strcmp(text, keyword) == 0) found = prop->dpo_class;
  }
  return found;
}
