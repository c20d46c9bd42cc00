// The named defaults and the property values of columns and domains as outside callers
// reach them: the default rows by handle, the default list in a runtime table, properties
// set and cleared by their catalogue names, and the domains of a table in slot order.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "clienttools/client.h"
#include "dbms/builtin_defaults.h"
#include "domains/coldom.h"
#include "domains/coldom_objects.h"
#include "domains/coldom_types.h"
#include "domains/default_ddl.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "indexes/index_tables.h"
#include "kelvo/defaults.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Text properties travel as the address of the text in an intptr_t. Nothing is copied here, so the
// result lives no longer than the value it was read from.
const char* text_of(intptr_t v) { return reinterpret_cast<const char*>(v); }

// The name of a client tool (1 PowerBuilder, 2 SQLWindows, 3 Visual Basic); null for none.
const char* client_name(int32_t client) {
  // The null at index 0 makes client 0 give the same answer as a number out of range.
  static const char* const kNames[] = {nullptr, "PowerBuilder", "SQLWindows", "Visual Basic"};
  return client >= 0 && client <= 3 ? kNames[client] : nullptr;
}

// Stores a copy of text as the set's own value of id, forced, an empty text allowed.
void put_text(ColDom* set, int32_t id, const char* text) {
  ColDomPutValue(set, id, reinterpret_cast<intptr_t>(kvostr_dup(text ? text : "")));
}

// Two answers come back: *has says whether the set holds a value of its own for id, and the result
// whether that value equals text. A null on either side counts as not equal, so *has can be true
// while the result is false.
bool own_text_is(const ColDom* set, int32_t id, const char* text, bool* has) {
  intptr_t own = 0;
  *has = set->values && ColDomValuesFindRow(set->values, id, &own);
  return *has && own && text && std::strcmp(reinterpret_cast<const char*>(own), text) == 0;
}

// The default of a value text for the "Default" property: value, optionally followed by the
// character 6 and the default's name.
UdsRow default_for_text(HWND window, const char* text) {
  if (!text || !*text) return nullptr;
  std::string value = text, name;
  // The name is read before the erase cuts it off. "0", code 6, "ZERO" has its cut at 1, which
  // leaves the value "0" and the name "ZERO".
  if (size_t cut = value.find('\6'); cut != std::string::npos) {
    name = value.substr(cut + 1);
    value.erase(cut);
  }
  // A text that starts with code 6 has a name but no value and gives no default.
  if (value.empty()) return nullptr;
  UdsTable* table = DefaultsGetOrMake(window);
  DbmsId dbms = KelvoGetDBMS(window);
  bool bindable = dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE;
  UdsRow row = nullptr;
  // The value decides before the name does: a default that already has this value is returned as
  // it is, and the name in the text is then ignored.
  if (DefaultsFindByServerValue(table, value.c_str(), nullptr, &row, bindable ? 1 : 0)) return row;
  hstring base = nullptr;
  if (!name.empty()) {
    base = kvostr_dup(name.c_str());
  } else {
    // Without a name, one is built from the value: "DEFAULT_" followed by the value as
    // DBMSValidateName returns it for the target DBMS.
    hstring legal = DBMSValidateName(dbms, kvostr_dup(value.c_str()), 0, 0, 0, nullptr);
    base = kvostr_append(kvostr_dup("DEFAULT_"), legal ? legal : "");
    mem_free(legal);
  }
  // A name taken by a default of another value gets the first free number: "1.5" and "1_5"
  // make two defaults, neither taking the other's value.
  std::string unique = base ? base : "";
  mem_free(base);
  // From the second round on, the digits of the last try are cut before the next number is added.
  // If PRICE is taken, n = 2 tries PRICE2 and n = 3 cuts one character and tries PRICE3; n = 11
  // cuts the two of "10" and tries PRICE11.
  for (long n = 2; DefaultsFindByName(table, unique.c_str(), nullptr, nullptr); ++n)
    unique =
        std::string(unique.substr(0, unique.size() - (n > 2 ? std::to_string(n - 1).size() : 0))) +
        std::to_string(n);
  // DefaultsAdd reports here whether the row is new. The binding is set to 0 just for a new row,
  // so a default that was already there keeps its own.
  uint16_t created = 0;
  row = DefaultsAdd(table, kvostr_dup(unique.c_str()), kvostr_dup(value.c_str()), &created, 0, 1);
  if (row && created) DefaultSetSPBind(row, 0);
  return row;
}

