// Report and message services as the window lifecycle asks for them: the message box of
// a resource string formatted with one argument, and the library-wide report lists and
// current reports that every window set-up resets and stores into the current diagram
// (Kelvo properties 34 to 43, 56, 57, 63 and 64).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "state/current_window.h"
#include "state/window_props.h"

// The message of a resource string formatted with one argument: string 2506 for the id
// -1; the first "%s" (or "%d", "%ld", "%u") takes the argument, which is never used as a
// format itself. The format is cut to 199 bytes and the message to 399, as the buffers of
// the message boxes hold them.
inline std::string ReportResourceMessage(int string_id, const char* argument) {
  const char* format = res_string(string_id == -1 ? 2506 : string_id);
  std::string text(format ? format : "");
  if (text.size() > 199) text.resize(199);
  for (const char* conversion : {"%s", "%ld", "%d", "%u"}) {
    size_t at = text.find(conversion);
    if (at == std::string::npos) continue;
    text.replace(at, std::strlen(conversion), argument ? argument : "");
    break;
  }
  if (text.size() > 399) text.resize(399);
  return text;
}

// Shows the message through KelvoMessageBox (owned by the active window, task-modal) and
// returns the button id; 0 when the string or the caption is missing.
inline int KelvoMessageBoxRC(HWND window, int string_id, const char* argument, const char* caption,
                             uint32_t style) {
  if (!caption || !res_string(string_id == -1 ? 2506 : string_id)) return 0;
  std::string text = ReportResourceMessage(string_id, argument);
  return KelvoMessageBox(window, text.c_str(), caption, static_cast<uint16_t>(style));
}
// The same message in a box owned by window (null: none), task-modal.
int KelvoMessageBoxRCOwned(HWND window, int string_id, const char* argument, const char* caption,
                           uint32_t style);

// The program-wide report lists and current reports of the current diagram, by the Kelvo
// property each mirrors (kReportListSlots): lists A to D and the schema-generation list
// (34 to 38), their current reports (39 to 43), the repository list and report (56, 57),
// the synchronisation list and report (63, 64). The lists belong to the diagram's
// properties; these words only point at them.
enum : int { kReportListWords = 14 };
inline constexpr int kReportListSlots[kReportListWords] = {34, 35, 36, 37, 38, 39, 40,
                                                           41, 42, 43, 56, 57, 63, 64};
inline intptr_t g_report_list_words[kReportListWords] = {};
inline void report_list_words_reset() {
  for (intptr_t& word : g_report_list_words) word = 0;
}
inline const KvoResetRegistrar kReportListWordsReset(&report_list_words_reset);

// A new window's set-up: no lists yet (they are made when first needed).
inline void ReportListsResetGlobals(void) { report_list_words_reset(); }
// Stores the words into the current diagram's Kelvo properties.
inline void ReportListsSaveGlobals(void) {
  HWND window = kvo_current_window();
  for (int i = 0; i < kReportListWords; ++i)
    KelvoSetWindowProp(window, kReportListSlots[i], g_report_list_words[i]);
}
// Frees the report lists the window's properties hold (a model being freed), and the
// words that point at them.
void ReportListsFree(HWND window);

// Runs the save-as dialog (pattern such as ".kve", title, filter-list resource) and
// writes the edit control's text (trailing blanks cut) to the chosen file with CR LF line
// ends: 1 when written (or nothing to write), 0 when the user cancels or the file cannot
// be written, after the message that names the file.
int ReportFromEditToFile(HWND dialog, int control_id, const char* pattern, const char* title,
                         int filter_id, int convert);
