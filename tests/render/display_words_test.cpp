// Names found and blanked as words of a display text, and the printer extent of a text in
// a font-table entry.
#include <gtest/gtest.h>

#include <string>

#include "render/font_table.h"
#include "render/geometry.h"
#include "render_fixture.h"
#include "state/current_window.h"

namespace {

// Blanking overwrites the name and the blanks after it with newlines, so the text keeps its
// length: "id", two blanks and the existing line break become five newlines before x. After a dot
// the part before the name goes too.
TEST(DisplayWords, NamesAreWordsBetweenLineStartsDotsAndParentheses) {
  struct Case {
    const char* label;
    const char* name;
    std::string text;
    int found;
    std::string blanked;
  } cases[] = {
      {"whole line", "customer", "order\r\ncustomer\r\nline", 1,
       "order\r\n\n\n\n\n\n\n\n\n\r\nline"},
      {"trailing blanks", "id", "id  \nx", 1, "\n\n\n\n\nx"},
      {"after a dot blanks the line", "base", "role.base\nx", 1, "\n\n\n\n\n\n\n\n\n\nx"},
      {"before a parenthesis", "key", "key (AK1)\nx", 1, "\n\n\n\n(AK1)\nx"},
      {"inside parentheses is skipped", "AK1", "key (AK1)", 0, "key (AK1)"},
      {"a prefix of a word", "cust", "customer", 0, "customer"},
      {"empty text", "a", "", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayTextHasName(c.name, c.text.c_str()), c.found) << c.label;
    // Blanking works in place, so it gets a copy and the table's text stays intact.
    std::string text = c.text;
    EXPECT_EQ(DisplayTextBlankName(c.name, text.data()), c.found) << c.label;
    EXPECT_EQ(text, c.blanked) << c.label;
  }
  EXPECT_EQ(DisplayTextHasName(nullptr, "a"), 0);
  EXPECT_EQ(DisplayTextHasName("a", nullptr), 0);
}

class PrinterExtent : public RenderTest {};

TEST_F(PrinterExtent, WidthsOfTheBytesAndTheEntrysHeight) {
  // FontTableTextExtent takes an entry index and no window, so the current window must be set
  // first.
  kvoSetCurrentWindow(w_);
  DiagramFontTable* table = FontTableOf(w_);
  ASSERT_NE(table, nullptr);
  FontEntry* entry = FontTableEntry(table, 0);
  ASSERT_NE(entry, nullptr);
  entry->printer_height = 40;
  entry->printer_widths[0x61] = 3;  // 'a'
  entry->printer_widths[0xE9] = 5;
  SIZE size{-1, -1};
  // The count limits the text to three bytes: 3 + 3 + 5 = 11, without the z. The byte 0xE9 must
  // index the widths as unsigned.
  FontTableTextExtent(0, "aa\xE9z", 3, &size);
  EXPECT_EQ(size.cx, 11);
  EXPECT_EQ(size.cy, 40);
  // The capacity is the first index out of range. The size is then zeroed, not left at its earlier
  // values.
  FontTableTextExtent(table->font_capacity, "a", 1, &size);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
}

}  // namespace
