// kelvo reverse: builds an import model from the catalogue of a live database through the
// host's model-building table and prints what was built. The password never comes from the
// command line: it is read from KELVO_PASSWORD.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "import_diagram.h"
#include "import_model.h"
#include "import_progress.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/reverse.h"
#include "kelvo/window_props.h"
#include "model_file_commands.h"
#include "progress.h"
#include "reverse_infer.h"
#include "target_argument.h"

int run_reverse(int argc, char** argv);
int run_reverse_script(int argc, char** argv);

namespace {

int usage(const char* why) { return kvo_cli::usage_error(why); }

// Message callback of the connection: empty messages are dropped, and carriage returns are removed
// before the text is printed.
void print_message(ServerRecord*, const char* text, intptr_t, intptr_t) {
  if (!text || !*text) return;
  kvo_cli::message(kvo_cli::without_cr(text));
}

enum : int { kPropModelConnection = 29, kPropOwnerFilter = 65 };

// What run_import() needs, passed by address through the status dialog's integer argument. The
// connection is borrowed; run_reverse() closes it.
struct ImportRun {
  bool system, owners, procedures;
  ServerRecord* connection;
  DbmsId dbms;
};

// The user datatypes, rules, defaults and physical storage objects, then tables and views,
// then (when asked) the stored procedures; 1 when nothing was stopped.
int run_import(intptr_t argument, HWND) {
  // The argument is the address of the ImportRun on run_reverse()'s stack, which stays alive while
  // the dialog runs.
  const auto* run = reinterpret_cast<const ImportRun*>(argument);
  // Flag 1 goes with an owner list; the list itself is on the window as a property.
  int flags = run->owners ? 1 : 0;
  // Each later step runs only while ok holds, so the first load that does not return 1 ends the
  // import. What was loaded before it stays in the model.
  bool ok = sql_import_load_all_udds(flags) == 1;
  ok = ok && sql_import_load_all_rules(flags) == 1 && sql_import_load_all_defaults(flags) == 1;
  ok = ok && sql_import_load_all_physobjs() == 1;
  ok = ok && sql_import_load_tables(run->system, flags, 0, run->connection, run->dbms) == 1;
  ok = ok && sql_import_load_views(run->system, flags, 0) == 1;
  if (ok && run->procedures) ok = sql_import_load_all_sps(0) == 1;
  return ok ? 1 : 0;
}

}  // namespace

