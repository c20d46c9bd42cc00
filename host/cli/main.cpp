// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "templates_commands.h"

namespace {

struct Command {
  const char* name;
  const char* args;
  const char* help;
  int (*run)(int argc, char** argv);
};

int run_help(int, char**);
int run_new(int, char**);
int run_options(int, char**);

const Command kCommands[] = {
    {"help", "", "show this list of commands", run_help},
    {"new", "[FILE]", "open one diagram window (on FILE) and report its state", run_new},
    {"options", "[DBMS [VERSION]]",
     "show the schema generation options of a new diagram and what the DBMS supports", run_options},
    {"macros", "[--target T]", "list the template macro names of a DBMS (id TAB name)",
     kvo_cli::run_macros},
    {"expand", "[--target T] TEXT", "print the expansion of a template text (- reads stdin)",
     kvo_cli::run_expand},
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

// Sets up one diagram window, targets the DBMS named (at the version given), prints the
// non-zero words of the host's option record and the DBMS's key-clause, unique-option and
// options-dialog answers. 0 when every step worked, 2 for bad arguments.
int run_options(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr,
                 "kelvo options: too many arguments (usage: kelvo options [DBMS [VERSION]])\n");
    return 2;
  }
  // The DBMS by its name or its id (170 to 193).
  DbmsId dbms = 0;
  if (argc >= 1) {
    char* end = nullptr;
    long id = std::strtol(argv[0], &end, 10);
    dbms = *argv[0] && !*end ? (id >= 170 && id <= 193 ? static_cast<DbmsId>(id) : 0)
                             : dbms_type_from_name(argv[0]);
  }
  if (argc >= 1 && dbms == 0) {
    std::fprintf(stderr, "kelvo options: unknown DBMS: %s\n", argv[0]);
    return 2;
  }
  long version = 0;
  if (argc == 2) {
    char* end = nullptr;
    version = std::strtol(argv[1], &end, 10);
    if (!*argv[1] || *end || version < 0 || version > 99) {
      std::fprintf(stderr, "kelvo options: bad version: %s\n", argv[1]);
      return 2;
    }
  }
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo options: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  if (dbms) KelvoSetDBMS(window, dbms);
  if (argc == 2) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  dbms = KelvoGetDBMS(window);
  int32_t current = KelvoGetDBMSVersion(window);
  std::printf("target DBMS: %d (%s, version %d)\n", dbms, dbms_get_name(dbms, current), current);
  std::vector<int32_t> record(KVO_GLOBAL_FLAG_WORDS);
  KelvoGetGlobalFlags(record.data());
  for (int word = 0; word < KVO_GLOBAL_FLAG_WORDS; ++word)
    if (record[word]) std::printf("word %d: %d\n", word, record[word]);
  std::printf("key clauses: %s\n", DBMS_Has_Primary_Key_Clause(dbms) ? "yes" : "no");
  std::printf("unique option: %s\n", DBMS_Has_Unique_Option(dbms) ? "yes" : "no");
  std::printf("options dialog: %d\n", dbms_schema_gen_dlg_template(dbms, current));
  int status = host.request_close(window) ? 0 : 1;
  if (!host.shutdown()) status = 1;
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
