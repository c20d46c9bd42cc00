// The KVX text file: the tokenizer's cases, the value decoding, and models written as a
// text file and read back (through the kelvo command and through the library, with the
// question about a file of another version answered by automation).
#include "persist/dict/dict_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_name_dict.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

// The rows of one table of the text (the comment before it included) as the table read
// takes them: `columns` values a row, a null value shown as "<null>".
std::vector<std::vector<std::string>> rows_of(const std::string& text, int columns,
                                              bool* next_table = nullptr) {
  // The reading calls below take no text argument and work on what DictTextBegin set up, so the
  // text goes into a static that is still alive after this function returns. One text is read at a
  // time, and a new call replaces the previous one.
  static std::string kept;
  kept = text;
  DictTextBegin(kept);
  std::vector<std::vector<std::string>> rows;
  // The leading slash of the table's comment has to be consumed before the table is selected. A
  // text that does not start with a comment gives no rows and leaves next_table as the caller set
  // it.
  if (DictReadChar() != '/' || DictTextSelectTable(nullptr, columns) != 0) return rows;
  bool failed = false;
  while (!failed && DictTextFetchRow() == 0) {
    std::vector<std::string> row;
    for (int i = 0; i < columns; ++i) {
      // A result of 3 means ask again, 0 means a value is ready, and other codes end the table.
      // For "1,,3" the first call yields "1" and the second returns 2, so the row becomes "1",
      // "<fails 2>" and the 3 is not reached.
      int rc;
      while ((rc = DictTextFetchValue()) == 3) {
      }
      if (rc != 0) {
        row.push_back("<fails " + std::to_string(rc) + ">");
        failed = true;  // the table's read ends there
        break;
      }
      // An empty token counts as null only when it was quoted, so the quoted flag is needed beside
      // the token to tell the two apart.
      bool quoted = DictTextValueQuoted();
      std::string token = DictTextTakeToken();
      row.push_back(quoted && token.empty() ? "<null>" : token);
    }
    // A row that failed is added too, so the values before the failure stay visible: "1,2" read
    // with three columns gives "1", "2", "<fails 1>".
    rows.push_back(row);
  }
  // Selecting a table with zero columns serves here only as a question whether another comment
  // follows. It has to come after the row loop, because it continues from the place where the rows
  // ended.
  if (next_table) *next_table = DictTextSelectTable(nullptr, 0) == 0;
  return rows;
}

