// The dialog templates of the library's resources over outside bytes: each input is read as
// a template (the layout the resource tables are built into), added as a resource of its
// own when it reads, and made into a modeless dialog with its controls on a diagram window
// of the headless host, then taken down again.
#include <vector>

#include "companions/resources/dialogs.h"
#include "host_window.h"
#include "kelvo/win_dialog.h"
#include "support.h"

namespace {

constexpr int kTemplateId = 32001;  // an id none of the library's dialogs uses

INT_PTR plain_proc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  ResDialogView view;
  if (!res_parse_dialog(data, size, &view)) return 0;
  fuzz::HostWindow host;
  HWND window = host.window();
  if (!window) return 0;
  if (!res_add_dialog_bytes(kTemplateId, std::vector<BYTE>(data, data + size))) return 0;
  HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kTemplateId), window, &plain_proc, 0);
  if (dialog) DestroyWindow(dialog);
  return 0;
}
