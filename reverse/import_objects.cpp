// Builder operations for the objects an import finds beside its tables: triggers with their
// code, condition and columns, stored procedures, view clauses and bodies, synonyms, and
// physical storage objects.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "connect/catalog/catalog_dispatch.h"
#include "connect/catalog/catalog_texts.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"

namespace {

// Creates and fills model objects other than tables by calling numbered kvoo slots, with the
// model, library, DBMS and current objects taken from the shared import state. Creators for
// triggers, procedures, synonyms and storage objects also make the new object current, and later
// calls rely on that: a trigger added by sql_import_add_trigger goes to whichever table is
// current. Trigger column names can be staged first and linked once the trigger exists. Physical
// properties given by keyword alone are routed by the parser place, which must be set before them.
ImportState& S() { return import_state(); }

// Names staged for a trigger that may not exist yet; null when nothing is staged. The list is
// owned here, so whoever replaces or flushes it deletes it first.
UdsTable* g_trigger_columns = nullptr;

// Declared ahead because the parser place it clears is defined much further down, while the reset
// function needs it here.
void forget_parser_place();
void reset_objects() {
  if (g_trigger_columns) uds_delete(g_trigger_columns);
  g_trigger_columns = nullptr;
  // Without this, flags left from a run stopped inside an index clause would send later properties
  // to a key group instead of the table.
  forget_parser_place();
}
KvoResetRegistrar g_reset(reset_objects);

// A null text leaves the property untouched, while an empty one is still sent, with length 0. The
// length counts bytes without the terminator.
void set_text(int slot, intptr_t object, const char* name, const char* text) {
  if (!object || !text) return;
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_TEXT, static_cast<intptr_t>(std::strlen(text)),
       kvoo_text(text));
}
// The slot receives the address of the number, and size says how many bytes to read there. For
// size 2 the address is that of a 16-bit copy, since the first two bytes of the 32-bit value are
// its low half only on little-endian machines. Both are locals, so the address is good only during
// the call.
void set_number(int slot, intptr_t object, const char* name, int32_t value, int size) {
  if (!object) return;
  int16_t small = static_cast<int16_t>(value);
  intptr_t data =
      size == 2 ? reinterpret_cast<intptr_t>(&small) : reinterpret_cast<intptr_t>(&value);
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_NUMBER, size, data);
}

bool line_blank(char ch) { return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t'; }

// The trigger-template texts of the diagram (10030 before a trigger's code, 10031 after).
// stand-in: templates
const char* trigger_template_text(int) { return nullptr; }

}  // namespace

// Gives a new string the caller frees, or null for null. "LIKE 'A%'" becomes "LIKE 'A%%'".
// Percents already doubled are doubled again, so a text must pass through here only once.
hstring sql_import_double_percents(const char* text) {
  if (!text) return nullptr;
  hstring out = kvostr_dup("");
  for (const char* p = text; *p; ++p) {
    out = kvostr_append_char(out, *p);
    if (*p == '%') out = kvostr_append_char(out, '%');
  }
  return out;
}

// ---- Triggers ----

hstring sql_import_trigger_condition(const char* condition, int32_t dbms) {
  // Builds the condition line that stands before the trigger's code; the caller frees it. On
  // Oracle "( new.qty > 0 )" loses its outer pair and inner blanks and becomes "WHEN (new.qty >
  // 0)". Other systems keep their parentheses and trailing blanks, so there "(a > 1)" becomes
  // "WHEN ((a > 1))".
  if (!condition) return nullptr;
  const char* p = condition;
  while (*p && line_blank(*p)) ++p;
  std::string text = p;
  if (dbms == DBMS_ORACLE) {
    while (!text.empty() && line_blank(text.back())) text.pop_back();
    // One pair of parentheses goes only when it encloses the whole text: the '(' of
    // "(a) AND (b)" closes before the end, and both pairs stay.
    if (CatalogMatchParen(text, 0) + 1 == text.size() && !text.empty()) {
      // Only one pair is taken off: "((a))" becomes "(a)", and the line built below then reads
      // "WHEN ((a))".
      text = text.substr(1, text.size() - 2);
      size_t a = 0, b = text.size();
      while (a < b && line_blank(text[a])) ++a;
      while (b > a && line_blank(text[b - 1])) --b;
      text = text.substr(a, b - a);
    }
  }
  // A blank condition, or "()" on Oracle, ends up empty here; null makes the caller leave the line
  // out rather than write an empty clause.
  if (text.empty()) return nullptr;
  std::string line = dbms == DBMS_INGRES ? "WHERE " + text : "WHEN (" + text + ")";
  line += "\r\n";
  return kvostr_dup(line.c_str());
}