TEST(DictTextTokens, ValuesReadAsTheTextFormSaysInEveryCase) {
  using Rows = std::vector<std::vector<std::string>>;
  // The texts are C++ literals: "\\n" puts a backslash and an n into the file, while "\n" is a
  // real line end. In the accented case the byte E9 stands directly before a backslash. In a
  // double-byte code page such as 932 it is a lead byte, and a reader pairing it with the
  // backslash would lose the escape and end the value at the quote.
  struct Case {
    const char* label;
    std::string text;
    int columns;
    Rows expected;
  } cases[] = {
      {"a blank inside an unquoted value is dropped, kept when quoted",
       "/* t */\na b , \"a b\"\n",
       2,
       {{"ab", "a b"}}},
      {"an empty quoted value is null", "/* t */\n\"\",7\n", 2, {{"<null>", "7"}}},
      {"an empty unquoted value fails the table", "/* t */\n1,,3\n", 3, {{"1", "<fails 2>"}}},
      {"backslash n gives CR LF", "/* t */\n\"one\\ntwo\"\n", 1, {{"one\r\ntwo"}}},
      {"backslash t gives a tab", "/* t */\n\"a\\tb\"\n", 1, {{"a\tb"}}},
      {"escaped backslash and quote", "/* t */\n\"x\\\\y\\\"z\"\n", 1, {{"x\\y\"z"}}},
      {"an accented letter before a backslash keeps the escape",
       "/* t */\n\"caf\xE9\\\"s\"\n",
       1,
       {{"caf\xE9\"s"}}},
      {"a line end inside quotes stays", "/* t */\n\"a\nb\",2\n", 2, {{"a\nb", "2"}}},
      {"a row with too few values fails", "/* t */\n1,2\n", 3, {{"1", "2", "<fails 1>"}}},
      {"rows of two lines", "/* t */\n1,\"a\"\n2,\"b\"\n", 2, {{"1", "a"}, {"2", "b"}}},
      {"the last row without a line end", "/* t */\n1,\"a\"", 2, {{"1", "a"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_of(c.text, c.columns), c.expected) << c.label;
}

TEST(DictTextTokens, ATableEndsAtTheNextTablesComment) {
  bool next = false;
  EXPECT_EQ(rows_of("/* a */\n1,2\n/* b */\n3,4\n", 2, &next),
            (std::vector<std::vector<std::string>>{{"1", "2"}}));
  EXPECT_TRUE(next);
  // The flag is still true from the first call, so the check below passes only if this call really
  // sets it to false.
  EXPECT_EQ(rows_of("/* a */\n1,2\n", 2, &next).size(), 1u);
  EXPECT_FALSE(next);  // no comment follows: the next table cannot be selected
}

TEST(DictTextTokens, WrittenTextsReadBackAsThemselves) {
  // The texts cover a CR LF pair, a lone LF and a lone CR separately, because a writer that treats
  // them alike would change one of them on the way back. The accented text ends in a backslash,
  // which must not escape the closing quote.
  const char* texts[] = {"plain",     "two words",   "tab\there",  "cr lf\r\nline", "lf\nalone",
                         "cr\ralone", "back\\slash", "\"quoted\"", "caf\xE9\\",     ""};
  for (const char* t : texts) {
    std::string row = "/* t */\n" + DictTextQuote(t) + "\n";
    auto rows = rows_of(row, 1);
    ASSERT_EQ(rows.size(), 1u) << t;
    // The empty text has no form of its own in the file: it is written as an empty quoted value
    // and comes back as null.
    EXPECT_EQ(rows[0][0], *t ? t : "<null>") << row;
  }
}

TEST(DictDecoding, CodesIndexKindsAndPropertyKeywords) {
  // Numbers are not unique across codes: AT_PK, AT_PKG and RI_NO all give 0. Since 0 is a valid
  // result, an unknown code gives -100, and so do a code in lower case and an empty one.
  EXPECT_EQ(DictCodeToValue("AT_PK"), 0);
  EXPECT_EQ(DictCodeToValue("AT_PKG"), 0);
  EXPECT_EQ(DictCodeToValue("at_pk"), -100);
  EXPECT_EQ(DictCodeToValue(""), -100);
  EXPECT_EQ(DictCodeToValue("RI_NO"), 0);
  // The number is appended to the prefix only when it is not zero: IT_AK with 1 gives "AK1", IT_IE
  // with 0 gives plain "IE".
  struct Kind {
    const char* type;
    int32_t number;
    const char* expected;
  } kinds[] = {{"IT_AK", 1, "AK1"}, {"IT_PK", 0, "PK"}, {"IT_IF", 7, "IF7"}, {"IT_IE", 0, "IE"}};
  for (const Kind& k : kinds) {
    bool known = false;
    EXPECT_EQ(DictIndexKindPrefix(k.type, k.number, &known), k.expected);
    EXPECT_TRUE(known);
  }
  // The flag starts at the opposite of the expected result, here and in the loop above, so a call
  // that left it untouched would be noticed.
  bool known = true;
  EXPECT_EQ(DictIndexKindPrefix("IT_ZZ", 1, &known), "");
  EXPECT_FALSE(known);
  EXPECT_STREQ(PhysPropCodeToKeyword("PP_OWN"), "FROM");
  EXPECT_STREQ(PhysPropCodeToKeyword("TABLESPACE_X"), "TABLESPACE_X");  // kept as its keyword
}

class DictTextFileTest : public DictTest {
 protected:
  static std::string read(const std::string& file) {
    // Binary mode keeps the bytes as stored. On Windows, text mode would turn CR LF into LF, and
    // the offsets and comparisons in the tests would no longer match the file. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& file, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command opens it.
    std::ofstream(file, std::ios::binary) << text;
  }
  // The dump of a model read and written as a model file.
  std::string file_dump_of(const std::string& model) {
    std::string file = work_.file("converted.kv1"), out;
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // string. After a failed conversion the dump is still attempted.
    EXPECT_EQ(kelvo({"convert", model, file}, &out), 0) << out;
    return dump(file);
  }
};

TEST_F(DictTextFileTest, AModelConvertedToTheTextFileAndBackDumpsTheSame) {
  const char* models[] = {"demo", "gen:12"};
  for (const char* m : models) {
    SCOPED_TRACE(m);
    std::string text = work_.file("model.KVX"), file = work_.file("model.kv1");
    std::string back = work_.file("back.kv1"), out;
    ASSERT_EQ(kelvo({"convert", m, file}, &out), 0) << out;
    ASSERT_EQ(kelvo({"convert", file, text}, &out), 0) << out;
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the two comments.
    EXPECT_EQ(read(text).rfind("/* Torvane Kelvo/KVX 3.5 */\n/* KVO_TEXT */\n", 0), 0u);
    ASSERT_EQ(kelvo({"convert", text, back}, &out), 0) << out;
    EXPECT_EQ(dump(back), dump(file));
  }
}

TEST_F(DictTextFileTest, DamagedTextFilesAreNamedAndNothingIsWritten) {
  std::string text = work_.file("model.KVX"), out;
  ASSERT_EQ(kelvo({"convert", "demo", text}, &out), 0) << out;
  std::string good = read(text);
  auto replaced = [&](const std::string& from, const std::string& to) {
    // Works on a fresh copy, so damages do not add up, and changes the first occurrence only. If
    // the searched text is absent, the expectation fails, since the case would otherwise run on an
    // undamaged file.
    std::string t = good;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  // The first cut keeps 40 characters from the start of the KVO_ATT comment. The comment itself
  // takes 13, so the file ends within the rows after it, while the second cut drops the comment
  // too. The two cases therefore expect different messages.
  struct Damage {
    const char* label;
    std::string text;
    const char* named;
  } damages[] = {
      {"a cut file", good.substr(0, good.find("/* KVO_ATT */") + 40), "KVO_ATT line"},
      {"a file cut between tables", good.substr(0, good.find("/* KVO_ATT */")),
       "KVO_ATT is missing"},
      {"an unknown relationship kind", replaced("\"RT_NI\"", "\"RT_ZZ\""), "KVO_REL row"},
      {"a file without tables", "/* Torvane Kelvo/KVX 3.5 */\n", "no table"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.label);
    std::string damaged = work_.file("damaged.KVX"), back = work_.file("damaged.kv1");
    write(damaged, d.text);
    EXPECT_EQ(kelvo({"convert", damaged, back}, &out), 1) << out;
    EXPECT_NE(out.find(d.named), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(back).good());
  }
}

// The context points to an int of the caller, read at the time a message box is answered. That int
// has to stay alive until the hook is removed.
int answer(HWND, LPCSTR, LPCSTR, UINT, void* context) { return *static_cast<int*>(context); }

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // Steps over the line end, or past the end of the text when there was none, which stops the
    // loop. "a\nb" and "a\nb\n" both give two lines, with no empty line at the end.
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(DictTextFileTest, AFileOfAnotherVersionReadsTheSameWhenTheUserSaysYes) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 4), 1);
  std::string text = work_.file("model.KVX");
  char why[1024] = "";
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::string written = read(text);
  std::string other = written;
  // The file begins with the version comment, so the first match is the version there. Both
  // strings have five characters, so nothing after it moves.
  other.replace(other.find(" 3.5 "), 5, " 3.4 ");
  std::string older = work_.file("older.KVX");
  write(older, other);
  struct Case {
    int answer;
    int expected;
  } cases[] = {{IDYES, 1}, {IDNO, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    int given = c.answer;
    kvoAutoClearRecord();
    kvoAutoOnMessageBox(&answer, &given);
    HWND r = fuzz::model_window_open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(kvoDictOpenTextFile(r, older.c_str(), why, sizeof why), c.expected) << why;
    // The hook holds the address of a variable of this loop pass and is removed before that
    // variable goes out of scope.
    kvoAutoOnMessageBox(nullptr, nullptr);
    if (c.expected) {
      // The model read writes the same rows again (a set's values may come in another
      // order).
      std::string again = work_.file("again.KVX");
      ASSERT_EQ(kvoDictSaveTextFile(r, again.c_str(), why, sizeof why), 1) << why;
      // The comparison is with the text first written, not with the altered one, so the new file
      // must also carry version 3.5 again.
      EXPECT_EQ(sorted_lines(read(again)), sorted_lines(written));
    }
    fuzz::model_window_close(r);
  }
}

TEST_F(DictTextFileTest, TheCommandsOpenATextFileAndReadAnotherVersionOnlyWithYes) {
  std::string text = work_.file("model.KVX"), older = work_.file("older.KVX"), out;
  ASSERT_EQ(kelvo({"convert", "demo", text}, &out), 0) << out;
  std::string other = read(text);
  other.replace(other.find(" 3.5 "), 5, " 3.4 ");
  write(older, other);
  std::string back = work_.file("back.kv1");
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* shown;
  } cases[] = {
      {"new on the text file", {"new", text}, 0, "entities: 5\n"},
      {"new on another version", {"new", older}, 1, "--yes reads it"},
      {"new on another version, yes", {"new", older, "--yes"}, 0, "entities: 5\n"},
      {"convert of another version", {"convert", older, back}, 1, "--yes reads it"},
      {"convert of another version, yes", {"convert", older, back, "--yes"}, 0, "written: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this, a file left by an earlier case would make the existence check below pass or
    // fail for the wrong reason.
    std::remove(back.c_str());
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    EXPECT_EQ(std::ifstream(back).good(), c.args[0] == "convert" && c.status == 0);
  }
  // Relies on the last case being the conversion that succeeds: the file it leaves is compared
  // with a conversion of the unaltered text.
  EXPECT_EQ(dump(back), file_dump_of(text));
}

// Rewrites the rows of the named tables of a KVX text whose values hold no comma.
std::string edit_rows(const std::string& text, const std::vector<std::string>& tables,
                      void (*edit)(const std::string& table, std::vector<std::string>* values)) {
  std::string out, table;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("/* ", 0) == 0) {
      table = line.substr(3, line.size() - 6);
    } else if (std::find(tables.begin(), tables.end(), table) != tables.end()) {
      std::vector<std::string> values;
      for (size_t from = 0;;) {
        size_t comma = line.find(',', from);
        // For the last value comma is npos, and the huge length that results is cut by substr to
        // the rest of the line. Values keep their quotes, so an edit function must compare with
        // the quotes included.
        values.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      edit(table, &values);
      line.clear();
      for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + values[i];
    }
    out += line + "\n";
  }
  return out;
}

// The demonstration model with customer-order identifying and its relationship numbered
// after order-order line's, so that the child relationship comes first by id.
void child_first(const std::string& table, std::vector<std::string>* v) {
  // Exchanges ids 1 and 2 and leaves others alone. The else matters: two separate tests would turn
  // "1" into "2" and straight back.
  auto swap_id = [](std::string* id) {
    if (*id == "1")
      *id = "2";
    else if (*id == "2")
      *id = "1";
  };
  std::vector<std::string>& row = *v;
  if (table == "KVO_REL") {
    // The row is recognised by its old id, so this must run before the swap. The KVO_ATT branch
    // keeps the same order, and the same swap there keeps attributes pointing at their
    // relationship.
    if (row[0] == "1") row[1] = "\"RT_ID\"", row[15] = "\"NR_NN\"";
    swap_id(&row[0]);
  } else if (table == "KVO_ATT") {
    if (row[6] == "1") row[3] = "\"AT_PK\"", row[7] = "\"RT_ID\"";
    swap_id(&row[6]);
  } else if (row[1] == "\"IT_IF\"") {
    swap_id(&row[0]);
  }
}

TEST_F(DictTextFileTest, AChildRelationshipListedBeforeItsParentsBuilds) {
  std::string text = work_.file("model.KVX"), back = work_.file("back.kv1"), out;
  ASSERT_EQ(kelvo({"convert", "demo", text}, &out), 0) << out;
  write(text, edit_rows(read(text), {"KVO_REL", "KVO_ATT", "ENT_INDX", "INDX_MEM"}, child_first));
  ASSERT_EQ(kelvo({"convert", text, back}, &out), 0) << out;
  // Order line's key holds customer_id, which reached it through order, whose relationship
  // to customer has the higher number.
  std::string lines = dump(back), att;
  for (size_t at = lines.find("entity 3 att "); at != std::string::npos;
       at = lines.find("entity 3 att ", at + 1)) {
    size_t end = lines.find('\n', at);
    std::string line = lines.substr(at, end - at);
    // Keeps the part before the name, such as "entity 3 att 9", which is then used to look for
    // that attribute's line ending in "key 0".
    if (line.find(" name \"customer_id\"") != std::string::npos)
      att = line.substr(0, line.find(" name "));
  }
  ASSERT_NE(att, "") << lines;
  EXPECT_NE(lines.find(att + " key 0\n"), std::string::npos);
}

// The stored entity counter: one above the highest id (an entity was deleted) stays; one
// below it ends at the highest id.
TEST_F(DictTextFileTest, StoredCountersNeverFallBelowTheHighestIds) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* last = nullptr;
  for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
    if (e->id == 3) last = e;
  ASSERT_NE(last, nullptr);
  kvoDeleteEntity(w, last);
  // Deleting the entity does not lower the counter: it stays 3 while the highest remaining id is
  // 2. The cases below rest on this gap.
  ASSERT_EQ(GetWindowProp(w, WP_ENTITY_ID_COUNTER), 3);
  std::string text = work_.file("model.KVX");
  char why[1024] = "";
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::string written = read(text);
  struct Case {
    const char* label;
    const char* stored;
    intptr_t expected;
  } cases[] = {{"stored above the highest id", "\"3\"", 3},
               {"stored below the highest id", "\"1\"", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string file = written;
    size_t at = file.find("\"DO_EID\",0,0,0,");
    ASSERT_NE(at, std::string::npos);
    at += std::strlen("\"DO_EID\",0,0,0,");
    // Replaces the rest of the row after the matched columns, so the stored value has to be the
    // last one on its line.
    file.replace(at, file.find('\n', at) - at, c.stored);
    write(text, file);
    HWND r = fuzz::model_window_open();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(kvoDictOpenTextFile(r, text.c_str(), why, sizeof why), 1) << why;
    EXPECT_EQ(GetWindowProp(r, WP_ENTITY_ID_COUNTER), c.expected);
    fuzz::model_window_close(r);
  }
}

// A text id that two columns of a row name gives its text to both.
TEST_F(DictTextFileTest, ATextNamedByTwoColumnsReachesBoth) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  EntityRecord* first = DiagramEntityRoot(w)->next;
  ASSERT_NE(first, nullptr);
  kvostr_set_new_string(&first->first_text, kvostr_dup("shared words"));
  int32_t id = first->id;
  std::string text = work_.file("model.KVX");
  char why[1024] = "";
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  // The entity's row: its definition column (the 7th) names the first text's id (the 6th).
  std::string file = read(text);
  size_t table = file.find("/* KVO_ENT */\n");
  ASSERT_NE(table, std::string::npos);
  // The search starts at the table's comment, whose own line end precedes the first row, so a
  // first row is found too. Adding 1 moves from the line end to the row's first character.
  size_t row = file.find("\n" + std::to_string(id) + ",", table) + 1;
  std::vector<size_t> commas;
  for (size_t at = row; file[at] != '\n'; ++at)
    if (file[at] == ',') commas.push_back(at);
  ASSERT_GE(commas.size(), 6u);
  // The sixth value lies between the fifth and sixth commas, which are commas[4] and commas[5].
  std::string text_id = file.substr(commas[4] + 1, commas[5] - commas[4] - 1);
  file.replace(commas[5] + 1, commas[6] - commas[5] - 1, text_id);
  write(text, file);
  HWND r = fuzz::model_window_open();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(kvoDictOpenTextFile(r, text.c_str(), why, sizeof why), 1) << why;
  EntityRecord* read_back = nullptr;
  for (EntityRecord* e = DiagramEntityRoot(r)->next; e; e = e->next)
    if (e->id == id) read_back = e;
  ASSERT_NE(read_back, nullptr);
  EXPECT_STREQ(read_back->first_text, "shared words");
  EXPECT_STREQ(EntGetDef(read_back), "shared words");
  fuzz::model_window_close(r);
}

}  // namespace
}  // namespace kvo_test

