// Command handlers that act on the diagram window itself: re-initialise, close, the
// menu-layout toggle, the host command 200, the shadow toggle, the model text export, and
// the help commands.
#include <cstdint>
#include <string>

#include "companions/resources/resources.h"
#include "diagram/command_table.h"
#include "diagram/commands.h"
#include "diagram/context_help.h"
#include "diagram/lifecycle.h"
#include "diagram/lifecycle_neighbours.h"
#include "kelvo/win_window.h"
#include "persist/model_file.h"
#include "schemagen/options.h"
#include "state/window_props.h"

namespace {

enum : UINT {
  kHelpContext = 1,
  kHelpContents = 3,
  kHelpHelpOnHelp = 4,
  kHelpPartialKey = 261,
  kHostMenuLayoutCommand = 209,
  kHostCommand200 = 200,
  kModelTextMode = 4002,
  kModelTextFilter = 123,
};

// The outermost ancestor of a window (parents followed until none).
HWND top_window(HWND window) {
  while (HWND parent = GetParent(window)) window = parent;
  return window;
}

}  // namespace

uint16_t CmdReinitialise(void) { return static_cast<uint16_t>(DiagramSetUpCurrent(nullptr, 1)); }

uint16_t CmdClose(void) {
  SendMessage(kvo_current_window(), WM_CLOSE, 0, 0);
  return 1;
}

uint16_t CmdMenuLayout(void) {
  HWND window = kvo_current_window();
  bits_set_flag(window, !bits_get_flag(window, 116, 0x1, 0), 116, 0x1, 0);
  HWND top = top_window(window);
  SendMessage(top, WM_COMMAND, kHostMenuLayoutCommand, reinterpret_cast<LPARAM>(top));
  return 1;
}

uint16_t CmdMenuNoAction(void) { return 1; }

uint16_t CmdHostCommand200(void) {
  SendMessage(kvo_current_window(), WM_COMMAND, kHostCommand200, 0);
  return 1;
}

uint16_t CmdToggleShadow(void) {
  ShadowToggle();
  return 1;
}

uint16_t CmdWriteModelText(void) {
  const char* format = res_string(2233);
  const char* what = res_string(2235);
  std::string title = format ? format : "";
  size_t at = title.find("%s");
  if (at != std::string::npos) title.replace(at, 2, what ? what : "");
  HWND window = kvo_current_window();
  if (!FileSaveAsDialog(".mps;*.sml", title.c_str(), 1, window, kModelTextFilter, 0)) return 0;
  return static_cast<uint16_t>(
      SchemaGenToFile(FileDialogGetLastPath(), kModelTextMode, nullptr, nullptr));
}

uint16_t CmdHelpContents(void) {
  return static_cast<uint16_t>(
      kvoWinHelp(kvo_current_window(), KelvoGetHelpFileName(), kHelpContext, 1));
}

uint16_t CmdHelpSearch(void) {
  return static_cast<uint16_t>(kvoWinHelp(kvo_current_window(), KelvoGetHelpFileName(),
                                          kHelpPartialKey, reinterpret_cast<uintptr_t>("")));
}

uint16_t CmdHelpOnHelp(void) {
  return static_cast<uint16_t>(kvoWinHelp(kvo_current_window(), "", kHelpHelpOnHelp, 0));
}

uint16_t CmdHelpMethods(void) {
  return static_cast<uint16_t>(kvoWinHelp(kvo_current_window(), "METHODS.HLP", kHelpContents, 0));
}

uint16_t CmdHelpTutorial(void) {
  return static_cast<uint16_t>(
      kvoWinHelp(kvo_current_window(), "KVTUT35.HLP >menu", kHelpContents, 0));
}

// Context help for the diagram window; the help module is not built yet, so this reaches
// its stand-in and shows nothing.
uint16_t CmdContextHelp(void) {
  return static_cast<uint16_t>(KelvoDisplayContextHelp(kvo_current_window(), CMD_CONTEXT_HELP, 0));
}
