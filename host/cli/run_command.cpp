// kelvo run: runs a script, or the DDL of a model file or of a generated model, statement
// by statement on a database under the status dialog, as a user would: the connect dialog
// gets the data source, login (when given; an ODBC data source may name its own or need
// none) and password, a question before dropping tables is answered Yes, the wait after a
// failed statement is answered Continue, and every line of the status log goes to
// standard output or to the file of --log as the run writes it. Each failed statement is
// named on standard error by its number and first line. Exit status 0 when no statement
// failed, 1 when one failed or the run could not start, 2 for bad arguments.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/output_file.h"
#include "kelvo/persist.h"
#include "kelvo/schema_run.h"
#include "kelvo/schemagen.h"
#include "option_argument.h"
#include "progress.h"
#include "run_progress.h"
#include "secrets.h"
#include "target_argument.h"

int run_run(int argc, char** argv);

namespace {

// The largest script read; a longer file is refused rather than held in memory.
constexpr std::streamoff kMaxScriptBytes = 256LL * 1024 * 1024;
enum : int { kMsgBoxExTemplate = 15040 };

int usage(const char* why) { return kvo_cli::usage_error(why); }

// The table count of a generated model "gen:N"; 0 for any other model.
long generated_tables(const char* model) {
  if (std::strncmp(model, "gen:", 4) != 0) return 0;
  char* end = nullptr;
  long tables = std::strtol(model + 4, &end, 10);
  return model[4] && !*end && tables >= 1 && tables <= 100000 ? tables : 0;
}

// The script with every line ending as CR LF, the form the statement splitter cuts.
bool read_script(const char* path, std::string* script, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *why = std::string("cannot open the script ") + path;
    return false;
  }
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxScriptBytes) {
    *why = std::string("the script is too large or cannot be read: ") + path;
    return false;
  }
  file.seekg(0);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size && !file.read(bytes.data(), size)) {
    *why = std::string("cannot read the script ") + path;
    return false;
  }
  script->clear();
  script->reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      *script += "\r\n";
      continue;
    }
    *script += c;
  }
  return true;
}

// What the user types and answers.
struct User {
  const char* connection;
  const char* login;
  std::string password;
  bool connect_failed = false;
};

// Where the status log goes as the run writes it: the --log file, or standard output.
struct LogSink {
  KvoOutputFile* file = nullptr;
  bool failed = false;
  int failures = 0;
};

void log_text(void* context, const char* text) {
  auto* sink = static_cast<LogSink*>(context);
  size_t n = std::strlen(text);
  if (sink->file) {
    if (!sink->failed && !kvoOutputFileWrite(sink->file, text, n)) sink->failed = true;
  } else if (std::fwrite(text, 1, n, stdout) != n) {
    sink->failed = true;
  }
}

void statement_failed(void* context, int number, const char* first_line) {
  ++static_cast<LogSink*>(context)->failures;
  std::fprintf(stderr, "kelvo run: statement %d failed: %s\n", number, first_line);
}

void connect_dialog(HWND dialog, int, void* context) {
  auto* user = static_cast<User*>(context);
  SetDlgItemText(dialog, KVO_CONNECT_DATA_SOURCE, user->connection);
  SetDlgItemText(dialog, KVO_CONNECT_DATABASE, user->connection);
  if (user->login) SetDlgItemText(dialog, KVO_CONNECT_LOGIN, user->login);
  SetDlgItemText(dialog, KVO_CONNECT_PASSWORD, user->password.c_str());
  kvoAutoPress(dialog, KVO_CONNECT_CONNECT);
  if (IsWindow(dialog)) {  // still open: the connect failed
    user->connect_failed = true;
    SetDlgItemText(dialog, KVO_CONNECT_PASSWORD, "");
    kvoAutoPress(dialog, IDCANCEL);
  }
}

// The question before a run that drops tables: Yes.
void confirm_dialog(HWND dialog, int, void*) { kvoAutoPress(dialog, IDYES); }

}  // namespace

