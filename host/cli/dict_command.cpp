// kelvo dict: keeps models in a database dictionary. create makes the dictionary's tables;
// save stores one version of a model (a model file, gen:N or demo) under a name; open
// reads a stored version back (into a window of its own, written as a model file only
// when the read completed); list prints the stored versions; delete removes one version
// or every version of a name. The
// password never comes from the command line (KELVO_PASSWORD or a file only its owner can
// read).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cli_output.h"
#include "demo_model.h"
#include "dict_text_open.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dictionary.h"
#include "kelvo/foundation.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "model_job.h"
#include "model_reading.h"
#include "secrets.h"

int run_dict(int argc, char** argv);

namespace {

// The answer a text read gives the question it asks: printed, then Yes or No.
int answer_question(HWND, LPCSTR text, LPCSTR, UINT type, void* context) {
  // The context is the address of the caller's flag, which open_dict_text registers together with
  // this handler, so it must stay alive as long as the handler is set.
  bool yes = *static_cast<const bool*>(context);
  // The low four bits of a message box type select its buttons, so icon and default-button flags
  // do not disturb the comparison. A box that is not a yes/no question is printed without a suffix
  // and answered OK.
  bool question = (type & 0xF) == MB_YESNO;
  kvo_cli::message(kvo_cli::without_cr(text) +
                   (question ? (yes ? " (yes)" : " (no: --yes reads it)") : ""));
  if (!question) return IDOK;
  return yes ? IDYES : IDNO;
}

constexpr int kOdbcKind = 19;
constexpr int kPropModified = 46;

// The pointer members point into argv and stay null until their option is read; version 0 means
// that no --version was given, because parse refuses 0 as a typed value.
struct Options {
  std::string action;
  std::string model;
  const char* connect = nullptr;
  const char* login = nullptr;
  const char* password_file = nullptr;
  std::string name;
  bool named = false;
  int32_t version = 0;
  std::string description;
  bool replace = false;
  bool ridd = false;
  bool read_only = false;
  std::string out;
};

int usage(const std::string& why) { return kvo_cli::usage_error(why); }

// Installed on the connection before it is opened, so what the driver says during a failed connect
// is printed as well. Null and empty texts are dropped.
void print_message(ServerRecord*, const char* text, intptr_t, intptr_t) {
  if (text && *text) kvo_cli::message(kvo_cli::without_cr(text));
}

// Returns 0 when the options can be used, otherwise the status of the usage error it has printed.
// Options are matched together with the job, so one that belongs to another job, such as --out
// with save, falls through to "unknown option".
int parse(int argc, char** argv, Options* o) {
  if (argc < 1) return usage("name the job: create, save, open, list or delete");
  o->action = argv[0];
  if (o->action != "create" && o->action != "save" && o->action != "open" && o->action != "list" &&
      o->action != "delete")
    return usage("unknown job: " + o->action + " (create, save, open, list or delete)");
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Moves i onto the next argument and returns it, whatever it looks like, so a word with
    // leading dashes can be a value too. At the end of the line it returns null and leaves i
    // alone.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--connect")) {
      if (!(o->connect = value())) return usage("--connect takes a data source or string");
    } else if (!std::strcmp(a, "--login")) {
      if (!(o->login = value())) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--password-file")) {
      if (!(o->password_file = value())) return usage("--password-file takes a file");
    } else if (!std::strcmp(a, "--password")) {
      // Refused before the word after it is looked at, so the message does not repeat what was
      // typed there.
      return usage(
          "a password is never given on the command line: use KELVO_PASSWORD or "
          "--password-file");
    } else if (!std::strcmp(a, "--name") && o->action == "save") {
      const char* v = value();
      if (!v) return usage("--name takes a name");
      o->name = v;
      o->named = true;
    } else if (!std::strcmp(a, "--version") &&
               (o->action == "save" || o->action == "delete" || o->action == "open")) {
      const char* v = value();
      char* end = nullptr;
      // "12x" is refused because end stops at the x, and an empty text by its own test. A number
      // too large for long comes back as the largest long and fails the range test.
      long n = v ? std::strtol(v, &end, 10) : 0;
      if (!v || !*v || *end || n < 1 || n > 9999) return usage("--version takes 1 to 9999");
      o->version = static_cast<int32_t>(n);
    } else if (!std::strcmp(a, "--description") && o->action == "save") {
      const char* v = value();
      if (!v) return usage("--description takes a text");
      o->description = v;
      if (o->description.size() > 254) return usage("--description takes at most 254 bytes");
    } else if (!std::strcmp(a, "--replace") && o->action == "save") {
      o->replace = true;
    } else if (!std::strcmp(a, "--ridd") && o->action == "save") {
      o->ridd = true;
    } else if (!std::strcmp(a, "--read-only") && o->action == "open") {
      o->read_only = true;
    } else if (!std::strcmp(a, "--out") && o->action == "open") {
      const char* v = value();
      if (!v || !*v) return usage("--out takes a model file name");
      o->out = v;
    } else if (a[0] == '-' && a[1] == '-') {
      // Two dashes make an option; an argument with a single dash goes on to the next branch and
      // can become the model name. Reading a[1] is valid even for an empty argument's neighbour
      // test, since a[0] is checked first.
      return usage(std::string("unknown option: ") + a);
    } else if ((o->action == "save" || o->action == "delete" || o->action == "open") &&
               o->model.empty()) {
      o->model = a;
    } else {
      return usage(std::string("unexpected argument: ") + a);
    }
  }
  // These checks wait for the whole line because options may come in any order. list and create
  // need a database but no model name.
  if (!o->connect) return usage("--connect names the dictionary's database");
  if (o->action == "save" && o->model.empty())
    return usage("name the model (a model file, gen:N or demo)");
  if ((o->action == "delete" || o->action == "open") && o->model.empty())
    return usage("name the stored diagram");
  if (o->named && o->name.find_first_not_of(" \t") == std::string::npos)
    return usage("--name takes a name that is not blank");
  if (o->name.size() > 254) return usage("--name takes at most 254 bytes");
  return 0;
}

