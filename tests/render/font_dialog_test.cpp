// Fonts and colours of selected objects and the font and colour dialogs: the choice applied
// to the selection, the group defaults and the category; the saved styles that Cancel puts
// back; the collector's codes; and the dialogs played through automation on real windows.
#include "render/font_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diagram/selection.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/diagram.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/font_choice.h"
#include "render/font_table.h"
#include "render/fonts.h"
#include "render/paint.h"
#include "render/preview_picture.h"
#include "render/text_styles.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// The height is in points, as the table keeps it, not in the negative logical units of GDI. Fields
// not set here come from the default font, so two calls differ only in the arguments given.
LOGFONT Font(LONG points, const char* face = "Sans Serif", LONG weight = 400) {
  LOGFONT lf{};
  DefaultLogfont(&lf);
  lf.lfHeight = points;
  lf.lfWeight = weight;
  LogfontSetFace(&lf, face, std::strlen(face));
  return lf;
}

// Both tables exist before each test: CUSTOMER with a key and a non-key attribute, ORDER with a
// key alone. Nothing is selected yet; a test picks its objects with Select.
class FontDialog : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Several calls under test, such as FontEditSelectedPart and TextStylesSaveObject, take no
    // window, so the current one has to be set first.
    kvoSetCurrentWindow(w_);
    a_ = Table("CUSTOMER", {"id"}, {"name"});
    b_ = Table("ORDER", {"number"});
    // The modified flag is cleared after the tables are built, because tests read it to tell an
    // applied change from a cancelled one.
    SetWindowProp(w_, WP_MODIFIED, 0);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    // The handlers capture locals of the test by reference. They are removed here so that none can
    // run after those locals are gone.
    ui::on_dialog(kFontDlgObject, nullptr);
    ui::on_dialog(kFontDlgGroup, nullptr);
    ui::on_dialog(kColorDlg, nullptr);
    ui::on_message_box(nullptr);
    TextStylesFree();
    RenderTest::TearDown();
  }
  // The non-key attributes continue the position count of the keys, so the order in the lists is
  // the order in the entity.
  EntityRecord* Table(const char* name, std::vector<const char*> keys,
                      std::vector<const char*> others = {}) {
    EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
    e->box = RECT{10, 10, 10, 10};
    EntSetNameChecked(e, name, true);
    int position = 0;
    for (const char* k : keys)
      kvoInsertEA(w_, 0, k, e, position++, KEY_PRIMARY, 0, nullptr, nullptr, 0);
    for (const char* o : others)
      kvoInsertEA(w_, 0, o, e, position++, KEY_NON_KEY, 0, nullptr, nullptr, 0);
    kvoShowDiagram(w_, 1, 1);
    return e;
  }
  DiagramFontTable* T() { return FontTableOf(w_); }
  // This returns a copy of the entry. The index is used without a check, so the text must name a
  // real entry, not -1.
  LOGFONT FontOf(const TextParams* p) { return T()->fonts[p->font_index].logfont; }
  // For a name text this is the colour of the object's outline, and for a definition text the
  // colour of its fill.
  COLORREF ObjectColourOf(const TextParams* p) { return T()->colors[p->object_color_index].color; }
  void Select(EntityRecord* e) { SelListPush(w_, e); }
  EntityRecord* a_ = nullptr;
  EntityRecord* b_ = nullptr;
};

TEST_F(FontDialog, GetFontFlagsSetsABitForEveryPartLeftAlone) {
  // Each part has its own bit: face 1, size 4, underline 16, weight 32, italic 64. A changed part
  // clears its bit from 127, so size alone gives 127 - 4 = 123. With all five changed, 127 - 117
  // leaves 10, the bits 2 and 8 that no argument here controls.
  struct Case {
    int face, size, weight, italic, underline, mask;
  } cases[] = {
      {1, 1, 1, 1, 1, 10}, {0, 0, 0, 0, 0, 127}, {1, 0, 0, 0, 0, 126}, {0, 1, 0, 0, 0, 123},
      {0, 0, 1, 0, 0, 95}, {0, 0, 0, 1, 0, 63},  {0, 0, 0, 0, 1, 111},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetFontFlags(c.face, c.size, c.weight, c.italic, c.underline), c.mask)
        << c.face << c.size << c.weight << c.italic << c.underline;
}