// The parts of a check text: the expression, then after code 6 a rule name and an extra.
void split_check(const char* text, std::string parts[3]) {
  // at is the index of the part being filled and moves on at each code 6; the third code 6 ends
  // the loop and drops the rest. "a > 0", code 6, "POS", code 6, "Too low" gives those three
  // parts. Characters are appended, so the caller must pass empty strings; a part the text lacks
  // stays empty.
  int at = 0;
  for (const char* p = text ? text : ""; *p && at < 3; ++p) {
    if (*p == 6)
      ++at;
    else if (at < 3)
      parts[at] += *p;
  }
}

// A check text finds the rule of its name, else makes one holding the expression with the
// column's name turned into the DBMS's placeholder; it becomes the set's server rule. An
// empty text gives no rule. Access, Progress and FoxPro from 3 take the extra as the rule's
// warning message.
void set_check(HWND window, ColDom* set, const char* text, AttributeRecord* att,
               EntityRecord* table, DbmsId dbms) {
  std::string parts[3];
  split_check(text, parts);
  // A text that carries nothing but the extra counts as empty too, and clears the rule.
  if (parts[0].empty() && parts[1].empty()) {
    ColDomSetValidation(set, 0, 1, 0, 1);
    return;
  }
  UdsTable* rules = ValidRulesGetOrMake(window);
  UdsRow rule = nullptr;
  // A rule found by name keeps the expression it has; the one in the text is used just when a rule
  // has to be made.
  if (!parts[1].empty()) ValidRulesFindByName(rules, parts[1].c_str(), nullptr, &rule);
  if (!rule) {
    int32_t version = KelvoGetDBMSVersion(window);
    const char* placeholder = ValidRuleColumnPlaceholder(nullptr, dbms, version, att ? 0 : 1);
    hstring expression = kvostr_dup(parts[0].c_str());
    if (att) {
      hstring column = kvoAttGetFieldName(att, dbms, table);
      // Without an attribute, or when its column name is empty, the expression goes into the rule
      // as it was given.
      if (column && *column) expression = kvostr_replace_all(expression, placeholder, column, 1, 1);
      mem_free(column);
    }
    std::string name = parts[1];
    // The number is the count of rules plus one: with four rules in the table an unnamed check
    // becomes CHECK5.
    if (name.empty()) name = "CHECK" + std::to_string(uds_get_nrows(rules) + 1);
    rule = ValidRulesAdd(rules, kvostr_dup(name.c_str()), nullptr, 1, 1);
    // The expression was allocated above and ends in one of two ways: handed to the rule, or freed
    // here when no rule was made or the rule already has a server text.
    if (rule && !ValidRuleText(rule, VR_SERVER))
      ValidRuleSetText(rule, VR_SERVER, expression);
    else
      mem_free(expression);
  }
  ColDomSetValidation(set, reinterpret_cast<intptr_t>(rule), 1, 0, 1);
  bool warns = dbms == DBMS_ACCESS || dbms == DBMS_PROGRESS ||
               (dbms == DBMS_FOXPRO && KelvoGetDBMSVersion(window) >= 3);
  // The warning is written even to a rule that was found by name. A check text without an extra
  // leaves the rule's present warning alone.
  if (rule && warns && !parts[2].empty())
    ValidRuleSetText(rule, VR_WARNING, kvostr_dup(parts[2].c_str()));
}
// A display format of the client tool's format list, which is not kept yet.
// stand-in: clienttools
void format_stand_in(ColDom*, intptr_t) {}

}  // namespace

// The table takes a copy of the name, so the caller keeps its own. The "created" answer is not
// asked for: whatever row DefaultsAdd returns gets the id and a binding of 0.
UdsRow kvoInsertDefault(HWND window, const char* name, int32_t id) {
  UdsTable* table = DefaultsGetOrMake(window);
  if (!table || !name) return nullptr;
  UdsRow row = DefaultsAdd(table, kvostr_dup(name), nullptr, nullptr, 1, 1);
  if (!row) return nullptr;
  row[DEF_JTR] = id;
  DefaultSetSPBind(row, 0);
  return row;
}