// Builds or reads the model argument into the window; false with the reason printed.
bool load_model(HWND window, const std::string& model, int* status) {
  *status = kvo_cli::kExitFailed;
  // The status already says failed here and stays so when the function returns true; the caller
  // sets it to 0 itself after a successful load.
  long n = 0;
  if (int bad = kvo_cli::generated_tables_argument(model.c_str(), &n)) {
    *status = bad;
    return false;
  }
  // A count other than 0 means the argument had the gen:N form; with 0 the argument is tried as
  // demo and then as a file.
  if (n) {
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(n)) == 1) return true;
    kvo_cli::message("the generated model could not be built");
    return false;
  }
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    kvo_cli::message("the demonstration model could not be built");
    return false;
  }
  std::string full;
  if (!kvo_cli::model_file_argument(model.c_str(), &full)) return false;
  // The file name decides the reader: text files go through the dictionary's text reader, which
  // hands back its reason in a buffer, and other names through the model file reader.
  if (kvoDictIsTextFileName(full.c_str())) {
    char why[1024] = "";
    if (kvoDictOpenTextFile(window, full.c_str(), why, sizeof why)) return true;
    kvo_cli::message(model + ": " + why);
    return false;
  }
  return kvo_cli::read_model_file(window, full, model.c_str());
}

