// The system-menu additions of editor dialogs. A model editor's popup lists the other
// editors of the selected object, built from the diagram's editor menu; choosing one posts
// its command to the diagram window and closes the dialog by its closing button, so that
// the dialog's changes are applied or dropped before the next editor opens.
#include "indexes/editor_menus.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "companions/resources/resources.h"
#include "diagram/dialog_framework.h"
#include "diagram/popup_menu.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

constexpr UINT kContextHelpItem = 2003;
constexpr UINT kEditorCommandMessage = 1034;
constexpr const char* kHelpProp = "_KVODLGID";

constexpr UINT kEditorIds[] = {
    103,   108,   115,   196,   400,   560,   16450, 17013, 17020, 22360, 22470, 22500,
    22610, 23110, 49803, 49836, 49837, 49838, 49840, 49841, 49844, 49845, 49846, 49847,
    49849, 49869, 49870, 49871, 49877, 49878, 49879, 49894, 49895, 49896, 49899, 49913,
    49927, 49928, 49943, 49944, 49945, 49946, 49950, 49951, 49960, 49961, 49962, 49963,
    49964, 49965, 49966, 49967, 49968, 49969, 49970, 49976, 49977, 50008, 50009,
};
static_assert(std::is_sorted(std::begin(kEditorIds), std::end(kEditorIds)));

std::string resource_text(UINT id) {
  char text[21] = "";
  LoadString(res_module(), id, text, sizeof text);
  return text;
}

HWND frame_of_current() {
  HWND w = kvo_current_window();
  for (int i = 0; i < 3 && w; ++i) w = GetParent(w);
  return w;
}

}  // namespace

int IsEditorDialogId(UINT id) {
  return std::binary_search(std::begin(kEditorIds), std::end(kEditorIds), id) ? 1 : 0;
}

int kvoAppendEditorMenu(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  HWND frame = frame_of_current();
  if (!menu || !frame || GetParent(dialog) != frame) return 0;
  HMENU popup = DiagramBuildPopupMenu(kvo_current_window(), 1, 0);
  if (!popup) return 0;
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), resource_text(2517).c_str());
  return 1;
}

int kvoAppendHelpMenu(HWND dialog, UINT dialog_id) {
  if (HMENU menu = GetSystemMenu(dialog, FALSE)) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kContextHelpItem, resource_text(2516).c_str());
    if (IsEditorDialogId(dialog_id)) kvoAppendEditorMenu(dialog);
  }
  return kvoResetHelpPropID(dialog, dialog_id);
}

LRESULT kvoRunEditorMenu(HWND dialog, UINT command) {
  PostMessage(kvo_current_window(), kEditorCommandMessage, command, 0);
  return DlgPressDefaultButton(dialog);
}

int kvoResetHelpPropID(HWND dialog, UINT id) {
  return SetProp(dialog, kHelpProp, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id))) ? 1 : 0;
}

void kvoRemoveHelpPropID(HWND dialog) { RemoveProp(dialog, kHelpProp); }
