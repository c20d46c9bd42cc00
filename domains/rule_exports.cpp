// The exported interface of the validation rules and of the tables' check constraints.
#include <algorithm>
#include <vector>

#include "domains/coldom_objects.h"
#include "domains/coldom_types.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/rules.h"
#include "kelvo/table_runtime.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// Wraps a window's rule table and an entity's check-constraint list in plain calls that take C
// strings and integers. Incoming texts go through copy, which turns null and empty text into none,
// and the setter that receives the copy owns it from then on. Rules and values travel as row
// pointers, so a caller must drop its pointer once the rule is deleted. The check list hangs off
// the entity, and list_of makes it on request. Reporting calls fill the caller's runtime table or
// return a new text or list.
hstring copy(const char* text) { return text && *text ? kvostr_dup(text) : nullptr; }

UdsTable* list_of(EntityRecord* entity, bool make) {
  if (!entity) return nullptr;
  if (!entity->check_constraints && make) entity->check_constraints = TableConstraintsNew();
  return static_cast<UdsTable*>(entity->check_constraints);
}

}  // namespace

// A null or empty name adds nothing: copy yields none and ValidRulesAdd then returns null. The
// last two arguments turn off sorting and the duplicate check, so a second rule of the same name
// is accepted.
UdsRow kvoValidRuleAdd(HWND window, const char* name, int32_t id, int imported) {
  UdsRow rule = ValidRulesAdd(ValidRulesGetOrMake(window), copy(name), nullptr, 0, 0);
  if (!rule) return nullptr;
  rule[VR_JTR] = id;
  // Clears the explicit quote choice, so decide_quote judges by the values or bounds until
  // kvoValidRuleSetQuote is called.
  ValidRuleSetFlag(rule, 0, VRF_QUOTE_GIVEN);
  // VRF_REVERSED later lets ValidRulesClearImportedExprs drop a server expression that bounds or
  // values can replace.
  if (imported) ValidRuleSetFlag(rule, 1, VRF_REVERSED);
  return rule;
}

void kvoDeleteValidationRule(HWND window, UdsRow rule) {
  ValidRuleDelete(ValidRulesGet(window), rule);
}

void kvoValidRuleSetName(HWND, UdsRow rule, const char* name) {
  ValidRuleSetText(rule, VR_NAME, copy(name));
}

UdsRow kvoFindValidRuleByName(HWND window, const char* name) {
  UdsRow row = nullptr;
  return ValidRulesFindByName(ValidRulesGet(window), name, nullptr, &row) ? row : nullptr;
}

int32_t kvoValidationRulesGetCount(HWND window) {
  UdsTable* table = ValidRulesGet(window);
  return table ? uds_get_nrows(table) : 0;
}

// Adds one row per rule to the caller's table and returns the table's total row count, which
// includes rows it held before. With physical set, names are made legal for the diagram's DBMS and
// the placeholder is left out.
int kvoGetValidRules(HWND window, KvoRtTable* rt, int physical) {
  UdsTable* table = ValidRulesGet(window);
  if (!rt || !table) return kvoRtRowCount(rt);
  static const char* const kNames[] = {"Name", "KV1 Handle", "JTR Id", "Is Server", "Is Client"};
  int cols[5];
  for (int i = 0; i < 5; ++i) cols[i] = kvoRtFindColumn(rt, kNames[i]);
  // A column the caller's table does not have was looked up as a negative index and is skipped, so
  // callers may define just the columns they want.
  auto set = [&](int row, int which, intptr_t value) {
    if (cols[which] >= 0) kvoRtSetValue(rt, row, cols[which], value);
  };
  for (int32_t i = 0, n = uds_get_nslots(table); i < n; ++i) {
    UdsRow rule = uds_row_by_index(table, i);
    if (!rule || (physical && ValidRuleIsPlaceholder(rule))) continue;
    int r = kvoRtAddRow(rt);
    if (r < 0) break;
    hstring legal = physical ? ValidRuleGetPhysicalName(rule, KelvoGetDBMS(window)) : nullptr;
    set(r, 0, reinterpret_cast<intptr_t>(physical ? legal : ValidRuleText(rule, VR_NAME)));
    mem_free(legal);
    set(r, 1, reinterpret_cast<intptr_t>(rule));
    set(r, 2, rule[VR_JTR]);
    set(r, 3, ValidRuleIsServer(rule));
    set(r, 4, ValidRuleIsClient(rule));
  }
  return kvoRtRowCount(rt);
}