// Gives the name a model is stored under when --name is absent. "models/orders.v2.kvx" loses its
// directory, then the part from the last dot, and becomes "orders.v2". A leading dot is kept, so
// ".orders" stays whole, and "gen:20" and "demo" pass through unchanged.
std::string base_name(const std::string& model) {
  std::string name = model;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

// Formats in the local time zone, so the same stored seconds can show as different days on two
// machines. The eight characters and the terminator fit the buffer; a time that cannot be
// converted gives an empty text.
std::string date_text(int32_t seconds) {
  time_t t = seconds;
  struct tm local {};
  char buffer[16] = "";
  if (localtime_r(&t, &local)) std::strftime(buffer, sizeof buffer, "%m/%d/%y", &local);
  return buffer;
}

// Serves create, list and delete. run_dict sends open and save elsewhere and parse has refused
// other words, so what is left after the first two tests is delete.
int run_job(const Options& o, ServerRecord* c) {
  const char* unreadable = "the dictionary cannot be read (is it created? kelvo dict create)";
  if (o.action == "create") {
    char why[256] = "";
    if (!kvoDictCreate(c, why, sizeof why)) return kvo_cli::failure(why);
    std::printf("created the dictionary tables\n");
    return 0;
  }
  if (o.action == "list") {
    // The text belongs to this function until kvoDictFree. It is cut up in place below, which is
    // why each line can be printed without copying.
    char* text = kvoDictList(c);
    if (!text) return kvo_cli::failure(unreadable);
    // The last column comes as seconds and is shown as the local date.
    for (char* line = text; *line;) {
      // A line counts only when a newline ends it; the remainder after the last newline is not
      // printed.
      char* end = std::strchr(line, '\n');
      if (!end) break;
      *end = 0;
      // The last tab separates the seconds from the columns before it, which are printed as they
      // came. With a line ending in 86400 the date shown is 01/02/70 in UTC. A line without a tab
      // is skipped.
      char* tab = std::strrchr(line, '\t');
      if (tab) {
        *tab = 0;
        std::printf("%s\t%s\n", line,
                    date_text(static_cast<int32_t>(std::strtol(tab + 1, nullptr, 10))).c_str());
      }
      line = end + 1;
    }
    kvoDictFree(text);
    return 0;
  }
  // A negative result is a failure, 0 means that nothing matched, and a positive one is the number
  // of versions removed.
  int deleted = kvoDictDelete(c, o.model.c_str(), o.version);
  if (deleted < 0) return kvo_cli::failure("the stored diagram cannot be deleted");
  if (!deleted) return kvo_cli::failure("no stored diagram " + o.model);
  std::printf("deleted %d version%s of %s\n", deleted, deleted == 1 ? "" : "s", o.model.c_str());
  return 0;
}

// Reads the stored diagram into a window of its own and writes it to --out; the read model
// is written only when the read completed.
int open_stored(const Options& o, ServerRecord* c, kvo_host::Host& host) {
  HWND window = host.open_diagram(nullptr);
  if (!window) return kvo_cli::failure(host.error());
  // The user name falls back from --login to USER and then to "kelvo", which also replaces an
  // empty text.
  const char* user = o.login ? o.login : std::getenv("USER");
  KvoDictOpen open{};
  open.name = o.model.c_str();
  open.version = o.version;
  open.lock = o.read_only ? 0 : 1;
  open.user = user && *user ? user : "kelvo";
  int rc = kvoDictOpen(c, window, &open);
  int status = 0;
  std::string error;
  // A missing diagram is reported as a usage error, unlike a read that started and failed, so
  // scripts can tell the two statuses apart.
  if (rc == KVO_DICT_NOT_FOUND) {
    status = usage("no stored diagram " + o.model +
                   (o.version ? " version " + std::to_string(o.version) : std::string()));
  } else if (rc != KVO_DICT_OK) {
    std::string why = *open.message ? open.message : "the read failed";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    status = kvo_cli::failure(why + (open.skipped ? "; nothing is written" : ""));
  } else if (!o.out.empty() && !save_model_as(host, window, o.out, false, &error)) {
    status = kvo_cli::failure(error);
  } else {
    // Reached when the read completed and, if --out was given, the file was written. version_read
    // is printed because the request may have named no version.
    std::printf("opened %s version %d entities %d attributes %d relationships %d\n",
                o.model.c_str(), open.version_read, open.entities, open.attributes,
                open.relationships);
    // Values the model could only take cut.
    if (*open.message) std::fprintf(stderr, "kelvo dict: %s", open.message);
  }
  // Runs on every path after the window was opened. The property is cleared before the close is
  // requested because the model in the window is being discarded. A refused close turns success
  // into failure but leaves an earlier error status as it was.
  SetWindowProp(window, kPropModified, 0);
  if (!host.request_close(window) && status == 0) status = kvo_cli::kExitFailed;
  return status;
}

}  // namespace