// The handle comes from outside, so it is first looked up in this window's table; one that is not
// a row there is ignored. The table is not made when it is missing, as there would be nothing to
// delete.
void kvoDeleteDefault(HWND window, UdsRow row) {
  UdsTable* table = DefaultsGet(window);
  if (!table || !row || uds_row_index(table, row) < 0) return;
  // The sets that still refer to it let go first: none is left pointing at a freed row.
  DefaultsDetachAndDelete(table, row);
  uds_compact(table);
}

// The id is the number that kvoGetDefaultList reports as "Jtr Id".
void kvoSetDefaultId(HWND, UdsRow row, int32_t id) {
  if (row) row[DEF_JTR] = id;
}
// The row is given a copy of the text, so the caller may free or reuse its own afterwards. The two
// value setters below work the same way.
void kvoSetDefaultName(HWND, UdsRow row, const char* text) {
  if (row) DefaultSetName(row, kvostr_dup_opt(text));
}
void kvoDefaultSetServerVal(HWND, UdsRow row, const char* text) {
  if (row) DefaultSetServerValue(row, kvostr_dup_opt(text));
}
void kvoDefaultSetClientVal(HWND, UdsRow row, const char* text) {
  if (row) DefaultSetClientValue(row, kvostr_dup_opt(text));
}
void kvoDefaultSetSPBind(HWND, UdsRow row, int bind) { DefaultSetSPBind(row, bind); }

// This counts the rows of the table itself, placeholders and built-ins among them, so it can be
// higher than the number of rows kvoGetDefaultList adds.
int32_t kvoDefaultsGetCount(HWND window) {
  UdsTable* table = DefaultsGet(window);
  return table ? uds_get_nrows(table) : 0;
}

// One default row can serve a set as its server default or as its client initial value, which are
// separate properties. The server argument picks the one to search: nonzero for CDT_DEFAULT, 0 for
// CDT_CLIENT_INITIAL.
UdsTable* DefaultGetColumnReferences(UdsRow row, HWND window, int server) {
  return ColDomGetColumnReferences(server ? CDT_DEFAULT : CDT_CLIENT_INITIAL,
                                   reinterpret_cast<intptr_t>(row), window);
}

UdsTable* DefaultGetDomainReferences(UdsRow row, HWND window, int server) {
  return ColDomGetDomainReferences(server ? CDT_DEFAULT : CDT_CLIENT_INITIAL,
                                   reinterpret_cast<intptr_t>(row), window);
}

UdsRow kvoFindDefaultByName(HWND window, const char* name) {
  UdsRow row = nullptr;
  return DefaultsFindByName(DefaultsGet(window), name, nullptr, &row) ? row : nullptr;
}

