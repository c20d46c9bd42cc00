// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "demo_model.h"
#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/window_props.h"

namespace {

struct Command {
  const char* name;
  const char* args;
  const char* help;
  int (*run)(int argc, char** argv);
};

int run_help(int, char**);
int run_new(int, char**);

const Command kCommands[] = {
    {"help", "", "show this list of commands", run_help},
    {"new", "[FILE]", "open one diagram window (on FILE) and report its state", run_new},
    {"demo-model", "", "build a small order model by program and print its keys", run_demo_model},
};

// Window and Kelvo property slots the report reads.
enum : int { kPropDbms = 98, kPropModified = 46, kPropRepository = 31, kPropClientTool = 30 };

// Starts the library, sets up one diagram window (its creation text naming FILE), reports
// the window's target DBMS and state, closes it and shuts down. 0 when every step worked.
int run_new(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "kelvo new: too many arguments (usage: kelvo new [FILE])\n");
    return 2;
  }
  const char* file = argc == 1 ? argv[0] : nullptr;
  if (file) {
    struct stat info;
    if (stat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
      std::fprintf(stderr, "kelvo new: no such file: %s\n", file);
      return 1;
    }
  }
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo new: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(file);
  if (!window) {
    std::fprintf(stderr, "kelvo new: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  auto dbms = static_cast<DbmsId>(GetWindowProp(window, kPropDbms));
  int32_t version = KelvoGetDBMSVersion(window);
  const char* name = kvoGetFileName(window);
  std::printf("diagram window: set up (%d open)\n", kvoGetDiagramWindowCount());
  std::printf("target DBMS: %d (%s, version %d)\n", dbms, dbms_get_name(dbms, version), version);
  std::printf("repository target: %ld\n",
              static_cast<long>(KelvoGetWindowProp(window, kPropRepository)));
  std::printf("client tool: %ld\n", static_cast<long>(KelvoGetWindowProp(window, kPropClientTool)));
  std::printf("model file: %s\n", *name ? name : "(none)");
  std::printf("modified: %s\n", GetWindowProp(window, kPropModified) ? "yes" : "no");

  int status = 0;
  if (!host.request_close(window)) {
    std::fprintf(stderr, "kelvo new: the diagram window refused to close\n");
    status = 1;
  } else if (kvoGetDiagramWindowCount() != 0) {
    std::fprintf(stderr, "kelvo new: %d diagram windows are still counted after closing\n",
                 kvoGetDiagramWindowCount());
    status = 1;
  } else {
    std::printf("closed\n");
  }
  if (!host.shutdown()) {
    std::fprintf(stderr, "kelvo new: the library did not shut down cleanly\n");
    status = 1;
  }
  return status;
}

int run_help(int, char**) {
  std::printf("usage: kelvo COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) {
    char head[64];
    std::snprintf(head, sizeof head, "%s %s", c.name, c.args);
    std::printf("  %-24s %s\n", head, c.help);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))
    return run_help(argc, argv);
  for (const Command& c : kCommands)
    if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "kelvo: unknown command '%s' (try kelvo --help)\n", argv[1]);
  return 2;
}