TEST_F(FontDialog, ASizeChoiceGivesTheSelectedNameItsOwnFontAtThatSize) {
  // The name gets a font of its own whose size, face and weight all differ from the choice below,
  // so each part can be traced to its source.
  a_->name_text->font_index = FontTableAdd(T(), Font(10, "Serif", 700), -1);
  a_->name_text->font_mark = 0;
  const int16_t other = b_->name_text->font_index;
  Select(a_);
  LOGFONT choice = Font(12, "Monospace");
  // Mask 123 lacks only the size bit. Of the choice, 12 points is taken, while its Monospace face
  // and weight 400 are ignored.
  UpdateSelAttEntFont(w_, &choice, 123);
  LOGFONT got = FontOf(a_->name_text);
  EXPECT_EQ(got.lfHeight, 12);
  EXPECT_STREQ(got.lfFaceName, "Serif");
  EXPECT_EQ(got.lfWeight, 700);
  // The other table is not selected, so its font index must not move.
  EXPECT_EQ(b_->name_text->font_index, other);
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 1);
}

TEST_F(FontDialog, AnInheritedFontTakesOnlyANewFace) {
  TextParams* p = a_->name_text;
  // Mark 1 makes the name follow its default font, whatever index it holds.
  p->font_mark = 1;
  const int16_t index = p->font_index;
  LOGFONT choice = Font(12, "Monospace");
  Select(a_);
  UpdateSelAttEntFont(w_, &choice, 123);  // size only: the inherited font stays
  EXPECT_EQ(p->font_mark, 1);
  EXPECT_EQ(p->font_index, index);
  UpdateSelAttEntFont(w_, &choice, 126);  // face only: an own font of the new face
  EXPECT_EQ(p->font_mark, 0);
  EXPECT_STREQ(FontOf(p).lfFaceName, "Monospace");
  // Here -1 is a request to inherit, not a set of parts to leave alone.
  UpdateSelAttEntFont(w_, &choice, -1);  // inherited again, the index kept
  EXPECT_EQ(p->font_mark, 1);
}

TEST_F(FontDialog, AColourWithNothingSelectedIsTheBackgroundOnlyForTheFill) {
  SetWindowProp(w_, WP_SELECTED_OBJECT, 0);
  // This is the index in the background slot before any change, used to show that the outline call
  // leaves it alone.
  const int16_t outline = T()->color_slots[kSlotBackground];
  // The last argument chooses the target: 1 is the outline, which does not exist without an
  // object, and 0 is the fill, which then means the diagram's background. The modified flag
  // follows the same split.
  UpdateSelAttEntColor(w_, RGB(1, 2, 3), 0, 0, 1);  // the outline of nothing
  EXPECT_EQ(T()->color_slots[kSlotBackground], outline);
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 0);
  UpdateSelAttEntColor(w_, RGB(1, 2, 3), 0, 0, 0);
  EXPECT_EQ(T()->colors[T()->color_slots[kSlotBackground]].color, RGB(1, 2, 3));
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 1);
}