void kvoValidRuleSetServerExpr(HWND, UdsRow rule, const char* text) {
  ValidRuleSetText(rule, VR_SERVER, copy(text));
}

// The stored expression wins and stays the rule's property. Otherwise, with build set, a new text
// is made and *built becomes 1, which tells the caller that this text is its own to free.
const char* kvoValidRuleGetServerExpr(HWND window, UdsRow rule, const char** dbms_name, int build,
                                      int* built) {
  if (dbms_name) *dbms_name = get_dbms_name(KelvoGetDBMS(window));
  if (built) *built = 0;
  if (!rule) return nullptr;
  if (const char* stored = ValidRuleText(rule, VR_SERVER)) return stored;
  if (!build) return nullptr;
  hstring text = ValidRuleBuildServerExpr(rule, nullptr, 0);
  if (text && built) *built = 1;
  return text;
}

void kvoValidRuleSetMinValue(HWND, UdsRow rule, const char* text) {
  ValidRuleSetText(rule, VR_MIN, copy(text));
}
void kvoValidRuleSetMaxValue(HWND, UdsRow rule, const char* text) {
  ValidRuleSetText(rule, VR_MAX, copy(text));
}

UdsTable* kvoValidRuleGetValidValuesHandle(HWND, UdsRow rule) {
  return ValidRuleGetValidValues(rule);
}
void kvoValidRuleClearValidValues(HWND, UdsRow rule) { ValidRuleClearValidValues(rule); }

UdsRow kvoAddValidValue(HWND, UdsTable* values, int32_t id) {
  if (!values) return nullptr;
  UdsRow row = uds_add_new_row(values);
  if (row) row[VV_JTR] = id;
  return row;
}

void kvoValidValueSetServer(HWND, UdsRow value, const char* text) {
  ValidValueSetServer(value, copy(text));
}

void kvoValidRuleSetNot(HWND, UdsRow rule, int value) { ValidRuleSetFlag(rule, value, VRF_NOT); }
int kvoValidRuleGetNot(HWND, UdsRow rule) { return (ValidRuleFlags(rule) & VRF_NOT) ? 1 : 0; }

// Marks the choice as given before storing it, so that quote 0 means "no quotes" and not
// "undecided". kvoValidRuleGetQuote returns -1 for the undecided state.
void kvoValidRuleSetQuote(HWND, UdsRow rule, int quote) {
  ValidRuleSetFlag(rule, 1, VRF_QUOTE_GIVEN);
  ValidRuleSetFlag(rule, quote, VRF_QUOTE);
}
int kvoValidRuleGetQuote(HWND, UdsRow rule, int) {
  int32_t flags = ValidRuleFlags(rule);
  if (!(flags & VRF_QUOTE_GIVEN)) return -1;
  return (flags & VRF_QUOTE) ? 1 : 0;
}

// The flag is stored inverted: generate 0 sets VRF_NOT_BOUND, other values clear it. The client
// and server setters below invert in the same way, so a rule with none of these bits counts as
// bound, client and server.
void kvoValidRuleSetGenAsSPBind(UdsRow rule, int generate) {
  ValidRuleSetFlag(rule, generate == 0, VRF_NOT_BOUND);
}
void kvoValidRuleSetSPBind(HWND, UdsRow rule, int generate) {
  kvoValidRuleSetGenAsSPBind(rule, generate);
}
void kvoValidRuleUpdateTypeClient(UdsRow rule, int is_client) {
  ValidRuleSetFlag(rule, is_client == 0, VRF_NOT_CLIENT);
}
void kvoValidRuleUpdateTypeServer(UdsRow rule, int is_server) {
  ValidRuleSetFlag(rule, is_server == 0, VRF_NOT_SERVER);
}

void kvoAddTableConstraint(HWND, EntityRecord* entity, int append, UdsRow rule) {
  if (!entity) return;
  // Just the low 16 bits of append count: 1 keeps the list, while 0 or 0x10000 empties it first.
  // The clearing deletes the list, so list_of has to run after it to make a new one.
  if ((append & 0xFFFF) == 0) kvoClearTableConstraints(nullptr, entity);
  TableConstraintsAdd(list_of(entity, true), rule);
}

