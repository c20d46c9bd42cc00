// The connect dialog on the SQLite data source, played through automation: what it fills
// in, what it requires, how it logs on, what it remembers and what it never remembers; the
// model's connection; and the small connection services.
#include <cstring>
#include <filesystem>
#include <string>

#include "companions/companion_libraries.h"
#include "companions/resources/resources.h"
#include "connect/connect_fixture.h"
#include "connect/connection.h"
#include "kelvo/connect_services.h"
#include "kelvo/startup.h"
#include "kelvo/win_dialog.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace kvo_test {
namespace {

std::string field(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Plays the user against a modal dialog. Run registers the user's actions first and then opens the
// dialog, which calls them while it is up. The actions therefore have to end the dialog
// themselves, by a connection that succeeds or by Cancel.
class ConnectDialogTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    // The low word of the result is the success flag; the rest is masked off.
    ASSERT_EQ(kvoInitInstance() & 0xFFFF, 1);
  }
  // Runs the dialog on a new record of the DBMS (ODBC kind) with the user's actions.
  int Run(DbmsId dbms, std::function<void(HWND)> user, const char* database = nullptr,
          const char* login = nullptr) {
    ServerRecord* c = create(19, dbms);
    // The DBMS decides which of the three dialogs opens, so the same actions are registered for
    // each.
    ui::on_dialog(KVO_CONNECT_DIALOG, user);
    ui::on_dialog(KVO_CONNECT_DIALOG_XBASE, user);
    ui::on_dialog(KVO_CONNECT_DIALOG_ACCESS, user);
    record_ = c;
    int rc = serverConnectDialog(&record_, dbms, database, login, nullptr);
    // The dialog gets the address of the pointer and may change it, so the fixture's newest entry
    // is set to whatever record it left.
    open_.back() = record_;
    return rc;
  }
  // The user: chooses the SQLite source, types the login, connects.
  static std::function<void(HWND)> Connects(const std::string& login) {
    // The login is captured by value because the returned function runs after the caller's string
    // may be gone.
    return [login](HWND dialog) {
      SetDlgItemText(dialog, KVO_CONNECT_DATA_SOURCE, "kvo_sqlite");
      // The xBase dialog has no login field, so the text is set only where the field exists.
      if (GetDlgItem(dialog, KVO_CONNECT_LOGIN))
        SetDlgItemText(dialog, KVO_CONNECT_LOGIN, login.c_str());
      ui::press(dialog, KVO_CONNECT_CONNECT);
      // A failed connect leaves the dialog open. Without this Cancel its modal loop would not end.
      if (IsWindow(dialog)) ui::press(dialog, IDCANCEL);
    };
  }
  // Looks through all message boxes recorded so far, not just the latest, so a test that loops
  // over cases has to clear the record between them.
  bool Shown(int id) const {
    for (const std::string& text : message_boxes())
      if (text == res_string(id)) return true;
    return false;
  }
  ServerRecord* record_ = nullptr;
  TempDir work_{"kelvo-connect-dialog"};
};

// A login is asked for where the dialog has one, unless the connection goes through ODBC
// (as every one here does): the data source may name its user or need none (this one, a
// SQLite file, needs none), and the driver says when it lacks one.
TEST_F(ConnectDialogTest, LoginIsRequiredOnlyWhereTheDialogAsksForOne) {
  struct Case {
    DbmsId dbms;
    bool needs_login;
  } cases[] = {
      {DBMS_SMARTSTAR, false}, {DBMS_ORACLE, false}, {DBMS_ACCESS, false},  {DBMS_PARADOX, false},
      {DBMS_DBASE3, false},    {DBMS_FOXPRO, false}, {DBMS_CLIPPER, false}, {DBMS_INTERBASE, false},
      {DBMS_PROGRESS, false},  {DBMS_DBASE4, false},
  };
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    int rc = Run(c.dbms, Connects(""));
    // 0 means connected and 2 means the dialog was cancelled.
    EXPECT_EQ(rc, c.needs_login ? 2 : 0) << c.dbms;
    EXPECT_EQ(Shown(212), c.needs_login) << c.dbms;
  }
}

TEST_F(ConnectDialogTest, NoDatabaseAsksForOne) {
  // The login is filled in so that the empty data source is the only thing that can be refused.
  EXPECT_EQ(Run(DBMS_SMARTSTAR,
                [](HWND dialog) {
                  SetDlgItemText(dialog, KVO_CONNECT_DATA_SOURCE, "");
                  SetDlgItemText(dialog, KVO_CONNECT_LOGIN, "me");
                  ui::press(dialog, KVO_CONNECT_CONNECT);
                  EXPECT_TRUE(IsWindow(dialog));  // the dialog stays open
                  ui::press(dialog, IDCANCEL);
                }),
            2);
  EXPECT_TRUE(Shown(210));
}