TEST_F(FontDialog, TheQueryMergesTheMarkedAttributesFonts) {
  AttributeRecord* first = EntFirstAtt(a_);
  AttributeRecord* second = first->next;
  first->display->font_index = FontTableAdd(T(), Font(10, "Arial"), -1);
  second->display->font_index = FontTableAdd(T(), Font(12, "Arial"), -1);
  // Mark 0 on both makes them own their fonts, so the first query compares the fonts and not the
  // inheritance.
  first->display->font_mark = second->display->font_mark = 0;
  first->flags |= ATTF_MARKED;
  second->flags |= ATTF_MARKED;
  // The attribute tool, the selected entity and kind -1 together point the query at the marked
  // attributes instead of the entity's name.
  kvoSetCurrentTool(w_, TOOL_ATTRIBUTE);
  SetWindowProp(w_, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(a_));
  SetWindowProp(w_, WP_SELECTED_KIND, -1);
  LOGFONT out;
  intptr_t token = 0;
  // The starting value 5 shows that the query really writes its code.
  int code = 5;
  EXPECT_EQ(QuerySelAttEntFont(w_, &out, &token, &code), 2);
  // The sizes 10 and 12 disagree, so the height is reported as 0, while the face that both share
  // survives the merge.
  EXPECT_EQ(out.lfHeight, 0);
  EXPECT_STREQ(out.lfFaceName, "Arial");
  // The token combines the two record addresses by exclusive or, so the order in which they are
  // visited does not matter.
  EXPECT_EQ(token, reinterpret_cast<intptr_t>(first) ^ reinterpret_cast<intptr_t>(second));
  EXPECT_EQ(code, 0);
  // Different inheritance codes: nothing agrees.
  second->display->font_mark = 1;
  // Both attributes still have Arial fonts, but one now inherits, and that alone blanks the face,
  // the size and the weight. The result stays 2, so it does not tell whether the fonts agree.
  EXPECT_EQ(QuerySelAttEntFont(w_, &out, &token, &code), 2);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out.lfHeight, 0);
  EXPECT_EQ(out.lfWeight, 0);
  EXPECT_STREQ(out.lfFaceName, "");
}

TEST_F(FontDialog, TheCollectorNamesThePartsThatDiffer) {
  // The bits are those of GetFontFlags with the opposite sense: here a set bit marks a part that
  // differs, so sizes 10 and 12 give 4 and equal fonts give 0.
  struct Case {
    LOGFONT second;
    int mask;
  } cases[] = {{Font(12), 4}, {Font(10), 0}, {Font(10, "Serif"), 1}};
  for (const Case& c : cases) {
    // Fonts accumulate in a collector, so each case needs a fresh one.
    CStyleCollector col;
    col.AddFont(Font(10));
    col.AddFont(c.second);
    LOGFONT out;
    EXPECT_EQ(col.GetFont(&out), c.mask);
  }
  CStyleCollector underline;
  LOGFONT u = Font(10);
  u.lfUnderline = 1;
  underline.AddFont(Font(10));
  underline.AddFont(u);
  // The output may be null when just the mask is wanted.
  EXPECT_EQ(underline.GetFont(nullptr), 16);

  // A category whose texts all follow its default reports the default; one own font
  // among them is a mix.
  T()->current_category = 0;
  // A group font of -1 is the default in this check, and both names are marked as following it, so
  // -1 is what the category reports.
  T()->group_fonts[0] = -1;
  a_->name_text->font_mark = b_->name_text->font_mark = 1;
  int font = 0, colour = 0;
  FontCollectCategory(w_, T(), &font, &colour, 1);
  EXPECT_EQ(font, -1);
  b_->name_text->font_mark = 0;
  FontCollectCategory(w_, T(), &font, &colour, 1);
  EXPECT_EQ(font, kStylesMixed);
}

TEST_F(FontDialog, RestoringTheSavedStylesPutsBackIndexesAndMarks) {
  AttributeRecord* att = EntFirstAtt(a_);
  a_->name_text->font_mark = 1;
  a_->name_text->color_mark = 2;
  // These are copies by value. The string pointer inside is shared with the model, but the
  // comparisons below use indexes and marks alone.
  const TextParams name = *a_->name_text, shown = *att->display;
  // The save call names no object, so the selection has to be made before it.
  Select(a_);
  TextStylesSaveObject(1);
  EXPECT_EQ(TextStylesSavedCount(), 4);  // name, definition, two attributes
  LOGFONT big = Font(20);
  // The choice gives the text its own font and colour and so clears the font mark. Without that
  // change the restore would have nothing to prove.
  TextParamsApplyChoiceNow(a_->name_text, T(), big, 0, RGB(255, 0, 0), 0);
  TextParamsApplyChoiceNow(att->display, T(), big, 0, RGB(255, 0, 0), 0);
  EXPECT_EQ(a_->name_text->font_mark, 0);
  TextStylesRestoreObject();
  EXPECT_EQ(a_->name_text->font_index, name.font_index);
  EXPECT_EQ(a_->name_text->font_mark, 1);
  EXPECT_EQ(a_->name_text->color_mark, 2);
  EXPECT_EQ(a_->name_text->text_color_index, name.text_color_index);
  EXPECT_EQ(att->display->font_index, shown.font_index);
  // Restoring also empties the saved list, so the next edit starts with none.
  EXPECT_EQ(TextStylesSavedCount(), 0);
}