// Rows are appended to rt, and the result is its total row count, including rows it held before
// the call. A physical list has just the defaults generated as objects on the target DBMS, under
// their physical names; a logical one adds client values and the client system.
int kvoGetDefaultList(HWND window, KvoRtTable* rt, int physical) {
  UdsTable* table = DefaultsGet(window);
  if (!rt || !table) return kvoRtRowCount(rt);
  // The position of a name here is the column number used in the set calls below, so the two must
  // stay in step. "Kv1 Handle" receives the row's address, the handle the other functions take as
  // their row.
  static const char* const kNames[] = {"Name",   "Server Value", "Client Value",  "Kv1 Handle",
                                       "Jtr Id", "SPBind",       "Server System", "Client System"};
  int cols[8];
  // The caller chooses what it gets by the columns it creates: one that is not found has a
  // negative index, and set skips it.
  for (int i = 0; i < 8; ++i) cols[i] = kvoRtFindColumn(rt, kNames[i]);
  DbmsId dbms = KelvoGetDBMS(window);
  // The logical list leaves out the built-ins of the target that nothing uses.
  if (!physical) DefaultsRemoveDbmsBuiltins(dbms, table, dbms);
  const char* client = client_name(KelvoGetClient(window));
  auto set = [&](int row, int which, intptr_t value) {
    if (cols[which] >= 0) kvoRtSetValue(rt, row, cols[which], value);
  };
  // The walk goes by slot and not by row count, because a slot can be empty and then gives a null
  // row.
  for (int32_t i = 0, n = uds_get_nslots(table); i < n; ++i) {
    UdsRow d = uds_row_by_index(table, i);
    if (!d || DefaultIsPlaceholder(d)) continue;
    if (physical && !DefaultIsGeneratedObject(d, dbms)) continue;
    int r = kvoRtAddRow(rt);
    // Leaving the loop instead of the function matters: the built-ins removed above still have to
    // be put back below.
    if (r < 0) break;
    // The physical name is a string made for this row and is freed once written. The logical name
    // belongs to the default and must not be freed, which is why name stays null in that case.
    hstring name = physical ? DefaultGetPhysicalName(d, dbms) : nullptr;
    set(r, 0, reinterpret_cast<intptr_t>(physical ? name : DefaultGetName(d)));
    mem_free(name);
    if (DefaultGetServerValue(d)) set(r, 1, reinterpret_cast<intptr_t>(DefaultGetServerValue(d)));
    if (!physical && DefaultGetClientValue(d))
      set(r, 2, reinterpret_cast<intptr_t>(DefaultGetClientValue(d)));
    set(r, 3, reinterpret_cast<intptr_t>(d));
    set(r, 4, d[DEF_JTR]);
    set(r, 5, (DefaultGetFlags(d) & DEF_NOT_BOUND) ? 0 : 1);
    set(r, 6, reinterpret_cast<intptr_t>(get_dbms_name(dbms)));
    if (!physical && client) set(r, 7, reinterpret_cast<intptr_t>(client));
  }
  // This undoes the removal before the walk. A new return between the two would leave the
  // diagram's table without its built-ins.
  if (!physical) DefaultsAddDbmsBuiltins(dbms, table);
  return kvoRtRowCount(rt);
}

// The name is turned into a catalogue id. Ids with rules of their own are handled in the first
// switch; the others are stored by their storage type in the second. What value means depends on
// the property: a number, a handle or the address of a text. An unknown name changes nothing.
void kvoSetDomainPV(HWND window, ColDom* set, const char* name, intptr_t value, void* attribute,
                    void* table_record, DbmsId dbms) {
  if (!set || !name) return;
  int32_t id = ColDomTypeIdFromName(name);
  if (id <= 0) return;
  switch (id) {
    case 1:
    case 2:
    case 5:
    case 34:
    case 35:
    case 37:
    case 38:
    case 39:
    case 40:
      return;  // no catalogue record
    // This property is a flag of the set and not a row in its values; any nonzero value turns it
    // on.
    case 2006:
      ColDomSetFlagBit(set, value != 0, 1);
      return;
    case 21:  // "Default": a value text
      ColDomSetDefaultValue(
          set, reinterpret_cast<intptr_t>(default_for_text(window, text_of(value))), 1, 0, 1);
      return;
    case 20:  // "Check": a rule of the rule table by its expression and name
      set_check(window, set, text_of(value), static_cast<AttributeRecord*>(attribute),
                static_cast<EntityRecord*>(table_record), dbms);
      return;
    case 23:  // "Warn"
      return;
    case 22:  // "Format": a display format of the client tool's list
      format_stand_in(set, value);
      return;
    // The text goes to the definition, id 3001, if the column has no comment or one equal to the
    // definition. With the definition and the comment both "Unit price", setting "Net price" drops
    // the comment and changes the definition. With a comment "For staff", the comment becomes "Net
    // price" and the definition stays. A column of key kind 20, or a call without an attribute,
    // goes straight to the comment.
    case 26: {  // "ExpColCmnt": the attribute's definition unless the column has a comment
      auto* att = static_cast<AttributeRecord*>(attribute);
      bool has = false;
      int must_free = 0;
      hstring def = att && !(att->key_kind == 20) ? AttGetDef(att, &must_free) : nullptr;
      // The comparison has to come before the release below, since def may be a string allocated
      // for this call.
      bool same = own_text_is(set, CDT_COMMENT, def, &has);
      if (must_free) mem_free(def);
      if (att && !(att->key_kind == 20) && (!has || same)) {
        if (same) ColDomValueDetach(set, CDT_COMMENT);
        put_text(set, 3001, text_of(value));
      } else {
        put_text(set, CDT_COMMENT, text_of(value));
      }
      return;
    }
    case 28: {  // "ExpDomCmnt": the domain's definition unless it has a comment
      intptr_t definition = 0;
      bool has = false;
      if (set->values) ColDomValuesFindRow(set->values, CDT_DOMAIN_DEFINITION, &definition);
      bool same = own_text_is(set, CDT_DOMAIN_COMMENT, text_of(definition), &has);
      if (!ColDomIsDefault(set) && (!has || same)) {
        // The comment that merely repeated the definition is dropped; left in place, it would go
        // on holding the old text once the definition changes.
        if (same) ColDomValueDetach(set, CDT_DOMAIN_COMMENT);
        put_text(set, CDT_DOMAIN_DEFINITION, text_of(value));
      } else {
        put_text(set, CDT_DOMAIN_COMMENT, text_of(value));
      }
      return;
    }
    case 3008:  // data sources: the dimensional sources are not kept yet
      return;
    default:
      break;
  }
  // Texts are copied, while numbers and handles are stored as passed. A property of any other
  // storage type is ignored.
  switch (ColDomTypeUdsType(id)) {
    case CDT_INTEGER:
    case CDT_HANDLE:
      ColDomPutValue(set, id, value);
      return;
    case CDT_STRING:
    case CDT_LONG_TEXT:
      ColDomPutValue(set, id, reinterpret_cast<intptr_t>(kvostr_dup_opt(text_of(value))));
      return;
    default:
      return;
  }
}

