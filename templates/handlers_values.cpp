// Value macros of the attribute, the relationship, the entity, the physical object and the
// model: key and migration facts, ids, phrases, constraint names, datatype widths, the
// trigger terminator, the model file's path and the physical object's name and values.
#include <cstring>
#include <string>

#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_names.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "model/key_migration.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "schemagen/column_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/handlers.h"

namespace {

// Slot and column numbers: the first indexes the window's properties, the others the columns of a
// physical object's rows, so they must match the layout those were stored with.
enum : int { kModelPathSlot = 24, kPhysObjectName = 3, kPhysPropertyValue = 2 };
// Columns of the valid-value row that tmpl_macro_valid_values puts in the context.
enum : int { kValidValueServer = 0, kValidValueDefinition = 1 };

// The result is consumed and the returned string takes its place. The temporary decimal text lives
// until the append has returned.
hstring append_number(hstring result, long v) {
  return kvostr_append(result, std::to_string(v).c_str());
}

// A false fact adds nothing rather than "0", so it reads the same as a missing object.
hstring append_true(hstring result, bool holds) {
  return holds ? kvostr_append(result, "1") : result;
}

// Leading and trailing blanks, newlines, carriage returns and tabs removed.
std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  // For " \tab c\n" first is 2 and last is 5, so 4 characters, "ab c", are kept; the inner blank
  // stays. Text of blanks alone must leave before substr, which throws when its start is npos.
  size_t first = s.find_first_not_of(" \n\r\t");
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \n\r\t");
  return s.substr(first, last - first + 1);
}

}  // namespace

TMPL_HANDLER(tmpl_macro_att_is_key) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  return objects.att ? append_true(result, objects.att->key_kind == KEY_PRIMARY) : result;
}

TMPL_HANDLER(tmpl_macro_att_migrated) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  // An id of -1 stands for no migrating relationship; any other id, 0 included, counts as
  // migrated.
  return objects.att ? append_true(result, AttGetMigratingRelId(objects.att->path) != -1) : result;
}

TMPL_HANDLER(tmpl_macro_att_role_named) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  return objects.att ? append_true(result, AttIsRoleNamed(objects.att)) : result;
}

TMPL_HANDLER(tmpl_macro_att_name_id) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  // An attribute without a name item adds nothing; the item must be tested before its id is read.
  if (!objects.att || !objects.att->name_item) return result;
  return append_number(result, objects.att->name_item->name_id);
}

TMPL_HANDLER(tmpl_macro_att_width) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return result;
  // The datatype text is owned here and freed once parsed. With no datatype the width keeps its
  // initial 0 and "0" is written, whereas a missing attribute writes nothing. The decimals are
  // parsed along with the width but not written.
  hstring type = AttGetDatatype(objects.att, objects.dbms, objects.table);
  int32_t width = 0, decimals = 0;
  if (type) datatype_get_width_dec(type, &width, &decimals, objects.dbms, 0);
  mem_free(type);
  return append_number(result, width);
}

// (side): the id of the table, or of the relationship's child (C) or parent (P).
TMPL_HANDLER(tmpl_macro_entity_id) {
  (void)indent, (void)vars, (void)context;
  if (!objects.table) return TmplEchoMacroName(result, 94);
  char* open = TmplFindChar(*cursor, '(');
  // No parenthesis sets the caller's cursor to null, while the missing-table and missing-token
  // exits leave it where it was.
  if (!open) {
    *cursor = nullptr;
    return TmplEchoMacroName(result, 94);
  }
  // Reading goes through a local pointer, so the cursor moves past the argument only once the
  // token has been read.
  char* p = open + 1;
  hstring side = TmplReadToken(&p, ")", nullptr);
  if (!side) return TmplEchoMacroName(result, 94);
  *cursor = p;
  // One leading % is skipped and only the next letter counts, in upper case: "%Child" and "C" both
  // pick the child. Any other letter, or no relationship, keeps the table. Since s points into
  // side, side is freed only after both tests.
  const char* s = side[0] == '%' ? side + 1 : side;
  EntityRecord* entity = objects.table;
  if (objects.rel && *s == 'C') entity = objects.rel->child;
  if (objects.rel && *s == 'P') entity = RelGetParent(objects.rel);
  mem_free(side);
  // A relationship without a parent gives null here and adds nothing.
  return entity ? append_number(result, entity->id) : result;
}

TMPL_HANDLER(tmpl_macro_rel_phrase) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.rel) return result;
  // Trimming comes first, so line breaks at the ends vanish and only inner ones become spaces.
  std::string text = trimmed(objects.rel->phrase ? objects.rel->phrase->string : nullptr);
  // Each CR LF pair becomes one space: "owns\r\nmany" gives "owns many", and two pairs in a row
  // give two spaces. A lone CR or LF stays. The search resumes at the space just written, so it
  // moves forward and ends.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.replace(at, 2, " ");
  return kvostr_append(result, text.c_str());
}

