// The exported accessors of a rule's columns and of its valid values, for hosts and outside
// callers: repository ids, binding, expressions and warnings of both sides, bounds, the
// replication flag, the client type, and the valid-value list as a runtime table.
#include "clienttools/client.h"
#include "clienttools/client_rule.h"
#include "domains/domain_editor.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/rules.h"
#include "kelvo/table_runtime.h"
#include "state/window_props.h"

namespace {

// Wraps the rule and valid-value functions in calls that take a window and a row. Getters hand out
// the text held in the row or its client record rather than a copy, and most also report the DBMS
// or client name through an optional pointer. Setters pass on a fresh duplicate, so the caller
// keeps its own buffer, and empty text becomes null, which means no text. Client-side setters ask
// for the client record to be made, while getters cope with its absence.
hstring copy(const char* text) { return text && *text ? kvostr_dup(text) : nullptr; }

// Lets a getter fill the optional name and return its result in one expression. The name depends
// on the window alone, so it is filled in even when the result is null.
const char* with_dbms_name(HWND window, const char** dbms_name, const char* result) {
  if (dbms_name) *dbms_name = get_dbms_name(KelvoGetDBMS(window));
  return result;
}

const char* with_client_name(HWND window, const char** client_name, const char* result) {
  if (client_name) *client_name = coldom_client_name(KelvoGetClient(window));
  return result;
}

// Without make the answer can be null, so getters test it before reading a field.
ClientRuleRecord* record_of(UdsRow rule, bool make) {
  return ValidRuleClientRecord(rule, make ? 1 : 0);
}

// The pointer is the row's own cell, so it must not be freed or kept past a change of that value.
const char* value_text(UdsRow value, int col) {
  return value ? reinterpret_cast<const char*>(value[col]) : nullptr;
}

}  // namespace

void kvoSetValidRuleId(HWND, UdsRow rule, int32_t id) {
  if (rule) rule[VR_JTR] = id;
}

// The stored flag is the negative one: VRF_NOT_BOUND set gives 0, clear gives 1.
int kvoValidRuleGetSPBind(HWND window, UdsRow rule, const char** dbms_name) {
  with_dbms_name(window, dbms_name, nullptr);
  return (ValidRuleFlags(rule) & VRF_NOT_BOUND) ? 0 : 1;
}

const char* kvoValidRuleGetClientExpr(HWND window, UdsRow rule, const char** client_name) {
  return with_client_name(window, client_name, ValidRuleGetSideExpr(rule, 0));
}

const char* kvoValidRuleGetClientWarning(HWND window, UdsRow rule, const char** dbms_name) {
  ClientRuleRecord* record = record_of(rule, false);
  return with_dbms_name(window, dbms_name, record ? record->message : nullptr);
}

const char* kvoValidRuleGetServerWarning(HWND window, UdsRow rule, const char** dbms_name) {
  return with_dbms_name(window, dbms_name, ValidRuleText(rule, VR_WARNING));
}

const char* kvoValidRuleGetMinValue(HWND window, UdsRow rule, const char** dbms_name) {
  return with_dbms_name(window, dbms_name, ValidRuleText(rule, VR_MIN));
}

const char* kvoValidRuleGetMaxValue(HWND window, UdsRow rule, const char** dbms_name) {
  return with_dbms_name(window, dbms_name, ValidRuleText(rule, VR_MAX));
}

// Side 0 is the client's expression, the same side that kvoValidRuleGetClientExpr reads.
void kvoValidRuleSetClientExpr(HWND, UdsRow rule, const char* text) {
  if (rule) ValidRuleSetSideExpr(rule, copy(text), 0);
}

// Empty text still asks for the record and then stores a null message in it.
void kvoValidRuleSetClientWarning(HWND, UdsRow rule, const char* text) {
  if (ClientRuleRecord* record = record_of(rule, true)) ClientRuleSetMessage(record, copy(text));
}

void kvoValidRuleSetServerWarning(HWND, UdsRow rule, const char* text) {
  ValidRuleSetText(rule, VR_WARNING, copy(text));
}

void kvoValidRuleSetNot4Rep(HWND, UdsRow rule, int value) {
  ValidRuleSetFlag(rule, value, VRF_NOT_FOR_REPLICATION);
}

int kvoValidRuleGetNot4Rep(HWND, UdsRow rule) {
  return (ValidRuleFlags(rule) & VRF_NOT_FOR_REPLICATION) ? 1 : 0;
}

// Returns 0 both for a rule without a client record and for a record whose type is 0.
int32_t kvoValidGetClientType(HWND, UdsRow rule) {
  ClientRuleRecord* record = record_of(rule, false);
  return record ? record->type : 0;
}

void kvoValidSetClientType(HWND, UdsRow rule, int32_t type) {
  if (ClientRuleRecord* record = record_of(rule, true)) record->type = type;
}

// Appends one row per valid value and returns the table's row count, so rows already there on
// entry are counted too. A rule without a value list, or a null table, gives 0.
int kvoValidRuleGetValidValues(HWND, UdsRow rule, KvoRtTable* rt) {
  UdsTable* values = ValidRuleValues(rule);
  if (!values || !rt) return 0;
  static const char* const kNames[] = {"Name", "KV1 Handle", "JTR Id", "Definition"};
  int cols[4];
  // Columns are found by name, so the caller may order them freely or leave some out; a negative
  // index is skipped when the cells are written.
  for (int i = 0; i < 4; ++i) cols[i] = kvoRtFindColumn(rt, kNames[i]);
  for (int32_t i = 0, n = uds_get_nslots(values); i < n; ++i) {
    UdsRow value = uds_row_by_index(values, i);
    if (!value) continue;
    int r = kvoRtAddRow(rt);
    // When a row can't be added the filling stops, and the rows added so far stay and are counted.
    if (r < 0) break;
    // The order must match kNames. The handle is the address of the value's row, the same UdsRow
    // that the kvoValidValue functions take.
    const intptr_t cells[4] = {value[VV_SERVER], reinterpret_cast<intptr_t>(value), value[VV_JTR],
                               value[VV_DEF]};
    for (int c = 0; c < 4; ++c)
      if (cols[c] >= 0) kvoRtSetValue(rt, r, cols[c], cells[c]);
  }
  return kvoRtRowCount(rt);
}

void kvoSetValidValueId(HWND, UdsRow value, int32_t id) { ValidValueSetId(value, id); }

void kvoValidValueSetDef(HWND, UdsRow value, const char* text) {
  ValidValueSetDef(value, copy(text));
}

void kvoValidValueSetClient(HWND, UdsRow value, const char* text) {
  ValidValueSetClient(value, copy(text));
}

const char* kvoValidValueGetServer(HWND window, UdsRow value, const char** dbms_name) {
  return with_dbms_name(window, dbms_name, value_text(value, VV_SERVER));
}

const char* kvoValidValueGetClient(HWND window, UdsRow value, const char** client_name) {
  return with_client_name(window, client_name, value_text(value, VV_CLIENT));
}

const char* DomainGetClientRule(UdsRow rule) { return ValidRuleGetSideExpr(rule, 0); }

const char* DomainGetClientWarn(UdsRow rule) {
  ClientRuleRecord* record = record_of(rule, false);
  return record ? record->message : nullptr;
}

const char* DomainGetServerErrorMsg(UdsRow rule) { return ValidRuleText(rule, VR_WARNING); }

// Gives 1 when at least one rule is no placeholder and has neither a minimum nor a maximum.
int DomainElemEnableMenuOption(HWND window) {
  return ValidRulesFirstPlain(ValidRulesGet(window)) ? 1 : 0;
}
