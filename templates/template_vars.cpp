// Template variables in a three-column table: "Variable Name", "Variable Value" and the
// declaration generation "Variable ID". A nested expansion works on a copy; assignments
// to variables that keep their generation reach the caller, re-declarations stay local.
#include "templates/template_vars.h"

#include "foundation/memory.h"
#include "foundation/string_lib.h"

namespace {

// Walks the slots in order and skips empty ones, so the first row with the name wins. Null vars or
// a null name gives null, which lets TmplVarGet and TmplVarSet pass their arguments on unchecked.
UdsRow find_var(TmplVars* vars, const char* name) {
  if (!vars || !name) return nullptr;
  int32_t slots = uds_get_nslots(vars);
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(vars, i);
    if (row && kvostr_cmp(uds_GetText(kTmplVarName, row), name, 0) == 0) return row;
  }
  return nullptr;
}

}  // namespace

TmplVars* TmplVarsNew(void) {
  static const UdsColumnSpec kColumns[] = {
      {UDS_STRING, "Variable Name", 0, nullptr, 0},
      {UDS_STRING, "Variable Value", 0, nullptr, 0},
      {UDS_INT, "Variable ID", 0, nullptr, 0},
  };
  static const UdsToStringFn kToString[] = {uds_tostring_string, uds_tostring_string,
                                            uds_tostring_empty};
  TmplVars* vars = uds_create();
  if (vars) uds_define_cols(vars, 3, kColumns, kToString, nullptr, nullptr);
  return vars;
}

TmplVars* TmplVarsCopy(TmplVars* vars) { return vars ? uds_copy(vars) : TmplVarsNew(); }

void TmplVarDeclare(TmplVars* vars, const char* name) {
  if (!vars || !name) return;
  UdsRow row = find_var(vars, name);
  if (row) {
    // The raised generation is what keeps a nested re-declaration local. If the caller has x at
    // generation 0 and the nested copy declares x again, the copy has 1, and TmplVarsMerge finds 0
    // and 1 different and leaves the caller's value alone.
    udsrow_set_int_col(row, kTmplVarId, uds_GetInt(kTmplVarId, row) + 1);
    udsrow_set_string_col(row, kTmplVarValue, nullptr);
    return;
  }
  row = uds_add_new_row(vars);
  if (!row) return;
  udsrow_set_string_col(row, kTmplVarName, kvostr_dup(name));
  udsrow_set_int_col(row, kTmplVarId, 0);
}

const char* TmplVarGet(TmplVars* vars, const char* name) {
  UdsRow row = find_var(vars, name);
  return row ? uds_GetText(kTmplVarValue, row) : nullptr;
}

// The value must not be used by the caller after this call: it is either stored in the row or
// freed, the latter also when vars or name is null.
void TmplVarSet(TmplVars* vars, const char* name, hstring value) {
  UdsRow row = find_var(vars, name);
  if (row)
    udsrow_set_string_col(row, kTmplVarValue, value);
  else
    mem_free(value);
}

void TmplVarsMerge(TmplVars* outer, TmplVars* inner) {
  if (!outer || !inner) return;
  int32_t slots = uds_get_nslots(inner);
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(inner, i);
    if (!row) continue;
    UdsRow target = find_var(outer, uds_GetText(kTmplVarName, row));
    // Variables that only the inner table knows are dropped here, so a nested expansion cannot add
    // names to its caller.
    if (!target || uds_GetInt(kTmplVarId, target) != uds_GetInt(kTmplVarId, row)) continue;
    const char* value = uds_GetText(kTmplVarValue, row);
    // The text is duplicated because inner keeps its own string and is not changed by the merge. A
    // null value is carried over too, so it clears the value in outer.
    udsrow_set_string_col(target, kTmplVarValue, value ? kvostr_dup(value) : nullptr);
  }
}