TEST_F(FontDialog, TypingASizeChangesTheNameAtOnceAndOkKeepsIt) {
  Select(a_);
  int seen_size = 0;
  // The handler runs while FontEditSelectedPart is still waiting in the dialog, which is why it
  // can look at the model between typing and OK.
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    ui::type_text(dlg, 1138, "12");
    seen_size = FontOf(a_->name_text).lfHeight;  // the model changed while the dialog is open
    ui::press(dlg, IDOK);
  });
  // The result is 1 for OK and 0 for Cancel.
  EXPECT_EQ(FontEditSelectedPart(0), 1);
  EXPECT_EQ(seen_size, 12);
  EXPECT_EQ(FontOf(a_->name_text).lfHeight, 12);
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 1);
}

TEST_F(FontDialog, CancelPutsEveryTextBackAndLeavesTheModelUnmodified) {
  Select(a_);
  const TextParams before = *a_->name_text;
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    ui::type_text(dlg, 1138, "12");
    // Item 10 is also the index that ColorListIndex gives for red.
    ui::choose_combo_item(dlg, 1139, 10);  // red
    ui::press(dlg, 1041);                  // underline
    // This shows that the model had changed before Cancel; otherwise the equal indexes afterwards
    // would prove nothing.
    EXPECT_NE(a_->name_text->font_index, before.font_index);
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(FontEditSelectedPart(0), 0);
  EXPECT_EQ(a_->name_text->font_index, before.font_index);
  EXPECT_EQ(a_->name_text->text_color_index, before.text_color_index);
  EXPECT_EQ(a_->name_text->font_mark, before.font_mark);
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 0);
}

TEST_F(FontDialog, TheSizeBoxKeepsDigitsAndRefusesSizesOutsideFourTo127) {
  Select(a_);
  std::string filtered;
  // One answer is queued for the one message expected, so that the message box does not wait for a
  // user.
  ui::answer_message_boxes({IDOK});
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    ui::type_text(dlg, 1138, "1a2");
    char text[16] = "";
    GetDlgItemText(dlg, 1138, text, sizeof text);
    filtered = text;
    // The box is emptied so that the 12 left by the filter is not part of the next number.
    SetDlgItemText(dlg, 1138, "");
    ui::type_text(dlg, 1138, "200");
    // The range is checked when the box loses the focus, not at each key: 200 can be typed and is
    // refused here, being above 127.
    ui::type_text(dlg, 1137, "");  // the size box loses the focus
    ui::press(dlg, IDCANCEL);
  });
  FontEditSelectedPart(0);
  EXPECT_EQ(filtered, "12");
  std::vector<ui::ShownMessage> shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  // The message is recognised by its resource number, so its wording can change without breaking
  // the test.
  EXPECT_EQ(kvoResourceTextId(shown[0].text.c_str()), 2321);
}

