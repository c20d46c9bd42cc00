// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
};

// Window and Kelvo property slots the report reads.
enum : int { kPropDbms = 98, kPropModified = 46, kPropRepository = 31, kPropClientTool = 30 };

// The longest model file name (full path) a diagram window's file record stores.
constexpr size_t kMaxModelPath = 259;

// The full path of the model file argument in *path; false, with the reason printed, when
// it names no regular file or a path too long to be stored.
bool model_file_path(const char* arg, std::string* path) {
  struct stat info;
  if (stat(arg, &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      std::fprintf(stderr, "kelvo new: no such file: %s\n", arg);
    else
      std::fprintf(stderr, "kelvo new: cannot open %s: %s\n", arg, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "kelvo new: %s is a directory, not a model file\n", arg);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "kelvo new: %s is not a regular file\n", arg);
    return false;
  }
  char resolved[PATH_MAX];
  if (!realpath(arg, resolved)) {
    std::fprintf(stderr, "kelvo new: cannot resolve %s: %s\n", arg, std::strerror(errno));
    return false;
  }
  *path = resolved;
  if (path->size() > kMaxModelPath) {
    std::fprintf(stderr,
                 "kelvo new: the full path of %s is %zu bytes; a model file name holds at most "
                 "%zu\n",
                 arg, path->size(), kMaxModelPath);
    return false;
  }
  return true;
}

// The creation text that names exactly this full path. A creation text starts with option
// words ("/" and a letter, then a blank or the end); a path whose first component looks
// like one ("/x" or "/x y") is passed with its leading slash doubled, which names the same
// file, so that the library reads all of it as the file name.
std::string creation_text_for(const std::string& full_path) {
  char letter = full_path.size() >= 2 ? full_path[1] : '\0';
  bool option_shaped = full_path[0] == '/' &&
                       ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                       (full_path.size() == 2 || full_path[2] == ' ' || full_path[2] == '\t');
  return option_shaped ? "/" + full_path : full_path;
}

int new_usage(FILE* out) {
  std::fprintf(out,
               "usage: kelvo new [FILE]\n"
               "  opens one diagram window (on the model file FILE), reports its state and "
               "closes it\n");
  return out == stdout ? 0 : 2;
}

// Starts the library, sets up one diagram window (on the model file FILE, passed as a file
// name, never as a command line of options), reports the window's target DBMS and state,
// closes it and shuts down. 0 when every step worked.
int run_new(int argc, char** argv) {
  if (argc == 1 && (!std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h")))
    return new_usage(stdout);
  if (argc > 1) {
    std::fprintf(stderr, "kelvo new: too many arguments\n");
    return new_usage(stderr);
  }
  std::string path;
  if (argc == 1 && !model_file_path(argv[0], &path)) return 1;
  std::string creation = creation_text_for(path);
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo new: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(path.empty() ? nullptr : creation.c_str());
  if (!window) {
    std::fprintf(stderr, "kelvo new: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  auto dbms = static_cast<DbmsId>(GetWindowProp(window, kPropDbms));
  int32_t version = KelvoGetDBMSVersion(window);
  const char* name = kvoGetFileName(window);
  if (path != name) {
    std::fprintf(stderr, "kelvo new: the diagram window did not take the model file %s\n",
                 path.c_str());
    host.request_close(window);
    host.shutdown();
    return 1;
  }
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
