// The product window shown by the about command (the splash screen once, then the modal
// about box), the choice of a relationship's end and the prompt for a name in use, each
// driven as a user would.
#include "diagram/product_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "diagram/file_commands.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_clock.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

class ProductWindow : public DiagramWindowFixture {
 protected:
  ProductWindow() : DiagramWindowFixture("product_window", "ProductWindowDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
  }
  void TearDown() override {
    ui::on_dialog(330, nullptr);
    ui::on_dialog(3000, nullptr);
    ui::on_dialog(3100, nullptr);
    HWND splash = ProductWindowSplash();
    if (splash) DestroyWindow(splash);
    DiagramWindowFixture::TearDown();
  }
  // A splash screen shown by the about command, still open.
  HWND ShowSplash() {
    EXPECT_EQ(ProductWindowMode(), 0);
    EXPECT_EQ(CmdAbout(), 1);
    HWND splash = ProductWindowSplash();
    EXPECT_NE(splash, nullptr);
    return splash;
  }
  static bool Visible(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && (GetWindowLongPtr(control, GWL_STYLE) & WS_VISIBLE);
  }
  EntityRecord* Named(const char* name) {
    EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
    EXPECT_NE(e, nullptr);
    if (e) EntSetName(e, kvostr_copy(name));
    return e;
  }

  HWND w_ = nullptr;
};

// Every way of closing the splash screen: the timer at five seconds, and each button
// press in the client area or on the frame. Afterwards the window is in about mode.
TEST_F(ProductWindow, SplashClosesOnItsTimerOrAnyClickAndShowsOnce) {
  struct Case {
    const char* what;
    UINT message;  // 0: the timer
  };
  const Case cases[] = {
      {"timer", 0},
      {"left click", WM_LBUTTONDOWN},
      {"right click", WM_RBUTTONDOWN},
      {"middle click", WM_MBUTTONDOWN},
      {"left click on the frame", WM_NCLBUTTONDOWN},
      {"right click on the frame", WM_NCRBUTTONDOWN},
      {"middle click on the frame", WM_NCMBUTTONDOWN},
      {"OK", WM_COMMAND},
  };
  for (const Case& c : cases) {
    kvoResetLibraryState();
    HWND splash = ShowSplash();
    ASSERT_NE(splash, nullptr) << c.what;
    // The splash screen shows the picture only: the about box's texts and OK are hidden.
    for (int id : {337, 104, 107, 163, 338, 341, IDOK}) EXPECT_FALSE(Visible(splash, id)) << id;
    if (c.message == 0) {
      kvoClockAdvance(4999);
      kvoPumpMessages();
      EXPECT_TRUE(IsWindow(splash)) << "before five seconds";
      kvoClockAdvance(1);
      kvoPumpMessages();
    } else {
      SendMessage(splash, c.message, c.message == WM_COMMAND ? IDOK : 0, 0);
    }
    EXPECT_FALSE(IsWindow(splash)) << c.what;
    EXPECT_EQ(ProductWindowSplash(), nullptr) << c.what;
    EXPECT_EQ(ProductWindowMode(), 1) << c.what;
  }
}

// After the splash screen the about command opens a modal box with its texts and OK and
// no timer; OK or a click ends it.
TEST_F(ProductWindow, AboutBoxIsModalWithoutTimerAndClosesWithOkOrClick) {
  kvoResetLibraryState();
  HWND splash = ShowSplash();
  SendMessage(splash, WM_LBUTTONDOWN, 0, 0);
  ASSERT_EQ(ProductWindowMode(), 1);
  for (UINT close : {UINT{WM_COMMAND}, UINT{WM_LBUTTONDOWN}}) {
    bool seen = false;
    ui::on_dialog(330, [&](HWND box) {
      seen = true;
      EXPECT_NE(box, nullptr);
      EXPECT_EQ(ProductWindowSplash(), nullptr);  // not the modeless window
      for (int id : {337, 104, 107, 163, IDOK}) EXPECT_TRUE(Visible(box, id)) << id;
      // Its frame window is disabled while it runs.
      EXPECT_FALSE(IsWindowEnabled(w_));
      // No timer: long after five seconds the box is still open.
      kvoClockAdvance(60000);
      kvoPumpMessages();
      EXPECT_TRUE(IsWindow(box));
      if (close == WM_COMMAND)
        ui::press(box, IDOK);
      else
        SendMessage(box, WM_LBUTTONDOWN, 0, 0);
    });
    EXPECT_EQ(CmdAbout(), 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ProductWindowMode(), 1);
  }
}

