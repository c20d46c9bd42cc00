// The script class of outside callers: statements cut at their auxiliary blocks (each
// payload on the statement before it, a malformed block ending the text), statements
// wrapped at a width, and sections merged once in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/script.h"
#include "schemagen/command_list.h"

namespace {

// One command copied out of the list, so that whole lists compare with == and need no cleanup.
// Null texts and payloads are stored as "", so an expectation cannot tell null from empty.
struct Got {
  uint32_t type;
  std::string text, payload;
  uint32_t value;
  bool operator==(const Got&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Got& g) {
  return os << "{" << g.type << " [" << g.text << "] [" << g.payload << "] " << g.value << "}";
}

std::vector<Got> commands(SchemaCommands* list) {
  std::vector<Got> out;
  for (int i = 0; i < list->count; ++i) {
    auto* c = static_cast<SchemaCommand*>(HandleListGetCell(list, i));
    // The payload slot is an integer. Here it holds the address of a zero-terminated text, so this
    // helper does not fit commands that carry something else there, such as the table handle of an
    // xBase drop.
    auto* payload = reinterpret_cast<const char*>(SchemaCommandGetPayload(c));
    out.push_back({SchemaCommandGetType(c), c->text ? c->text : "", payload ? payload : "",
                   SchemaCommandGetPayloadValue(c)});
  }
  return out;
}

class ScriptClass : public testing::Test {
 protected:
  void SetUp() override { script = kvoScriptNew(DBMS_ORACLE); }
  void TearDown() override { kvoScriptDelete(script); }
  std::string Break() {
    hstring h = kvostr_append_newline(kvostr_dup(""), " ");
    std::string s = h;
    mem_free(h);
    return s;
  }
  jx_script* script = nullptr;
};

TEST_F(ScriptClass, AuxiliaryBlocksRideOnTheStatementBeforeThem) {
  std::string nl = Break();
  // Types 1 to 4 come out as 45 to 48, 5 shares 48 with 4, and 9 gives 44. A malformed block drops
  // what follows it: in "A<AUX>(65535,x)B" the value has five characters, so B is lost. An empty
  // payload also loses its value: (2,) gives 0. A block with no statement before it stays as plain
  // text.
  struct Case {
    const char* label;
    const char* text;
    int type;
    std::vector<Got> expected;
  } cases[] = {
      {"a payload with parentheses inside",
       "DROP TABLE T<AUX>(7,BEGIN f(x); END)",
       3,
       {{47, "DROP TABLE T" + nl, "BEGIN f(x); END", 7}}},
      {"a value longer than four characters", "A<AUX>(65535,x)B", 1, {{45, "A" + nl, "", 0}}},
      {"a text that begins with the block",
       "<AUX>(1,x) rest",
       2,
       {{46, "<AUX>(1,x) rest" + nl, "", 0}}},
      {"the block ends the text", "A<AUX>", 4, {{48, "A" + nl, "", 0}}},
      {"no opening parenthesis or comma", "A<AUX>(", 5, {{48, "A" + nl, "", 0}}},
      {"an unclosed payload", "A<AUX>(3,abc(", 9, {{44, "A" + nl, "", 0}}},
      {"two statements and an empty payload",
       "A<AUX>(2,)B<AUX>(3,p)  ",
       3,
       {{47, "A" + nl, "", 0}, {47, "B" + nl, "p", 3}}},
  };
  for (const Case& c : cases) {
    jx_script* s = kvoScriptNew(DBMS_ORACLE);
    kvoScriptAdd(s, c.text, c.type, 4, 0);
    EXPECT_EQ(commands(kvoScriptGetSchemaCommands(s, 4)), c.expected) << c.label;
    kvoScriptDelete(s);
  }
}

TEST_F(ScriptClass, LinesWrapAtTheirLastBreakWithinTheWidth) {
  std::string nl = Break();
  std::string words;
  while (words.size() < 200) words += "word ";
  words.resize(200);
  // Only the returned string is freed, so the one passed in must not be used after the call.
  hstring out = kvoScriptLineWrap(kvostr_dup(words.c_str()), 80);
  std::string wrapped = out;
  mem_free(out);
  // The first line ends after the last blank before column 80; the next is indented.
  size_t first = wrapped.find(nl);
  ASSERT_NE(first, std::string::npos);
  // Sixteen words of five characters fill the 80 columns exactly. The blank at index 79 stays on
  // the first line, ahead of the break.
  EXPECT_EQ(wrapped.substr(0, first), words.substr(0, 80));
  EXPECT_EQ(wrapped.compare(first + nl.size(), 8, "    word"), 0) << wrapped;

  // Width 12 finds the line feed at index 7, and the 11 characters after it fit, so nothing is
  // added. In the comma row the rest is 12 characters at width 10 but has no break character, so
  // it stays whole behind its four-blank indent. Breaking at an indent would only produce a blank
  // line and the same long rest again.
  struct Case {
    const char* label;
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {"a line feed within the width wins over blanks", "aaa bbb\nccc ddd eee", 12,
       "aaa bbb\nccc ddd eee"},
      {"no break character: left as it is", std::string(100, 'x'), 80, std::string(100, 'x')},
      {"a short line", "short", 80, "short"},
      {"the comma stays at the end of its line", "aaaaaaa,bbbbbbbbbbbb", 10,
       "aaaaaaa," + nl + "    bbbbbbbbbbbb"},
      {"the indent alone is no break", "    " + std::string(20, 'y'), 10,
       "    " + std::string(20, 'y')},
  };
  for (const Case& c : cases) {
    hstring result = kvoScriptLineWrap(kvostr_dup(c.text.c_str()), c.width);
    EXPECT_EQ(std::string(result), c.expected) << c.label;
    mem_free(result);
  }
}

TEST_F(ScriptClass, SectionsMergeOnceInTheirOrder) {
  // Sections 12, 0 and 5 are filled in that order and must come out as 0, 5, 12. Section 13 is
  // outside the range, so its text is dropped.
  kvoScriptAdd(script, "third", 3, 12, 0);
  kvoScriptAdd(script, "first", 3, 0, 0);
  kvoScriptAdd(script, "second", 3, 5, 0);
  kvoScriptAdd(script, "ignored", 3, 13, 0);
  SchemaCommands* merged = kvoScriptGetSchemaCommands(script, 13);
  std::vector<Got> got = commands(merged);
  ASSERT_EQ(got.size(), 3u);
  // rfind with position 0 tests the start only, which leaves the appended break out of the
  // comparison.
  EXPECT_EQ(got[0].text.rfind("first", 0), 0u);
  EXPECT_EQ(got[1].text.rfind("second", 0), 0u);
  EXPECT_EQ(got[2].text.rfind("third", 0), 0u);
  // Three more calls follow the first merge, and the count must still be 3. Section 0 is empty
  // afterwards because merging moved its command out.
  kvoScriptMergeCommands(script);
  kvoScriptPreview(script, nullptr, 0, nullptr, nullptr);
  kvoScriptExecute(script, nullptr, 0);
  EXPECT_EQ(commands(kvoScriptGetSchemaCommands(script, -1)).size(), 3u) << "merged once";
  EXPECT_EQ(kvoScriptGetSchemaCommands(script, 0)->count, 0);
  jx_script* other = kvoScriptNew(DBMS_ORACLE);
  EXPECT_EQ(kvoScriptAssign(other, script), 0) << "copying is refused";
  kvoScriptDelete(other);
}

}  // namespace