TEST_F(FontDialog, GroupModeForVerbPhrasesOffersTheParentEntityEntry) {
  const std::string entry = "(as the parent entity)";
  bool face = false, colour = false;
  ui::on_dialog(kFontDlgGroup, [&](HWND dlg) {
    // A start index of -1 searches the list from its beginning, and the exact search does not
    // accept an entry that merely begins with the text.
    face = SendDlgItemMessage(dlg, 1136, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(entry.c_str())) != CB_ERR;
    colour = SendDlgItemMessage(dlg, 1139, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(entry.c_str())) != CB_ERR;
    LRESULT at = SendDlgItemMessage(dlg, 1136, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(entry.c_str()));
    ui::choose_combo_item(dlg, 1136, static_cast<int>(at));
    // Once the face follows the parent entity, the size box is hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1138)));
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(FontTableEditKindDefaults(2), 1);
  EXPECT_TRUE(face);
  EXPECT_TRUE(colour);
  // The choice is stored as -1 in the group's font, the same value that marks a group without a
  // font of its own.
  EXPECT_EQ(T()->group_fonts[2], -1);
}

TEST_F(FontDialog, ColourDialogOkGivesTheSelectionARedOutlineAndAYellowFill) {
  Select(b_);
  Select(a_);
  ui::on_dialog(kColorDlg, [](HWND dlg) {
    // Controls 706, 707 and 708 take red, green and blue. The dialog opens on the outline, so
    // these first three numbers belong to it.
    ui::type_text(dlg, 706, "255");
    ui::type_text(dlg, 707, "0");
    ui::type_text(dlg, 708, "0");
    // Switching to the fill must keep the outline typed above, as one OK applies both colours.
    ui::choose_combo_item(dlg, 4039, 1);  // the fill
    ui::type_text(dlg, 706, "255");
    ui::type_text(dlg, 707, "255");
    ui::type_text(dlg, 708, "0");
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(ColorOptionsDialog(9), 1);
  // Both tables were selected, and both must change, not just the one selected last.
  for (EntityRecord* e : {a_, b_}) {
    EXPECT_EQ(ObjectColourOf(e->name_text), RGB(255, 0, 0));
    EXPECT_EQ(ObjectColourOf(e->def_text), RGB(255, 255, 0));
  }
  EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 1);
}

TEST_F(FontDialog, ColourDescriptionsNameListedColoursAndSpellOutOthers) {
  std::string text;
  // A COLORREF holds red in its lowest byte: 0x123456 has red 0x56 = 86, green 0x34 = 52 and blue
  // 0x12 = 18. For the same reason 0x0000FF below is red, not blue.
  ColorDescribe(0x123456, &text);
  EXPECT_EQ(text, "Current colour: 86,52,18");
  ColorDescribe(0x0000FF, &text);
  EXPECT_EQ(text, "Current colour: Red");
  EXPECT_EQ(ColorListIndex(0x0000FF), 10);
  // A colour missing from the list has the index -1.
  EXPECT_EQ(ColorListIndex(0x123456), -1);
}

}  // namespace

namespace {

std::string ClassOf(HWND window) {
  // The buffer starts empty, so a failed lookup gives an empty string.
  char name[64] = "";
  GetClassName(window, name, sizeof name);
  return name;
}

TEST_F(FontDialog, ThePreviewShowsTheDiagramCentredOnTheEditedObject) {
  // The box lies far from the origin, so a preview that is not scrolled could not show it.
  b_->box = RECT{3000, 2000, 3100, 2050};
  Select(b_);
  std::string cls;
  bool horizontal = false;
  int offset = -1;
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    HWND picture = GetDlgItem(dlg, 1008);
    cls = ClassOf(picture);
    // If the control is not such a picture, the offset stays -1 and the checks below fail instead
    // of following a null pointer.
    if (CDiagramScrollPict* p = CDiagramScrollPict::Of(picture)) {
      horizontal = p->BarShown(0);
      int low = 0, high = 0;
      GetScrollRange(picture, SB_HORZ, &low, &high);
      // The scroll range need not start at 0, so the distance is measured from its low end.
      offset = GetScrollPos(picture, SB_HORZ) - low;
    }
    ui::press(dlg, IDCANCEL);
  });
  FontEditSelectedPart(0);
  EXPECT_EQ(cls, "CEntityScrollPict");
  EXPECT_TRUE(horizontal);
  EXPECT_GT(offset, 2000);  // the far box is in view, not the origin
}

TEST_F(FontDialog, ASmallDiagramNeedsNoScrollBarsAndTheSelectionComesBack) {
  Select(b_);
  Select(a_);
  const intptr_t selection = GetWindowProp(w_, WP_SELECTION_LIST);
  // The starting values are the failing ones, so a handler that never ran would be noticed.
  bool bars = true;
  intptr_t during = -1;
  ui::on_dialog(kFontDlgGroup, [&](HWND dlg) {
    CDiagramScrollPict* p = CDiagramScrollPict::Of(GetDlgItem(dlg, 1008));
    // A missing picture counts as showing bars, which fails the check safely without using the
    // pointer.
    bars = !p || p->BarShown(0) || p->BarShown(1);
    during = GetWindowProp(w_, WP_SELECTION_LIST);
    ui::press(dlg, IDCANCEL);
  });
  FontTableEditKindDefaults(0);
  EXPECT_FALSE(bars);
  EXPECT_EQ(during, 0);  // no handles in the preview
  // The list seen during the dialog is 0, so the same value as before means that it was put back
  // on closing.
  EXPECT_EQ(GetWindowProp(w_, WP_SELECTION_LIST), selection);
}

}  // namespace