// The steps run from cheap to costly: arguments, password, host, model, then database. Whatever
// was set up is taken down in reverse at the end, and a step runs only while status is still 0.
int run_dict(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  std::string password, why;
  if (!kvo_cli::read_password(o.password_file, &password, &why)) return usage(why);
  kvo_host::Host host;
  if (!host.start()) {
    kvo_cli::wipe(password);
    return kvo_cli::failure(host.error());
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  HWND window = nullptr;
  int status = 0;
  // The model is loaded before any connection is made, so a model that cannot be read leaves the
  // dictionary untouched.
  if (o.action == "save") {
    window = host.open_diagram(nullptr);
    if (!window)
      status = kvo_cli::failure(host.error());
    else if (!load_model(window, o.model, &status))
      ;
    else
      status = 0;
  }
  ServerRecord* c = nullptr;
  if (status == 0) {
    // For save the driver is set up with the model's own target; the other jobs have no window yet
    // and pass a fixed number instead.
    int32_t dbms = window ? static_cast<int32_t>(KelvoGetDBMS(window)) : 171;
    if (serverCreate(&c, 0, nullptr, kOdbcKind, dbms, 0, nullptr) != 0) {
      status = kvo_cli::failure("the database driver cannot be set up (is unixODBC installed?)");
    } else {
      serverSetMsgCallback(c, print_message);
      // An empty password is passed as null, which tells the driver layer that none was given.
      if (serverOpenDatabase(c, o.connect, o.login, password.empty() ? nullptr : password.c_str(),
                             nullptr) != 0)
        status = kvo_cli::failure(std::string("cannot connect to ") + o.connect +
                                  " (check the data source or connection string and the login)");
    }
  }
  // Wiped once the connection attempt is over, and also when the model failed to load and no
  // attempt was made.
  kvo_cli::wipe(password);
  if (status == 0 && o.action == "open") {
    status = open_stored(o, c, host);
  } else if (status == 0 && o.action == "save") {
    // This string must outlive kvoDictSave, because save.name holds a pointer into it.
    std::string name = o.named ? o.name : base_name(o.model);
    KvoDictSave save{};
    save.name = name.c_str();
    save.description = o.description.c_str();
    save.user = o.login;
    save.version = o.version;
    save.replace = o.replace;
    save.ridd = o.ridd;
    int rc = kvoDictSave(c, window, &save);
    if (rc == KVO_DICT_CANCELLED) {
      status = kvo_cli::failure("the save was cancelled; nothing of it is stored");
    } else if (rc != KVO_DICT_OK && rc != KVO_DICT_NOT_RECORDED) {
      status = kvo_cli::failure(std::string(*save.message ? save.message : "the save failed") +
                                "; nothing of it is stored");
    } else {
      std::printf("saved %s version %d diagram %d rows %lld\n", name.c_str(), save.version_written,
                  save.diagram_id, static_cast<long long>(save.rows));
      // KVO_DICT_NOT_RECORDED shares the success branch: the rows are stored and the counts are
      // printed, yet the command still ends with a failure status and the message.
      if (rc == KVO_DICT_NOT_RECORDED) status = kvo_cli::failure(save.message);
    }
  } else if (status == 0) {
    status = run_job(o, c);
  }
  // Also runs when the connection was set up but could not be opened. c is null when the model
  // failed to load, since serverCreate was then not reached.
  if (c) {
    serverCloseDatabase(c);
    serverCleanup(&c);
  }
  if (window) {
    SetWindowProp(window, kPropModified, 0);
    if (!host.request_close(window)) status = kvo_cli::kExitFailed;
  }
  // The box handler stays until the windows are closed, so a box raised during the close is still
  // reported; it is removed before the host shuts down.
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!host.shutdown()) status = kvo_cli::kExitFailed;
  return status;
}

bool kvo_cli::open_dict_text(HWND window, const std::string& path, bool yes, std::string* why) {
  char reason[1024] = "";
  // Passing the address of a parameter works because the handler is removed before the function
  // returns. The removal leaves no handler at all, so one that the caller had set earlier is not
  // put back.
  kvoAutoOnMessageBox(&answer_question, &yes);
  int ok = kvoDictOpenTextFile(window, path.c_str(), reason, sizeof reason);
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!ok && why) *why = reason;
  return ok != 0;
}
