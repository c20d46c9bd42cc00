// kelvo sql: runs statements on a database through the connection of the target DBMS's
// kind. A SELECT comes back as rows with tab-separated columns; server messages go to
// standard error. The password never comes from the command line: it is read from
// KELVO_PASSWORD or from the first line of a file only its owner can read.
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

int run_sql(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: kelvo sql CONNECTION [--target ID] [--login L] [--password-file FILE] [--trace] "
    "STATEMENT...";

int usage(const char* why) {
  std::fprintf(stderr, "kelvo sql: %s\n%s\n", why, kUsage);
  return 2;
}

void print_message(ServerRecord*, const char* text, intptr_t, intptr_t state) {
  if (!text || !*text) return;
  std::string line = kvo_cli::without_cr(text);
  const char* sqlstate = state ? reinterpret_cast<const char*>(state) : "";
  if (*sqlstate)
    std::fprintf(stderr, "[%s] %s\n", sqlstate, line.c_str());
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

bool is_select(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  return strncasecmp(text, "SELECT", 6) == 0 &&
         !(std::isalnum(static_cast<unsigned char>(text[6])) || text[6] == '_');
}

void print_rows(UdsTable* table, int columns) {
  int rows = kvoUdsGetNumRows(table);
  for (int i = 0; i < rows; ++i) {
    UdsRow row = kvoUdsNthRow(table, i);
    for (int col = 0; col < columns; ++col) {
      if (col) std::fputc('\t', stdout);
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
  long target = 171;
  bool trace = false;
  std::vector<const char*> statements;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&](const char* option) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)option;
      return argv[++i];
    };
    if (!std::strcmp(a, "--target")) {
      const char* v = value(a);
      char* end = nullptr;
      target = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *end || target < 170 || target > 193)
        return usage("--target takes a DBMS id 170..193");
    } else if (!std::strcmp(a, "--login")) {
      if (!(login = value(a))) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--password-file")) {
      if (!(password_file = value(a))) return usage("--password-file takes a file");
    } else if (!std::strcmp(a, "--password")) {
      return usage(
          "a password is never given on the command line: use KELVO_PASSWORD or "
          "--password-file");
    } else if (!std::strcmp(a, "--trace")) {
      trace = true;
    } else if (!connection_text) {
      connection_text = a;
    } else {
      statements.push_back(a);
    }
  }
  if (!connection_text) return usage("no connection given");
  if (statements.empty()) return usage("no statement given");

  std::string password, why;
  if (!kvo_cli::read_password(password_file, &password, &why)) {
    std::fprintf(stderr, "kelvo sql: %s\n", why.c_str());
    return 2;
  }

  kvo_host::Host host;
  if (!host.start()) {
    kvo_cli::wipe(password);
    std::fprintf(stderr, "kelvo sql: %s\n", host.error().c_str());
    return 1;
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  auto dbms = static_cast<int32_t>(target);
  ServerRecord* connection = nullptr;
  int status = 0;
  if (serverCreate(&connection, 0, nullptr, serverKindOfDbms(dbms), dbms, 0, nullptr) != 0) {
    std::fprintf(stderr, "kelvo sql: the database driver cannot be set up\n");
    status = 1;
  } else {
    serverSetMsgCallback(connection, print_message);
    if (serverOpenDatabase(connection, connection_text, login,
                           password.empty() ? nullptr : password.c_str(), nullptr) != 0) {
      std::fprintf(stderr, "kelvo sql: cannot connect to %s\n", connection_text);
      status = 1;
    }
  }
  kvo_cli::wipe(password);
  if (status == 0) {
    if (trace) {
      kvoAutoOnDialog(KVO_TRACE_CHOICE_DIALOG, choose_trace_file, nullptr);
      if (!ToggleShowDBQuery()) std::fprintf(stderr, "kelvo sql: kvoquery.txt cannot be written\n");
      kvoAutoOnDialog(KVO_TRACE_CHOICE_DIALOG, nullptr, nullptr);
    }
    for (const char* statement : statements) {
      bool ok;
      if (is_select(statement)) {
        UdsTable* table = nullptr;
        int columns = 0;
        ok = serverQueryToTextTable(connection, statement, &table, &columns) == SERVER_OK;
        if (ok) print_rows(table, columns);
        if (table) kvoUdsDelete(table);
      } else {
        ok = serverExecStatement(connection, kvostr_copy(statement), 1, nullptr, 0) == 1;
      }
      if (!ok) {
        std::fprintf(stderr, "kelvo sql: the statement failed: %s\n", statement);
        status = 1;
      }
    }
    if (trace) ToggleShowDBQuery();
    serverCloseDatabase(connection);
  }
  serverCleanup(&connection);
  kvoAutoOnMessageBox(nullptr, nullptr);
  host.shutdown();
  return status;
}
