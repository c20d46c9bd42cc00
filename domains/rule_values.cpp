// Comparing rules and their valid-value lists (as sets, or in order with the first
// difference), finding a rule equal to one from elsewhere or the rule of a value list, the
// texts of a value and of a rule's report items, the one-line display of a rule's
// expression, and the client-expression helpers of the catalogue exchange.
#include <cstring>
#include <string>

#include "clienttools/client_rule.h"
#include "companions/resources/resources.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

// Compares, finds and prints rules and their valid values on top of the row accessors of the rule
// table. Comparison is built in layers: same_text treats two missing texts as equal, the
// value-list functions apply it row by row, and ValidRuleEquals adds names, bounds and
// expressions. Texts for reports and display prefer the stored expression and build one from
// values or bounds when none is stored. Functions that return hstring give the caller a new text,
// while const char* results still belong to the rule or to a constant table.
enum : int { kResNoType = 2319, kResDefaultClientMessage = 608 };

const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(row[col]) : nullptr;
}

// Two optional texts alike: both none, or equal (letter case ignored when asked).
bool same_text(const char* a, const char* b, bool nocase = false) {
  // With one side missing, the pointers are equal exactly when both are null.
  if (!a || !b) return a == b;
  return kvostr_cmp(a, b, nocase ? 1 : 0) == 0;
}

// Takes ownership of text in every case: it is freed when there is no row, and an empty text is
// freed and stored as none. The previous text is freed, so text must not be the pointer already
// held in that column.
void set_text(UdsRow value, int col, hstring text) {
  if (!value) {
    mem_free(text);
    return;
  }
  if (text && !*text) text = static_cast<hstring>(mem_free(text));
  mem_free(reinterpret_cast<void*>(value[col]));
  value[col] = reinterpret_cast<UdsValue>(text);
}

// The rows of a value table in slot order, empty slots left out.
template <class Visit>
void each_value(UdsTable* values, Visit visit) {
  for (int32_t i = 0, n = values ? uds_get_nslots(values) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(values, i)) visit(row);
}

}  // namespace

// ---- Valid values ----

void ValidValueSetServer(UdsRow value, hstring text) { set_text(value, VV_SERVER, text); }
void ValidValueSetDef(UdsRow value, hstring text) { set_text(value, VV_DEF, text); }
void ValidValueSetClient(UdsRow value, hstring text) { set_text(value, VV_CLIENT, text); }
void ValidValueSetId(UdsRow value, int32_t id) {
  if (value) value[VV_JTR] = id;
}

// Gives "A: Active" for server text A with definition Active, "A" without a definition and ":
// Active" without a server text.
hstring ValidValueText(UdsRow value) {
  if (!value) return nullptr;
  hstring out = kvostr_dup_opt(text_at(value, VV_SERVER));
  if (!out) out = kvostr_dup("");
  if (const char* def = text_at(value, VV_DEF)) out = kvostr_append(kvostr_append(out, ": "), def);
  return out;
}

// Ignores order and letter case: the row counts must agree, and each row of a needs a row in b
// with the same server text and definition, plus the same client text when client is set. Two null
// lists are equal, but null and an empty list are not.
int ValidValuesEqualUnordered(UdsTable* a, UdsTable* b, int client) {
  if (!a || !b) return a == b;
  if (uds_get_nrows(a) != uds_get_nrows(b)) return 0;
  bool all = true;
  each_value(a, [&](UdsRow x) {
    if (!all) return;
    bool found = false;
    each_value(b, [&](UdsRow y) {
      found = found || (same_text(text_at(x, VV_SERVER), text_at(y, VV_SERVER), true) &&
                        same_text(text_at(x, VV_DEF), text_at(y, VV_DEF), true) &&
                        (!client || same_text(text_at(x, VV_CLIENT), text_at(y, VV_CLIENT), true)));
    });
    all = found;
  });
  return all;
}

// Returns 0 for no difference, -(n) when row n of a differs or has no partner in b, and na + 1
// when b merely goes on longer. With a = {1, 2, 3} and b = {1, 2} the result is -3; the other way
// round it is 3. Positions count from 1 so that a difference in the first row is distinct from 0.
// Letter case matters here and definitions are not compared.
int ValidValuesFirstDifference(UdsTable* a, UdsTable* b, int client) {
  int32_t na = a ? uds_get_nrows(a) : 0, nb = b ? uds_get_nrows(b) : 0;
  for (int32_t i = 0; i < na; ++i) {
    UdsRow x = uds_nth_row(a, i);
    UdsRow y = i < nb ? uds_nth_row(b, i) : nullptr;
    if (!y || !same_text(text_at(x, VV_SERVER), text_at(y, VV_SERVER)) ||
        (client && !same_text(text_at(x, VV_CLIENT), text_at(y, VV_CLIENT))))
      return -(i + 1);
  }
  return nb > na ? na + 1 : 0;
}