// The window's font is "Arial", which the drawing layer serves from DejaVu Sans, handed
// to its texts and to the resource library; a double-byte interface keeps the template
// font on the texts, while the resource library still gets the font.
TEST_F(ProductWindow, FontIsArialAsDejaVuSansUnlessTheInterfaceIsDoubleByte) {
  for (int codepage : {0, 932, 949}) {
    kvoResetLibraryState();
    res_set_ui_codepage(codepage);
    HWND splash = ShowSplash();
    ASSERT_NE(splash, nullptr);
    HFONT handed = nullptr;
    EXPECT_EQ(res_product_window_last(&handed), splash);
    ASSERT_NE(handed, nullptr);
    LOGFONT lf{};
    ASSERT_NE(GetObject(handed, sizeof lf, &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x1A);
    HDC dc = GetDC(splash);
    HGDIOBJ old = SelectObject(dc, handed);
    char face[64] = {};
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "DejaVu Sans");
    SelectObject(dc, old);
    ReleaseDC(splash, dc);
    HFONT on_text = reinterpret_cast<HFONT>(SendDlgItemMessage(splash, 104, WM_GETFONT, 0, 0));
    if (codepage == 0)
      EXPECT_EQ(on_text, handed);
    else
      EXPECT_NE(on_text, handed) << codepage;
    DestroyWindow(splash);
    res_set_ui_codepage(0);
  }
}

