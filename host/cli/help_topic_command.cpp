// kelvo help-topic: the help topic that a context-help request opens on a diagram in a
// given state, read back from the help engine's record.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_help.h"
#include "kelvo/window_props.h"
#include "target_argument.h"

int run_help_topic(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo help-topic KIND ID [--target ID|NAME] [--physical] [--client N]\n"
    "  KIND 0 menu commands and windows, 1 client-tool commands, 2 a few commands with\n"
    "  help of their own, 3 dialogs, 4 tools; the diagram targets --target, shows the\n"
    "  physical level with --physical and uses client tool N (0 none, 1 to 3; default 0)\n"
    "example: kelvo help-topic 0 49894 --client 3\n";

// The argument may be null, for messages that name none. The result 2 is the exit code of a usage
// error, so callers return it directly.
int usage(const char* message, const char* argument) {
  std::fprintf(stderr, "kelvo help-topic: %s%s\n%s", message, argument ? argument : "", kUsage);
  return 2;
}

// Accepts a decimal number only when the whole text is used up and the value lies in the range:
// "12x" stops at x and is refused, as is an empty text. The output is written only on success, so
// a refused argument leaves the caller's default.
bool number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

int print_message(HWND, LPCSTR text, LPCSTR, UINT, void*) {
  std::fprintf(stderr, "kelvo help-topic: %s\n", text ? text : "");
  return 0;
}

enum : int { kPropClientTool = 30, kPropPhysicalLevel = 40 };

}  // namespace

int run_help_topic(int argc, char** argv) {
  long kind = -1, id = -1, client = 0;
  DbmsId dbms = 0;
  bool physical = false;
  int positional = 0;
  // An option that needs a value but comes last fails its test, falls through to the end and is
  // reported as a bad argument. KIND and ID are told apart by order alone: in "0 49894 --client 3"
  // the first number is the kind and the second the id.
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--target") && i + 1 < argc) {
      dbms = kvo_cli::target_from_argument(argv[++i]);
      if (!dbms) return usage("unknown DBMS: ", argv[i]);
    } else if (!std::strcmp(a, "--physical")) {
      physical = true;
    } else if (!std::strcmp(a, "--client") && i + 1 < argc) {
      if (!number(argv[++i], 0, 3, &client)) return usage("--client takes 0 to 3: ", argv[i]);
    } else if (positional == 0 && number(a, 0, 255, &kind)) {
      ++positional;
    } else if (positional == 1 && number(a, 0, 0x7FFFFFFF, &id)) {
      ++positional;
    } else {
      return usage("bad argument: ", a);
    }
  }
  if (positional != 2) return usage("KIND and ID are needed", nullptr);

  // The help engine takes requests for a readable help file: one is made for the request.
  const char* folder = std::getenv("TMPDIR");
  std::string help_file = std::string(folder && *folder ? folder : "/tmp") + "/kelvo-help-XXXXXX";
  // mkstemp replaces the six X in place, so help_file holds the real name afterwards. Only the
  // name is needed, and the descriptor is closed at once.
  int fd = mkstemp(help_file.data());
  if (fd < 0) {
    std::fprintf(stderr, "kelvo help-topic: no temporary file\n");
    return 1;
  }
  close(fd);
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  int status = 0;
  if (!window) {
    std::fprintf(stderr, "kelvo help-topic: %s\n", host.error().c_str());
    status = 1;
  } else {
    kvoAutoOnMessageBox(&print_message, nullptr);
    if (dbms) KelvoSetDBMS(window, dbms);
    SetWindowProp(window, kPropPhysicalLevel, physical ? 1 : 0);
    KelvoSetWindowProp(window, kPropClientTool, client);
    KelvoSetHelpFileName(help_file.c_str());
    // Earlier requests are cleared just before the call, so that request 0 read below is the one
    // this command caused.
    kvoAutoClearHelpRequests();
    KelvoDisplayContextHelp(window, static_cast<int32_t>(id), static_cast<int>(kind));
    if (kvoAutoHelpRequestCount() > 0)
      std::printf("topic %lu\n", static_cast<unsigned long>(kvoAutoHelpRequestAt(0)->data));
    else
      std::printf("no help\n");
    // The help file name and the message handler are taken back before the window closes, and the
    // file itself is removed last.
    KelvoSetHelpFileName(nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    if (!host.request_close(window)) status = 1;
  }
  // Shutdown and the removal of the file are reached with or without a window.
  if (!host.shutdown()) status = 1;
  std::remove(help_file.c_str());
  return status;
}