void kvoClearDomainPV(HWND, ColDom* set, const char* name) {
  if (!set || !name) return;
  int32_t id = ColDomTypeIdFromName(name);
  if (id <= 0) return;
  switch (id) {
    case 2006:
      ColDomSetFlagBit(set, 0, 1);
      return;
    case 21:
      ColDomSetHandleValue(set, CDT_DEFAULT, 0, 0);
      return;
    // Both names clear the whole rule, because the warning is kept in the rule and not as a value
    // of the set.
    case 20:
    case 23:
      ColDomSetHandleValue(set, CDT_VALIDATION, 0, 0);
      return;
    case 22:
      ColDomSetHandleValue(set, CDT_DISPLAY_FORMAT, 0, 0);
      return;
    // An empty text is stored instead of detaching the value, so the column still has a comment of
    // its own. A later "ExpColCmnt" therefore goes to the comment again, unless the definition is
    // empty too. The domain comment below works alike.
    case 26:
      put_text(set, CDT_COMMENT, "");
      return;
    case 28:
      put_text(set, CDT_DOMAIN_COMMENT, "");
      return;
    default:
      ColDomValueDetach(set, id);
  }
}

// With a table this walks the sets of that table, without one those of the window's diagram.
// *cursor is the next slot to look at. With slots A, empty, B and a cursor of 0, the calls give A
// (cursor 1), B (cursor 3), then null.
ColDom* kvoGetNextDomain(HWND window, void* table, int32_t* cursor) {
  if (!cursor) return nullptr;
  ColDoms* sets =
      table ? TableGetColDoms(static_cast<EntityRecord*>(table)) : ColDomsGetIfAny(window);
  int32_t n = sets ? uds_get_nslots(sets) : 0;
  while (*cursor >= 0 && *cursor < n) {
    UdsRow row = uds_row_by_index(sets, (*cursor)++);
    if (row) return ColDomOfRow(row);
  }
  // This takes effect for a negative cursor: it is moved to the end, so the walk counts as
  // finished and does not start over.
  if (*cursor < n) *cursor = n;
  return nullptr;
}

ColDom* kvoGetFirstDomain(HWND window, void* table, int32_t* cursor) {
  if (!cursor) return nullptr;
  *cursor = 0;
  return kvoGetNextDomain(window, table, cursor);
}