int run_run(int argc, char** argv) {
  const char* model = nullptr;
  const char* script_file = nullptr;
  const char* target_text = nullptr;
  const char* connection = nullptr;
  const char* login = nullptr;
  const char* password_file = nullptr;
  const char* log_file = nullptr;
  std::vector<std::pair<std::string, int32_t>> options;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--script")) {
      if (!(script_file = value())) return usage("--script takes a file");
    } else if (!std::strcmp(a, "--target")) {
      if (!(target_text = value())) return usage("--target takes a DBMS id or name");
    } else if (!std::strcmp(a, "--connect")) {
      if (!(connection = value())) return usage("--connect takes a DSN or connection string");
    } else if (!std::strcmp(a, "--login")) {
      if (!(login = value())) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--password-file")) {
      if (!(password_file = value())) return usage("--password-file takes a file");
    } else if (!std::strcmp(a, "--password")) {
      return usage(
          "a password is never given on the command line: use KELVO_PASSWORD or "
          "--password-file");
    } else if (!std::strcmp(a, "--log")) {
      if (!(log_file = value())) return usage("--log takes a file");
    } else if (!std::strcmp(a, "--option")) {
      const char* v = value();
      kvo_cli::OptionSetting setting;
      if (!v) return usage("--option takes SGO_NAME=VALUE");
      if (!kvo_cli::parse_option_setting(v, &setting)) return kvo_cli::kExitUsage;
      options.push_back(setting);
    } else if (a[0] == '-' && a[1] == '-') {
      return usage((std::string("unknown option ") + a).c_str());
    } else if (!model) {
      model = a;
    } else {
      return usage("more than one model given");
    }
  }
  if (!model == !script_file) return usage("give either a MODEL or --script FILE");
  if (!target_text) return usage("no --target given");
  DbmsId dbms = 0;
  if (!kvo_cli::parse_target(target_text, &dbms)) return kvo_cli::kExitUsage;
  if (!connection) return usage("no --connect given");

  std::string script, why;
  if (script_file && !read_script(script_file, &script, &why)) return kvo_cli::failure(why);
  long tables = model ? generated_tables(model) : 0;
  std::string model_path;
  if (model && !tables) {
    if (std::strncmp(model, "gen:", 4) == 0)
      return usage(
          (std::string("bad generated model: ") + model + " (gen:1 to gen:100000)").c_str());
    struct stat info;
    char resolved[PATH_MAX];
    if (stat(model, &info) != 0 || !S_ISREG(info.st_mode) || !realpath(model, resolved))
      return kvo_cli::failure(std::string("no such model file: ") + model);
    model_path = resolved;
  }
  User user{connection, login, std::string()};
  if (!kvo_cli::read_password(password_file, &user.password, &why)) {
    std::fprintf(stderr, "kelvo run: %s\n", why.c_str());
    return 2;
  }

  kvo_host::Host host;
  if (!host.start()) {
    kvo_cli::wipe(user.password);
    std::fprintf(stderr, "kelvo run: %s\n", host.error().c_str());
    return 1;
  }
  int status = 0;
  HWND window = host.open_diagram(nullptr);
  if (!window) {
    std::fprintf(stderr, "kelvo run: %s\n", host.error().c_str());
    status = 1;
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  if (status == 0) {
    KelvoSetDBMS(window, static_cast<DbmsId>(dbms));
    if (tables && !KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
      std::fprintf(stderr, "kelvo run: the generated model could not be built\n");
      status = 1;
    }
    if (!model_path.empty()) {
      if (!kvoOpenFile(window, model_path.c_str(), 0, 1, 1)) {
        std::fprintf(stderr, "kelvo run: the model file %s could not be read\n", model);
        status = 1;
      }
      // The model runs as the DDL of the target asked for, whatever the file was made for.
      KelvoSetDBMS(window, static_cast<DbmsId>(dbms));
    }
    for (const auto& option : options)
      if (status == 0 && SchemaGenSetOptionByName(option.first.c_str(), option.second) != 1) {
        std::fprintf(stderr, "kelvo run: unknown option %s\n", option.first.c_str());
        status = 2;
      }
  }
  for (int id : {KVO_CONNECT_DIALOG, KVO_CONNECT_DIALOG_XBASE, KVO_CONNECT_DIALOG_ACCESS})
    kvoAutoOnDialog(id, connect_dialog, &user);
  if (status == 0 && !ServerSetupConnection(window, nullptr, dbms, connection, login, nullptr, 0)) {
    std::fprintf(stderr, "kelvo run: cannot connect to %s%s\n", connection,
                 login ? "" : " (the DBMS may need a login: give --login)");
    status = 1;
  }
  kvo_cli::wipe(user.password);
  LogSink sink;
  if (status == 0 && log_file && !(sink.file = kvoOutputFileOpen(log_file))) {
    std::fprintf(stderr, "kelvo run: cannot write the log %s: %s\n", log_file,
                 std::strerror(errno));
    status = 1;
    serverDisconnectModel();
  }
  if (status == 0) {
    kvoAutoOnDialog(kMsgBoxExTemplate, confirm_dialog, nullptr);
    kvo_cli::answer_run_status_dialog();
    SchemaRunObserver observer{log_text, statement_failed, &sink};
    SchemaGenSetRunObserver(&observer);
    std::optional<kvo_cli::Progress> progress;
    if (tables)
      progress.emplace("running the DDL of " + std::to_string(tables) + " tables", "statements");
    else if (model)
      progress.emplace(std::string("running the DDL of ") + model, "statements");
    else
      progress.emplace(std::string("running the script ") + script_file, "statements");
    if (!model) progress->watch([] { return static_cast<long>(SchemaGenStatementsRun()); });
    // A model runs streaming, its statements handed to the loop object by object; a
    // script in text mode.
    uint16_t result = model
                          ? SchemaGenRun(window, nullptr, nullptr, kvo_cli::counted_model_generator,
                                         nullptr, nullptr, 0, nullptr)
                          : SchemaGenRun(window, kvostr_copy(script.c_str()), nullptr, nullptr,
                                         nullptr, nullptr, 0, nullptr);
    if (!model) progress->watch(nullptr);
    progress.reset();
    SchemaGenSetRunObserver(nullptr);
    kvoAutoOnIdle(nullptr, nullptr);
    if (result == 0) {
      std::fprintf(stderr, "kelvo run: nothing was run\n");
      status = 1;
    } else {
      status = result == 1 && sink.failures == 0 ? 0 : 1;
    }
    serverDisconnectModel();
  }
  if (sink.file && !kvoOutputFileFinish(sink.file, sink.failed ? 0 : 1)) {
    std::fprintf(stderr, "kelvo run: cannot write the log %s\n", log_file);
    if (status == 0) status = 1;
  } else if (!sink.file && sink.failed && status == 0) {
    status = 1;
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (window && !host.request_close(window) && status == 0) status = 1;
  if (!host.shutdown() && status == 0) status = 1;
  return status;
}
