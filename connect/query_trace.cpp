// Query tracing: the switch, the choice of where traces go, the trace file and the stamps
// around each parse and execution.
#include "connect/query_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "connect/server.h"
#include "dbms/choice_dialog.h"
#include "foundation/counted_str.h"
#include "foundation/message_box_ex.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "state/current_window.h"

// The three globals work as one state: tracing to the file needs the switch on, the mode
// kTraceToFile and an open FILE. Every change to them is made in ToggleShowDBQuery or the reset.
int QueryTraceOn = 0;
int QueryTraceMode = 0;
FILE* QueryTraceFile = nullptr;

namespace {

const char kTraceFileName[] = "kvoquery.txt";

void reset_state() {
  if (QueryTraceFile) std::fclose(QueryTraceFile);
  QueryTraceFile = nullptr;
  QueryTraceOn = 0;
  QueryTraceMode = 0;
}
const KvoResetRegistrar kReset(&reset_state);

// The pointer is tested as well as the mode because the switch goes on even when the file could
// not be opened; the stamps then do nothing.
bool to_file() { return QueryTraceOn && QueryTraceMode == kTraceToFile && QueryTraceFile; }

}  // namespace

FILE* QueryTraceOpenFile(void) {
  // O_NOFOLLOW makes the open fail when the name is a symbolic link. The 0600 counts only for a
  // file created here, so fchmod sets it again for one that existed.
  int fd = ::open(kTraceFileName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat info;
  // A file of that name that is not a plain file of ours is not written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(fd);
    return nullptr;
  }
  ::fchmod(fd, 0600);
  FILE* file = ::fdopen(fd, "w");
  // After a successful fdopen the descriptor belongs to the FILE and fclose closes it; only on
  // failure must it be closed by hand.
  if (!file) ::close(fd);
  return file;
}

void QueryTraceStamp(const char* label) {
  if (!to_file()) return;
  std::time_t now = std::time(nullptr);
  struct tm local;
  char stamp[64];
  localtime_r(&now, &local);
  // asctime_r ends its 25 characters with a newline, so label and stamp make one full line and no
  // newline is added.
  asctime_r(&local, stamp);
  kvoFilePutText(QueryTraceFile, label);
  kvoFilePutText(QueryTraceFile, stamp);
  // Flushed at each stamp, so that the text is in the file even if the program ends abnormally
  // during the statement.
  std::fflush(QueryTraceFile);
}

void QueryTraceBeforeParse(const char* text) {
  if (to_file()) {
    kvoFilePutText(QueryTraceFile, text ? text : "");
    kvoFilePutText(QueryTraceFile, "\n");
    QueryTraceStamp("before command parse - ");
  } else if (QueryTraceOn && QueryTraceMode == kTraceToScreen) {
    MessageBox(serverGetMsgWindow(), text ? text : "", "Kelvo", MB_OK);
  }
}

int ToggleShowDBQuery(void) {
  HWND window = kvo_current_window();
  if (QueryTraceOn) {
    std::string text = "Kelvo Query Tracking turned off";
    if (QueryTraceMode == kTraceToFile && QueryTraceFile) {
      std::fclose(QueryTraceFile);
      QueryTraceFile = nullptr;
      text += "\r\nOutput written to kvoquery.txt";
    }
    QueryTraceOn = 0;
    return MessageBox(window, text.c_str(), kKelvoAppName, MB_OK);
  }
  ChoiceDialogRecord choice;
  ChoiceDialogInit(&choice, 0, kKelvoAppName, nullptr, "Send Kelvo Queries", kTraceNone);
  ChoiceDialogAdd(&choice, "To file - kvoquery.txt", kTraceToFile);
  ChoiceDialogAdd(&choice, "To screen - dialog box", kTraceToScreen);
  ChoiceDialogAdd(&choice, "None", kTraceNone);
  choice.preselected = 2;  // "None"
  int chosen = dpo_editor_run(window, &choice, 0);
  QueryTraceMode = chosen;
  int result = chosen;
  if (chosen == kTraceToFile) {
    QueryTraceFile = QueryTraceOpenFile();
    // For the file choice the result becomes 1 or 0, opened or not; the other choices return their
    // own number.
    result = QueryTraceFile != nullptr;
  }
  QueryTraceOn = 1;
  return result;
}