int run_reverse(int argc, char** argv) {
  // Looked for before any other parsing, so --script anywhere on the line hands all the arguments
  // to the script import.
  for (int i = 0; i < argc; ++i)
    if (!std::strcmp(argv[i], "--script")) return run_reverse_script(argc, argv);
  const char* connection_text = nullptr;
  const char* owner = nullptr;
  const char* out = nullptr;
  const char* login = nullptr;
  DbmsId dbms = DBMS_SMARTSTAR;
  bool system = false, stats = false, procedures = false;
  // The library's present setting is the default, and --connections replaces it.
  long connections = serverGetCatalogConnections();
  ReverseInferChoice infer;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the next argument and moves i past it, or returns null at the end of the line, which
    // each caller turns into a usage error.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--target")) {
      const char* v = value();
      if (!v) return usage("--target takes a DBMS id or name");
      if (!kvo_cli::parse_target(v, &dbms)) return kvo_cli::kExitUsage;
    } else if (!std::strcmp(a, "--owner")) {
      if (!(owner = value())) return usage("--owner takes a list of owners");
    } else if (!std::strcmp(a, "--out")) {
      // Unlike --owner and --login, an empty value is refused here too.
      if (!(out = value()) || !*out) return usage("--out takes a model file");
    } else if (!std::strcmp(a, "--login")) {
      if (!(login = value())) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--connections")) {
      const char* v = value();
      char* end = nullptr;
      connections = v ? std::strtol(v, &end, 10) : 0;
      // "4" is accepted; "4x", "0" and "17" are refused. The test of v comes first because end is
      // still null when no value was given.
      if (!v || *end || connections < 1 || connections > 16)
        return usage("--connections takes a number 1..16");
    } else if (!std::strcmp(a, "--system")) {
      system = true;
    } else if (!std::strcmp(a, "--stats")) {
      stats = true;
    } else if (!std::strcmp(a, "--procedures")) {
      procedures = true;
    } else if (reverse_infer_option(a, &infer)) {
    } else if (!std::strcmp(a, "--password")) {
      // Recognised only to be refused, so that the user learns about KELVO_PASSWORD instead of
      // reading "unknown option".
      return usage("a password is never given on the command line: use KELVO_PASSWORD");
    } else if (a[0] == '-' && a[1] == '-') {
      return usage((std::string("unknown option ") + a).c_str());
    } else if (!connection_text) {
      // Only a leading "--" marks an option, so text starting with a single dash is taken as the
      // connection.
      connection_text = a;
    } else {
      return usage("more than one connection given");
    }
  }
  if (!connection_text) return usage("no connection given");

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo reverse: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  KelvoSetDBMS(window, dbms);
  // Set before the import starts; the owners flag of ImportRun is then set as well.
  if (owner) kvoprefs_set_only_prop(window, owner, kPropOwnerFilter);
  ServerRecord* connection = nullptr;
  int status = 0;
  const char* password = std::getenv("KELVO_PASSWORD");
  if (serverCreate(&connection, 0, nullptr, serverKindOfDbms(dbms), dbms, 0, nullptr) != 0) {
    std::fprintf(stderr, "kelvo reverse: the database driver cannot be set up\n");
    status = 1;
  } else {
    // Set before the database is opened, so that messages sent while connecting can be printed.
    serverSetMsgCallback(connection, print_message);
    if (serverOpenDatabase(connection, connection_text, login,
                           password && *password ? password : nullptr, nullptr) != 0) {
      std::fprintf(stderr, "kelvo reverse: cannot connect to %s\n", connection_text);
      status = 1;
    } else if (!serverCanReadCatalog(connection)) {
      // Nothing would be read: an empty model is no answer for a database's catalogue.
      std::fprintf(stderr,
                   "kelvo reverse: the catalogue of %s cannot be read for target %d: no "
                   "reader of that target serves this connection\n",
                   connection_text, static_cast<int>(dbms));
      // Closed here because status 1 skips the block below, which closes the connection after an
      // import.
      serverCloseDatabase(connection);
      status = 1;
    }
  }
  if (status == 0) {
    // The window holds the raw pointer during the import; it is taken off again below before the
    // connection is closed.
    KelvoSetWindowProp(window, kPropModelConnection, reinterpret_cast<intptr_t>(connection));
    kvo_host::ImportModel model;
    // Without --stats these three options are switched off; with it they keep the model's own
    // settings.
    if (!stats)
      for (int option : {121, 122, 123}) model.set_option(option, false);
    serverSetCatalogConnections(static_cast<int>(connections));
    // The library builds through this model's table, so it is installed before the import calls,
    // and the model has to outlive them.
    kvoSetKvooAPI(model.api());
    sql_import_set_use_re_options(1);
    sql_import_start_import();  // problems are recorded, and shown on the error stream
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
    // The catalogue is read under the import's status dialog, as a user's import runs.
    ImportRun run{system, owner != nullptr, procedures, connection, dbms};
    kvo_cli::count_imported_tables(model.api());
    // An optional lets the progress end at a chosen point rather than at the end of the block.
    std::optional<kvo_cli::Progress> progress;
    progress.emplace("reading the catalogue", "tables");
    bool ok = InvokeStatusDialog(window, reinterpret_cast<intptr_t>(&run), &run_import, 1, 0,
                                 "Reverse Engineering") == 1;
    // Destroying the progress stops its thread and clears the line, so the results printed next do
    // not run into it.
    progress.reset();
    // Runs for a stopped import too: what was read is printed and, with --out, saved, while the
    // exit status is still 1.
    reverse_finish_and_print(window, model, infer);
    if (!ok) {
      std::fprintf(stderr, "kelvo reverse: the import was stopped before it ended\n");
      status = 1;
    }
    std::string error;
    if (out && !save_model_as(host, window, out, false, &error)) {
      std::fprintf(stderr, "kelvo reverse: %s\n", error.c_str());
      status = 1;
    }
    // The property is cleared first, so the window is not left pointing at a closed connection
    // when it is closed itself.
    KelvoSetWindowProp(window, kPropModelConnection, 0);
    serverCloseDatabase(connection);
  }
  // Reached on every path once the window is open, also when the driver could not be set up or the
  // connection failed.
  serverCleanup(&connection);
  kvoAutoOnMessageBox(nullptr, nullptr);
  host.request_close(window);
  host.shutdown();
  return status;
}