// The link is made from both sides: the table gets the trigger as a property, and slot 51 gives
// the trigger its table. Linking columns later starts from the trigger and asks slot 50 for that
// table. With table 0 the trigger is created in the model without either link.
intptr_t sql_import_new_trigger(intptr_t table, const char* name) {
  intptr_t trigger = kvoo(71, kvoo_text(name), S().model);
  if (table) {
    kvoo(9, table, kvoo_text("Table Trigger"), trigger, 0);
    kvoo(51, trigger, table);
  }
  S().current[IC_TRIGGER] = trigger;
  return trigger;
}

// Stores the text as given. Percents must already be doubled by the caller, unlike
// sql_import_set_template_code, which doubles them itself.
void sql_import_set_trigger_code(intptr_t trigger, const char* text) {
  set_text(72, trigger, "Trigger Code", text);
}
void sql_import_set_trigger_old(intptr_t trigger, const char* text) {
  set_text(72, trigger, "Trigger Old", text);
}
void sql_import_set_trigger_new(intptr_t trigger, const char* text) {
  set_text(72, trigger, "Trigger New", text);
}
void sql_import_set_trigger_type(intptr_t trigger, int32_t value) {
  set_number(72, trigger, "Trigger Type", value, 4);
}
void sql_import_set_trigger_disabled(intptr_t trigger, int32_t value) {
  set_number(72, trigger, "Trigger Disabled", value, 4);
}
void sql_import_set_trigger_fire(intptr_t trigger, int32_t value) {
  set_number(72, trigger, "Trigger Fire", value, 4);
}
void sql_import_set_trigger_scope(intptr_t trigger, int32_t value) {
  set_number(72, trigger, "Trigger Scope", value, 4);
}

intptr_t sql_import_add_trigger(const char* name, intptr_t, int32_t type, int32_t disabled,
                                int32_t fire, int32_t scope, const char* old_name,
                                const char* new_name, const char* condition, const char* code) {
  // A null code counts as empty, so body is never null and the code property is always written,
  // even when only a condition is known.
  hstring body = sql_import_double_percents(code ? code : "");
  hstring line = sql_import_trigger_condition(condition, S().dbms);
  hstring text = kvostr_dup("");
  // The parts are joined in a fixed order: leading template, condition line, code, then a line
  // break and the closing template. A null template is skipped along with its line break, and the
  // condition line brings its own.
  if (const char* before = trigger_template_text(10030)) text = kvostr_append(text, before);
  if (line) text = kvostr_append(text, line);
  text = kvostr_append(text, body);
  if (const char* after = trigger_template_text(10031)) {
    text = kvostr_append(text, "\r\n");
    text = kvostr_append(text, after);
  }
  // The table comes from the import state, not from the unnamed second argument, so the owning
  // table must be current before this call.
  intptr_t trigger = sql_import_new_trigger(S().current[IC_TABLE], name);
  sql_import_set_trigger_code(trigger, text);
  sql_import_set_trigger_type(trigger, type);
  sql_import_set_trigger_old(trigger, old_name);
  sql_import_set_trigger_new(trigger, new_name);
  sql_import_set_trigger_disabled(trigger, disabled);
  sql_import_set_trigger_fire(trigger, fire);
  sql_import_set_trigger_scope(trigger, scope);
  // These three strings belong to this function and are freed only after the setters that read
  // them have run; line may be null here.
  mem_free(body);
  mem_free(line);
  mem_free(text);
  return trigger;
}

void sql_import_link_trigger_column(intptr_t trigger, const char* column_name, int index) {
  // The column is looked up by name in the trigger's own table, so that table's columns must exist
  // before this runs. A name that is not found is skipped without a report.
  intptr_t table = trigger ? kvoo(50, trigger) : 0;
  intptr_t column = table && column_name ? kvoo(20, table, kvoo_text(column_name)) : 0;
  if (column) kvoo(9, trigger, kvoo_text("Trigger Column"), column, index);
}

void sql_import_add_trigger_column(const char* column_name, intptr_t trigger, int index) {
  sql_import_link_trigger_column(trigger, column_name, index);
}

void sql_import_new_trigger_column_list() {
  // Names staged earlier and never flushed are dropped, so they cannot end up on the next trigger.
  if (g_trigger_columns) uds_delete(g_trigger_columns);
  g_trigger_columns = ReCatalogNameList(nullptr);
}

void sql_import_stage_trigger_column(const char* name) {
  if (!g_trigger_columns) sql_import_new_trigger_column_list();
  ReCatalogNameListAdd(g_trigger_columns, name);
}