// A null list counts as empty here, unlike in ValidValuesEqualUnordered.
int ValidValuesEqualOrdered(UdsTable* a, UdsTable* b, int client) {
  int32_t na = a ? uds_get_nrows(a) : 0, nb = b ? uds_get_nrows(b) : 0;
  return na == nb && ValidValuesFirstDifference(a, b, client) == 0;
}

hstring ValidValuesReportValue(UdsTable* values, const char* separator, int item) {
  if (!values || uds_get_nrows(values) == 0) return nullptr;
  hstring out = nullptr;
  each_value(values, [&](UdsRow value) {
    hstring one = nullptr;
    switch (item) {
      case 15091:
        one = kvostr_dup_opt(text_at(value, VV_SERVER));
        break;
      case 15092:
        one = kvostr_dup_opt(text_at(value, VV_DEF));
        break;
      case 15093:
        one = ValidValueText(value);
        break;
      case 15094:
        one = kvostr_dup_opt(text_at(value, VV_CLIENT));
        break;
      default:
        break;
    }
    // The separator depends on whether a row came before, not on whether it had text, so positions
    // stay visible: A, nothing, C gives "A, , C". A null separator joins the texts directly.
    out = out ? kvostr_append(out, separator ? separator : "") : kvostr_dup("");
    out = kvostr_append(out, one ? one : "");
    mem_free(one);
  });
  return out;
}

// ---- Rules ----

int ValidRuleEquals(UdsRow a, UdsRow b, int compare_names) {
  if (!a || !b) return a == b;
  if (compare_names && !same_text(text_at(a, VR_NAME), text_at(b, VR_NAME))) return 0;
  auto* ca = reinterpret_cast<ClientRuleRecord*>(a[VR_CLIENT]);
  auto* cb = reinterpret_cast<ClientRuleRecord*>(b[VR_CLIENT]);
  for (int col : {VR_SERVER, VR_MIN, VR_MAX})
    if (!same_text(text_at(a, col), text_at(b, col))) return 0;
  if (!same_text(ca ? ca->expression : nullptr, cb ? cb->expression : nullptr) ||
      !same_text(ca ? ca->message : nullptr, cb ? cb->message : nullptr))
    return 0;
  return ValidValuesEqualUnordered(ValidRuleValues(a), ValidRuleValues(b), 0);
}

// Returns the first equal rule in slot order, otherwise adds a copy of rule and sorts the table.
// The placeholder is never taken as a match, so an empty rule cannot resolve to it.
UdsRow ValidRulesFindOrAdd(UdsTable* table, UdsRow rule, int compare_names) {
  if (!table || !rule) return nullptr;
  for (int32_t i = 0, n = uds_get_nslots(table); i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && !ValidRuleIsPlaceholder(row) && ValidRuleEquals(row, rule, compare_names))
      return row;
  }
  UdsRow added = uds_add_new_row(table);
  if (!added) return nullptr;
  ValidRuleCopyContent(added, rule);
  ValidRulesSort(table);
  return added;
}

UdsRow ValidRulesFindByValidValues(UdsTable* table, UdsTable* values, int client) {
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && ValidRuleValues(row) &&
        ValidValuesEqualOrdered(ValidRuleValues(row), values, client))
      return row;
  }
  return nullptr;
}

// Any one source is enough: a stored client expression, a value list or a bound, since
// ValidRuleBuildClientExpr can work from the last two.
int ValidRuleHasClientContent(UdsRow rule) {
  if (!rule) return 0;
  return ValidRuleGetSideExpr(rule, 0) || ValidRuleValues(rule) || text_at(rule, VR_MIN) ||
         text_at(rule, VR_MAX);
}

// Has the signature of the filter parameter of ValidRulesFill; accepting the placeholder keeps
// that entry in a list narrowed to rules with values.
int ValidRuleHasValuesFilter(UdsRow rule) {
  return rule && (ValidRuleIsPlaceholder(rule) || ValidRuleValues(rule));
}

void ValidRulesClearImportedExprs(UdsTable* table) {
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow rule = uds_row_by_index(table, i);
    // A rule with neither bounds nor values keeps its expression, because nothing could rebuild
    // it.
    if (rule && (ValidRuleFlags(rule) & VRF_REVERSED) &&
        (text_at(rule, VR_MIN) || text_at(rule, VR_MAX) || ValidRuleValues(rule)))
      ValidRuleSetText(rule, VR_SERVER, nullptr);
  }
}

