// The text preview as a host runs it for message 1040: what each source of the record
// shows, the controls it removes or changes, Save with its defaults, Generate over the
// edited or selected text on a real SQLite database, the editor out of room, and the
// callers that show their texts through it (the options dialog's generation, an outside
// caller's script, the repository exceptions, a report table).
#include "kelvo/text_preview.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "companions/editor/editor_library.h"
#include "exchange/reports/report_record.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/render.h"
#include "kelvo/script.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_print.h"
#include "kelvo/win_msgbox.h"
#include "schema_run_fixture.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "schemagen/preview_text.h"
#include "targets/case_exceptions.h"

namespace schemagen_test {
namespace {

// What the user saw in the preview when it opened.
struct Seen {
  // A snapshot taken while the dialog is open, since its controls are gone once the preview
  // returns. Assigning Seen{} before a preview makes opened == false mean that no dialog came up.
  bool opened = false;
  std::string caption, label, text, count, save;
  bool label_visible = false, has_count = false, has_generate = false, fixed_font = false,
       read_only = false;
};

// Runs the modal preview without a user. The host procedure opens the dialog on KVO_MSG_PREVIEW,
// and the hook for that dialog records what it shows, lets act_ work in it and presses OK, so
// PreviewReportFunction returns and the test can compare seen_ and the record.
class TextPreviewTest : public SchemaRunTest {
 protected:
  void SetUp() override {
    SchemaRunTest::SetUp();
    SchemaGenOptionsSetDefaults();
    // The current procedure is saved before it is replaced, because preview_host passes it the
    // messages it does not handle itself. Reading it after the swap would make preview_host call
    // itself without end.
    previous() = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&preview_host));
    // The snapshot comes before act_, so seen_ holds the text as opened even when act_ edits it.
    // OK comes last; without it the modal loop would go on waiting.
    ui::on_dialog(KVO_PREVIEW_DIALOG, [this](HWND dialog) {
      seen_ = Look(dialog);
      if (act_) act_(dialog);
      ui::press(dialog, IDOK);
    });
  }
  void TearDown() override {
    // The window lets go of the connection and the hook, which captured this fixture, is removed
    // before the base class tears down what they rely on.
    KelvoSetSQLHandle(window, nullptr);
    ui::on_dialog(KVO_PREVIEW_DIALOG, nullptr);
    SchemaRunTest::TearDown();
  }

  // Controls are looked up by id, which tells a removed control (no handle) from a hidden one (a
  // handle, but not visible). That is why the label has a visibility flag while the count and
  // Generate have existence flags.
  static Seen Look(HWND dialog) {
    Seen s;
    s.opened = true;
    char caption[256] = "";
    GetWindowText(dialog, caption, sizeof caption);
    s.caption = caption;
    s.label = dialog_text(dialog, KVO_PREVIEW_LABEL);
    s.label_visible = IsWindowVisible(GetDlgItem(dialog, KVO_PREVIEW_LABEL));
    s.text = dialog_text(dialog, KVO_PREVIEW_EDITOR);
    s.has_count = GetDlgItem(dialog, KVO_PREVIEW_COUNT) != nullptr;
    s.count = dialog_text(dialog, KVO_PREVIEW_COUNT);
    s.has_generate = GetDlgItem(dialog, KVO_PREVIEW_GENERATE) != nullptr;
    s.save = dialog_text(dialog, KVO_PREVIEW_SAVE);
    // The editor control wraps an inner edit window. Font and read-only style are read from that
    // inner window, not from the wrapper.
    HWND edit = EditorLibInnerEdit(GetDlgItem(dialog, KVO_PREVIEW_EDITOR));
    s.fixed_font = reinterpret_cast<HGDIOBJ>(SendMessage(edit, WM_GETFONT, 0, 0)) ==
                   GetStockObject(SYSTEM_FIXED_FONT);
    s.read_only = (GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY) != 0;
    return s;
  }
  static HWND Editor(HWND dialog) { return GetDlgItem(dialog, KVO_PREVIEW_EDITOR); }

