// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo_model.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "target_argument.h"
#include "templates_commands.h"

int run_sql(int argc, char** argv);
int run_run(int argc, char** argv);
int run_reverse(int argc, char** argv);
int run_draw(int argc, char** argv);
int run_bitmaps(int argc, char** argv);
int run_help_topic(int argc, char** argv);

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
int run_ddl(int, char**);

const Command kCommands[] = {
    {"help", "", "show this list of commands", run_help},
    {"new", "[FILE]", "open one diagram window (on FILE) and report its state", run_new},
    {"draw", "MODEL FORMAT OUT",
     "draw a model (demo, demo:N or FILE) as --png, --svg or --pdf OUT (--level L, "
     "--notation N)",
     run_draw},
    {"options", "[DBMS [VERSION]]",
     "show the schema generation options of a new diagram and what the DBMS supports", run_options},
    {"ddl", "MODEL --target ID|NAME [--version V] [--option SGO_NAME=VALUE]... [--out FILE]",
     "write the DDL script of MODEL (gen:N: the generated model of N tables)", run_ddl},
    {"sql", "CONNECTION [OPTIONS] STMT...",
     "run statements on a DSN or connection string (--target ID, --login L, --password-file F, "
     "--trace; the password also from KELVO_PASSWORD)",
     run_sql},
    {"run", "(MODEL|--script F) ...",
     "run a script (or a model's DDL) on a database under the status dialog (--target ID|NAME, "
     "--connect C, --login L, --password-file F, --option SGO_NAME=V, --log FILE)",
     run_run},
    {"reverse", "CONNECTION [OPTIONS]",
     "build an import model from a database's catalogue and print it (--target ID|NAME, "
     "--owner LIST, --system, --stats, --connections N, --out MODEL)",
     run_reverse},
    {"demo-model", "[--save OUT]",
     "build a small order model by program and print its keys (and save it as OUT)",
     run_demo_model},
    {"convert", "IN OUT [--previous]",
     "open the model file IN and save it as OUT (.KV1 or .KVT), in the previous version's "
     "form when asked",
     run_convert},
    {"macros", "[--target T]", "list the template macro names of a DBMS (id TAB name)",
     kvo_cli::run_macros},
    {"expand", "[--target T] [--model MODEL --table NAME [--attribute NAME]] TEXT",
     "print the expansion of a template text (- reads stdin; MODEL as for ddl)",
     kvo_cli::run_expand},
    {"bitmaps", "(MODEL|gen:N) [--load FILE]... [--icon TABLE=NAME]... [--delete NAME]...",
     "list and change the picture library of MODEL (--save OUT keeps the result)", run_bitmaps},
    {"help-topic", "KIND ID [--target ID|NAME] [--physical] [--client N]",
     "print the help topic a context-help request opens (topic N or no help)", run_help_topic},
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
  if (!path.empty() && kvoGetModelFileVersion(window) == 0) {
    std::fprintf(stderr, "kelvo new: the model file %s could not be read\n", path.c_str());
    SetWindowProp(window, kPropModified, 0);
    host.request_close(window);
    host.shutdown();
    return 1;
  }
  std::printf("diagram window: set up (%d open)\n", kvoGetDiagramWindowCount());
  if (!path.empty()) print_model_file_counts(window);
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
    dbms = kvo_cli::target_from_argument(argv[0]);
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

// Copies the file to standard output; false when it cannot be read.
bool print_file(const char* path) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, stdout);
  std::fclose(in);
  return std::fflush(stdout) == 0;
}

