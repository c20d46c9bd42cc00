// Schema runs on a real database: an SQLite DSN of the private driver-manager set-up (and
// PostgreSQL on the shared private cluster on request), a diagram window that answers
// message 1041 as a host does, by running the status dialog modally, and a user who
// answers the wait after a failure (Continue or Abort) and, once the run is over, reads
// the log, saves it when asked and closes the dialog.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/schema_run.h"
#include "kelvo/startup.h"
#include "kelvo/win_dialog.h"
#include "schemagen/command_list.h"
#include "schemagen/schemagen_fixture.h"
#include "support/odbc_env.h"

namespace schemagen_test {

inline const bool kPrivateOdbcReady = (kvo_test::shared_odbc(), true);

inline std::string dialog_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return std::string();
  std::vector<char> text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
  GetWindowText(control, text.data(), static_cast<int>(text.size()));
  return text.data();
}

class SchemaRunTest : public SchemaGenTest {
 protected:
  void SetUp() override {
    SchemaGenTest::SetUp();
    ASSERT_EQ(kvoInitInstance() & 0xFFFF, 1);  // the library's dialog classes
    fixture() = this;
    database_ = odbc_.dir().file("run.db");
    std::remove(database_.c_str());
    odbc_.add_sqlite_dsn("kvo_run", database_);
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&host_proc));
    Target(DBMS_SMARTSTAR, 0);
    ui::on_dialog(KVO_STATUS_DIALOG, [this](HWND dialog) { on_finished(dialog); });
    ui::on_idle([this] { return on_waiting(); });
  }
  void TearDown() override {
    ui::on_idle(nullptr);
    for (ServerRecord*& c : open_) {
      if (c) serverCloseDatabase(c);
      serverCleanup(&c);
    }
    fixture() = nullptr;
    SchemaGenTest::TearDown();
  }

  // A record logged on to the data source; null on failure.
  ServerRecord* Connect(const char* dsn = "kvo_run", DbmsId dbms = DBMS_SMARTSTAR) {
    ServerRecord* c = nullptr;
    int rc = serverCreate(&c, 0, nullptr, 19, dbms, 0, nullptr);
    open_.push_back(c);
    if (rc != 0 || serverOpenDatabase(c, dsn, nullptr, nullptr, nullptr) != 0) return nullptr;
    return c;
  }
  static bool Exec(ServerRecord* c, const char* sql) {
    return serverExecStatement(c, kvostr_dup(sql), 1, nullptr, 0) == 1;
  }
  // True when the table is in the database.
  static bool Exists(ServerRecord* c, const std::string& table) {
    int32_t n = 0;
    std::string q = "SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'";
    return serverSelectLong(c, &n, kvostr_dup(q.c_str()), 0) == 1;
  }
  // Runs the script (CR LF line ends) on the connection: SchemaGenRun's result.
  uint16_t RunScript(ServerRecord* c, const std::string& script) {
    return SchemaGenRun(window, kvostr_dup(script.c_str()), nullptr, nullptr, nullptr, nullptr, 0,
                        c);
  }
  bool LogHas(const std::string& piece) const { return log_.find(piece) != std::string::npos; }
  // A summary line: the resource formatted with the count and the word.
  static std::string Summary(int id, int count, int word) {
    char line[512];
    std::snprintf(line, sizeof line, res_string(id), count, res_string(word));
    return line;
  }

  // What the user does while the run waits after a failure: 6108 (Continue) or 6107.
  int answer_ = KVO_STATUS_PAUSE;
  std::vector<std::string> wait_captions_;  // 6108's caption at each wait
  bool untick_at_wait_ = false;             // the user unticks stop-on-error at the first wait
  std::string log_;
  std::string save_to_;  // the log is saved there when set
  int dialogs_ = 0;

  kvo_test::OdbcSandbox& odbc_ = kvo_test::shared_odbc();
  std::string database_;
  std::vector<ServerRecord*> open_;

 private:
  bool on_waiting() {
    HWND dialog = ui::find_dialog(KVO_STATUS_DIALOG);
    if (!dialog || !IsWindowEnabled(GetDlgItem(dialog, KVO_STATUS_PAUSE))) return false;
    wait_captions_.push_back(dialog_text(dialog, KVO_STATUS_PAUSE));
    if (untick_at_wait_) {
      untick_at_wait_ = false;
      ui::press(dialog, KVO_STATUS_STOP_ON_ERROR);
    }
    return ui::press(dialog, answer_);
  }
  void on_finished(HWND dialog) {
    ++dialogs_;
    log_ = dialog_text(dialog, KVO_STATUS_LOG);
    if (!save_to_.empty()) {
      ui::on_file_dialog([this](KvoFileDialogView& view) {
        std::snprintf(view.file, sizeof view.file, "%s", save_to_.c_str());
        return IDOK;
      });
      ui::press(dialog, KVO_STATUS_SAVE);
    }
    ui::press(dialog, KVO_STATUS_ABORT);  // the run is over: Abort closes the dialog
  }

  static SchemaRunTest*& fixture() {
    static SchemaRunTest* current = nullptr;
    return current;
  }
  // The host's part: the status dialog for message 1041; closed when Abort finds the run
  // over, answering 1 without failures and 2 with.
  static INT_PTR frame_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    static SchemaGenParam* record = nullptr;
    if (message == WM_INITDIALOG) record = reinterpret_cast<SchemaGenParam*>(lparam);
    if (message == WM_COMMAND && LOWORD(wparam) == KVO_STATUS_ABORT) {
      if (SchemaGenOnAbortCancel(record, dialog)) EndDialog(dialog, record->failures ? 2 : 1);
      return TRUE;
    }
    return GenerateStatusDlgWndProc(dialog, message, wparam, lparam);
  }
  static LRESULT host_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == KVO_MSG_SCHEMA_RUN)
      return DialogBoxParam(nullptr, MAKEINTRESOURCE(KVO_STATUS_DIALOG), w, &frame_proc, lparam);
    return DefWindowProc(w, message, wparam, lparam);
  }
};

}  // namespace schemagen_test