TEST_F(ConnectDialogTest, LoginIsUpperCasedForTheDbmsThatFoldIt) {
  struct Case {
    DbmsId dbms;
    const char* user;
  } cases[] = {
      {DBMS_ORACLE, "SCOTT"},    {DBMS_TERADATA, "SCOTT"}, {DBMS_SQLBASE, "SCOTT"},
      {DBMS_DB2, "SCOTT"},       {DBMS_DB2CS, "SCOTT"},    {DBMS_REDBRICK, "SCOTT"},
      {DBMS_SMARTSTAR, "scott"}, {DBMS_INGRES, "scott"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.dbms, Connects("scott")), 0) << c.dbms;
    EXPECT_STREQ(serverGetLogin(record_), c.user) << c.dbms;
    EXPECT_STREQ(serverGetUser(record_), c.user) << c.dbms;
    EXPECT_TRUE(serverIsConnected(record_));
  }
}

TEST_F(ConnectDialogTest, RememberedDefaultsPrefillAndThePasswordIsNeverRemembered) {
  ASSERT_EQ(Run(DBMS_SMARTSTAR,
                [](HWND dialog) {
                  SetDlgItemText(dialog, KVO_CONNECT_DATA_SOURCE, "kvo_sqlite");
                  SetDlgItemText(dialog, KVO_CONNECT_LOGIN, "bob");
                  SetDlgItemText(dialog, KVO_CONNECT_PASSWORD, "s3cret");
                  ui::press(dialog, KVO_CONNECT_CONNECT);
                }),
            0);
  // The record of this connection does hold the password; only the remembered defaults leave it
  // out.
  EXPECT_STREQ(serverGetPassword(record_), "s3cret");
  char login[100], database[100], server[100];
  int32_t dbms = 0, version = 0;
  // A first argument of 1 reads the remembered defaults into the buffers; 0, used further down,
  // stores them from there.
  GetAndSetServerOptions(1, &dbms, login, database, server, &version);
  EXPECT_STREQ(login, "bob");
  EXPECT_STREQ(database, "kvo_sqlite");
  // Starting from "unset" tells an empty password field apart from actions that never ran.
  std::string seen_login, seen_database, seen_password = "unset";
  Run(DBMS_SMARTSTAR, [&](HWND dialog) {
    seen_login = field(dialog, KVO_CONNECT_LOGIN);
    seen_database = field(dialog, KVO_CONNECT_DATA_SOURCE);
    seen_password = field(dialog, KVO_CONNECT_PASSWORD);
    ui::press(dialog, IDCANCEL);
  });
  EXPECT_EQ(seen_login, "bob");
  EXPECT_EQ(seen_database, "kvo_sqlite");
  EXPECT_EQ(seen_password, "");
  // Defaults set by the host fill the next dialog too.
  std::strcpy(login, "carol");
  GetAndSetServerOptions(0, &(dbms = 0), login, database, server, &version);
  Run(DBMS_SMARTSTAR, [&](HWND dialog) {
    seen_login = field(dialog, KVO_CONNECT_LOGIN);
    ui::press(dialog, IDCANCEL);
  });
  EXPECT_EQ(seen_login, "carol");
}

TEST_F(ConnectDialogTest, ARememberedDatabaseIsOnlyADataSourceName) {
  std::string marker = work_.file("probe-loaded");
  // The marker file is how the test sees whether the probe library was loaded. The variable has to
  // be set before the first dialog runs.
  setenv("KELVO_PROBE_MARKER", marker.c_str(), 1);
  std::string probe = fresh_probe_library(work_);
  ASSERT_FALSE(probe.empty());
  std::string own = std::string("DRIVER=") + probe;
  char login[100] = "me", database[100], server[100] = "";
  std::snprintf(database, sizeof database, "%s", own.c_str());
  int32_t dbms = 0, version = 0;
  GetAndSetServerOptions(0, &dbms, login, database, server, &version);
  // Presses Connect without touching the fields, so the attempt uses exactly what the dialog
  // filled in by itself.
  auto connect_as_filled = [](HWND dialog) {
    ui::press(dialog, KVO_CONNECT_CONNECT);
    if (IsWindow(dialog)) ui::press(dialog, IDCANCEL);
  };
  // The remembered "DRIVER=" text is not followed as a connection string: the attempt fails,
  // Cancel gives 2, and no marker appears.
  EXPECT_EQ(Run(DBMS_SMARTSTAR, connect_as_filled), 2);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Typed by the user, the same text is the connection string it says.
  Run(DBMS_SMARTSTAR, [&](HWND dialog) {
    // The trailing semicolon makes the typed text differ from the one that was filled in.
    SetDlgItemText(dialog, KVO_CONNECT_DATA_SOURCE, (own + ";").c_str());
    connect_as_filled(dialog);
  });
  EXPECT_TRUE(std::filesystem::exists(marker));
  unsetenv("KELVO_PROBE_MARKER");
}

