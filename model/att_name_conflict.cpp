// The name-conflict dialog (template 680): shown when a name is already in use in the
// model and the unique-name option asks the user for another one.
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "model/att_name_check.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"

namespace {

enum : int {
  kIdDialog = 680,
  kIdEntityName = 681,
  kIdKindLabel = 683,
  kIdInUseLabel = 684,
  kIdName = 380,
  kIdOk = 2002,
  kIdCancel = 2,
};

struct Conflict {
  const char* name;
  int32_t entity_id;
  int32_t key_kind;
  hstring result;
};
Conflict* g_conflict = nullptr;  // the dialog that is open; one at a time

void reset_conflict() { g_conflict = nullptr; }
const KvoResetRegistrar kReset(&reset_conflict);

int kind_label(int32_t kind) {
  switch (kind) {
    case 0:
      return 2239;
    case 1:
    case 6:
    case 17:
      return 2237;
    case 3:
    case 8:
    case 18:
    case 19:
      return 2238;
    case 100:
      return 2240;
    case 101:
      return 2241;
    default:
      return 0;
  }
}

bool names_an_entity(int32_t kind) {
  return kind == 0 || kind == 1 || kind == 6 || kind == 17 || kind == 100 || kind == 101;
}

std::string text_of(int id) {
  const char* text = id ? res_string(id) : nullptr;
  return text ? text : "";
}

INT_PTR NameConflictDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  Conflict* c = g_conflict;
  switch (message) {
    case WM_INITDIALOG: {
      if (!c) return TRUE;
      SetDlgItemText(dialog, kIdKindLabel, text_of(kind_label(c->key_kind)).c_str());
      bool entity = names_an_entity(c->key_kind);
      SetDlgItemText(dialog, kIdInUseLabel,
                     (text_of(2242) + text_of(entity ? 2237 : 2238)).c_str());
      if (entity) {
        EntityRecord* e =
            find_entity_by_id(kvo_current_window(), c->entity_id, 0, nullptr, nullptr);
        const char* name = EntGetName(e);
        SetDlgItemText(dialog, kIdEntityName, name ? name : "");
      }
      SendDlgItemMessage(dialog, kIdName, EM_LIMITTEXT, 254, 0);
      SetDlgItemText(dialog, kIdName, c->name ? c->name : "");
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kIdOk || LOWORD(wparam) == IDOK) {
        char text[256] = {};
        GetDlgItemText(dialog, kIdName, text, static_cast<int>(sizeof text));
        if (!*text) {
          MessageBeep(0);
          return TRUE;
        }
        if (c) c->result = kvostr_dup(text);
        EndDialog(dialog, kIdOk);
        return TRUE;
      }
      if (LOWORD(wparam) == kIdCancel) {
        EndDialog(dialog, kIdCancel);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

hstring AttNameConflictDialog(const char* name, int32_t entity_id, int32_t key_kind) {
  Conflict conflict{name, entity_id, key_kind, nullptr};
  Conflict* outer = g_conflict;
  g_conflict = &conflict;
  KelvoRunDialog(kvo_current_window(), NameConflictDlgProc, kIdDialog, "Name in Use");
  g_conflict = outer;
  return conflict.result;
}