// Links the staged names in the order they were staged, the list position serving as the column
// index, then deletes the list. With trigger 0 nothing is linked, but the names are still gone.
void sql_import_flush_trigger_columns(intptr_t trigger) {
  if (!g_trigger_columns) return;
  for (int i = 0; i < uds_get_nslots(g_trigger_columns); ++i)
    if (UdsRow row = uds_row_by_index(g_trigger_columns, i))
      sql_import_link_trigger_column(trigger, reinterpret_cast<const char*>(uds_row_val(0, row)),
                                     i);
  uds_delete(g_trigger_columns);
  g_trigger_columns = nullptr;
}

// ---- Procedures ----

intptr_t sql_import_new_procedure(const char* name) {
  intptr_t procedure = kvoo(94, kvoo_text(name), S().library);
  // The flag is written only in a model import; otherwise the property is left unset, not set to
  // 0.
  if (S().modelImport) set_number(95, procedure, "Is Schema", 1, 4);
  S().current[IC_PROCEDURE] = procedure;
  return procedure;
}

void sql_import_set_template_code(intptr_t procedure, const char* text) {
  if (!procedure || !text) return;
  // Takes the raw text: doubling happens here, and the temporary copy is freed after it has been
  // stored.
  hstring doubled = sql_import_double_percents(text);
  set_text(95, procedure, "Template Code", doubled);
  mem_free(doubled);
}

void sql_import_set_procedure_is_schema(intptr_t procedure, int flag) {
  set_number(95, procedure, "Is Schema", flag, 4);
}

intptr_t sql_import_add_procedure_text(const char* text, const char* name) {
  // The name ends at its first white space, so "calc_tax (int)" gives "calc_tax". A name that
  // starts with a blank becomes empty.
  std::string cut = name ? name : "";
  for (size_t i = 0; i < cut.size(); ++i)
    if (std::isspace(static_cast<unsigned char>(cut[i]))) {
      cut.resize(i);
      break;
    }
  intptr_t procedure = sql_import_new_procedure(cut.c_str());
  // With option 20 off the procedure is still created and made current, just without its text.
  if (ReOption(20)) sql_import_set_template_code(procedure, text);
  return procedure;
}

// ---- Views ----

intptr_t sql_import_add_view(const char* name, const char* owner, int32_t id) {
  // A view is a table record marked through slot 116, which is why finding views and adding their
  // columns go through the table functions.
  intptr_t view = sql_import_add_table(name, owner, id);
  sql_import_api116(view, 1);
  return view;
}

intptr_t sql_import_find_view(char* name, char* owner, int32_t id, int match_by_id) {
  return sql_import_find_table(name, owner, id, match_by_id, nullptr);
}

intptr_t sql_import_add_view_column(intptr_t view, const char* name) {
  return sql_import_add_column(view, name, nullptr, 0, 0, 0);
}

void sql_import_set_view_where(intptr_t view, const char* text) {
  set_text(88, view, "Where", text);
}
void sql_import_set_view_group_by(intptr_t view, const char* text) {
  set_text(88, view, "Group By", text);
}
void sql_import_set_view_having(intptr_t view, const char* text) {
  set_text(88, view, "Having", text);
}
void sql_import_set_view_order_by(intptr_t view, const char* text) {
  set_text(88, view, "Order By", text);
}
// View numbers are sent as 2 bytes, where the trigger and procedure numbers take 4.
void sql_import_set_view_distinct(intptr_t view, int value) {
  set_number(88, view, "Distinct", value, 2);
}
void sql_import_set_view_check(intptr_t view, int value) {
  set_number(88, view, "With Check", value, 2);
}
void sql_import_set_view_col_seq(intptr_t column, int value) {
  set_number(88, column, "Seq", value, 2);
}
void sql_import_set_view_outer(intptr_t column, int value) {
  set_number(88, column, "Outer", value, 2);
}
void sql_import_set_view_select(intptr_t column, const char* text) {
  // The select text belongs to the object slot 35 returns for the column, not to the column itself
  // as with Seq and Outer. If the slot returns 0, set_text does nothing.
  if (column) set_text(88, kvoo(35, column), "Select", text);
}
intptr_t sql_import_relate_view(intptr_t table, intptr_t view) {
  return sql_import_add_relationship(table, view);
}

void sql_import_set_body(intptr_t object, const char* text) {
  // Checked before slot 122 is called, so a missing text leaves the object wholly unchanged.
  if (!object || !text) return;
  kvoo(122, object);
  set_text(88, object, "Body", text);
}