hstring ValidRuleReportValue(UdsRow rule, int item, DbmsId dbms, EntityRecord* table,
                             AttributeRecord* column, const char* prefix) {
  if (!rule || ValidRuleIsPlaceholder(rule)) return nullptr;
  switch (item) {
    case 15051: {
      hstring name = ValidRuleGetPhysicalName(rule, dbms);
      // Without a prefix the new name is passed straight to the caller; with one it is copied into
      // the longer text and freed.
      if (!prefix || !name) return name;
      hstring out = kvostr_append(kvostr_dup(prefix), name);
      mem_free(name);
      return out;
    }
    case 15052:
      return ValidRuleIsServer(rule) ? ValidRuleGetServerText(rule, table, column, dbms) : nullptr;
    case 15053: {
      hstring type = domain_type_str(rule);
      return type ? type : kvostr_dup_opt(res_string(kResNoType));
    }
    case 15054: {
      const char* stored = ValidRuleGetSideExpr(rule, 0);
      return stored ? kvostr_dup(stored) : ValidRuleBuildClientExpr(rule, nullptr);
    }
    case 15055:
      return DomainClientTypeStr(rule);
    case 15056: {
      ClientRuleRecord* client = ValidRuleClientRecord(rule, 0);
      const char* message = client ? client->message : nullptr;
      return kvostr_dup_opt(message ? message : res_string(kResDefaultClientMessage));
    }
    case 15091:
    case 15092:
    case 15093:
    case 15094:
      return ValidValuesReportValue(ValidRuleValues(rule), ", ", item);
    default:
      return nullptr;
  }
}

const char* ValidRuleClientTypeText(int32_t type) {
  // The front-end tool's names of its validation types 80 to 84.
  static const char* const kTypes[] = {"String", "Number", "Date", "DateTime", "Time"};
  // The range test guards the array index: 82 gives kTypes[2], "Date", while 0 (no client record)
  // gives null.
  return type >= 80 && type <= 84 ? kTypes[type - 80] : nullptr;
}

hstring DomainClientTypeStr(UdsRow rule) {
  ClientRuleRecord* client = ValidRuleClientRecord(rule, 0);
  return kvostr_dup_opt(ValidRuleClientTypeText(client ? client->type : 0));
}

// ---- Display ----

void ValidRuleShowExpr(UdsRow rule, HWND window, int client, int domain) {
  std::string shown;
  if (rule && !ValidRuleIsPlaceholder(rule)) {
    const char* stored = ValidRuleGetSideExpr(rule, client ? 0 : 1);
    hstring built = stored ? nullptr : ValidRuleBuiltExpr(rule, nullptr, client ? 0 : 1, domain);
    const char* text = stored ? stored : built ? built : "";
    bool blank = false;
    // Folds each run of blanks and control characters into one space so that a multi-line
    // expression fits one line; "a\r\n  AND b" becomes "a AND b". A run at either end also leaves
    // one space.
    for (const char* p = text; *p; ++p) {
      if (std::strchr(" \t\r\n\b\a\f\v", *p)) {
        blank = true;
        continue;
      }
      if (blank) shown += ' ';
      blank = false;
      shown += *p;
    }
    if (blank) shown += ' ';
    mem_free(built);
  }
  // For a null rule or the placeholder shown is still empty, so the window's earlier text is
  // cleared.
  SetWindowText(window, shown.c_str());
}

void ValidRuleShowExprInDlg(UdsRow rule, HWND dialog, int control, int client, int domain) {
  if (HWND window = GetDlgItem(dialog, control)) ValidRuleShowExpr(rule, window, client, domain);
}

// ---- The catalogue exchange's client expressions ----

void ValidRuleClientExprDefault(UdsRow rule) {
  if (!rule || ValidRuleGetSideExpr(rule, 0)) return;
  ValidRuleSetSideExpr(rule, ValidRuleBuildClientExpr(rule, nullptr), 0);
}

void ValidRuleClientExprDrop(UdsRow rule) {
  const char* stored = ValidRuleGetSideExpr(rule, 0);
  if (!stored) return;
  hstring built = ValidRuleBuildClientExpr(rule, nullptr);
  // Removes the stored text just when it matches byte for byte what would be built, so an
  // expression that differs in any way is kept.
  if (built && std::strcmp(built, stored) == 0) ValidRuleSetSideExpr(rule, nullptr, 0);
  mem_free(built);
}