void kvoAddNewTableConstraint(HWND, EntityRecord* entity, int, UdsRow rule) {
  TableConstraintsAdd(list_of(entity, true), rule);
}

void kvoClearTableConstraint(HWND, EntityRecord* entity, UdsRow rule) {
  if (entity) TableConstraintsRemoveRule(&entity->check_constraints, rule);
}

// The rules themselves stay, because the list holds references and has no free callback for them.
// The field is set to null so that list_of can tell that a new list is needed.
void kvoClearTableConstraints(HWND, EntityRecord* entity) {
  if (!entity) return;
  uds_delete(static_cast<UdsTable*>(entity->check_constraints));
  entity->check_constraints = nullptr;
}

// Returns 1 when there is nothing to report and 0 when the list has entries, even if rt is null
// and no row is written.
int kvoGetTableConstraints(HWND, EntityRecord* entity, KvoRtTable* rt, int) {
  UdsTable* list = list_of(entity, true);
  if (!list || uds_get_nrows(list) == 0) return 1;
  static const char* const kNames[] = {"Name",         "System Name", "String",
                                       "Value Object", "Number",      "Copy"};
  int cols[6];
  for (int i = 0; i < 6; ++i) cols[i] = rt ? kvoRtFindColumn(rt, kNames[i]) : -1;
  for (int32_t i = 0, n = uds_get_nslots(list); rt && i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    int r = kvoRtAddRow(rt);
    if (r < 0) break;
    auto set = [&](int which, intptr_t value) {
      if (cols[which] >= 0) kvoRtSetValue(rt, r, cols[which], value);
    };
    set(0, reinterpret_cast<intptr_t>("Table Constraint"));
    set(1, 0);
    set(2, reinterpret_cast<intptr_t>("Validation Rule"));
    set(3, row[0]);
  }
  return 0;
}

// Joins the server rules' texts with "; ", for example "A > 0; B < 9", and returns null when no
// rule gives a text. The result is a new text.
char* kvoGetTableChecksText(HWND, EntityRecord* entity, DbmsId dbms) {
  UdsTable* list = list_of(entity, false);
  if (!list) return nullptr;
  hstring text = nullptr;
  for (int32_t i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    auto rule = row ? reinterpret_cast<UdsRow>(row[0]) : nullptr;
    if (!rule || !ValidRuleIsServer(rule)) continue;
    // No column is passed, so finish_expanded skips the column expansion and a column placeholder
    // stays in the text as it stands.
    hstring one = DomainGetExpandedRule(rule, 1, entity, nullptr, dbms, 0);
    if (!one) continue;
    text = text ? kvostr_append(kvostr_append(text, "; "), one) : kvostr_dup(one);
    mem_free(one);
  }
  return text;
}

char* kvoValidRuleGetTypeText(UdsRow rule) { return domain_type_str(rule); }

UdsTable* ValidationGetColumnReferences(UdsRow rule, HWND window, int server) {
  return ColDomGetColumnReferences(server ? CDT_VALIDATION : CDT_CLIENT_VALIDATION,
                                   reinterpret_cast<intptr_t>(rule), window);
}

// The server argument picks which of the two references a domain can hold is searched, the server
// rule or the client rule.
UdsTable* ValidationGetDomainReferences(UdsRow rule, HWND window, int server) {
  return ColDomGetDomainReferences(server ? CDT_VALIDATION : CDT_CLIENT_VALIDATION,
                                   reinterpret_cast<intptr_t>(rule), window);
}

// Searches the check lists of the real, physical tables and returns a new list of entity pointers,
// empty when no table uses the rule.
UdsTable* ValidationGetTableReferences(UdsRow rule, HWND window) {
  std::vector<EntityRecord*> tables;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e) && TableIsPhysical(e) &&
        TableConstraintsFind(static_cast<UdsTable*>(e->check_constraints), rule, nullptr, nullptr))
      tables.push_back(e);
  // Sorts by name with letter case ignored; the stable sort keeps tables with equal names in
  // diagram order.
  std::stable_sort(tables.begin(), tables.end(), [](EntityRecord* a, EntityRecord* b) {
    return kvostr_cmp(EntGetName(a), EntGetName(b), 1) < 0;
  });
  UdsTable* list = uds_new_handle_list();
  for (EntityRecord* e : tables) uds_handle_list_add(list, reinterpret_cast<UdsValue>(e));
  return list;
}
