// Report and message services as the window lifecycle asks for them: the message box of
// a resource string formatted with one argument, and the library-wide report-list
// selection words that every window set-up resets and stores into the current diagram
// (Kelvo properties 34 to 43, 56, 57, 63 and 64). Until the reports subsystem is present
// the words are only kept and stored; which report list each belongs to is its own.
#pragma once

#include <cstdint>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "state/current_window.h"
#include "state/window_props.h"

// Shows string id with its first "%s" replaced by argument (the text is never used as a
// format) and returns the button id; 0 when the string is missing.
inline int KelvoMessageBoxRC(HWND window, int string_id, const char* argument, const char* caption,
                             uint32_t style) {
  const char* format = res_string(string_id);
  if (!format) return 0;
  std::string text(format);
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument ? argument : "");
  return KelvoMessageBox(window, text.c_str(), caption, static_cast<uint16_t>(style));
}

enum : int { kReportListWords = 14 };
inline int32_t g_report_list_words[kReportListWords] = {};
inline void report_list_words_reset() {
  for (int32_t& word : g_report_list_words) word = 0;
}
inline const KvoResetRegistrar kReportListWordsReset(&report_list_words_reset);

inline void ReportListsResetGlobals(void) { report_list_words_reset(); }
// Stores the words into the current diagram's Kelvo properties.
inline void ReportListsSaveGlobals(void) {
  static const int kSlots[kReportListWords] = {34, 35, 36, 37, 38, 39, 40,
                                               41, 42, 43, 56, 57, 63, 64};
  HWND window = kvo_current_window();
  for (int i = 0; i < kReportListWords; ++i)
    KelvoSetWindowProp(window, kSlots[i], g_report_list_words[i]);
}

// Runs the save-as dialog (pattern such as ".kve", title, filter-list resource) and
// writes the edit control's text (trailing blanks cut) to the chosen file with CR LF line
// ends: 1 when written (or nothing to write), 0 when the user cancels or the file cannot
// be written, after the message that names the file.
int ReportFromEditToFile(HWND dialog, int control_id, const char* pattern, const char* title,
                         int filter_id, int convert);
