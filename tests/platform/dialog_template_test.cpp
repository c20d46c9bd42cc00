// Dialog templates: the exact bytes of the Windows layout the builder writes, the round
// trip of a table through the layout, malformed templates, texts in code page 1252, the
// resource calls, and a dialog made from a template (units, controls, creation data).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "companions/resources/menus.h"
#include "controls_test_support.h"

namespace {

using namespace ctl_test;
using Bytes = std::vector<BYTE>;

// Shared by the byte comparison and the font test; a changed text, id or position here alters the
// expected bytes below.
const ResDlgItem kOneButton[] = {{"BUTTON", "OK", IDOK, BS_PUSHBUTTON, 5, 6, 20, 10}};

TEST(DialogTemplate, BuilderWritesTheWindowsLayout) {
  ResDialog d{700, WS_POPUP | DS_MODALFRAME, 1, 2, 30, 20, "Hi", kOneButton, 1};
  // Takes the font out, so the first comparison covers the layout without the optional font
  // fields.
  d.font = nullptr;
  // Numbers are stored low byte first, so a width of 30 reads 0x1E, 0x00. Styles take 8 bytes,
  // count and position 10, menu and class 4 and the caption 6, which puts the item at offset 28.
  EXPECT_EQ(res_build_dialog(d),
            (Bytes{0x80, 0x00, 0x00, 0x80, 0, 0, 0, 0,  // style, extended style
                   0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x1E, 0x00, 0x14, 0x00,  // count, x y cx cy
                   0x00, 0x00, 0x00, 0x00,  // no menu, standard class
                   'H', 0, 'i', 0, 0, 0,    // caption
                   // the item, aligned to 4 bytes (28 already is)
                   0x00, 0x00, 0x00, 0x50, 0, 0, 0, 0,  // BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE
                   0x05, 0x00, 0x06, 0x00, 0x14, 0x00, 0x0A, 0x00, 0x01, 0x00,  // x y cx cy id
                   0xFF, 0xFF, 0x80, 0x00,                                      // class atom Button
                   'O', 0, 'K', 0, 0, 0,                                        // text
                   0x00, 0x00}));                                               // no creation data
  // A font adds DS_SETFONT, the point size and the face after the caption.
  d.font = "MS Sans Serif";
  Bytes with_font = res_build_dialog(d);
  // The two offsets below follow from the 28-byte header: the point size is a 2-byte word at 28,
  // so the face name starts at 30.
  EXPECT_EQ(with_font[0], 0xC0);  // 0x80 | DS_SETFONT
  EXPECT_EQ(with_font[28], 8);    // point size after "Hi\0"
  EXPECT_EQ(with_font[30], 'M');
}

TEST(DialogTemplate, TableRoundTripsThroughTheLayout) {
  const BYTE data[] = {1, 2, 3};
  // Each row tests a conversion. The lower-case "edit" becomes a class atom, "#5" a number instead
  // of a text, and -1 a 16-bit id. The true in the second row hides the control, and the third has
  // a class of its own, a negative x and creation data.
  const ResDlgItem items[] = {
      {"edit", "start", 101, ES_AUTOHSCROLL | WS_TABSTOP, 1, 2, 3, 4, WS_EX_CLIENTEDGE},
      {"STATIC", "#5", -1, SS_ICON, 5, 6, 7, 8, 0, true},
      {"KvoCustom", "\xc4nderung \x80", 103, 0, -9, 10, 11, 12, 0, false, data, 3},
  };
  // The caption is split into two literals because a hex escape takes every hex digit that
  // follows, and the final "e" would be read as part of \xdf.
  ResDialog d{701,
              WS_POPUP | WS_CAPTION,
              10,
              20,
              200,
              100,
              "Gr\xf6\xdf"
              "e",
              items,
              3,
              "KelvoDialog",
              "Arial",
              10,
              "#123",
              WS_EX_TOPMOST};
  Bytes bytes = res_build_dialog(d);
  ResDialogView v;
  ASSERT_TRUE(res_parse_dialog(bytes.data(), bytes.size(), &v));
  // DS_SETFONT is not in the table; the builder adds it because a font is given.
  EXPECT_EQ(v.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(v.ex_style, static_cast<DWORD>(WS_EX_TOPMOST));
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.cy, 100);
  EXPECT_EQ(v.menu_ordinal, 123);
  EXPECT_EQ(v.menu, "#123");
  EXPECT_EQ(v.cls, "KelvoDialog");
  EXPECT_EQ(v.caption,
            "Gr\xf6\xdf"
            "e");
  EXPECT_TRUE(v.has_font);
  EXPECT_EQ(v.point_size, 10);
  EXPECT_EQ(v.font, "Arial");
  ASSERT_EQ(v.items.size(), 3u);
  // 0x81 is the predefined atom for Edit. The name comes back in its standard spelling, not as the
  // table wrote it.
  EXPECT_EQ(v.items[0].cls_atom, 0x81);
  EXPECT_EQ(v.items[0].cls, "Edit");
  EXPECT_EQ(v.items[0].style,
            static_cast<DWORD>(ES_AUTOHSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(v.items[0].ex_style, static_cast<DWORD>(WS_EX_CLIENTEDGE));
  EXPECT_EQ(v.items[0].text, "start");
  // The id field is 16 bits wide and unsigned, so -1 reads back as 0xFFFF.
  EXPECT_EQ(v.items[1].id, 0xFFFF);
  EXPECT_EQ(v.items[1].text_ordinal, 5);
  EXPECT_EQ(v.items[1].style & WS_VISIBLE, 0u);  // hidden
  EXPECT_EQ(v.items[2].cls, "KvoCustom");
  EXPECT_EQ(v.items[2].cls_atom, 0);
  // Positions are signed words; read as unsigned, -9 would come back as 65527.
  EXPECT_EQ(v.items[2].x, -9);
  EXPECT_EQ(v.items[2].text, "\xc4nderung \x80");
  EXPECT_EQ(v.items[2].data, (Bytes{1, 2, 3}));
}

TEST(DialogTemplate, TextsAreUtf16InTheLayout) {
  // In code page 1252 the byte 0x80 is the euro sign, U+20AC, so widening each byte unchanged
  // would give the wrong character.
  EXPECT_EQ(res_to_utf16("\x80\xe9"), std::u16string(u"\u20ac\u00e9"));
  std::u16string w = u"\u20ac\u00e9\u4e00";
  // U+4E00 has no place in code page 1252 and turns into a question mark, leaving the length at
  // three.
  EXPECT_EQ(res_from_utf16(w.data(), w.size()), "\x80\xe9?");
}

TEST(DialogTemplate, MalformedTemplatesAreRefused) {
  const ResDlgItem items[] = {{"BUTTON", "OK", IDOK, 0, 0, 0, 10, 10},
                              {"EDIT", "", 5, 0, 0, 0, 10, 10}};
  ResDialog d{702, WS_POPUP, 0, 0, 50, 50, "Cut", items, 2};
  Bytes bytes = res_build_dialog(d);
  ResDialogView v;
  // Every shorter prefix is a template cut off somewhere.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(res_parse_dialog(bytes.data(), n, &v)) << n << " of " << bytes.size();
  // The full length must parse, or the refusals above would prove nothing about the cut.
  ASSERT_TRUE(res_parse_dialog(bytes.data(), bytes.size(), &v));
  // An item count that the bytes cannot hold.
  Bytes many = bytes;
  // The item count is the word at offset 8, after the two 4-byte styles. This claims 65535 items
  // where the bytes hold two.
  many[8] = 0xFF;
  many[9] = 0xFF;
  EXPECT_FALSE(res_parse_dialog(many.data(), many.size(), &v));
  // Creation data longer than what is left.
  Bytes data = bytes;
  // The template ends with the length word of the last item's creation data. Setting it to 0x40
  // announces 64 bytes where none follow.
  data[data.size() - 2] = 0x40;
  EXPECT_FALSE(res_parse_dialog(data.data(), data.size(), &v));
  EXPECT_FALSE(res_add_dialog_bytes(703, data));
  // A refused template must not be registered, not even in part.
  EXPECT_EQ(res_dialog_template(703, nullptr), nullptr);
}

const ResDlgItem kTableItems[] = {{"STATIC", "in a table", 1, 0, 0, 0, 40, 8}};
const ResDialog kTableDialogs[] = {{9301, WS_POPUP, 0, 0, 60, 20, "Table", kTableItems, 1}};
// Built during static initialisation, and its constructor makes the dialogs known: the test below
// finds 9301 without calling res_add_dialog. It must stay after kTableDialogs, whose entries it
// refers to.
const ResDialogTable kTable(kTableDialogs, std::size(kTableDialogs));

TEST(DialogTemplate, ResourceCallsServeDialogsMenusAndAccelerators) {
  HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(9301), RT_DIALOG);
  ASSERT_TRUE(r);
  size_t size = 0;
  const void* bytes = res_dialog_template(9301, &size);
  // The resource calls hand out the registered bytes themselves, not a copy, which is why the
  // pointers can be compared.
  EXPECT_EQ(LockResource(LoadResource(nullptr, r)), bytes);
  EXPECT_EQ(SizeofResource(nullptr, r), size);
  EXPECT_EQ(res_dialog_id_of(bytes, nullptr), 9301);
  // A name of "#" and digits means the same as the integer id.
  EXPECT_TRUE(FindResource(nullptr, "#9301", RT_DIALOG));
  EXPECT_FALSE(FindResource(nullptr, MAKEINTRESOURCE(9302), RT_DIALOG));
  // The id alone is not enough; the type must match too.
  EXPECT_FALSE(FindResource(nullptr, MAKEINTRESOURCE(9301), RT_BITMAP));
  EXPECT_TRUE(FindResource(nullptr, "kelvojtr", RT_ACCELERATOR));
  const ResMenuItem menu[] = {{0, "&File"}, {1, "&Open", 10}};
  ASSERT_TRUE(res_add_menu({"TestMenu", 0, menu, 2}));
  EXPECT_TRUE(FindResource(nullptr, "TestMenu", RT_MENU));
  // FreeResource returns FALSE for success.
  EXPECT_FALSE(FreeResource(LoadResource(nullptr, r)));
}

// Records the creation data a control receives.
std::vector<BYTE> g_created_with;
// The creation data begins with a 2-byte length that counts itself. For the three bytes 9, 8, 7
// the length is 5, so the copy runs from offset 2 up to 5.
LRESULT custom_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    // Emptied first, so that a control without creation data does not leave the bytes of an
    // earlier one behind.
    g_created_with.clear();
    if (cs->lpCreateParams) {
      const BYTE* p = static_cast<const BYTE*>(cs->lpCreateParams);
      WORD n = static_cast<WORD>(p[0] | (p[1] << 8));
      g_created_with.assign(p + 2, p + n);
    }
  }
  return DefWindowProc(h, m, w, l);
}