TEST(DictNameDictionary, ARepeatedNameIdGivesTheLaterItemTheNextFreeId) {
  // The expected ids follow from taking the stored ones in ascending order and giving each the
  // larger of its own id and the previous one plus 1. For 1, 2, 2, 3 the second 2 becomes 3, which
  // pushes the old 3 to 4.
  struct Case {
    std::vector<int32_t> stored, fixed;
  };
  const Case cases[] = {
      {{1, 2, 2, 3}, {1, 2, 3, 4}},
      {{5, 5, 5}, {5, 6, 7}},
      {{3, 1, 2}, {1, 2, 3}},
      {{2, 2, 1}, {1, 2, 3}},
      {{7}, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    HWND w = fuzz::model_window_open();
    AttNameDictItem* head = AttNameDictHead(w);
    ASSERT_NE(head, nullptr);
    for (size_t i = 0; i < c.stored.size(); ++i) AttNameDictItemNew(1, "a", KEY_NON_KEY);
    size_t i = 0;
    // The list is a ring closed by its head, so the walk ends on returning there and not at null.
    // It needs exactly as many items as stored ids.
    for (AttNameDictItem* item = head->next; item != head; item = item->next)
      item->name_id = c.stored[i++];
    // A stored counter lower than the ids, as a damaged image may hold.
    SetWindowProp(w, WP_NAME_ID_COUNTER, 0);
    DictNameDictFixIds(w);
    std::vector<int32_t> ids;
    for (AttNameDictItem* item = head->next; item != head; item = item->next)
      ids.push_back(item->name_id);
    EXPECT_EQ(ids, c.fixed);
    // The fixed ids ascend, so the last is the highest, and the counter must end there although it
    // was set to 0.
    EXPECT_EQ(GetWindowProp(w, WP_NAME_ID_COUNTER), c.fixed.back());
    fuzz::model_window_close(w);
  }
}