hstring sql_import_build_view_text(ServerRecord* c, int32_t dbms, const char* owner,
                                   const char* view, const char* select) {
  // Rebuilds the statement from its parts; the caller frees the result. Owner "app", view
  // "v_orders" and columns id and total give "CREATE VIEW app.v_orders(id, total) AS", a line
  // break and the select text. Names are written without quotes.
  hstring text = kvostr_dup("CREATE VIEW ");
  if (owner && *owner) {
    text = kvostr_append(text, owner);
    text = kvostr_append(text, ".");
  }
  text = kvostr_append(text, view ? view : "");
  UdsTable* names = CatalogListNew(-3, dbms);
  serverReadViewColumns(c, view, 0, names, owner);
  // When the server reports no columns the parentheses are left out altogether, since an empty
  // list would not be valid SQL.
  if (uds_get_nslots(names) > 0) {
    text = kvostr_append(text, "(");
    for (int i = 0; i < uds_get_nslots(names); ++i) {
      UdsRow row = uds_row_by_index(names, i);
      if (!row) continue;
      if (i) text = kvostr_append(text, ", ");
      const char* name = reinterpret_cast<const char*>(uds_row_val(0, row));
      text = kvostr_append(text, name ? name : "");
    }
    text = kvostr_append(text, ")");
  }
  uds_delete(names);
  text = kvostr_append(text, " AS\r\n");
  return kvostr_append(text, select ? select : "");
}

// ---- Synonyms and physical storage objects ----

intptr_t sql_import_add_synonym(intptr_t table, const char* name) {
  // With no table nothing is created and the current synonym stays as it was.
  if (!table) return 0;
  intptr_t synonym = kvoo(102, kvoo_text(name), table);
  S().current[IC_SYNONYM] = synonym;
  return synonym;
}

intptr_t sql_import_new_physobj(const char* name, const char* dbms_name, const char* keyword) {
  intptr_t object =
      kvoo(85, S().library, kvoo_text(name), kvoo_text(dbms_name), kvoo_text(keyword));
  S().current[IC_PHYS_OBJECT] = object;
  return object;
}

intptr_t sql_import_lookup_physobj(const char* name, const char* dbms_name, const char* keyword) {
  // Name, DBMS name and class keyword together identify a storage object, the same three it was
  // created with, so equal names in different classes stay apart.
  return kvoo(87, S().library, kvoo_text(name), kvoo_text(dbms_name), kvoo_text(keyword));
}

