// The options dialog's preview of a generation run.
#include "schemagen/preview_text.h"

#include <cctype>
#include <cstring>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "schemagen/command_list.h"
#include "schemagen/driver.h"
#include "state/current_window.h"

namespace {

bool blank(const char* text) {
  for (const char* p = text; p && *p; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

// The text preview of a report record is the host's dialog, not present yet: what the run
// gave is released and nothing is shown.
// stand-in: schemagen
int preview_report(void*, hstring text, SchemaCommands*) {
  mem_free(text);
  return 0;
}

}  // namespace

void SchemaShowTextInControl(HWND control, hstring text) {
  if (control) {
    EnableWindow(control, TRUE);
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)),
                0);
    SetWindowText(control, text ? text : "");
  }
  mem_free(text);
}

int SchemaGenPreviewText(HWND control, int mode, void* report, HandleList* entities) {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SchemaCommands list{};
  SchemaCommandsInit(&list, KelvoGetDBMS(kvo_current_window()));
  hstring text = SchemaGenerate(nullptr, 0, mode, nullptr, entities, nullptr, nullptr, &list,
                                nullptr, nullptr, nullptr);
  int shown = 0;
  if (!blank(text) || list.count > 0) {
    if (report) {
      shown = preview_report(report, text, &list);
    } else {
      // A generation run leaves its script in the commands; a report run gives its text.
      if (blank(text)) {
        mem_free(text);
        text = SchemaCommands2String(&list, 0, nullptr);
      }
      SchemaShowTextInControl(control, text);
      shown = 1;
    }
    text = nullptr;
  }
  mem_free(text);
  SchemaCommandsDelete(&list);
  SetCursor(old);
  return shown;
}