namespace {

// The window point of the picture at which the entity's box shows the attribute.
bool PointOfAttribute(CDiagramScrollPict* picture, EntityRecord* e, AttributeRecord* att,
                      POINT* out) {
  HDC dc = GetDC(picture->Window());
  // The picture's scale and scroll position must be in the DC before the hit test and LPtoDP, as
  // both work through its mapping.
  picture->PrepareDC(dc);
  bool found = false;
  // The text rectangles are relative to the box, so this middle is too. The left edge of the box
  // is added only for the result.
  const LONG x = (e->text_rects[2].left + e->text_rects[2].right) / 2;
  // The search goes down the box one logical unit at a time, so it does not depend on row heights.
  // If no row belongs to the attribute, the output is left untouched and the result is false.
  for (LONG y = e->box.top; y < e->box.bottom && !found; ++y) {
    int code = -1;
    if (EntHitTestText(dc, e, x, y - e->box.top, nullptr, &code) == att) {
      *out = POINT{e->box.left + x, y};
      // A mouse message carries device coordinates, so the logical point is converted while the DC
      // still has the picture's mapping.
      LPtoDP(dc, out, 1);
      found = true;
    }
  }
  ReleaseDC(picture->Window(), dc);
  return found;
}

TEST_F(FontDialog, AClickedAttributeIsEditedAloneAndCtrlClickLetsItGo) {
  Select(a_);
  AttributeRecord* att = EntFirstAtt(a_)->next;
  const int16_t name_font = a_->name_text->font_index;
  // Each flag starts at the opposite of what is expected, so it passes only if the handler sets
  // it.
  bool name_after_click = true, marked = false, released = true;
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    auto* picture = dynamic_cast<CObjectFontPict*>(CDiagramScrollPict::Of(GetDlgItem(dlg, 1008)));
    ASSERT_NE(picture, nullptr);
    POINT p;
    ASSERT_TRUE(PointOfAttribute(picture, a_, att, &p));
    // A plain click moves the edit from the entity's name to the attribute, which is marked while
    // the name is no longer selected.
    SendMessage(picture->Window(), WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    name_after_click = picture->NameSelected();
    marked = (att->flags & ATTF_MARKED) != 0;
    ui::type_text(dlg, 1138, "12");
    // The same point clicked with Ctrl removes the mark, but the 12 points already applied stay,
    // as the check after OK shows.
    SendMessage(picture->Window(), WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(p.x, p.y));
    released = (att->flags & ATTF_MARKED) == 0;
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(FontEditSelectedPart(0), 1);
  EXPECT_FALSE(name_after_click);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(released);
  EXPECT_EQ(FontOf(att->display).lfHeight, 12);
  EXPECT_EQ(a_->name_text->font_index, name_font);
  EXPECT_EQ(att->flags & ATTF_MARKED, 0);
}

}  // namespace

namespace {

TEST_F(FontDialog, CancelAfterEditingTwoObjectsPutsBothBack) {
  Select(a_);
  const int16_t a_font = a_->name_text->font_index, b_font = b_->name_text->font_index;
  // The change to the second table is recorded inside the handler, because Cancel undoes it before
  // the dialog call returns.
  bool b_changed = false;
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    ui::type_text(dlg, 1138, "12");
    HWND list = GetDlgItem(dlg, 4039);
    // The entry is found by the record stored as its item data, not by its label or position, so
    // the order of the list does not matter.
    for (LRESULT i = 0, n = SendMessage(list, CB_GETCOUNT, 0, 0); i < n; ++i)
      if (reinterpret_cast<EntityRecord*>(SendMessage(list, CB_GETITEMDATA, i, 0)) == b_)
        ui::choose_combo_item(dlg, 4039, static_cast<int>(i));
    // The second edit goes to the other object. The saved styles must now cover both, or Cancel
    // would bring back just one.
    ui::type_text(dlg, 1138, "14");
    b_changed = FontOf(b_->name_text).lfHeight == 14;
    ui::press(dlg, IDCANCEL);
  });
  FontEditSelectedPart(0);
  EXPECT_TRUE(b_changed);
  EXPECT_EQ(a_->name_text->font_index, a_font);
  EXPECT_EQ(b_->name_text->font_index, b_font);
  // Moving to the other object in the dialog changes the selected object, and that has to be put
  // back as well.
  EXPECT_EQ(GetWindowProp(w_, WP_SELECTED_OBJECT), reinterpret_cast<intptr_t>(a_));
  EXPECT_EQ(TextStylesSavedCount(), 0);
}

}  // namespace