TEST_F(ConnectDialogTest, OkWhileAConnectRunsOnlyBeeps) {
  EXPECT_EQ(Run(DBMS_SMARTSTAR,
                [](HWND dialog) {
                  // While a connect runs OK is disabled; the button's message does nothing.
                  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
                  // Sent straight to the dialog, because a disabled button could not be clicked.
                  // The dialog itself has to check the button's state.
                  SendMessage(dialog, WM_COMMAND, IDOK, 0);
                  EXPECT_TRUE(IsWindow(dialog));
                  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
                  // Enabled again, the button closes the dialog, and the result is 2, the same as
                  // for Cancel.
                  ui::press(dialog, IDOK);
                }),
            2);
}

TEST_F(ConnectDialogTest, XbaseDialogHasNoLoginRows) {
  // Starts as true so that the test fails if the dialog never opens.
  bool login_row = true;
  Run(DBMS_DBASE4, [&](HWND dialog) {
    login_row = GetDlgItem(dialog, KVO_CONNECT_LOGIN) || GetDlgItem(dialog, KVO_CONNECT_PASSWORD);
    ui::press(dialog, IDCANCEL);
  });
  EXPECT_FALSE(login_row);
}

TEST_F(ConnectDialogTest, TheModelConnectionIsSetUpAndDisconnected) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.cbWndExtra = sizeof(void*);  // the property array
  wc.lpszClassName = "ConnectDialogTestWindow";
  RegisterClass(&wc);
  HWND window =
      CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The property array has to exist before SetWindowProp can store the target DBMS in it.
  DiagramPropsCreate(window);
  // serverDisconnectModel takes no window, so it works on the one made current here.
  kvoSetCurrentWindow(window);
  SetWindowProp(window, 98, DBMS_SMARTSTAR);  // the target DBMS
  ui::on_dialog(KVO_CONNECT_DIALOG, Connects("me"));
  EXPECT_EQ(ServerSetupConnection(window, nullptr, 0, nullptr, nullptr, nullptr, 0), 1);
  // Property 29 is nonzero while the model is connected. Disconnecting clears it, and a second
  // disconnect finds nothing to do and returns 0.
  EXPECT_NE(KelvoGetWindowProp(window, 29), 0);
  EXPECT_EQ(serverDisconnectModel(), 1);
  EXPECT_EQ(KelvoGetWindowProp(window, 29), 0);
  EXPECT_EQ(serverDisconnectModel(), 0);
  // The current window is cleared first, then its properties are freed and the window destroyed,
  // so nothing is left pointing at a dead window.
  kvoSetCurrentWindow(nullptr);
  DiagramPropsFree(window);
  DestroyWindow(window);
}

TEST_F(ConnectDialogTest, SiblingVersionAsksOnlyForTheCheckedLibraries) {
  EXPECT_EQ(serverCheckSiblingVersion(3), 1);
  EXPECT_EQ(serverCheckSiblingVersion(0), 1);
  EXPECT_TRUE(message_boxes().empty());
  // The editor library's 225 draws a question and 226 passes silently. The answers are used in
  // order: No gives 0 and Yes gives 1.
  CompanionSetReportedVersion(kCompanionEditor, 225);
  ui::answer_message_boxes({IDNO, IDYES});
  EXPECT_EQ(serverCheckSiblingVersion(6), 0);
  // The earlier answer is not kept, so the same call asks again and the count reaches 2.
  EXPECT_EQ(serverCheckSiblingVersion(6), 1);
  EXPECT_EQ(message_boxes().size(), 2u);
  CompanionSetReportedVersion(kCompanionEditor, 226);
  EXPECT_EQ(serverCheckSiblingVersion(6), 1);
  EXPECT_EQ(message_boxes().size(), 2u);
}

TEST_F(ConnectDialogTest, OwnerQualification) {
  struct Case {
    const char* name;
    const char* owner;
    const char* user;
    const char* expected;
  } cases[] = {
      {"t", "SYS", "sys", nullptr}, {"t", nullptr, nullptr, nullptr}, {"t", nullptr, "me", "t"},
      {"t", "dbo", "me", "dbo.t"},  {nullptr, "dbo", "me", nullptr},
  };
  for (const Case& c : cases) {
    hstring q = sqlQualifyUnlessUser(c.name, c.owner, c.user);
    // Null is turned into "(null)" on both sides, because a std::string cannot be built from a
    // null pointer.
    EXPECT_EQ(q ? std::string(q) : "(null)", c.expected ? c.expected : "(null)");
    // The returned string belongs to the caller, which frees it here.
    mem_free(q);
  }
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(serverGetColumnsThatUseRule(c, "r", nullptr), nullptr);
  EXPECT_EQ(serverCanAlterDatabase(c), 1);
}

}  // namespace
}  // namespace kvo_test