// Lets the dialog set the focus and leaves all else to the defaults. It has no way to end a modal
// run, so it suits modeless dialogs and runs that are expected to fail.
INT_PTR quiet_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(DialogTemplate, DialogFromATemplateHasItsControlsInDialogUnits) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &custom_proc;
  wc.lpszClassName = "KvoCustom";
  // The class must exist before the dialog is created, or the creation as a whole fails.
  ASSERT_TRUE(RegisterClass(&wc));
  const BYTE data[] = {9, 8, 7};
  const ResDlgItem items[] = {
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 6, 20, 10},
      {"KvoCustom", "custom", 7, 0, 0, 20, 10, 10, 0, true, data, 3},
  };
  ResDialog d{704, WS_POPUP | WS_CAPTION, 0, 0, 30, 20, "Units", items, 2};
  ASSERT_TRUE(res_add_dialog(d));
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(704), nullptr, &quiet_proc, 0);
  ASSERT_TRUE(dlg);
  RECT client;
  GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, 45);   // 30 * 6 / 4
  EXPECT_EQ(client.bottom, 35);  // 20 * 14 / 8
  HWND ok = GetDlgItem(dlg, IDOK);
  RECT rc;
  GetWindowRect(ok, &rc);
  POINT origin{0, 0};
  // GetWindowRect answers in screen coordinates, so the client origin is converted as well before
  // the two are subtracted.
  ClientToScreen(dlg, &origin);
  EXPECT_EQ(rc.left - origin.x, 8);  // 5 * 6 / 4 rounded
  EXPECT_EQ(rc.top - origin.y, 11);  // 6 * 14 / 8 rounded
  EXPECT_EQ(rc.right - rc.left, 30);
  // 10 * 14 / 8 is 17.5, rounded up to 18.
  EXPECT_EQ(rc.bottom - rc.top, 18);
  char text[16];
  GetWindowText(ok, text, sizeof text);
  EXPECT_STREQ(text, "OK");
  HWND custom = GetDlgItem(dlg, 7);
  ASSERT_TRUE(custom);
  EXPECT_FALSE(IsWindowVisible(custom));
  EXPECT_EQ(g_created_with, (Bytes{9, 8, 7}));
  // No one sets the default id here; the dialog takes it from the button with the BS_DEFPUSHBUTTON
  // style.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_TRUE(SendMessage(dlg, WM_GETFONT, 0, 0));
  // The control has no font of its own and must use the dialog's.
  EXPECT_EQ(SendMessage(ok, WM_GETFONT, 0, 0), SendMessage(dlg, WM_GETFONT, 0, 0));
  DestroyWindow(dlg);
}