namespace {

// The class keyword of a storage object: the DBMS's class list names it; where the DBMS's
// definition carries no list, the classes the script actions name have their fixed words.
const char* physobj_class_keyword(int32_t dbms, int class_index) {
  if (const DpoClassRow* cls = dpo_class_at(static_cast<DbmsId>(dbms), class_index))
    return cls->name;
  // The same index means different classes by DBMS: 1 is "ROLLBACK SEGMENT" on Oracle but
  // "DATABASE" on DB2, and 2 is "DATABASE" on Oracle but "TABLESPACE" on DB2. Null means no class
  // is known, and callers then return 0 without touching the model.
  switch (class_index) {
    case 0:
      switch (dbms) {
        case DBMS_DB2:
          return "STOGROUP";
        case DBMS_SQLSERVER:
        case DBMS_SYBASE:
        case DBMS_REDBRICK:
          return "SEGMENT";
        case DBMS_INFORMIX:
        case DBMS_WATCOM:
          return "DBSPACE";
        case DBMS_ORACLE:
          return "TABLESPACE";
        case DBMS_TERADATA:
          return "DATABASE";
        default:
          return nullptr;
      }
    case 1:
      if (dbms == DBMS_ORACLE) return "ROLLBACK SEGMENT";
      return dbms == DBMS_DB2 ? "DATABASE" : nullptr;
    case 2:
      if (dbms == DBMS_ORACLE) return "DATABASE";
      return dbms == DBMS_DB2 ? "TABLESPACE" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

intptr_t sql_import_find_or_add_physobj(int class_index, const char* name, int* created_out,
                                        int make_current) {
  // Cleared first so that the early return for an empty name or unknown class also reports that
  // nothing was created.
  if (created_out) *created_out = 0;
  const char* keyword = physobj_class_keyword(S().dbms, class_index);
  if (!name || !*name || !keyword) return 0;
  const char* dbms_name = reinterpret_cast<const char*>(import_dbms_name());
  if (created_out) *created_out = 1;
  if (intptr_t found = sql_import_lookup_physobj(name, dbms_name, keyword)) {
    if (created_out) *created_out = 0;
    if (make_current) S().current[IC_PHYS_OBJECT] = found;
    return found;
  }
  // sql_import_new_physobj always makes its object current, so the previous one is saved and put
  // back when the caller did not ask for a change.
  intptr_t previous = S().current[IC_PHYS_OBJECT];
  intptr_t made = sql_import_new_physobj(name, dbms_name, keyword);
  if (!make_current) S().current[IC_PHYS_OBJECT] = previous;
  return made;
}

// Only looks: a missing object gives 0, nothing is created and the current storage object is left
// alone.
intptr_t sql_import_find_physobj(int class_index, const char* name) {
  const char* keyword = physobj_class_keyword(S().dbms, class_index);
  if (!name || !*name || !keyword) return 0;
  return sql_import_lookup_physobj(name, reinterpret_cast<const char*>(import_dbms_name()),
                                   keyword);
}

// ---- Physical properties ----

namespace {

// Where the DDL parser stands: inside an index clause, inside a physical-object statement,
// inside a staged extended-property block.
struct ParserPlace {
  // More than one flag may be set at once, and the order of the tests decides: the text and number
  // setters look at staged_block first, then the index clause wins over the storage statement.
  bool index_clause = false, physobj_statement = false, staged_block = false;
} g_place;

void forget_parser_place() { g_place = ParserPlace{}; }

// A property routed by the parser's place: the current key group inside an index clause
// (none while options are used and option 67 is off), the current physical storage object
// inside its statement, else the current table; 0 when it goes nowhere.
intptr_t routed_object(bool needs_key_group) {
  ImportState& s = S();
  if (g_place.index_clause) {
    if (s.useReOptions && !sql_import_option(67)) return 0;
    // With no current key group the answer is 0 and not the table, so an index property never
    // lands on the table by mistake.
    intptr_t group = s.current[IC_KEY_GROUP];
    return needs_key_group && !group ? 0 : group;
  }
  if (g_place.physobj_statement) return s.current[IC_PHYS_OBJECT];
  return s.current[IC_TABLE];
}

}  // namespace

// All three flags are replaced together, so a caller must pass the full state each time; 0, 0, 0
// sends properties to the current table again.
void sql_import_set_parser_place(int index_clause, int physobj_statement, int staged_block) {
  g_place.index_clause = index_clause != 0;
  g_place.physobj_statement = physobj_statement != 0;
  g_place.staged_block = staged_block != 0;
}

void sql_import_set_phys_str2(intptr_t object, const char* keyword, const char* text) {
  sql_import_set_phys_str(object, keyword, text);
}
void sql_import_set_phys_str_nz(intptr_t object, const char* keyword, const char* text) {
  sql_import_set_phys_str(object, keyword, text);
}
void sql_import_set_phys_num(intptr_t object, const char* keyword, int32_t number) {
  // Object 0 is ignored, which lets routed_object return 0 for a property that goes nowhere.
  if (object) kvoo(10, object, kvoo_text(keyword), number, import_dbms_name());
}
void sql_import_set_phys_num2(intptr_t object, const char* keyword, int32_t number) {
  sql_import_set_phys_num(object, keyword, number);
}
void sql_import_set_phys_num3(intptr_t object, const char* keyword, int32_t number) {
  sql_import_set_phys_num(object, keyword, number);
}
void sql_import_set_phys_obj(intptr_t object, const char* keyword, intptr_t value) {
  if (object) kvoo(9, object, kvoo_text(keyword), value, import_dbms_name());
}
void sql_import_set_phys_obj2(intptr_t object, const char* keyword, intptr_t value) {
  sql_import_set_phys_obj(object, keyword, value);
}
void sql_import_set_phys_obj3(intptr_t object, const char* keyword, intptr_t value) {
  sql_import_set_phys_obj(object, keyword, value);
}

void sql_import_set_phys_str_by_keyword(const char* keyword, const char* text) {
  if (g_place.staged_block) {
    sql_import_stage_epp_str(keyword, text);
    return;
  }
  sql_import_set_phys_str(routed_object(true), keyword, text);
}

void sql_import_set_phys_num_by_name(const char* keyword, int32_t number) {
  if (g_place.staged_block) {
    // Staged properties are kept as text, so 4096 is staged as "4096". The longest 32-bit value,
    // -2147483648, needs 12 bytes with its terminator and fits.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    sql_import_stage_epp_str(keyword, text);
    return;
  }
  sql_import_set_phys_num(routed_object(false), keyword, number);
}

void sql_import_set_phys_obj_by_name(const char* keyword, intptr_t value) {
  // Object values are not staged: staged_block is not consulted, and the value goes straight to
  // the routed object.
  sql_import_set_phys_obj(routed_object(true), keyword, value);
}
