// The editor library layer over multi-line edit controls.
#include "companions/editor/editor_library.h"

#include <map>

#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

std::map<HWND, HWND>& editors() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto& map = *new std::map<HWND, HWND>;
  return map;
}
const KvoResetRegistrar kReset([] { editors().clear(); });

}  // namespace

HWND EditorLibWindow(HWND dialog, int control_id) {
  HWND control = dialog ? GetDlgItem(dialog, control_id) : nullptr;
  if (control) editors()[dialog] = control;
  return control;
}

HWND EditorLibEditorOf(HWND window) {
  auto found = editors().find(window);
  if (found == editors().end()) return nullptr;
  if (!IsWindow(found->second)) {
    editors().erase(found);
    return nullptr;
  }
  return found->second;
}