namespace {

TEST_F(FontDialog, ASubtypeSymbolsPartChoiceRefusesTheOutline) {
  EntityRecord* symbol = EntCreate(w_, ENT_SUBTYPE_COMPLETE, false, false);
  ASSERT_NE(symbol, nullptr);
  Select(symbol);
  std::vector<int> categories;
  ui::on_dialog(kFontDlgObject, [&](HWND dlg) {
    categories.push_back(T()->current_category);
    // The category starts at 3. Choice 2, the outline, is refused and leaves 3, choice 1 switches
    // to 11, and choice 0 returns to 3.
    for (LPARAM choice : {2, 1, 0}) {
      // The choice travels in the message's second parameter, so the part command is sent straight
      // to the dialog without a click on the control.
      SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kFontDlgPartCommand, 1), choice);
      categories.push_back(T()->current_category);
    }
    ui::press(dlg, IDCANCEL);
  });
  FontEditSelectedPart(0);
  EXPECT_EQ(categories, (std::vector<int>{3, 3, 11, 3}));
}

}  // namespace

namespace {

TEST_F(FontDialog, AllGroupsChangeOnlyTheGroupsWithAFontOfTheirOwnAndTheOutline) {
  DiagramFontTable* t = T();
  t->group_fonts[3] = -1;  // subtype texts follow the parent entity
  // Indexes are copied before the dialog, because the table itself is edited in place.
  int16_t fonts[kFontGroupCount], slots[kFontGroupCount];
  for (int g = 0; g < kFontGroupCount; ++g)
    fonts[g] = t->group_fonts[g], slots[g] = t->color_slots[g];
  const int16_t entity_name = a_->name_text->font_index;
  ui::on_dialog(kFontDlgGroup, [&](HWND dlg) {
    ui::type_text(dlg, 1138, "14");
    ui::choose_combo_item(dlg, 1139, 10);  // red
    ui::press(dlg, IDOK);
  });
  // Here -1 means all groups together, not one kind.
  EXPECT_EQ(FontTableEditKindDefaults(-1), 1);
  int inherited = 0;
  for (int g = 0; g < kFontGroupCount; ++g) {
    // A negative font index means that the group follows another. Its font and its colour slot
    // both have to stay as they were.
    if (fonts[g] < 0) {
      ++inherited;
      EXPECT_EQ(t->group_fonts[g], fonts[g]) << g;
      EXPECT_EQ(t->color_slots[g], slots[g]) << g;
      continue;
    }
    EXPECT_EQ(t->fonts[t->group_fonts[g]].logfont.lfHeight, 14) << g;
    EXPECT_EQ(t->colors[t->color_slots[g]].color, RGB(255, 0, 0)) << g;
  }
  // Group 3 was made to follow above, so at least one group must have taken the inherited branch;
  // the loop would otherwise not test it.
  EXPECT_GE(inherited, 1);
  // The outline colour has a slot outside the groups, so the loop does not reach it.
  EXPECT_EQ(t->colors[t->color_slots[kSlotObject0]].color, RGB(255, 0, 0));
  EXPECT_EQ(a_->name_text->font_index, entity_name);  // the default only: texts untouched
}

}  // namespace