TEST(DialogTemplate, UnknownControlClassFailsTheDialogUnlessAskedNotTo) {
  const ResDlgItem items[] = {{"NoSuchClass", "", 1, 0, 0, 0, 10, 10},
                              {"STATIC", "kept", 2, 0, 0, 10, 10, 10}};
  ResDialog d{705, WS_POPUP, 0, 0, 30, 20, "Fails", items, 2};
  ASSERT_TRUE(res_add_dialog(d));
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(705), nullptr, &quiet_proc, 0), nullptr);
  // The modal call reports the failure as -1, the modeless one as null.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(705), nullptr, &quiet_proc, 0), -1);
  d.style |= DS_NOFAILCREATE;
  // Adding id 705 again puts the new style in place of the earlier template.
  ASSERT_TRUE(res_add_dialog(d));
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(705), nullptr, &quiet_proc, 0);
  ASSERT_TRUE(dlg);
  // With DS_NOFAILCREATE the control that failed is left out and the ones after it are still made.
  EXPECT_TRUE(GetDlgItem(dlg, 2));
  DestroyWindow(dlg);
}

}  // namespace

// The dialog gets its font before any control exists (so the controls can take it) and
// before WM_INITDIALOG; a template without a font sends none.
namespace {
// Pairs a message with the number of controls that existed when it arrived, which cannot be found
// out afterwards.
struct FontNote {
  UINT msg;
  int children;
};
std::vector<FontNote> g_font_notes;

// Follows the sibling chain from the first child, so it counts direct children only and gives 0
// for a dialog without controls.
int count_children(HWND dlg) {
  int n = 0;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
  return n;
}

INT_PTR font_noting_proc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_SETFONT || msg == WM_INITDIALOG) g_font_notes.push_back({msg, count_children(dlg)});
  return msg == WM_INITDIALOG;
}
}  // namespace

