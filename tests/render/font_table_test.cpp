// The diagram font and colour table: finding and adding entries, growth, condensing, the
// merge after a load, and the fonts and colours sections in exact bytes and in the forms
// of older file versions.
#include "render/font_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/render.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/text_params.h"
#include "render/base_font.h"
#include "render_fixture.h"
#include "state/window_props.h"

namespace {

// The precision is 7, the value the table fills in for 0, so these fonts are stored unchanged. The
// copy stops one short of the array, which leaves the zeroed last byte as the terminator.
LOGFONT Font(LONG height, const char* face = "Face", BYTE charset = 0) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = 7;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// The 60 bytes of a LOGFONT in the file; the face name is copied as given (32 bytes).
Bytes LogfontBytes(int32_t height, BYTE strike_out = 0, BYTE charset = 0,
                   const std::string& face = "Face") {
  // The five 32-bit fields take 20 bytes, the eight single-byte fields 8 and the face 32, which
  // makes 60.
  Bytes b = Le32(static_cast<uint32_t>(height)) + Le32(0) + Le32(0) + Le32(0) + Le32(400);
  b = b + Bytes{0, 0, strike_out, charset, 7, 2, 1, 0x22};
  Bytes name(32, 0);
  // A name of 32 characters fills the field completely and leaves no terminator, which the test of
  // cut names relies on.
  std::memcpy(name.data(), face.data(), std::min<size_t>(face.size(), 32));
  return b + name;
}

Bytes Words(std::initializer_list<int16_t> words) {
  Bytes b;
  for (int16_t w : words) b = b + Le16(static_cast<uint16_t>(w));
  return b;
}

// The two readers get the file version twice, once for the stream and once for the section, and
// the two must agree.
class FontTable : public RenderTest {
 protected:
  DiagramFontTable* T() { return FontTableOf(w_); }
  int ReadFonts(const Bytes& b, int32_t version) {
    return ReadBytes(b, version, [&](UdsStream* s) { return FontTableReadFonts(s, version); });
  }
  int ReadColours(const Bytes& b, int32_t version) {
    return ReadBytes(b, version, [&](UdsStream* s) { return FontTableReadColors(s, version); });
  }
};

TEST_F(FontTable, NewWindowHasTheDefaultTable) {
  DiagramFontTable* t = T();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->font_capacity, 4);
  EXPECT_EQ(t->fonts_in_use, 1);
  EXPECT_EQ(t->fonts[0].used, 1);
  EXPECT_EQ(t->fonts[0].logfont.lfHeight, 10);
  // Ten points at 96 dpi are 10 * 96 / 72 = 13.3 pixels, kept as -13 because a negative LOGFONT
  // height means the height of the characters without leading.
  EXPECT_EQ(t->fonts[0].logical_height, -13);
  EXPECT_STREQ(t->fonts[0].logfont.lfFaceName, "Sans Serif");
  EXPECT_EQ(t->color_capacity, 4);
  EXPECT_EQ(t->colors[0].color, 0u);
  EXPECT_EQ(t->colors[1].color, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ShadowSettingsOf(w_)->dx, 5);
  EXPECT_EQ(ShadowSettingsOf(w_)->on, 1);
}

TEST_F(FontTable, AddingFindsEqualFontsAndFillsFreeEntries) {
  DiagramFontTable* t = T();
  HFONT first = t->fonts[0].font;
  LOGFONT same = t->fonts[0].logfont;
  // The character set does not count in the comparison, so the changed font is still found at
  // entry 0, and its handle and the count stay as they were.
  same.lfCharSet = 128;
  EXPECT_EQ(FontTableAdd(t, same, 0), 0);
  EXPECT_EQ(t->fonts[0].font, first);
  EXPECT_EQ(t->fonts_in_use, 1);

  LOGFONT low = Font(8);
  // A precision of 0 is replaced by 7 when the font is stored, while the 3 given below is kept.
  low.lfOutPrecision = 0;
  EXPECT_EQ(FontTableAdd(t, low, 0), 1);
  EXPECT_EQ(t->fonts[1].logfont.lfOutPrecision, 7);
  LOGFONT kept = Font(9);
  kept.lfOutPrecision = 3;
  EXPECT_EQ(FontTableAdd(t, kept, 0), 2);
  EXPECT_EQ(t->fonts[2].logfont.lfOutPrecision, 3);
  EXPECT_EQ(FontTableAdd(t, Font(11), 0), 3);
  EXPECT_EQ(t->font_capacity, 4);
  // Entries 0 to 3 are now taken. The next font goes to index 4 and the array grows by two, from 4
  // to 6.
  EXPECT_EQ(FontTableAdd(t, Font(12), 0), 4);
  EXPECT_EQ(t->font_capacity, 6);
  EXPECT_EQ(t->fonts_in_use, 5);
  EXPECT_EQ(FontTableAdd(t, Font(9), 0), 2);  // found again
}

