// kelvo run: runs a script (or a model's generated DDL) statement by statement on a
// database under the status dialog, as a user would: the connect dialog gets the data
// source, login and password, a question before dropping tables is answered Yes, the wait
// after a failed statement is answered Continue, and the status log (the ".kve" text) goes
// to standard output or to the file of --log. Exit status 0 when no statement failed.
#include <cctype>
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

std::string control_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return std::string();
  std::vector<char> text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
  GetWindowText(control, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// What the user types and answers.
struct User {
  const char* connection;
  const char* login;
  std::string password;
  const char* log_file;
  std::string log;
  bool connect_failed = false;
};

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

int save_log_to(KvoFileDialogView* view, void* context) {
  std::snprintf(view->file, sizeof view->file, "%s", static_cast<const char*>(context));
  return IDOK;
}

// The run is over: the log is read (and saved to --log), then the dialog is closed.
void status_dialog(HWND dialog, int, void* context) {
  auto* user = static_cast<User*>(context);
  user->log = control_text(dialog, KVO_STATUS_LOG);
  if (user->log_file) {
    kvoAutoOnFileDialog(save_log_to, const_cast<char*>(user->log_file));
    kvoAutoPress(dialog, KVO_STATUS_SAVE);
    kvoAutoOnFileDialog(nullptr, nullptr);
  }
  kvoAutoPress(dialog, KVO_STATUS_ABORT);
}

// While the run waits after a failure: Continue.
int answer_wait(void*) {
  HWND dialog = kvoAutoFindDialog(KVO_STATUS_DIALOG);
  HWND pause = dialog ? GetDlgItem(dialog, KVO_STATUS_PAUSE) : nullptr;
  if (!pause || !IsWindowEnabled(pause)) return 0;
  return kvoAutoPress(dialog, KVO_STATUS_PAUSE) ? 1 : 0;
}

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
  if (model && !tables) {
    if (std::strncmp(model, "gen:", 4) == 0)
      return usage(
          (std::string("bad generated model: ") + model + " (gen:1 to gen:100000)").c_str());
    else
      std::fprintf(stderr, "kelvo run: reading model files is not available yet: %s\n", model);
    return 2;
  }
  User user{connection, login, std::string(), log_file, std::string()};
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
  if (status == 0) {
    KelvoSetDBMS(window, static_cast<DbmsId>(dbms));
    if (tables && !KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
      std::fprintf(stderr, "kelvo run: the generated model could not be built\n");
      status = 1;
    }
    for (const auto& option : options)
      if (status == 0 && SchemaGenSetOptionByName(option.first.c_str(), option.second) != 1) {
        std::fprintf(stderr, "kelvo run: unknown option %s\n", option.first.c_str());
        status = 2;
      }
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  for (int id : {KVO_CONNECT_DIALOG, KVO_CONNECT_DIALOG_XBASE, KVO_CONNECT_DIALOG_ACCESS})
    kvoAutoOnDialog(id, connect_dialog, &user);
  if (status == 0 && !ServerSetupConnection(window, nullptr, dbms, connection, login, nullptr, 0)) {
    std::fprintf(stderr, "kelvo run: cannot connect to %s%s\n", connection,
                 login ? "" : " (the DBMS may need a login: give --login)");
    status = 1;
  }
  kvo_cli::wipe(user.password);
  if (status == 0) {
    kvoAutoOnDialog(kMsgBoxExTemplate, confirm_dialog, nullptr);
    kvoAutoOnDialog(KVO_STATUS_DIALOG, status_dialog, &user);
    kvoAutoOnIdle(answer_wait, nullptr);
    std::optional<kvo_cli::Progress> progress;
    if (tables)
      progress.emplace("running the DDL of " + std::to_string(tables) + " tables", "statements");
    else
      progress.emplace(std::string("running the script ") + script_file);
    // A model runs streaming, its statements handed to the loop object by object; a
    // script in text mode.
    uint16_t result = tables
                          ? SchemaGenRun(window, nullptr, nullptr, kvo_cli::counted_model_generator,
                                         nullptr, nullptr, 0, nullptr)
                          : SchemaGenRun(window, kvostr_copy(script.c_str()), nullptr, nullptr,
                                         nullptr, nullptr, 0, nullptr);
    progress.reset();
    kvoAutoOnIdle(nullptr, nullptr);
    if (result == 0) {
      std::fprintf(stderr, "kelvo run: nothing was run\n");
      status = 1;
    } else {
      if (!log_file) std::fwrite(user.log.data(), 1, user.log.size(), stdout);
      status = result == 1 ? 0 : 1;
    }
    serverDisconnectModel();
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (window && !host.request_close(window) && status == 0) status = 1;
  if (!host.shutdown() && status == 0) status = 1;
  return status;
}
