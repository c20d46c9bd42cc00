// The entity editor's functions over a table's check-constraint list: the list and the
// editor's copy of it, the commit or cancel of the copy, the two list boxes of attached
// and available rules, and the rule editor and the rule's text shown beside them.
#include "kelvo/entity_editor.h"

#include "domains/coldoms.h"
#include "domains/rules.h"
#include "foundation/dialog_utils.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"
#include "model/model_records.h"
#include "state/current_window.h"

namespace {

// The list the filters below compare the rule table's rows against.
UdsTable* g_shown_list = nullptr;

bool named(UdsRow* slot) { return slot && *slot && (*slot)[VR_NAME]; }
int held(UdsTable*, UdsRow* slot) {
  return named(slot) && TableConstraintsFind(g_shown_list, *slot, nullptr, nullptr);
}
int not_held(UdsTable*, UdsRow* slot) {
  return named(slot) && !TableConstraintsFind(g_shown_list, *slot, nullptr, nullptr);
}

intptr_t selected_data(HWND box) {
  LRESULT index = SendMessage(box, LB_GETCURSEL, 0, 0);
  return index < 0 ? 0 : static_cast<intptr_t>(SendMessage(box, LB_GETITEMDATA, index, 0));
}

void select_data(HWND box, intptr_t data) {
  if (!data) return;
  int index = CtlItemRowIndex(box, data, LB_GETITEMDATA, -1);
  if (index >= 0) SendMessage(box, LB_SETCURSEL, index, 0);
}

}  // namespace

UdsTable* EDAttGetFromEntity(EntityRecord* entity, UdsTable** copy) {
  if (!entity) return nullptr;
  if (!entity->check_constraints) entity->check_constraints = TableConstraintsNew();
  auto* list = static_cast<UdsTable*>(entity->check_constraints);
  if (copy) *copy = list ? uds_copy(list) : nullptr;
  return list;
}

void EDSyncAtt(UdsTable* first, UdsTable* second, EntityRecord* entity, int keep_first) {
  UdsTable* kept = keep_first ? first : second;
  UdsTable* gone = keep_first ? second : first;
  if (entity) entity->check_constraints = kept;
  if (gone != kept) uds_delete(gone);
}

void EDShowAttachments(HWND attached, HWND available, UdsTable* list, int swap) {
  intptr_t was_attached = selected_data(attached), was_available = selected_data(available);
  UdsTable* rules = ValidRulesGet(kvo_current_window());
  static const int kNameColumn[] = {VR_NAME, UDS_COLS_END};
  g_shown_list = list;
  int ok = 1;
  CtlUdsRedraw(attached, rules, kNameColumn, -1, 1, held, 0, &ok, nullptr);
  CtlUdsRedraw(available, rules, kNameColumn, -1, 1, not_held, 0, &ok, nullptr);
  g_shown_list = nullptr;
  select_data(attached, swap ? was_available : was_attached);
  select_data(available, swap ? was_attached : was_available);
}

int EDValidRuleEditor(HWND owner, UdsRow rule) {
  return ValidRuleEditorShow(owner, reinterpret_cast<intptr_t*>(rule), 0, nullptr);
}

void EDShowValidRule(HWND control, UdsRow rule) {
  hstring text =
      rule ? ValidRuleGetServerText(rule, nullptr, nullptr, KelvoGetDBMS(kvo_current_window()))
           : nullptr;
  SetWindowText(control, text ? text : "");
  mem_free(text);
}
