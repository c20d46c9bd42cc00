// The notes dialog played by automation: notes written, linked and deleted through its
// buttons stay when it is cancelled; a deleted number is taken again by the next note;
// nothing to show gives its message.
#include <gtest/gtest.h>

#include <string>

#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/notes.h"
#include "model_fixture.h"

namespace model_test {
namespace {

// Each test hands ui::on_dialog a script for dialog 9000 and then calls NotesDialogRun, so the
// script has to be registered before the run. The script drives the controls by id through Write,
// Choose and ui::press, and its last press closes the dialog. The notes and links are then read
// back from the model through AllNotes and Numbers, not from the controls.
class NotesDialog : public ModelTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    ModelTest::SetUp();
    NotesListCreate(window);
    NoteLinksCreate(window);
  }
  static std::string Text(HWND dlg, int id) {
    char text[300] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  // SetDlgItemText does not move the focus, so EN_KILLFOCUS is sent by hand to tell the dialog
  // that the edit has ended.
  static void Write(HWND dlg, const char* text) {
    SetDlgItemText(dlg, 399, text);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(399, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, 399)));
  }
  // LB_SETCURSEL sends the parent no LBN_SELCHANGE, so it is sent here. The index counts from 0.
  static void Choose(HWND dlg, int id, int index) {
    SendDlgItemMessage(dlg, id, LB_SETCURSEL, index, 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  static std::string AllNotes() {
    hstring text = NotesToText();
    std::string out = text ? text : "";
    mem_free(text);
    return out;
  }
  // A null result becomes "-", which keeps an object without links apart from one with an empty
  // text.
  static std::string Numbers(const void* object) {
    hstring text = NoteNumbersForObject(object);
    std::string out = text ? text : "-";
    mem_free(text);
    return out;
  }
};

TEST_F(NotesDialog, NotesWrittenAndLinkedStayWhenCancelled) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  // Filled inside the script and compared after the run; if the script never ran they stay empty
  // and the comparisons fail.
  std::string caption, first_object;
  ui::on_dialog(9000, [&](HWND dlg) {
    char text[64] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    first_object = Text(dlg, 380);
    ui::press(dlg, 1403);
    // The two trailing blanks are expected to be gone from the stored note.
    Write(dlg, "first  ");
    ui::press(dlg, 1405);  // linked to the first entity of the list
    ui::press(dlg, 1403);
    Write(dlg, "second");
    // Row 0 is B and row 1 is A, so note 2 goes to A.
    Choose(dlg, 601, 1);
    ui::press(dlg, 1405);
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(NotesDialogRun(window, 0), IDCANCEL);
  EXPECT_EQ(caption, "Entity Notes");
  EXPECT_EQ(AllNotes(), "1. first\r\n2. second\r\n");
  // The list shows the newest entity first.
  EXPECT_EQ(first_object, EntGetName(b));
  EXPECT_EQ(Numbers(b), "1");
  EXPECT_EQ(Numbers(a), "2");
}

TEST_F(NotesDialog, ADeletedNumberIsTakenByTheNextNoteAndItsLinksGo) {
  EntityRecord* a = Entity("A");
  ui::on_dialog(9000, [&](HWND dlg) {
    for (const char* text : {"one", "two", "three"}) {
      ui::press(dlg, 1403);
      Write(dlg, text);
    }
    Choose(dlg, 1401, 1);
    // Links note 2 to A, so that the deletion below has a link to take away.
    ui::press(dlg, 1405);
    EXPECT_EQ(Text(dlg, 1407), "2");
    ui::press(dlg, 1404);
    ui::press(dlg, 1403);
    Write(dlg, "again");
    ui::press(dlg, 412);
  });
  EXPECT_EQ(NotesDialogRun(window, 0), 412);
  EXPECT_EQ(AllNotes(), "1. one\r\n2. again\r\n3. three\r\n");
  EXPECT_EQ(Numbers(a), "-");
}

TEST_F(NotesDialog, NothingToShowGivesItsMessage) {
  struct Case {
    int mode;
    const char* message;
  } cases[] = {{0, "The model has no entities to write notes for."},
               {1, "Select an entity first to write notes for its attributes."},
               {2, "The model has no relationships to write notes for."}};
  for (const Case& c : cases) {
    // Drops the previous case's message, so the count is 1 and index 0 is this case's own.
    kvoAutoClearRecord();
    EXPECT_EQ(NotesDialogRun(window, c.mode), 0) << c.mode;
    ASSERT_EQ(kvoAutoMessageBoxCount(), 1) << c.mode;
    EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, c.message);
  }
}

}  // namespace
}  // namespace model_test