  // A list of two statements for the current target.
  void TwoTables(SchemaCommands* list, uint32_t second_type = SCT_CREATE_TABLE) {
    // The list is made for the DBMS the window has now, so a test that needs another target calls
    // Target before this. The duplicated strings are handed over to the list, and the caller
    // releases the list with SchemaCommandsDelete.
    SchemaCommandsInit(list, KelvoGetDBMS(window));
    SchemaCommandsAdd(list, SCT_CREATE_TABLE, kvostr_dup("CREATE TABLE T1 (A INTEGER)\r\n"));
    SchemaCommandsAdd(list, second_type, kvostr_dup("CREATE TABLE T2 (B INTEGER)\r\n"));
  }

  // A table of one column "Name" holding the row ORDERS.
  static UdsTable* OneRowTable() {
    // The caller owns the table and ends it with uds_delete, also after a preview has shown it.
    UdsTable* table = uds_create();
    uds_add_col(table, UDS_STRING, kvostr_dup("Name"), 12, nullptr, ' ');
    uds_set_col_to_string(table, 0, uds_tostring_string);
    udsrow_set_string_col(uds_append_new_row(table), 0, kvostr_dup("ORDERS"));
    return table;
  }

  Seen seen_;
  // Optional work inside the open dialog, such as typing or pressing a button. It runs between the
  // snapshot and OK, and stays empty in tests that only look.
  std::function<void(HWND)> act_;

 private:
  // The window procedure the preview's host sits in front of.
  static WNDPROC& previous() {
    // Held in a function static because preview_host is a plain window callback that gets no
    // fixture pointer.
    static WNDPROC proc = nullptr;
    return proc;
  }
  // Stands in for the host application: the record travels in lparam to the dialog procedure, and
  // the dialog's result becomes the result of the message. A record without an owner gets this
  // window as the dialog's parent.
  static LRESULT preview_host(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == KVO_MSG_PREVIEW) {
      auto* record = reinterpret_cast<PreviewRecord*>(lparam);
      return DialogBoxParam(nullptr, MAKEINTRESOURCE(KVO_PREVIEW_DIALOG),
                            record->owner ? record->owner : w, &PreviewDlgWndProc, lparam);
    }
    return CallWindowProc(previous(), w, message, wparam, lparam);
  }
};

