// The report controls the report dialogs share: the format and row-mode radio buttons, the
// option check boxes, the enabling of preview, print and report buttons, the list box of a
// report list, the close prompt of the report editor and the caption with the subject
// area.
#include <string>

#include "companions/resources/resources.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/window_text.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

// The name of the current subject area of the current diagram; none until the view
// manager keeps subject areas.
// stand-in: diagram
const char* current_area_name(void) { return nullptr; }

}  // namespace

// An option's id serves as the control id of its check box, so one pass gives every option's box
// the same state. The option's own on value is not consulted.
void ReportCheckOptionCtrls(const ReportRecord* report, HWND dialog, int state) {
  if (!report || !dialog) return;
  // The smaller of the two counts bounds the loop: with option_count 8 and options_held 5, only
  // the first five entries are read.
  int32_t n =
      report->option_count < report->options_held ? report->option_count : report->options_held;
  for (int32_t i = 0; i < n; ++i)
    CheckDlgButton(dialog, static_cast<int>(report->options[i].id), state ? 1 : 0);
}

// The record is updated before the control, and a null dialog updates the record alone. The
// control is enabled or disabled here, while its check mark stays as it was.
void ReportSetOptionOnCtrl(ReportRecord* report, uint32_t id, uint16_t on, HWND dialog) {
  ReportSetOptionOn(report, id, on);
  if (HWND control = dialog ? GetDlgItem(dialog, static_cast<int>(id)) : nullptr)
    EnableWindow(control, on ? TRUE : FALSE);
}

// Turns the record's format into one of the caller's button ids. A format without a case of its
// own falls back to other.
void ReportInitFormatCtrls(const ReportRecord* report, HWND dialog, int other, int columns,
                           int comma, int tab, int dde, int datafile, int state) {
  if (!report || !dialog) return;
  int id = other;
  switch (report->format) {
    case REPORT_FORMAT_COMMA:
      id = comma;
      break;
    case REPORT_FORMAT_TAB:
      id = tab;
      break;
    case REPORT_FORMAT_COLUMNS:
      id = columns;
      break;
    case REPORT_FORMAT_DDE:
      id = dde;
      break;
    case REPORT_FORMAT_DATAFILE:
      id = datafile;
      break;
    default:
      break;
  }
  // CheckDlgButton changes this one button and does not clear the rest of a radio group. Clearing
  // the old choice therefore takes a call with state 0 while the record still holds the old
  // format.
  CheckDlgButton(dialog, id, state ? 1 : 0);
  ReportCheckOptionCtrls(report, dialog, state);
}

void ReportInitRowModeCtrls(const ReportRecord* report, HWND dialog, int mode0, int mode2,
                            int mode1, int share_box, int separator_box, int state) {
  if (!report || !dialog) return;
  // The ids arrive in the order mode0, mode2, mode1. Row mode 0 picks mode0, 1 picks mode1 and any
  // other value picks mode2.
  int id = report->row_mode == 0 ? mode0 : report->row_mode == 1 ? mode1 : mode2;
  CheckDlgButton(dialog, id, state ? 1 : 0);
  // The share box can be used in row mode 2 only, and state 0 disables it in that mode too. Its
  // check mark below follows share_rows whatever the mode.
  if (HWND share = GetDlgItem(dialog, share_box))
    EnableWindow(share, state && report->row_mode == 2 ? TRUE : FALSE);
  CheckDlgButton(dialog, share_box, state && report->share_rows ? 1 : 0);
  CheckDlgButton(dialog, separator_box, state && report->separator_flag ? 1 : 0);
}

void ReportEnableFormatCtrls(const ReportRecord* report, HWND dialog, int id1, int id2, int id3) {
  if (!dialog) return;
  // The format is read only after ReportHasColumnOptions has returned nonzero. A DDE report with
  // column options leaves id1 and id2 disabled but id3 enabled.
  bool columns = ReportHasColumnOptions(report) != 0;
  bool outputs =
      columns && report->format != REPORT_FORMAT_DDE && report->format != REPORT_FORMAT_DATAFILE;
  for (int id : {id1, id2})
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, outputs ? TRUE : FALSE);
  if (HWND control = GetDlgItem(dialog, id3)) EnableWindow(control, columns ? TRUE : FALSE);
}

void ReportListDraw(HWND dialog, int control_id, UdsTable* list, int index, int set_item_data,
                    int16_t combo_mode) {
  // Column 0 is the one column that ReportListNew creates; it holds the record pointer, which
  // name_to_string shows as the report's name.
  static const int kCols[] = {0, UDS_COLS_END};
  DlgUdsRedraw(dialog, list, kCols, control_id, index, set_item_data, nullptr, combo_mode, nullptr,
               nullptr);
}

int ReportEditorClosePrompt(HWND window, const ReportRecord* edited, const ReportRecord* other) {
  return EditorClosePrompt(window, res_string(55), edited ? edited->name : nullptr,
                           other ? other->name : nullptr, 0, 0);
}

void kvoCaption_AddAreaName(HWND window) {
  if (!window) return;
  char* text = kvostrGetWinText(window, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
  std::string caption = text ? text : "";
  // The window text belongs to this function and is freed once the string holds its own copy. A
  // null text counts as an empty caption.
  mem_free(text);
  while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  caption += " : ";
  const char* area = current_area_name();
  caption += area ? area : "";
  kvoSendTextLimited(window, WM_SETTEXT, -1, caption.data());
}