// The messages the library shows during a job go to standard error; a question is
// answered No, so that nothing waits for a user.
int print_message(HWND, LPCSTR text, LPCSTR, UINT style, void*) {
  std::fprintf(stderr, "kelvo ddl: %s\n", text ? text : "");
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

// Builds the model in a new diagram window, targets the DBMS, sets the options and writes
// the generated script into FILE, or onto standard output through a temporary file. 0 on
// success, 2 for bad arguments, 1 when a step failed.
int run_ddl(int argc, char** argv) {
  const char* usage =
      "usage: kelvo ddl MODEL --target ID|NAME [--version V] [--option SGO_NAME=VALUE]... "
      "[--out FILE]";
  const char* model = nullptr;
  const char* target = nullptr;
  const char* version_text = nullptr;
  const char* out = nullptr;
  std::vector<std::pair<std::string, long>> options;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if ((arg == "--target" || arg == "--version" || arg == "--out" || arg == "--option") &&
        !has_value) {
      std::fprintf(stderr, "kelvo ddl: %s needs a value (%s)\n", arg.c_str(), usage);
      return 2;
    }
    if (arg == "--target") {
      target = argv[++i];
    } else if (arg == "--version") {
      version_text = argv[++i];
    } else if (arg == "--out") {
      out = argv[++i];
    } else if (arg == "--option") {
      std::string setting = argv[++i];
      size_t eq = setting.find('=');
      char* end = nullptr;
      long value = eq == std::string::npos ? 0 : std::strtol(setting.c_str() + eq + 1, &end, 0);
      if (eq == std::string::npos || eq == 0 || !end || *end || end == setting.c_str() + eq + 1) {
        std::fprintf(stderr, "kelvo ddl: bad option setting: %s (SGO_NAME=VALUE)\n",
                     setting.c_str());
        return 2;
      }
      options.emplace_back(setting.substr(0, eq), value);
    } else if (!model && arg.rfind("--", 0) != 0) {
      model = argv[i];
    } else {
      std::fprintf(stderr, "kelvo ddl: unexpected argument: %s (%s)\n", arg.c_str(), usage);
      return 2;
    }
  }
  if (!model || !target) {
    std::fprintf(stderr, "kelvo ddl: %s\n", usage);
    return 2;
  }
  DbmsId dbms = kvo_cli::target_from_argument(target);
  if (!dbms) {
    std::fprintf(stderr, "kelvo ddl: unknown DBMS: %s\n", target);
    return 2;
  }
  long version = -1;
  if (version_text) {
    char* end = nullptr;
    version = std::strtol(version_text, &end, 10);
    if (!*version_text || *end || version < 0 || version > 99) {
      std::fprintf(stderr, "kelvo ddl: bad version: %s\n", version_text);
      return 2;
    }
  }
  long tables = 0;
  if (std::strncmp(model, "gen:", 4) == 0) {
    char* end = nullptr;
    tables = std::strtol(model + 4, &end, 10);
    if (!model[4] || *end || tables < 1 || tables > 100000) {
      std::fprintf(stderr, "kelvo ddl: bad generated model: %s (gen:1 to gen:100000)\n", model);
      return 2;
    }
  }
  std::string model_path;
  if (tables == 0) {
    struct stat info;
    char resolved[PATH_MAX];
    if (stat(model, &info) != 0 || !S_ISREG(info.st_mode) || !realpath(model, resolved)) {
      std::fprintf(stderr, "kelvo ddl: no such file: %s\n", model);
      return 1;
    }
    model_path = resolved;
  }

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo ddl: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  int status = 0;
  kvoAutoOnMessageBox(&print_message, nullptr);
  KelvoSetDBMS(window, dbms);
  if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  if (!model_path.empty()) {
    if (!kvoOpenFile(window, model_path.c_str(), 0, 1, 1)) {
      std::fprintf(stderr, "kelvo ddl: the model file %s could not be read\n", model);
      status = 1;
    }
    KelvoSetDBMS(window, dbms);
    if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    std::fprintf(stderr, "kelvo ddl: the generated model could not be built\n");
    status = 1;
  }
  for (const auto& [name, value] : options) {
    if (status) break;
    if (SchemaGenSetOptionByName(name.c_str(), static_cast<int32_t>(value)) != 1) {
      std::fprintf(stderr, "kelvo ddl: unknown option: %s\n", name.c_str());
      status = 2;
    }
  }
  if (!status) {
    std::string path = out ? out : "";
    if (!out) {
      const char* folder = std::getenv("TMPDIR");
      path = std::string(folder && *folder ? folder : "/tmp") + "/kelvo-ddl-XXXXXX";
      int fd = mkstemp(path.data());
      if (fd < 0) {
        std::fprintf(stderr, "kelvo ddl: no temporary file\n");
        status = 1;
      } else {
        close(fd);
      }
    }
    if (!status && SchemaGenToFile(path.c_str(), 6000, nullptr, nullptr) != 1) status = 1;
    if (!status && !out && !print_file(path.c_str())) status = 1;
    if (!out && !path.empty()) std::remove(path.c_str());
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!host.request_close(window)) status = status ? status : 1;
  if (!host.shutdown()) status = status ? status : 1;
  return status;
}

int run_help(int, char**) {
  std::printf("usage: kelvo COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) {
    char head[128];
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