// Each case fills a fresh record, runs the preview and checks the snapshot. The answer is 1 when
// the dialog opened and was closed with OK, and 0 when there was nothing to show.
TEST_F(TextPreviewTest, EachSourceShowsItsTextAndTheRecordShapesTheDialog) {
  SchemaCommands list{};
  TwoTables(&list);
  UdsTable* table = OneRowTable();
  struct Case {
    const char* label;
    std::function<void(PreviewRecord&)> fill;
    intptr_t answer;
    std::function<void(const Seen&)> check;
  } cases[] = {
      {"a text, titled and labelled, keeps its buttons",
       [](PreviewRecord& r) {
         r.title = "My Title";
         r.label = "My Label";
         r.text = kvostr_dup("SELECT 1\r\n");
         r.generate = 1;
       },
       1,
       [](const Seen& s) {
         EXPECT_EQ(s.caption, "My Title");
         EXPECT_TRUE(s.label_visible);
         EXPECT_EQ(s.label, "My Label");
         EXPECT_EQ(s.text, "SELECT 1\r\n");
         EXPECT_TRUE(s.has_generate);
         EXPECT_TRUE(s.has_count);
         EXPECT_TRUE(s.fixed_font);
         EXPECT_EQ(s.save, "&Save");
       }},
      {"no label hides the label; Generate not allowed removes it; the count can go",
       [](PreviewRecord& r) {
         r.text = kvostr_dup("x");
         r.hide_count = 1;
         r.save_dots = 1;
       },
       1,
       [](const Seen& s) {
         EXPECT_FALSE(s.label_visible);
         EXPECT_FALSE(s.has_generate);
         EXPECT_FALSE(s.has_count);
         EXPECT_EQ(s.save, "Save...");
       }},
      {"a command list shows its statements", [&](PreviewRecord& r) { r.commands = &list; }, 1,
       [](const Seen& s) {
         EXPECT_EQ(s.text, "CREATE TABLE T1 (A INTEGER)\r\nCREATE TABLE T2 (B INTEGER)\r\n");
         EXPECT_FALSE(s.read_only);
       }},
      {"a table shows its rows under its column names", [&](PreviewRecord& r) { r.table = table; },
       1,
       [](const Seen& s) {
         EXPECT_NE(s.text.find("Name"), std::string::npos) << s.text;
         EXPECT_NE(s.text.find("ORDERS"), std::string::npos) << s.text;
       }},
      {"nothing to show opens nothing", [](PreviewRecord&) {}, 0,
       [](const Seen& s) { EXPECT_FALSE(s.opened); }},
      {"nothing to show with the editor's own font still opens",
       [](PreviewRecord& r) { r.keep_font = 1; }, 1,
       [](const Seen& s) {
         EXPECT_TRUE(s.opened);
         EXPECT_EQ(s.text, "");
         EXPECT_FALSE(s.fixed_font);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case, or the one that opens nothing would still see the snapshot of the
    // case before it.
    seen_ = Seen{};
    PreviewRecord record;
    PreviewInit(&record);
    c.fill(record);
    EXPECT_EQ(PreviewReportFunction(window, &record), c.answer);
    EXPECT_EQ(record.owner, window);
    // The preview takes over the text and nulls the field, so the duplicated strings given in the
    // cases must not be freed here.
    EXPECT_EQ(record.text, nullptr) << "the text is the preview's";
    c.check(seen_);
  }
  // Unlike the text, the table and the command list stay with the caller, who deletes them after
  // the last preview.
  uds_delete(table);
  SchemaCommandsDelete(&list);
}

// Read-only needs both conditions: a Teradata target and a procedure in the list. The second case
// drops the procedure, the third changes the DBMS, and either change alone leaves the editor
// writable.
TEST_F(TextPreviewTest, ATeradataListWithAProcedureIsReadOnly) {
  struct Case {
    DbmsId dbms;
    uint32_t second;
    bool read_only;
  } cases[] = {{DBMS_TERADATA, SCT_CREATE_PROCEDURE, true},
               {DBMS_TERADATA, SCT_CREATE_TABLE, false},
               {DBMS_ORACLE, SCT_CREATE_PROCEDURE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    // Must come before TwoTables, which reads the DBMS from the window when it sets up the list.
    Target(c.dbms, 0);
    SchemaCommands list{};
    TwoTables(&list, c.second);
    PreviewRecord record;
    PreviewInit(&record);
    record.label = "whole statements only";
    record.commands = &list;
    PreviewReportFunction(window, &record);
    EXPECT_EQ(seen_.read_only, c.read_only);
    SchemaCommandsDelete(&list);
  }
}

TEST_F(TextPreviewTest, SaveWithoutAFilterUsesTheTextFilterAndWritesTheEditorText) {
  std::string path = odbc_.dir().file("preview.txt");
  // A file left by an earlier run could satisfy the check at the end, so it is removed first.
  std::remove(path.c_str());
  std::string filter, def_ext, title;
  // Plays the user in the file dialog: notes what the dialog was given, fills in the path and
  // answers OK. Null strings are turned into empty ones, as std::string cannot be built from a
  // null pointer.
  ui::on_file_dialog([&](KvoFileDialogView& view) {
    filter = view.filter ? view.filter : "";
    def_ext = view.def_ext ? view.def_ext : "";
    title = view.title ? view.title : "";
    std::snprintf(view.file, sizeof view.file, "%s", path.c_str());
    return IDOK;
  });
  // The editor is changed after the preview opened, so finding "edited line" in the file shows
  // that Save reads the editor and not the text of the record.
  act_ = [](HWND dialog) {
    SetWindowText(Editor(dialog), "edited line\r\n");
    ui::press(dialog, KVO_PREVIEW_SAVE);
  };
  PreviewRecord record;
  PreviewInit(&record);
  record.title = "Exceptions";
  record.text = kvostr_dup("shown line\r\n");
  // A pattern given without a filter id does not survive: the record comes back with filter 189
  // and ".txt", and the dialog's default extension is that pattern without its dot.
  record.file_pattern = ".sql";
  PreviewReportFunction(window, &record);
  ui::on_file_dialog(nullptr);
  EXPECT_EQ(record.filter_id, 189);
  EXPECT_STREQ(record.file_pattern, ".txt");
  EXPECT_EQ(filter, "Text Files (*.txt)");
  EXPECT_EQ(def_ext, "txt");
  EXPECT_EQ(title, "Exceptions") << "the title by default";
  std::ifstream in(path, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  // Only the presence of the line is checked, so whatever else Save writes around it does not
  // matter here.
  EXPECT_NE(written.str().find("edited line"), std::string::npos) << written.str();
}

TEST_F(TextPreviewTest, PrintWritesThePagesAndPutsTheFontSettingBack) {
  UdsTable* table = OneRowTable();
  struct Case {
    const char* label;
    bool with_table;
  } cases[] = {{"the editor's text", false}, {"the table measured on the printer", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    std::string folder = odbc_.dir().file(k.with_table ? "print_table" : "print_text");
    // The folder starts empty for each case, so the count below covers only the pages this case
    // printed.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    kvoSetPrintFolder(folder.c_str());
    // Set to 0 beforehand so that the check after the preview can tell whether printing left the
    // setting changed.
    kvoSetUseFixedDefaultFont(0);
    act_ = [](HWND dialog) { ui::press(dialog, KVO_PREVIEW_PRINT); };
    PreviewRecord record;
    PreviewInit(&record);
    // Exactly one source is set: the record's table in one case, a text for the editor in the
    // other.
    if (k.with_table)
      record.table = table;
    else
      record.text = kvostr_dup("printed line\r\n");
    PreviewReportFunction(window, &record);
    EXPECT_EQ(kvoGetUseFixedDefaultFont(), 0);
    // The print folder is a setting outside the fixture, so it is reset before later tests run.
    kvoSetPrintFolder(nullptr);
    int pages_files = 0;
    // Empty files are left out, so a document that was created but never written does not count as
    // printed.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".pdf" && entry.file_size() > 0) ++pages_files;
    EXPECT_EQ(pages_files, 1) << "one document printed";
  }
  uds_delete(table);
}

// The tables found in the database afterwards tell which text ran. The list holds T1 and T2 and
// the editor also T3, so T3 appears only if the editor's text was executed.
TEST_F(TextPreviewTest, GenerateRunsTheEditedOrSelectedTextOrTheCommands) {
  ServerRecord* c = Connect();
  ASSERT_TRUE(c);
  KelvoSetSQLHandle(window, c);
  struct Case {
    const char* label;
    DbmsId dbms;
    // The range 0 to 28 covers "CREATE TABLE T1 (A INTEGER);" exactly: 27 characters and the
    // semicolon, as the end position of EM_SETSEL is not included.
    int select_from, select_to;  // -1: no selection
    int answer;                  // to the warning, when one is asked
    bool warned, t1, t2, t3;
  } cases[] = {
      // The editor holds the two statements of the list and a third one typed in.
      {"SQL text runs as edited", DBMS_SMARTSTAR, -1, -1, 0, false, true, true, true},
      {"a selection of the first line runs only that", DBMS_SMARTSTAR, 0, 28, 0, false, true, false,
       false},
      {"Access runs its commands: No runs nothing", DBMS_ACCESS, 0, 28, IDNO, true, false, false,
       false},
      {"Access runs its commands: Yes runs them unchanged", DBMS_ACCESS, 0, 28, IDYES, true, true,
       true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The cases share one connection, so tables made by the case before are dropped first. They
    // would otherwise pass for the result of this one.
    for (const char* t : {"T1", "T2", "T3"})
      Exec(c, (std::string("DROP TABLE IF EXISTS ") + t).c_str());
    Target(k.dbms, 3);
    SchemaGenSetOption(SGO_SQL_MODE, 0);
    SchemaCommands list{};
    TwoTables(&list);
    std::vector<std::string> warnings;
    // Records each message box and gives the case's answer. The SmartStar cases expect no box, so
    // their 0 is never meant to be used.
    ui::on_message_box([&](const ui::ShownMessage& m) {
      warnings.push_back(m.text);
      return k.answer;
    });
    act_ = [&](HWND dialog) {
      // Replaces the text shown from the list and adds T3. In the Access case answered Yes, T1 and
      // T2 are created but not T3, although only the first line is selected: the commands ran, and
      // both the edit and the selection were ignored.
      SetWindowText(Editor(dialog),
                    "CREATE TABLE T1 (A INTEGER);\r\nCREATE TABLE T2 (B INTEGER);\r\n"
                    "CREATE TABLE T3 (C INTEGER);\r\n");
      if (k.select_from >= 0) SendMessage(Editor(dialog), EM_SETSEL, k.select_from, k.select_to);
      ui::press(dialog, KVO_PREVIEW_GENERATE);
    };
    PreviewRecord record;
    PreviewInit(&record);
    record.commands = &list;
    record.generate = 1;
    PreviewReportFunction(window, &record);
    ui::on_message_box(nullptr);
    // The box has to appear exactly when the case says so, which also catches a warning shown for
    // SQL text.
    EXPECT_EQ(!warnings.empty(), k.warned);
    if (k.warned && !warnings.empty()) {
      EXPECT_NE(warnings[0].find("Access"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(Exists(c, "T1"), k.t1) << log_;
    EXPECT_EQ(Exists(c, "T2"), k.t2);
    EXPECT_EQ(Exists(c, "T3"), k.t3);
    SchemaCommandsDelete(&list);
  }
}

// The message is made of two resource strings: 56 comes first in each case, and the advice after
// it depends on the filter id of the record. Filters 118 and 125 get string 99, while 189 and a
// record without a filter get string 131.
TEST_F(TextPreviewTest, AnEditorOutOfRoomSaysSoAndCloses) {
  struct Case {
    int32_t filter;
    int advice;
  } cases[] = {{118, 99}, {125, 99}, {189, 131}, {0, 131}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filter);
    // Forgets the boxes recorded by earlier cases, since each case expects exactly one.
    kvoAutoClearRecord();
    // Sends the notification an edit control gives its parent when it cannot get memory: control
    // id in the low word, code in the high word, the control's handle in lparam. The dialog can
    // react without memory really running out.
    act_ = [](HWND dialog) {
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(KVO_PREVIEW_EDITOR, EN_ERRSPACE),
                  reinterpret_cast<LPARAM>(Editor(dialog)));
    };
    PreviewRecord record;
    PreviewInit(&record);
    record.text = kvostr_dup("long");
    record.filter_id = k.filter;
    PreviewReportFunction(window, &record);
    std::vector<ui::ShownMessage> shown = ui::shown_messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, std::string(res_string(56)) + res_string(k.advice));
  }
}

// The status window is built by hand from plain controls, to show that a run can report into a
// window of the caller and needs no status dialog of its own.
TEST_F(TextPreviewTest, AScriptExecutesInsideTheWindowOnTheModelsConnection) {
  ServerRecord* c = Connect();
  ASSERT_TRUE(c);
  KelvoSetSQLHandle(window, c);
  // The children carry the ids of the status dialog's controls, because controls are found by id
  // under whatever window is passed as the status. The log has to be an EDIT to take the appended
  // text.
  HWND status =
      CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 300, 200, window, nullptr, nullptr, nullptr);
  CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 150, status,
                 reinterpret_cast<HMENU>(KVO_STATUS_LOG), nullptr, nullptr);
  for (int id : {KVO_STATUS_ICON, KVO_STATUS_STOP_ON_ERROR, KVO_STATUS_PAUSE})
    CreateWindowEx(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, status,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  jx_script* script = kvoScriptNew(DBMS_SMARTSTAR);
  // Added in the reverse of the expected order. The fourth argument decides: 0 runs before 4, so
  // FIRST is created before LATER although it was added second.
  kvoScriptAdd(script, "CREATE TABLE LATER (A INTEGER)", 3, 4, 0);
  kvoScriptAdd(script, "CREATE TABLE FIRST (A INTEGER)", 3, 0, 0);
  EXPECT_EQ(kvoScriptExecute(script, status, 0), 1);
  EXPECT_TRUE(Exists(c, "FIRST"));
  EXPECT_TRUE(Exists(c, "LATER"));
  std::string shown = dialog_text(status, KVO_STATUS_LOG);
  // The log shows the order of execution, which the two tables existing in the database cannot
  // prove.
  EXPECT_LT(shown.find("FIRST"), shown.find("LATER")) << shown;
  // Setting a callback returns the one set before, so null here means the run took its own off
  // again. The connection outlives the run and could otherwise call into a run that has ended.
  EXPECT_EQ(serverSetMsgCallback(c, nullptr), nullptr) << "the run left no callback behind";
  EXPECT_EQ(ui::shown_dialogs().size(), 0u) << "no status dialog: the window is the status";
  kvoScriptDelete(script);
  DestroyWindow(status);
}

// Each part resets seen_ before its call where an earlier preview has filled it, then recognises
// the caller by its caption and by a piece of its text.
TEST_F(TextPreviewTest, CallersShowTheirTextsThroughThePreview) {
  // The options dialog's generation.
  Table("ORDERS");
  PreviewRecord record;
  PreviewInit(&record);
  record.title = "Generated";
  EXPECT_EQ(SchemaGenPreviewText(window, kSchemaModeGenerate, &record, nullptr), 1);
  EXPECT_NE(seen_.text.find("CREATE TABLE ORDERS"), std::string::npos) << seen_.text;
  // The list was made for this run and deleted with it, so the field has to be null or the caller
  // would be left with a dangling pointer.
  EXPECT_EQ(record.commands, nullptr) << "the list is gone with the run";

  // An outside caller's script: the default title, the prefix before the statements.
  jx_script* script = kvoScriptNew(DBMS_SMARTSTAR);
  kvoScriptAdd(script, "DROP TABLE T", 3, 2, 0);
  seen_ = Seen{};
  EXPECT_EQ(kvoScriptPreview(script, window, 0, nullptr, "-- before\r\n"), 1);
  EXPECT_EQ(seen_.caption, res_string(8491));
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this string.
  EXPECT_EQ(seen_.text.rfind("-- before\r\nDROP TABLE T", 0), 0u) << seen_.text;
  EXPECT_FALSE(seen_.has_generate);
  seen_ = Seen{};
  // The same script is previewed a second time with no prefix. Its text has to start with the
  // statement itself, so nothing of the first call's prefix may have stayed in the script.
  EXPECT_EQ(kvoScriptPreview(script, window, 1, "Mine", nullptr), 1);
  EXPECT_EQ(seen_.caption, "Mine");
  EXPECT_TRUE(seen_.has_generate);
  EXPECT_EQ(seen_.text.rfind("DROP TABLE T", 0), 0u) << "merged once: " << seen_.text;
  kvoScriptDelete(script);

  // The repository exceptions, after the user asked to see them.
  OraCaseAddException(0, "EMP", nullptr, nullptr, nullptr);
  std::string line = OraCaseExceptionLine(0);
  // The exceptions are shown only after a question, so the answer Yes is queued before the call.
  ui::answer_message_boxes({IDYES});
  seen_ = Seen{};
  EXPECT_EQ(OraCaseShowExceptions(window, 0), 1);
  EXPECT_EQ(seen_.caption, res_string(1683));
  EXPECT_EQ(seen_.text, line + "\r\n");

  // The columns a target change left unconverted, as a report table.
  AttributeRecord* odd = Att(Table("ITEMS"), "odd", KEY_NON_KEY);
  odd->flags |= 0x1;  // left unconverted
  seen_ = Seen{};
  DTMap_ShowUnmappedReport(window);
  EXPECT_EQ(seen_.caption, res_string(57));
  EXPECT_NE(seen_.text.find("ITEMS"), std::string::npos) << seen_.text;
  EXPECT_NE(seen_.text.find("odd"), std::string::npos) << seen_.text;

  // The compare report: its table under its heading, the caller's report beside it.
  ReportRecord* report = ReportNew(nullptr);
  UdsTable* compared = comprep_uds_create(report, "Model", "Database");
  ASSERT_TRUE(compared);
  comprep_uds_add_row(compared, "INTEGER", "Datatype", "BIGINT");
  seen_ = Seen{};
  // The report handle goes in as a plain integer beside the table. Both stay with the caller, who
  // deletes them once the preview has returned.
  EXPECT_EQ(comprep_preview(window, reinterpret_cast<intptr_t>(report), compared), 1);
  EXPECT_EQ(seen_.caption, res_string(8489));
  EXPECT_EQ(seen_.label, res_string(8515));
  EXPECT_NE(seen_.text.find("BIGINT"), std::string::npos) << seen_.text;
  uds_delete(compared);
  ReportDelete(report);
}

}  // namespace
}  // namespace schemagen_test
