// Text display parameters: the defaults of each kind group from the diagram's default
// font table, the file form in exact bytes and in every reading version, and the removal
// of font codes.
#include "model/text_params.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "model_fixture.h"
#include "render/font_table.h"

namespace {

using model_test::ModelTest;
using Bytes = std::vector<uint8_t>;

// A model file on disk, written through a file stream and read back.
class FileBytes {
 public:
  // mkstemp fills in the name within the array, so the path is copied only afterwards.
  FileBytes() {
    char name[] = "/tmp/kelvo_textparams_XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  // The object owns both the descriptor and the file and gives up both here.
  ~FileBytes() {
    close(fd_);
    unlink(path_.c_str());
  }
  Bytes Write(const TextParams* p) {
    // Emptied first, or a shorter record would be followed by the tail of the previous one and the
    // measured size would be wrong.
    EXPECT_EQ(ftruncate(fd_, 0), 0);
    lseek(fd_, 0, SEEK_SET);
    UdsStream s;
    udsio_init_file(&s, fd_, 241);
    EXPECT_EQ(TextParamsWrite(&s, p), 1);
    Bytes out(static_cast<size_t>(lseek(fd_, 0, SEEK_END)));
    lseek(fd_, 0, SEEK_SET);
    EXPECT_EQ(read(fd_, out.data(), out.size()), static_cast<ssize_t>(out.size()));
    return out;
  }
  // Gives back a record that the caller must free, or null when the bytes end too early.
  TextParams* Read(const Bytes& bytes, int32_t version, int kind) {
    EXPECT_EQ(ftruncate(fd_, 0), 0);
    lseek(fd_, 0, SEEK_SET);
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd_, 0, SEEK_SET);
    UdsStream s;
    udsio_init_file(&s, fd_, version);
    return TextParamsRead(&s, kind);
  }