TEST_F(FontTable, ReplaceModeGrowsTheArrayToTheIndex) {
  DiagramFontTable* t = T();
  // In this mode the index argument decides the place and no equal font is searched for. Index 9
  // needs more room, and the capacity becomes 9 + 2 = 11.
  t->replace_mode = 1;
  EXPECT_EQ(FontTableAdd(t, Font(14), 9), 9);
  // The mode is switched off again before the colours are added, as they rely on being searched:
  // the second add finds the first one's entry.
  t->replace_mode = 0;
  EXPECT_EQ(t->font_capacity, 11);
  // Growth leaves gaps, and entries in them must read as unused.
  for (int i : {4, 5, 6, 7, 8, 10}) EXPECT_EQ(t->fonts[i].used, 0) << i;
  EXPECT_EQ(t->fonts[9].used, 1);
  EXPECT_EQ(ColorTableAdd(t, RGB(1, 2, 3), 0), 2);
  EXPECT_EQ(ColorTableAdd(t, RGB(1, 2, 3), 0), 2);
  EXPECT_EQ(t->current_color, RGB(1, 2, 3));
}

TEST_F(FontTable, NewWindowWritesBothSections) {
  Bytes fonts = WrittenBytes(&FontTableWriteFonts);
  // One entry takes 2 bytes of index, 60 of LOGFONT and 2 of logical height. The end mark adds 2,
  // which makes 66, and eight group words add 16, for 82.
  ASSERT_EQ(fonts.size(), 82u);
  // 0xFFF3 is -13, the logical height, and 0xFFFF in place of an index ends the list.
  Bytes entry = Le16(0) + LogfontBytes(10, 0, 0, "Sans Serif") + Le16(0xFFF3) + Le16(0xFFFF);
  EXPECT_EQ(Bytes(fonts.begin(), fonts.begin() + 66), entry);
  EXPECT_EQ(Bytes(fonts.begin() + 66, fonts.end()), Words({0, 0, -1, -1, 0, 0, 0, -1}));

  Bytes colours = WrittenBytes(&FontTableWriteColors);
  // Two colours of 6 bytes and the end mark make 14, twelve slots 24, sixteen custom colours 64,
  // and the shadow's two offsets and switch 5, together 107.
  ASSERT_EQ(colours.size(), 107u);
  COLORREF window = GetSysColor(COLOR_WINDOW);
  Bytes expected = Le16(0) + Le32(0) + Le16(1) + Le32(window) + Le16(0xFFFF) +
                   Words({0, 0, -1, -1, 0, 0, 0, -1, 1, 0, 1, 1});
  for (int i = 0; i < 16; ++i) expected = expected + Le32(window);
  expected = expected + Words({5, 5}) + Bytes{1};
  EXPECT_EQ(colours, expected);
}