TEST(DialogTemplate, DialogTakesItsFontBeforeItsControlsAndInitialisation) {
  struct Case {
    int id;
    const char* font;
    std::vector<UINT> expected;
  } cases[] = {
      {705, "MS Sans Serif", {WM_SETFONT, WM_INITDIALOG}},
      {706, nullptr, {WM_INITDIALOG}},
  };
  // The notes are cleared for each case, so the second dialog is not judged by messages of the
  // first.
  for (const auto& c : cases) {
    ResDialog d{c.id, WS_POPUP | WS_CAPTION, 0, 0, 30, 20, "Font", kOneButton, 1};
    d.font = c.font;
    ASSERT_TRUE(res_add_dialog(d));
    g_font_notes.clear();
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(c.id), nullptr, &font_noting_proc, 0);
    ASSERT_TRUE(dlg);
    std::vector<UINT> seen;
    for (const FontNote& n : g_font_notes) seen.push_back(n.msg);
    EXPECT_EQ(seen, c.expected) << c.id;
    // Without a font the first note is WM_INITDIALOG, which arrives when the button already
    // exists, so a count of 0 can only be asked of the font case.
    if (c.font) {
      ASSERT_FALSE(g_font_notes.empty());
      EXPECT_EQ(g_font_notes.front().children, 0);
    }
    DestroyWindow(dlg);
  }
}