// The result is a new string the caller frees, or null when the column has no set or no default.
hstring kvoGetColumnDefaultText(HWND, EntityRecord* table, AttributeRecord* column, DbmsId dbms) {
  ColDom* set = column ? AttGetColDom(column) : nullptr;
  auto row =
      reinterpret_cast<UdsRow>(set ? ColDomGetDefaultValue(set, nullptr, nullptr, 1, nullptr) : 0);
  if (!row) return nullptr;
  hstring table_name = TableGetNameForDBMS(table, dbms);
  hstring column_name = AttGetColumnName(column, dbms, false, 0, table, nullptr);
  hstring text =
      DefaultAppendColumnDefault(row, nullptr, table_name, column_name, dbms, 0, nullptr);
  mem_free(table_name);
  mem_free(column_name);
  // The clause may begin with blanks or line breaks, which are skipped: two spaces before "DEFAULT
  // 0" make skip 2.
  size_t skip = 0;
  while (text && (text[skip] == ' ' || text[skip] == '\r' || text[skip] == '\n')) ++skip;
  // The trimmed part is copied because text + skip points into the block, and a block can be freed
  // only by its start. A text of nothing but blanks gives an empty string, not null.
  hstring out = text ? kvostr_dup(text + skip) : nullptr;
  mem_free(text);
  return out;
}

hstring kvoGetColDomStringValue(ColDom* set, void* attribute, void* table, DbmsId dbms,
                                intptr_t extra, int32_t id, int* is_copy) {
  // *is_copy is cleared before the first return, so it is defined on each path. 1 means the caller
  // frees the result; 0 means the text belongs to someone else.
  if (is_copy) *is_copy = 0;
  if (!set) return nullptr;
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(attribute),
                      reinterpret_cast<intptr_t>(table), dbms, set);
  context.words[7] = extra;
  switch (ColDomTypeUdsType(id)) {
    case CDT_STRING:
    case CDT_LONG_TEXT: {
      int copy = 0;
      hstring text = ColDomGetStringValue(set, id, &context, nullptr, nullptr, &copy);
      if (is_copy) *is_copy = copy;
      return text;
    }
    case CDT_INTEGER: {
      // One buffer of the library: the next call overwrites it.
      static char buffer[24];
      int32_t value = 0;
      // A number that is not set gives null, which keeps it apart from a stored 0.
      if (!ColDomGetIntValue(set, id, nullptr, &value, nullptr)) return nullptr;
      return ColDomTranslateNumToString(id, dbms, value, buffer, sizeof buffer);
    }
    default:
      return nullptr;
  }
}

// 0 stands both for a property that is not a handle and for a handle that is not set.
intptr_t kvoColDomHandleValue(ColDom* set, int32_t id) {
  if (!set || ColDomTypeUdsType(id) != CDT_HANDLE) return 0;
  return ColDomGetHandle(set, id, nullptr, nullptr, nullptr);
}

namespace {

// The value table of kvoDomainGetPhysicalPVs: its columns found once by name; a value for a
// column it lacks is left out.
struct PvTable {
  KvoRtTable* rt;
  int name, system, string, object, number, copy;
  explicit PvTable(KvoRtTable* t)
      : rt(t),
        name(kvoRtFindColumn(t, "Name")),
        system(kvoRtFindColumn(t, "System Name")),
        string(kvoRtFindColumn(t, "String")),
        object(kvoRtFindColumn(t, "Value Object")),
        number(kvoRtFindColumn(t, "Number")),
        copy(kvoRtFindColumn(t, "Copy")) {}
  // A negative row number means the row could not be added. It is passed on as it is, because put
  // ignores negative rows and columns, so the callers need no check.
  int row(int32_t id) {
    int r = kvoRtAddRow(rt);
    if (r >= 0 && name >= 0)
      kvoRtSetValue(rt, r, name, reinterpret_cast<intptr_t>(ColDomTypeGetName(id)));
    return r;
  }
  void put(int r, int col, intptr_t value) {
    if (r >= 0 && col >= 0) kvoRtSetValue(rt, r, col, value);
  }
  void number_value(int32_t id, intptr_t value) { put(row(id), number, value); }
  void object_value(int32_t id, intptr_t value) { put(row(id), object, value); }
  void stored_text(int32_t id, const char* text) {
    put(row(id), string, reinterpret_cast<intptr_t>(text));
  }
  // A new text the caller takes over: its address in "Number" (a pointer-sized cell), and
  // "Copy" 1.
  void new_text(int32_t id, hstring text) {
    int r = row(id);
    put(r, number, reinterpret_cast<intptr_t>(text));
    put(r, copy, 1);
  }
};

bool bindable_dbms(DbmsId dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }

// A default bound as an object of its own on SQL Server and SYBASE.
bool bound_object(UdsRow row, DbmsId dbms, int32_t version) {
  int32_t flags = DefaultGetFlags(row);
  // On version 4 the not-bound flag is ignored: a default carrying it counts as an object there,
  // but not on version 6. A built-in is not an object on any version.
  return bindable_dbms(dbms) && (version == 4 || !(flags & DEF_NOT_BOUND)) &&
         !(flags & DEF_BUILTIN);
}

}  // namespace