 private:
  int fd_ = -1;
  std::string path_;
};

class TextParamsTest : public ModelTest {};

// An index of -1 goes with a mark of 1 and stands for a value inherited from the parent; the kinds
// with an entry of their own start with mark 0.
TEST_F(TextParamsTest, NewRecordsTakeTheirGroupsDefaults) {
  struct Case {
    int kind;
    int16_t font, text_colour;
    uint16_t object_colour;
    uint8_t font_mark, colour_mark;
  } cases[] = {
      {12, 0, 0, 1, 0, 0},   // definitions: group 1, object colour slot 10
      {14, 0, 0, 0, 0, 0},   // own attributes: no object colour slot
      {2, -1, -1, 0, 1, 1},  // relationships inherit from the parent
      {1, 0, 0, 0, 0, 0},    // entity names: object colour slot 9
      {15, -1, -1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TextParams* p = TextParamsNew(c.kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->font_index, c.font) << c.kind;
    EXPECT_EQ(p->text_color_index, c.text_colour) << c.kind;
    EXPECT_EQ(p->object_color_index, c.object_colour) << c.kind;
    EXPECT_EQ(p->font_mark, c.font_mark) << c.kind;
    EXPECT_EQ(p->color_mark, c.colour_mark) << c.kind;
    EXPECT_STREQ(p->string, "");
    TextParamsFree(p);
  }
}

// Both the font, 3, and the text colour, 1, come from entry 6 of the diagram's table, while the
// object colour starts at 0. The duplicated string is handed over, so only the record is freed.
TEST_F(TextParamsTest, NewStringRecordTakesTheGroupsColourNotItsFont) {
  DiagramFontTable* t = FontTableOf(window);
  t->group_fonts[6] = 3;
  t->color_slots[6] = 1;
  TextParams* p = TextParamsNewForString(6, kvostr_dup("x"));
  EXPECT_EQ(p->font_index, 3);
  EXPECT_EQ(p->text_color_index, 1);
  EXPECT_EQ(p->object_color_index, 0);
  EXPECT_STREQ(p->string, "x");
  TextParamsFree(p);
}

// A null string is written as a count of 0. The three words follow low byte first, with -1 as FF
// FF, and the last three fields of the record are not stored.
TEST_F(TextParamsTest, FileFormIsTheCountedStringAndThreeWords) {
  FileBytes file;
  TextParams p{nullptr, -1, 0, 1, 1, 0, 0};
  EXPECT_EQ(file.Write(&p), (Bytes{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
  // The record borrows a literal, so it must never reach TextParamsFree.
  TextParams named{const_cast<char*>("ab"), 2, 3, 4, 0, 0, 0};
  EXPECT_EQ(file.Write(&named), (Bytes{0x02, 0x00, 'a', 'b', 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}));
}

// Words that a version lacks take defaults: 178 has only the string, 184 adds font and text
// colour, 185 the object colour. The marks are worked out on reading, so font -1 gives mark 1 and
// text colour 2 gives mark 0.
TEST_F(TextParamsTest, ReadingFollowsTheFileVersion) {
  FileBytes file;
  const Bytes full = {0x01, 0x00, 'n', 0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00};
  struct Case {
    const char* label;
    int32_t version;
    Bytes bytes;
    int16_t font, text_colour;
    uint16_t object_colour;
    uint8_t font_mark, colour_mark;
  } cases[] = {
      {"before the index words", 178, {0x01, 0x00, 'n'}, 0, 0, 1, 1, 1},
      {"before the object colour", 184, Bytes(full.begin(), full.end() - 2), -1, 2, 1, 1, 0},
      {"all three words", 185, full, -1, 2, 3, 1, 0},
  };
  for (const Case& c : cases) {
    TextParams* p = file.Read(c.bytes, c.version, 12);
    ASSERT_NE(p, nullptr) << c.label;
    EXPECT_STREQ(p->string, "n") << c.label;
    EXPECT_EQ(p->font_index, c.font) << c.label;
    EXPECT_EQ(p->text_color_index, c.text_colour) << c.label;
    EXPECT_EQ(p->object_color_index, c.object_colour) << c.label;
    EXPECT_EQ(p->font_mark, c.font_mark) << c.label;
    EXPECT_EQ(p->color_mark, c.colour_mark) << c.label;
    TextParamsFree(p);
  }
  // One record stops a byte short of its last word, the other promises five characters and has
  // one. Both give null, not a half-filled record.
  EXPECT_EQ(file.Read(Bytes(full.begin(), full.end() - 1), 185, 12), nullptr);
  EXPECT_EQ(file.Read({0x05, 0x00, 'a'}, 185, 12), nullptr);
}

TEST_F(TextParamsTest, CopiesOwnTheirStringAndColoursStayInTheTable) {
  TextParams* a = TextParamsNew(12);
  TextParamsSetString(a, kvostr_dup("name"));
  TextParams* b = TextParamsAlloc();
  TextParamsCopyTo(a, b);
  EXPECT_NE(b->string, a->string);
  // The pointers must differ, or freeing the first record would take the copy's string with it.
  TextParamsFree(a);
  EXPECT_STREQ(b->string, "name");
  EXPECT_EQ(TextParamsGetColor(b), GetSysColor(COLOR_WINDOW));  // object colour entry 1
  b->object_color_index = 4;                                    // at the capacity: selects nothing
  EXPECT_EQ(TextParamsGetColor(b), 0u);
  // The index is unsigned, so 0xFFFF is a large number and is caught as past the table's end.
  b->object_color_index = 0xFFFF;
  EXPECT_EQ(TextParamsGetColor(b), 0u);
  TextParamsFree(b);
  EXPECT_EQ(GetTextParamsStringHandle(nullptr), nullptr);
  EXPECT_EQ(TextParamsFree(nullptr), 0);
}

// A code runs from one escape character to the next, and both go with it; one that is never closed
// takes the rest of the text. The literals are split after \x1b because a hex escape would
// otherwise swallow the digits that follow.
TEST(TextStripFontCodes, RemovesEveryCode) {
  struct Case {
    const char* label;
    std::string text, expected;
  } cases[] = {
      {"a code before a name",
       "\x1b"
       "1,0,0,-2\x1b"
       "Name",
       "Name"},
      {"two codes in a row",
       "\x1b"
       "1\x1b\x1b"
       "2\x1b"
       "x",
       "x"},
      {"a code that closes the text",
       "ab\x1b"
       "1,2",
       "ab"},
      {"text without codes", "plain text", "plain text"},
      {"codes between lines",
       "a\x1b"
       "1\x1b"
       "b\n\x1b"
       "2\x1b"
       "c",
       "ab\nc"},
  };
  for (const Case& c : cases) {
    // The text is edited in place, so each case works on a writable copy.
    std::string buffer = c.text;
    TextStripFontCodes(buffer.data());
    // Compared as C strings, because the std::string keeps its old length after the text has been
    // shortened.
    EXPECT_STREQ(buffer.c_str(), c.expected.c_str()) << c.label;
  }
  TextStripFontCodes(nullptr);
}

}  // namespace