TEST_F(FontTable, OldVersionsSpreadTheirGroupWords) {
  // The list ends at once, so just the group words count. The nines stand where a word of the old
  // layout is dropped: nine words lose three, the remaining six fill groups 0 to 5, and groups 6
  // and 7 get -3.
  Bytes old_groups = Le16(0xFFFF) + Words({0, 9, 9, 1, 2, 9, 3, 4, 5});
  EXPECT_EQ(ReadFonts(old_groups, 180), 1);
  const int16_t at180[8] = {0, 1, 2, 3, 4, 5, -3, -3};
  for (int g = 0; g < 8; ++g) EXPECT_EQ(T()->group_fonts[g], at180[g]) << g;

  // This version has ten words and drops two, so the remaining eight fill the groups without any
  // -3.
  Bytes mid = Le16(0xFFFF) + Words({0, 9, 9, 1, 2, 3, 0, 1, 2, 3});
  EXPECT_EQ(ReadFonts(mid, 183), 1);
  const int16_t at183[8] = {0, 1, 2, 3, 0, 1, 2, 3};
  for (int g = 0; g < 8; ++g) EXPECT_EQ(T()->group_fonts[g], at183[g]) << g;

  // Thirteen slot words lose three. Of the ten left, six go to slots 0 to 5 and four to slots 8 to
  // 11, while slots 6 and 7 get -3.
  Bytes slots = Le16(0xFFFF) + Words({0, 9, 9, 1, 2, 9, 3, 0, 1, 2, 3, 0, 0});
  for (int i = 0; i < 16; ++i) slots = slots + Le32(7);
  slots = slots + Words({2, 3}) + Bytes{0};
  EXPECT_EQ(ReadColours(slots, 180), 1);
  const int16_t colour180[12] = {0, 1, 2, 3, 0, 1, -3, -3, 2, 3, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(T()->color_slots[i], colour180[i]) << i;
  EXPECT_EQ(CustomColors()[15], 7u);
  EXPECT_EQ(ShadowSettingsOf(w_)->dx, 2);
  EXPECT_EQ(ShadowSettingsOf(w_)->on, 0);
}

TEST_F(FontTable, FileHeightsAreConvertedAndSanitized) {
  // Versions 189 and 211 hold logical heights: -13 is 13 * 72 / 96 = 9.75, rounded to 10 points.
  // Version 190 already holds points. Results are then limited to 4 to 127, so 200 becomes 127 and
  // 1 becomes 4.
  struct Case {
    const char* label;
    int32_t version, height;
    BYTE strike_out;
    LONG expected;
  } cases[] = {
      {"logical height of an old file", 189, -13, 0, 10},
      {"logical height of the 210s", 211, -13, 0, 10},
      {"points from 190 on", 190, 10, 0, 10},
      {"too large", 200, 200, 1, 127},
      {"too small", 200, 1, 0, 4},
  };
  for (const Case& c : cases) {
    Bytes b = Le16(1) + LogfontBytes(c.height, c.strike_out) + Le16(0) + Le16(0xFFFF) +
              Words({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ReadFonts(b, c.version), 1) << c.label;
    EXPECT_EQ(T()->fonts[1].logfont.lfHeight, c.expected) << c.label;
    // Strike-out is cleared even when the file sets it, as the case with height 200 does.
    EXPECT_EQ(T()->fonts[1].logfont.lfStrikeOut, 0) << c.label;
  }
}

TEST_F(FontTable, FaceNamesWithoutTerminatorAreCut) {
  // The face fills its 32 bytes with no terminator. The last character is given up for one, which
  // leaves 31.
  Bytes b = Le16(1) + LogfontBytes(10, 0, 0, std::string(32, 'F')) + Le16(0) + Le16(0xFFFF) +
            Words({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ReadFonts(b, 241), 1);
  EXPECT_EQ(std::string(T()->fonts[1].logfont.lfFaceName), std::string(31, 'F'));
}

TEST_F(FontTable, AListThatEndsEarlyKeepsWhatWasRead) {
  // Entry 2 is complete, but after index 3 the data stops. The read reports 0 and entry 2 remains.
  Bytes b = Le16(2) + LogfontBytes(12) + Le16(0) + Le16(3);
  EXPECT_EQ(ReadFonts(b, 241), 0);
  EXPECT_EQ(T()->fonts[2].used, 1);
  // Replace mode must be off after a failed read as well, or later adds would overwrite entries by
  // index instead of searching.
  EXPECT_EQ(T()->replace_mode, 0);
  EXPECT_EQ(ReadColours(Le16(7) + Le32(0x123456), 241), 0);
  // Index 7 makes the colour array grow to 7 + 2 = 9, by the same rule as the fonts.
  EXPECT_EQ(T()->color_capacity, 9);
  EXPECT_EQ(T()->colors[7].color, 0x123456u);
}

TEST_F(FontTable, PostLoadMergesEntriesDifferingInCharacterSet) {
  // Entries 1 and 2 differ in the character set alone, 0 and 128. Group 0 names entry 2, so the
  // merge has a group to redirect as well as a text.
  Bytes b = Le16(1) + LogfontBytes(12, 0, 0) + Le16(0) + Le16(2) + LogfontBytes(12, 0, 128) +
            Le16(0) + Le16(0xFFFF) + Words({2, 0, -1, -1, 0, 0, 0, -1});
  ASSERT_EQ(ReadFonts(b, 241), 1);
  EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
  ASSERT_NE(e, nullptr);
  e->name_text->font_index = 2;
  e->name_text->font_mark = 0;
  FontTablePostLoad(w_);
  // Both users of entry 2 must be moved to entry 1 before entry 2 is freed; otherwise they would
  // name an entry without a font.
  EXPECT_EQ(e->name_text->font_index, 1);
  EXPECT_EQ(T()->group_fonts[0], 1);
  EXPECT_EQ(T()->fonts[2].used, 0);
  EXPECT_EQ(T()->fonts[2].font, nullptr);
  EXPECT_EQ(T()->fonts[1].used, 1);
}

TEST_F(FontTable, CondensingKeepsOnlyWhatIsNamed) {
  DiagramFontTable* t = T();
  EXPECT_EQ(FontTableAdd(t, Font(8), 0), 1);
  EXPECT_EQ(FontTableAdd(t, Font(9), 0), 2);
  EXPECT_EQ(ColorTableAdd(t, RGB(9, 9, 9), 0), 2);
  // The group keeps font 2 alive. Font 1 and colour 2 are named by nothing and have to go.
  t->group_fonts[4] = 2;
  EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
  e->name_text->font_index = 9;  // outside the table: repaired to 0
  e->name_text->font_mark = 0;
  kvoCondenseFontTable();
  EXPECT_EQ(e->name_text->font_index, 0);
  EXPECT_EQ(t->fonts[1].used, 0);
  // Entries keep their indexes: font 2 is not moved down into the gap, so whatever names it stays
  // valid.
  EXPECT_EQ(t->fonts[2].used, 1);
  EXPECT_EQ(t->fonts_in_use, 2);
  EXPECT_EQ(t->colors[2].used, 0);
  EXPECT_EQ(t->colors[1].used, 1);             // the background slot
  EXPECT_EQ(FontTableAdd(t, Font(15), 0), 1);  // the freed entry is reused
}

// What a condense decides, as the next save writes it: both sections, and the indexes of
// every text of the model.
struct Condensed {
  Bytes fonts, colours;
  std::vector<int> texts;
  bool operator==(const Condensed&) const = default;
};

Condensed CondensedNow(HWND w) {
  Condensed c;
  // The order matters: writing the colours condenses the table, and the fonts written after it
  // must show the result.
  c.colours = WrittenBytes(&FontTableWriteColors);  // condenses first
  c.fonts = WrittenBytes(&FontTableWriteFonts);
  // A text may be missing, in which case it adds nothing. The five numbers go in without a label,
  // so two results match only when the texts come in the same order.
  auto note = [&](const TextParams* p) {
    if (p)
      c.texts.insert(c.texts.end(), {p->font_index, p->text_color_index, p->object_color_index,
                                     p->font_mark, p->color_mark});
  };
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    note(e->name_text);
    note(e->def_text);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) note(a->display);
  }
  return c;
}

// The save condenses only when something it looks at has changed: a model left alone is
// not walked again, and after each change below the save's condense leaves the sections
// and the texts as a full condense does.
TEST_F(FontTable, TheSavesCondenseRunsOnlyAfterAChange) {
  DiagramFontTable* t = T();
  ASSERT_EQ(FontTableAdd(t, Font(8), 0), 1);
  ASSERT_EQ(FontTableAdd(t, Font(9), 0), 2);
  ASSERT_EQ(ColorTableAdd(t, RGB(9, 9, 9), 0), 2);
  EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
  EntityRecord* other = EntCreate(w_, ENT_INDEPENDENT, false, false);
  AttributeRecord* a = AttInsertByName(e, "a", KEY_NON_KEY, 0, nullptr, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->display, nullptr);
  // The attribute now owns font 2 and colour 2, so both survive the condense.
  a->display->font_index = 2;
  a->display->font_mark = 0;
  a->display->text_color_index = 2;
  a->display->color_mark = 0;
  // Storing into the fields directly does not count as a change, so it has to be reported by hand
  // before the save looks.
  TextParamsNoteChange();
  CondensedNow(w_);
  ASSERT_EQ(t->fonts[2].used, 1);

  // Left alone: an index stored behind the counter's back is not repaired, so no walk ran.
  e->name_text->font_index = 9;
  e->name_text->font_mark = 0;
  CondensedNow(w_);
  EXPECT_EQ(e->name_text->font_index, 9);
  TextParamsNoteChange();
  CondensedNow(w_);
  EXPECT_EQ(e->name_text->font_index, 0);

  // The changes run in this order on one model and build on each other: the attribute and the
  // second entity are used by the copy before they are deleted.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"an unnamed font added", [&] { FontTableAdd(t, Font(12), 0); }},
      {"an unnamed colour added", [&] { ColorTableAdd(t, RGB(1, 1, 1), 0); }},
      {"a group font stored", [&] { t->group_fonts[4] = 1; }},
      {"a colour slot stored", [&] { t->color_slots[8] = 2; }},
      {"a text given its kind's defaults", [&] { TextParamsInitForKind(a->display, 14); }},
      {"a text copied over",
       [&] {
         // This index is stored without a report, so the copy below is what has to make the save
         // condense.
         a->display->font_index = 2;
         a->display->font_mark = 0;
         mem_free(other->name_text->string);  // the copy does not free the target's text
         TextParamsCopyTo(a->display, other->name_text);
       }},
      {"an attribute deleted",
       [&] {
         // The attribute leaves the entity's list before it is deleted, so the list never points
         // to a freed record.
         EntUnlinkAtt(e, a);
         AttDelete(e, a);
       }},
      {"an entity deleted", [&] { EntityDelete(w_, other, false); }},
      {"the module copy stored back",
       [&] {
         FontTableSelect(w_);
         // The edit is made in the module's copy and reaches the window's table only through the
         // store, which therefore has to count as a change.
         FontTableCopy()->group_fonts[5] = 2;
         FontTableStore(w_);
       }},
  };
  for (const auto& [name, change] : changes) {
    change();
    // The save decides by itself whether to condense. The forced condense that follows must then
    // find nothing more to do, so a change that went unnoticed shows up as a difference.
    Condensed saved = CondensedNow(w_);
    kvoCondenseFontTable();
    EXPECT_EQ(saved, CondensedNow(w_)) << name;
  }
  EXPECT_EQ(t->fonts[2].used, 1);  // named by group 5 from the stored copy
  EXPECT_EQ(t->fonts[3].used, 0);  // the unnamed font is freed
}