// With physical 0 the set's own values are listed as stored, in slot order. Otherwise the
// catalogue is walked, and for each property the target DBMS uses, the value that applies is
// reported, derived texts included. Texts without "Copy" 1 still belong to the model and must not
// be freed by the caller.
void kvoDomainGetPhysicalPVs(HWND window, ColDom* set, KvoRtTable* rt, int physical,
                             void* attribute, void* table, DbmsId dbms) {
  if (!set || !rt) return;
  PvTable pv(rt);
  if (ColDomIsGenAsUdd(set)) pv.number_value(2006, 1);
  if (!physical) {
    for (int32_t i = 0, n = set->values ? uds_get_nslots(set->values) : 0; i < n; ++i) {
      UdsRow row = uds_row_by_index(set->values, i);
      if (!row) continue;
      auto id = static_cast<int32_t>(row[0]);
      // A value whose id has no catalogue name could not be identified in the "Name" column, so it
      // is left out.
      if (!ColDomTypeGetName(id)) continue;
      switch (ColDomTypeUdsType(id)) {
        case CDT_INTEGER:
          pv.number_value(id, row[1]);
          break;
        case CDT_STRING:
        case CDT_LONG_TEXT:
          pv.stored_text(id, reinterpret_cast<const char*>(row[1]));
          break;
        default:
          pv.object_value(id, row[1]);
      }
    }
    return;
  }
  int32_t version = KelvoGetDBMSVersion(window);
  bool local = set->kind == COLDOM_LOCAL;
  auto* att = static_cast<AttributeRecord*>(attribute);
  bool view_column = att && att->key_kind == 20;
  // The iterator starts at 0 and also ends with 0; in between, each id is passed back in to get
  // the next.
  for (int32_t id = db_coldom_type_iterator(0); id; id = db_coldom_type_iterator(id)) {
    if (id == 24 && !view_column) continue;
    if (view_column && !ColDomTypeIsForViewColumns(id)) continue;
    if (id == 1 || id == 2 || id == 5) continue;
    if (!ColDomTypeIsUsedByDBMS(id, dbms)) continue;
    // A set that is not a column's own is reported as a user-defined datatype, so properties such
    // types cannot carry on this DBMS are skipped.
    if (!local && !ColDomTypeIsUsedByUdds(id, dbms)) continue;
    switch (ColDomTypeUdsType(id)) {
      case CDT_INTEGER: {
        int32_t value = 0;
        if (ColDomGetIntValue(set, id, nullptr, &value, nullptr)) pv.number_value(id, value);
        break;
      }
      case CDT_STRING:
      case CDT_LONG_TEXT: {
        intptr_t own = 0;
        // The set's own text comes first and is handed out without a copy. An empty one counts as
        // well, so a comment cleared to "" is reported as empty and not replaced by a derived
        // text.
        if (set->values && ColDomValuesFindRow(set->values, id, &own) && own) {
          // Comments are reported under 26 and 28, the ids kvoSetDomainPV accepts for them, and
          // not under the ids they are stored by.
          pv.stored_text(id == CDT_COMMENT          ? 26
                         : id == CDT_DOMAIN_COMMENT ? 28
                                                    : id,
                         reinterpret_cast<const char*>(own));
          break;
        }
        ColDomExpandCtx context;
        ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(attribute),
                            reinterpret_cast<intptr_t>(table), dbms, set);
        int copy = 0;
        hstring text = ColDomGetStringValue(set, id, &context, nullptr, nullptr, &copy);
        if (!text) break;
        // A derived text may belong to the model. Copying it in that case lets new_text promise
        // the caller ownership either way.
        if (!copy) text = kvostr_dup(text);
        pv.new_text(id == CDT_COMMENT ? 26 : id == CDT_DOMAIN_COMMENT ? 28 : id, text);
        break;
      }
      case CDT_HANDLE: {
        intptr_t handle = ColDomGetHandle(set, id, nullptr, nullptr, nullptr);
        if (!handle) break;
        // A bound default is reported as its row. An unbound one is reported as its value text
        // under "Default", but just for a column's own set; for a domain it is left out.
        if (id == CDT_DEFAULT) {
          auto row = reinterpret_cast<UdsRow>(handle);
          if (bound_object(row, dbms, version))
            pv.object_value(id, handle);
          else if (local && DefaultGetServerValue(row))
            pv.stored_text(21, DefaultGetServerValue(row));
          break;
        }
        if (id == CDT_VALIDATION) {
          // A bound rule is the object; otherwise a column reports its check text and
          // the rule's name after code 6.
          auto rule = reinterpret_cast<UdsRow>(handle);
          if (bindable_dbms(dbms) && (version == 4 || !(ValidRuleFlags(rule) & VRF_NOT_BOUND))) {
            pv.object_value(id, handle);
          } else if (local) {
            hstring text =
                DomainGetExpandedRule(rule, 1, static_cast<EntityRecord*>(table), att, dbms, 0);
            // The result has the form split_check reads: "price > 0", code 6, "CK_PRICE". A rule
            // without an expression still yields its name, with an empty part before code 6.
            if (hstring name = ValidRuleGetPhysicalName(rule, dbms)) {
              text = kvostr_append(kvostr_append(text ? text : kvostr_dup(""), "\x06"), name);
              mem_free(name);
            }
            if (text) pv.new_text(20, text);
          }
          break;
        }
        pv.object_value(id, handle);
        break;
      }
      default:
        break;
    }
  }
}