TMPL_HANDLER(tmpl_macro_rel_constraint) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.rel) return result;
  // The name is a copy owned here; trimmed makes its own string from it, so it can be freed after
  // the append.
  hstring name = RelGetPhysNameCopy(objects.rel, objects.dbms, 0);
  result = kvostr_append(result, trimmed(name).c_str());
  mem_free(name);
  return result;
}

TMPL_HANDLER(tmpl_macro_trigger_terminator) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  // Both a table and a trigger must be current, though neither is passed on: the terminator
  // depends on the DBMS and the window.
  if (!objects.table || !objects.trigger) return result;
  return kvostr_append_free(result, dbms_trigger_terminator(objects.dbms, kvo_current_window()));
}

TMPL_HANDLER(tmpl_macro_model_path) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  HWND window = kvo_current_window();
  if (!window) return result;
  // The property holds the path's address as an integer. The text is borrowed from the window, so
  // it is not freed here.
  return kvostr_append(result,
                       reinterpret_cast<const char*>(GetWindowProp(window, kModelPathSlot)));
}

TMPL_HANDLER(tmpl_macro_index_kind) {
  (void)cursor, (void)indent, (void)vars;
  // The text comes from column 0 of the current index row.
  if (!objects.table || !context->indexRow) return result;
  return kvostr_append(result, uds_GetText(0, context->indexRow));
}

TMPL_HANDLER(tmpl_macro_phys_object_name) {
  (void)cursor, (void)indent, (void)objects, (void)vars;
  if (!context->physObject) return result;
  return kvostr_append(result, uds_GetText(kPhysObjectName, context->physObject));
}

TMPL_HANDLER(tmpl_macro_valid_value) {
  (void)cursor, (void)indent, (void)objects, (void)vars;
  // tmpl_macro_valid_values sets this row before each expansion of its body and clears it after
  // the walk. With no row the macro's name is echoed, unlike the physical object's name, which
  // adds nothing.
  if (!context->validValue) return TmplEchoMacroName(result, 87);
  return kvostr_append(result, uds_GetText(kValidValueServer, context->validValue));
}

TMPL_HANDLER(tmpl_macro_valid_value_def) {
  (void)cursor, (void)indent, (void)objects, (void)vars;
  if (!context->validValue) return TmplEchoMacroName(result, 86);
  return kvostr_append(result, uds_GetText(kValidValueDefinition, context->validValue));
}

TMPL_HANDLER(tmpl_macro_att_null_option) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return result;
  // Zero-filled so that it reads as empty text if nothing is written. The call below is not told
  // the size, so kNullOptionTextSize must cover the longest option text with its NUL.
  char buffer[kNullOptionTextSize] = {0};
  get_null_option_str(AttGetNullOption(objects.att, objects.dbms), objects.dbms, buffer,
                      objects.att->property_set);
  return kvostr_append(result, buffer);
}

// The column's datatype for DDL; SQL Server, SYBASE and Rdb name a user-defined datatype.
TMPL_HANDLER(tmpl_macro_att_ddl_datatype) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return result;
  bool udd =
      objects.dbms == DBMS_SQLSERVER || objects.dbms == DBMS_SYBASE || objects.dbms == DBMS_RDB;
  return SchemaAppendColumnDatatype(result, objects.att, objects.dbms, udd, 5, objects.table);
}

// The column's datatype text; for SQLBase above version 5 its class word instead.
TMPL_HANDLER(tmpl_macro_att_datatype) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return result;
  // Version 5 itself still takes the ordinary datatype text; 6 is the first whole version to get
  // the class word.
  if (objects.dbms == DBMS_SQLBASE && KelvoGetDBMSVersion(kvo_current_window()) > 5)
    return AttGetDatatypeCategory(objects.att, result, objects.dbms, objects.table);
  return AttAppendDatatype(objects.att, result, objects.dbms, objects.table);
}

// The statement terminator; the line-end flag is kept as it was.
TMPL_HANDLER(tmpl_macro_terminator) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  // The flag must be read before the terminator is appended, since it is the value from before
  // that call that is put back.
  int flag = SchemaGenLfFlag();
  result = SchemaAppendTerminator(result, objects.dbms);
  SchemaGenSetLfFlag(flag);
  return result;
}

TMPL_HANDLER(tmpl_macro_index_name) {
  (void)cursor, (void)indent, (void)vars;
  if (!objects.table || !context->indexRow) return result;
  return kvostr_append_free(result,
                            IndexGetName(context->indexRow, 1, objects.table, objects.dbms, 0));
}

// [(suffix)]: the table's owner followed by the expanded suffix; nothing without an owner.
TMPL_HANDLER(tmpl_macro_table_owner) {
  (void)indent;
  if (!objects.table) return result;
  // This comes after the table test, so without a table the cursor does not move past the suffix.
  // The suffix is optional: without arguments null is passed on. The arguments are owned here and
  // must outlive the append, which reads the first of them.
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, true);
  result = SchemaAppendOwner(objects.table, result, objects.dbms, false, args ? args[0] : nullptr);
  TmplFreeArgs(args, 1);
  return result;
}