// The splash picture paints, so the fallback texts stay hidden; the pictures are
// served by name.
TEST_F(ProductWindow, PicturesAreServedByNameAndPaintedInsteadOfTheTexts) {
  for (const char* name : {"jxSplash", "jx4", "jxmono", "JXSPLASH"})
    EXPECT_NE(FindResource(res_module(), name, RT_BITMAP), nullptr) << name;
  EXPECT_EQ(FindResource(res_module(), "jxNone", RT_BITMAP), nullptr);
  kvoResetLibraryState();
  HWND splash = ShowSplash();
  ASSERT_NE(splash, nullptr);
  UpdateWindow(splash);
  RedrawWindow(splash, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  for (int id : {331, 332, 333}) EXPECT_FALSE(Visible(splash, id)) << id;
  RECT rc;
  GetWindowRect(splash, &rc);
  EXPECT_EQ(rc.right - rc.left, 320);
  EXPECT_EQ(rc.bottom - rc.top, 200);
  DestroyWindow(splash);
}

// Dialog 3000 with an entity (or nothing) selected ends at once with 1 and changes
// nothing; with a relationship selected the chosen end becomes the selection.
TEST_F(ProductWindow, RelationshipEndDialog) {
  g_kvo_current_window = w_;
  EntityRecord* parent = Named("PARENT");
  EntityRecord* child = Named("CHILD");
  ASSERT_TRUE(parent && child);
  RelationshipRecord* rel = RelCreate(w_, nullptr, REL_IDENTIFYING, parent, child, true, false);
  ASSERT_NE(rel, nullptr);

  DiagramSelectObject(w_, parent, parent->kind);
  int shown = 0;
  ui::on_dialog(3000, [&](HWND) { ++shown; });
  EXPECT_EQ(KelvoDialogBox(res_module(), 3000, w_, RelEndDlgProc, 3000), 1);
  EXPECT_EQ(GetWindowProp(w_, WP_SELECTED_OBJECT), reinterpret_cast<intptr_t>(parent));
  EXPECT_EQ(GetWindowProp(w_, WP_SELECTED_KIND), parent->kind);

  struct Case {
    int press;
    bool child_radio;
    INT_PTR result;
    void* selected;
  };
  const Case cases[] = {
      {2002, false, 1, parent},
      {2002, true, 1, child},
      {IDCANCEL, true, 0, rel},
  };
  for (const Case& c : cases) {
    DiagramSelectObject(w_, rel, rel->kind);
    ui::on_dialog(3000, [&](HWND dlg) {
      char text[64] = {};
      GetDlgItemText(dlg, 3003, text, sizeof text);
      EXPECT_STREQ(text, "PARENT");
      GetDlgItemText(dlg, 3004, text, sizeof text);
      EXPECT_STREQ(text, "CHILD");
      EXPECT_EQ(IsDlgButtonChecked(dlg, 3001), BST_CHECKED);
      EXPECT_EQ(IsDlgButtonChecked(dlg, 3002), BST_UNCHECKED);
      if (c.child_radio) ui::click(dlg, 3002);
      ui::press(dlg, c.press);
    });
    EXPECT_EQ(KelvoDialogBox(res_module(), 3000, w_, RelEndDlgProc, 3000), c.result);
    EXPECT_EQ(GetWindowProp(w_, WP_SELECTED_OBJECT), reinterpret_cast<intptr_t>(c.selected));
  }
}

// Dialog 3100: OK starts disabled and is enabled by typing; the same name in other letter
// case keeps the dialog open; another name replaces the record's; Cancel keeps the old.
TEST_F(ProductWindow, NameInUseDialogTakesOnlyANameThatDiffersOtherThanInCase) {
  struct Case {
    const char* typed;  // null: Cancel
    INT_PTR result;
    const char* name_after;
  };
  const Case cases[] = {
      {"customer", 1, "customer_2"},  // "customer" stays open, then the second name
      {"Orders", 1, "Orders"},
      {nullptr, 0, "CUSTOMER"},
  };
  for (const Case& c : cases) {
    char* name = static_cast<char*>(kvoAllocMem(9));
    std::memcpy(name, "CUSTOMER", 9);
    NameConflictRecord record{"The name CUSTOMER is in use.", "New name:", name};
    ui::on_dialog(3100, [&](HWND dlg) {
      char text[100] = {};
      GetWindowText(dlg, text, sizeof text);
      EXPECT_STREQ(text, "Torvane Kelvo/KVX");
      GetDlgItemText(dlg, 3105, text, sizeof text);
      EXPECT_STREQ(text, "The name CUSTOMER is in use.");
      GetDlgItemText(dlg, 3110, text, sizeof text);
      EXPECT_STREQ(text, "New name:");
      GetDlgItemText(dlg, 3101, text, sizeof text);
      EXPECT_STREQ(text, "CUSTOMER");
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 3102)));
      if (!c.typed) {
        ui::press(dlg, 3103);
        return;
      }
      ui::type_text(dlg, 3101, c.typed);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 3102)));
      ui::press(dlg, 3102);
      if (strcasecmp(c.typed, "CUSTOMER") == 0) {
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ(ui::find_dialog(3100), dlg);
        EXPECT_STREQ(record.name, "CUSTOMER");
        ui::type_text(dlg, 3101, c.name_after);
        ui::press(dlg, 3102);
      }
    });
    EXPECT_EQ(KelvoDialogBoxParam(res_module(), 3100, w_, NameInUseDlgProc,
                                  reinterpret_cast<LPARAM>(&record), 3100),
              c.result);
    EXPECT_STREQ(record.name, c.name_after);
    kvoFreeMem(record.name);
  }
}

}  // namespace
