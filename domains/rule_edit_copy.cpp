// The rule editor's edit copy of a diagram's rule table: every rule copied with a link to
// the diagram rule it came from, and the write-back on OK that moves each copy's content
// into its diagram rule, makes rules for copies made in the editor and deletes, with their
// references, the diagram rules the user deleted.
#include <unordered_set>

#include "clienttools/client_rule.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/model_hooks.h"

namespace {

// Links two rule tables through VR_EDIT_LINK: a copied row holds the address of its diagram rule,
// and a row with a null link counts as new. ValidRulesCopy has to run before the edit and
// ValidRulesCommitEdit after it, which empties the copy's texts and value lists, so the copy is no
// longer usable as a source. The last two functions choose which rules a list shows.
hstring dup_text(UdsValue v) { return v ? kvostr_dup(reinterpret_cast<const char*>(v)) : nullptr; }

UdsRow link_of(UdsRow rule) { return reinterpret_cast<UdsRow>(rule[VR_EDIT_LINK]); }

}  // namespace

// Texts, valid values and the client record are duplicated, so each row owns its own and can be
// edited or freed alone.
void ValidRuleCopyContent(UdsRow destination, UdsRow source) {
  if (!destination || !source) return;
  for (int c : {VR_NAME, VR_SERVER, VR_MIN, VR_MAX, VR_WARNING})
    ValidRuleSetText(destination, c, dup_text(source[c]));
  destination[VR_COUNTER] = source[VR_COUNTER];
  destination[VR_FLAGS] = source[VR_FLAGS];
  ValidRuleSetValidValues(destination, ValidValuesCopy(ValidRuleValues(source)));
  if (auto* client = reinterpret_cast<ClientRuleRecord*>(source[VR_CLIENT])) {
    ClientRuleFree(reinterpret_cast<ClientRuleRecord*>(destination[VR_CLIENT]));
    destination[VR_CLIENT] = reinterpret_cast<UdsValue>(ClientRuleCopy(client));
  }
  destination[VR_JTR] = source[VR_JTR];
  destination[VR_EDIT_LINK] = reinterpret_cast<UdsValue>(source);
}

UdsTable* ValidRulesCopy(UdsTable* table) {
  if (!table) return nullptr;
  UdsTable* copy = ValidRulesNew();
  for (int32_t i = 0, n = uds_get_nslots(table); copy && i < n; ++i) {
    UdsRow from = uds_row_by_index(table, i);
    // Empty slots aren't copied, so positions in the two tables can differ; the link, not the
    // index, ties a pair together.
    if (!from) continue;
    UdsRow row = uds_append_new_row(copy);
    if (!row) break;
    ValidRuleCopyContent(row, from);
  }
  return copy;
}

void ValidRulesCommitEdit(UdsTable* copy, UdsTable* diagram, UdsRow* current) {
  if (!copy || !diagram) return;
  std::unordered_set<UdsRow> linked;
  bool added = false;
  for (int32_t i = 0, n = uds_get_nslots(copy); i < n; ++i) {
    UdsRow row = uds_row_by_index(copy, i);
    if (!row) continue;
    UdsRow source = link_of(row);
    if (!source) {
      source = uds_add_new_row(diagram);
      if (!source) continue;
      added = true;
    }
    // New rows go into the set as well, or the deleting pass below would remove them again.
    linked.insert(source);
    // The texts and the valid values move; the copy keeps none of them.
    for (int c : {VR_NAME, VR_SERVER, VR_MIN, VR_MAX, VR_WARNING}) {
      ValidRuleSetText(source, c, reinterpret_cast<hstring>(row[c]));
      // Clearing the cell completes the move; otherwise both rows would own the same string.
      row[c] = 0;
    }
    ValidRuleSetValidValues(source, ValidRuleValues(row));
    row[VR_VALUES] = 0;
    source[VR_FLAGS] = row[VR_FLAGS];
    source[VR_COUNTER] = row[VR_COUNTER];
    auto* from = reinterpret_cast<ClientRuleRecord*>(row[VR_CLIENT]);
    auto* to = reinterpret_cast<ClientRuleRecord*>(source[VR_CLIENT]);
    if (from && !to) {
      to = ClientRuleNew();
      source[VR_CLIENT] = reinterpret_cast<UdsValue>(to);
    }
    // Unlike the texts, the client fields are copied, and the edit row keeps its own record.
    if (from && to) ClientRuleCopyFields(to, from);
    if (!from && to) {
      ClientRuleFree(to);
      source[VR_CLIENT] = 0;
    }
    source[VR_EDIT_LINK] = reinterpret_cast<UdsValue>(row);
    row[VR_EDIT_LINK] = reinterpret_cast<UdsValue>(source);
    // A caller's pointer to an edit row is turned to the diagram rule, which stays when the copy
    // is gone.
    if (current && *current == row) *current = source;
  }
  int deleted = 0;
  for (int32_t i = 0, n = uds_get_nslots(diagram); i < n; ++i) {
    UdsRow rule = uds_row_by_index(diagram, i);
    if (rule && !linked.count(rule)) {
      ValidRuleDelete(diagram, rule);
      ++deleted;
    }
  }
  // Compacting waits until the loop is over, because moving rows during it would upset the slot
  // count and index in use.
  if (deleted) uds_compact(diagram);
  if (added || deleted) ValidRulesSort(diagram);
  JtrEventHandle(10, nullptr, nullptr, nullptr);
}

// The order decides: a placeholder passes in every list, then bound_free looks at the bounds alone
// and ignores the side. For the client side, a nonzero all lets server-only rules through too.
int ValidRuleListFilter(UdsRow rule, int client_side, int all, int bound_free) {
  if (!rule) return 0;
  if (ValidRuleIsPlaceholder(rule)) return 1;
  if (bound_free) return !ValidRuleText(rule, VR_MIN) && !ValidRuleText(rule, VR_MAX);
  if (!client_side) return ValidRuleIsServer(rule);
  return all || ValidRuleIsClient(rule);
}

UdsRow ValidRulesFirstPlain(UdsTable* rules) {
  for (int32_t i = 0, n = rules ? uds_get_nslots(rules) : 0; i < n; ++i) {
    UdsRow rule = uds_row_by_index(rules, i);
    // The filter accepts placeholders, so they are ruled out first.
    if (rule && !ValidRuleIsPlaceholder(rule) && ValidRuleListFilter(rule, 0, 1, 1)) return rule;
  }
  return nullptr;
}
