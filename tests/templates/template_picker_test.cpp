// The macro picker's list operations: lists by scope bit, help text, paste into the editor
// the editor library reports.
#include "templates/template_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "companions/editor/editor_library.h"
#include "foundation/hstring.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

std::string text_of(HWND control) {
  char buffer[256] = "";
  GetWindowText(control, buffer, sizeof buffer);
  return buffer;
}

TEST(TemplatePicker, ListsFollowTheScopeBitsAndPasteIntoTheReportedEditor) {
  HWND dialog =
      CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  for (int id : {16047, 16045, 16046, 16048, 16049})
    CreateWindowEx(0, "LISTBOX", "", WS_CHILD, 0, 0, 50, 50, dialog,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  for (int id : {16044, 15183})
    CreateWindowEx(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 50, 50, dialog,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  static const UdsColumnSpec kColumns[] = {
      {UDS_STRING, "Lbx", 0, nullptr, 0},
      {UDS_STRING, "Edt", 0, nullptr, 0},
      {UDS_STRING, "Paste", 0, nullptr, 0},
      {UDS_INT, "Scope", 0, nullptr, 0},
  };
  UdsTable* picker = uds_create();
  uds_define_cols(picker, 4, kColumns, nullptr, nullptr, nullptr);
  struct Macro {
    const char *lbx, *edt, *paste;
    int scope;
  } macros[] = {{"A", "help A", "%A", 1}, {"B", "help B", "%B", 3}, {"C", "help C", "%C", 32}};
  for (const Macro& m : macros) {
    UdsRow row = uds_add_new_row(picker);
    udsrow_set_string_col(row, 0, kvostr_dup(m.lbx));
    udsrow_set_string_col(row, 1, kvostr_dup(m.edt));
    udsrow_set_string_col(row, 2, kvostr_dup(m.paste));
    udsrow_set_int_col(row, 3, m.scope);
  }
  TUPickerFillLists(picker, dialog);
  struct Count {
    int list;
    LRESULT items;
  } counts[] = {{16047, 2}, {16045, 1}, {16046, 0}, {16048, 0}, {16049, 1}};
  for (const Count& c : counts)
    EXPECT_EQ(SendDlgItemMessage(dialog, c.list, LB_GETCOUNT, 0, 0), c.items) << c.list;
  // The first item of list 16045 is B, the second row of the table.
  SendDlgItemMessage(dialog, 16045, LB_SETCURSEL, 0, 0);
  TUPickerShowHelp(picker, dialog, 16045);
  EXPECT_EQ(text_of(GetDlgItem(dialog, 16044)), "help B");
  HWND editor = TUEditorWindow(dialog, 15183);
  EXPECT_EQ(editor, GetDlgItem(dialog, 15183));
  EXPECT_EQ(EditorLibEditorOf(dialog), editor);
  TUPickerPaste(picker, dialog, 16045, EditorLibEditorOf(dialog));
  EXPECT_EQ(text_of(editor), "%B");
  EXPECT_EQ(TUPickerScopeBit(16047), 1);
  EXPECT_EQ(TUPickerScopeBit(12345), 1);
  uds_delete(picker);
  DestroyWindow(dialog);
  EXPECT_EQ(EditorLibEditorOf(dialog), nullptr);
}

}  // namespace