TEST_F(FontTable, OldFontRecordBecomesTheBaseFont) {
  // The first five fields are 16-bit words here, not the 32-bit ones of the table's records. They
  // take 10 bytes, the byte fields 8 and the face 32, and a separate word, 42, follows.
  Bytes record = Words({-33, 0, 0, 0, 400}) + Bytes{0, 0, 0, 0, 7, 2, 1, 0x22};
  Bytes face(32, 0);
  std::memcpy(face.data(), "Old", 3);
  record = record + face + Le16(42);
  ASSERT_EQ(ReadBytes(record, 170, [&](UdsStream* s) { return KV1ReadOldFontRecord(w_, s, 170); }),
            1);
  EXPECT_EQ(KelvoGetWindowProp(w_, kPropOldFontWord), 42);
  auto base = reinterpret_cast<HFONT>(GetWindowProp(w_, kPropBaseFontHandle));
  LOGFONT lf{};
  // GetObject returns the number of bytes it stored, so a full size shows that the property holds
  // a live font handle.
  ASSERT_EQ(GetObject(base, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, 10);
  EXPECT_STREQ(lf.lfFaceName, "Old");
  // Both properties hold the same handle, not two equal fonts, so it must be deleted only once.
  EXPECT_EQ(GetWindowProp(w_, kPropDiagramFont), reinterpret_cast<intptr_t>(base));
}

}  // namespace
