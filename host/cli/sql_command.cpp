// kelvo sql: runs statements on a database through the connection of the target DBMS's
// kind. A statement that has result columns (a SELECT, WITH, PRAGMA, VALUES or SHOW alike)
// comes back as rows with tab-separated columns; server messages go to standard error. The password
// never comes from the command line: it is read from KELVO_PASSWORD or from the first line of a
// file only its owner can read.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/foundation.h"
#include "secrets.h"
#include "target_argument.h"

// Parses the command line into one connection and a list of statements, starts a host, opens the
// connection and runs the statements in the order given. Rows leave through print_rows and server
// messages through print_message, which is hooked to the connection before it is opened. The
// password lives from just before the host starts until the open has been tried. A failed
// connection skips the statements but still passes through the shared clean-up at the end.
int run_sql(int argc, char** argv);

namespace {

int usage(const char* why) { return kvo_cli::usage_error(why); }

// The last argument carries a pointer to the SQLSTATE text in an integer, or 0 for none. With
// state 42000 and text "syntax error" the line reads "[42000] syntax error"; without a state the
// brackets are left out.
void print_message(ServerRecord*, const char* text, intptr_t, intptr_t state) {
  if (!text || !*text) return;
  std::string line = kvo_cli::without_cr(text);
  const char* sqlstate = state ? reinterpret_cast<const char*>(state) : "";
  kvo_cli::message(*sqlstate ? "[" + std::string(sqlstate) + "] " + line : line);
}

void print_rows(UdsTable* table, int columns) {
  int rows = kvoUdsGetNumRows(table);
  for (int i = 0; i < rows; ++i) {
    UdsRow row = kvoUdsNthRow(table, i);
    for (int col = 0; col < columns; ++col) {
      if (col) std::fputc('\t', stdout);
      // A null value prints as an empty field, so the row keeps its number of tabs.
      const char* text = reinterpret_cast<const char*>(uds_row_val(col, row));
      for (const char* p = text; p && *p; ++p)
        if (*p != '\r') std::fputc(*p, stdout);
    }
    std::fputc('\n', stdout);
  }
}

// The trace choice: "To file" through the dialog's first option.
void choose_trace_file(HWND dialog, int, void*) {
  kvoAutoPress(dialog, KVO_CHOICE_FIRST_OPTION);
  kvoAutoPress(dialog, 1);  // OK
}

}  // namespace

int run_sql(int argc, char** argv) {
  const char* connection_text = nullptr;
  const char* login = nullptr;
  const char* password_file = nullptr;
  DbmsId target = DBMS_SMARTSTAR;
  bool trace = false;
  std::vector<const char*> statements;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as a
    // statement. Null means the option came last.
    auto value = [&](const char* option) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)option;
      return argv[++i];
    };
    if (!std::strcmp(a, "--target")) {
      const char* v = value(a);
      if (!v) return usage("--target takes a DBMS id or name");
      if (!kvo_cli::parse_target(v, &target)) return kvo_cli::kExitUsage;
    } else if (!std::strcmp(a, "--login")) {
      if (!(login = value(a))) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--password-file")) {
      if (!(password_file = value(a))) return usage("--password-file takes a file");
    } else if (!std::strcmp(a, "--password")) {
      // Refused by name, ahead of the general cases, so that after the connection it is not taken
      // for a statement.
      return usage(
          "a password is never given on the command line: use KELVO_PASSWORD or "
          "--password-file");
    } else if (!std::strcmp(a, "--trace")) {
      trace = true;
    } else if (!connection_text && a[0] == '-' && a[1] == '-') {
      // Unknown options are caught only before the connection is known. After it, a text such as
      // "-- note" followed by a SELECT is a statement that opens with an SQL comment.
      return usage((std::string("unknown option: ") + a).c_str());
    } else if (!connection_text) {
      connection_text = a;
    } else {
      statements.push_back(a);
    }
  }
  if (!connection_text) return usage("no connection given");
  if (statements.empty()) return usage("no statement given");

  std::string password, why;
  if (!kvo_cli::read_password(password_file, &password, &why)) return usage(why.c_str());

  kvo_host::Host host;
  if (!host.start()) {
    // This return skips the wipe further down, so the password is overwritten here.
    kvo_cli::wipe(password);
    return kvo_cli::failure(host.error());
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  auto dbms = static_cast<int32_t>(target);
  ServerRecord* connection = nullptr;
  int status = 0;
  if (serverCreate(&connection, 0, nullptr, serverKindOfDbms(dbms), dbms, 0, nullptr) != 0) {
    status = kvo_cli::failure("the database driver cannot be set up (is unixODBC installed?)");
  } else {
    serverSetMsgCallback(connection, print_message);
    if (serverOpenDatabase(connection, connection_text, login,
                           password.empty() ? nullptr : password.c_str(), nullptr) != 0) {
      status = kvo_cli::failure(std::string("cannot connect to ") + connection_text +
                                " (check the data source or connection string and the login)");
    }
  }
  // Runs after a failed open as well as a good one. It must not move above serverOpenDatabase,
  // which reads the string's own buffer.
  kvo_cli::wipe(password);
  if (status == 0) {
    if (trace) {
      // The answer to the trace dialog is registered just for this first toggle and withdrawn
      // straight after it.
      kvoAutoOnDialog(KVO_TRACE_CHOICE_DIALOG, choose_trace_file, nullptr);
      if (!ToggleShowDBQuery())
        kvo_cli::message("cannot write the trace file kvoquery.txt (run where you can write)");
      kvoAutoOnDialog(KVO_TRACE_CHOICE_DIALOG, nullptr, nullptr);
    }
    for (const char* statement : statements) {
      bool ok;
      // A statement that returns a result set is known by its result columns.
      if (serverDescribeResultColumns(connection, statement) > 0) {
        UdsTable* table = nullptr;
        int columns = 0;
        // The number of columns that print_rows walks comes from this query, not from the describe
        // call above.
        ok = serverQueryToTextTable(connection, statement, &table, &columns) == SERVER_OK;
        if (ok) print_rows(table, columns);
        if (table) kvoUdsDelete(table);
      } else {
        ok = serverExecStatement(connection, kvostr_copy(statement), 1, nullptr, 0) == 1;
      }
      if (!ok) {
        // The loop goes on after a failure. Nothing sets status back, so one failed statement out
        // of three still decides the exit code.
        status = kvo_cli::failure(std::string("the statement failed: ") + statement);
      }
    }
    if (trace) ToggleShowDBQuery();
    serverCloseDatabase(connection);
  }
  // Reached on each path once the host has started, including the one where serverCreate failed.
  serverCleanup(&connection);
  kvoAutoOnMessageBox(nullptr, nullptr);
  host.shutdown();
  return status;
}