// The diagram is that of the current window; the window argument is not used. Sets without a
// domain name of their own are passed over.
UdsTable* DiagramGetDomainList(HWND, int logical, int with_builtins, int sort) {
  HWND window = kvo_current_window();
  ColDoms* sets = ColDomsGetIfAny(window);
  DbmsId dbms = KelvoGetDBMS(window);
  std::vector<std::pair<std::string, ColDom*>> found;
  ColDomsForEach(sets, [&](ColDom* set) {
    intptr_t name = 0;
    if (!set->values || !ColDomValuesFindRow(set->values, CDT_DOMAIN_NAME, &name) || !name)
      return true;
    if (logical && ColDomGetBool(set, CDT_PHYSICAL_ONLY, nullptr)) return true;
    // The built-in kinds are recognised by range, so the enum values from COLDOM_STRING to
    // COLDOM_BLOB must stay together; a kind inserted between them would be treated as built-in.
    if (!with_builtins &&
        (set->kind == COLDOM_DEFAULT || (set->kind >= COLDOM_STRING && set->kind <= COLDOM_BLOB)))
      return true;
    std::string key;
    if (logical) {
      key = reinterpret_cast<const char*>(name);
    } else {
      int copy = 0;
      hstring physical = ColDomGetDomainPhysicalName(set, dbms, nullptr, &copy);
      key = physical ? physical : "";
      if (copy) mem_free(physical);
    }
    // Lower-case keys make the sort ignore case. The cast to unsigned char is needed because
    // std::tolower is undefined for negative char values, which letters beyond ASCII can have.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    found.emplace_back(key, set);
    return true;
  });
  // Sets with equal keys keep the order in which they were found; without sort the whole list
  // does.
  if (sort)
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  // The list holds the addresses of the sets themselves, not copies, so it is of use only while
  // those sets exist.
  UdsTable* list = uds_new_handle_list();
  for (const auto& entry : found)
    uds_handle_list_add(list, reinterpret_cast<UdsValue>(entry.second));
  return list;
}

// Both the entity and the attribute must belong to the chosen side, logical or physical, and the
// attribute's domain is looked up on that same side. A null domain gives the list back empty.
UdsTable* DomainGetAttributeReferences(ColDom* domain, HWND window, int logical) {
  UdsTable* list = RefListCreate();
  if (!list || !domain) return list;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || (logical ? !EntityIsLogical(e) : !TableIsPhysical(e))) continue;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      bool based =
          logical ? AttributeIsLogical(a, e) && ColDomGetLogicalDomain(AttGetColDom(a)) == domain
                  : ColumnIsPhysical(a, e) && AttGetDomainColDom(a, true) == domain;
      if (based) RefListAdd(list, e, a);
    }
  }
  RefListSortAtts(list, false, true);
  return list;
}
