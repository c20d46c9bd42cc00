// The options dialog's preview of a generation run: in its own text control, or in the
// text preview.
#include "schemagen/preview_text.h"

#include <cctype>
#include <cstring>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/text_preview.h"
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

// Hands what the run gave to the text preview of the record: the list when it holds
// commands, the text when it is not blank (a blank one is freed).
int preview_report(HWND owner, PreviewRecord* record, hstring text, SchemaCommands* list) {
  record->commands = list->count > 0 ? list : nullptr;
  if (blank(text)) {
    mem_free(text);
    text = nullptr;
  }
  record->text = text;
  intptr_t answer = PreviewReportFunction(owner, record);
  record->commands = nullptr;
  return answer ? 1 : 0;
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

int SchemaGenPreviewText(HWND control, int mode, PreviewRecord* report, HandleList* entities) {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SchemaCommands list{};
  SchemaCommandsInit(&list, KelvoGetDBMS(kvo_current_window()));
  hstring text = SchemaGenerate(nullptr, 0, mode, nullptr, entities, nullptr, nullptr, &list,
                                nullptr, nullptr, nullptr);
  int shown = 0;
  if (!blank(text) || list.count > 0) {
    if (report) {
      shown = preview_report(control, report, text, &list);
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
