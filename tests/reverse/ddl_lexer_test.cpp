// The DDL lexer's words: the keyword lookup (any case, up to the longest word a keyword row
// holds) and the name characters each DBMS allows in a word.
#include "reverse/script/ddl_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/dbms.h"

namespace {

// A keyword resource in its stored form: each word, a NUL and its 16-bit code, then an
// empty word with the default token.
std::string keyword_resource(const std::vector<std::pair<std::string, int>>& words) {
  std::string out;
  auto put = [&](const std::string& word, int code) {
    out += word;
    out += '\0';
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>((code >> 8) & 0xFF);
  };
  for (const auto& [word, code] : words) put(word, code);
  put("", TK_IDENT);
  return out;
}

struct Scanned {
  int32_t code;
  std::string text;
};

std::vector<Scanned> scan_all(const std::string& input, int32_t dbms,
                              const SqlKeywordTable& keywords) {
  SqlLexer lexer(input.data(), input.size(), dbms, &keywords, 1);
  std::vector<Scanned> out;
  for (SqlToken t = lexer.next(); t.code != TK_END; t = lexer.next())
    out.push_back({t.code, t.text});
  return out;
}

TEST(DdlLexer, AKeywordIsFoundInAnyCaseAndAWordLongerThanARowIsAName) {
  const std::string longest(79, 'k');
  std::string resource = keyword_resource({{"CREATE", 300}, {"Table", 301}, {longest, 302}});
  SqlKeywordTable keywords;
  ASSERT_TRUE(sqlimpor_keyword_load(resource.data(), resource.size(), &keywords));
  struct Case {
    std::string word;
    int32_t code;
  } cases[] = {
      {"create", 300},
      {"CREATE", 300},
      {"cReAtE", 300},
      {"TABLE", 301},
      {"table", 301},
      {"creat", TK_IDENT},
      {"createx", TK_IDENT},
      {longest, 302},
      {std::string(79, 'K'), 302},
      {longest + "k", TK_IDENT},
      {std::string(200, 'k'), TK_IDENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sqlimpor_keyword_lookup(c.word.c_str(), keywords), c.code) << c.word;
    // The scanner gives the same code and keeps the word as the script spells it.
    auto tokens = scan_all(c.word, DBMS_SMARTSTAR, keywords);
    ASSERT_EQ(tokens.size(), 1u) << c.word;
    EXPECT_EQ(tokens[0].code, c.code) << c.word;
    EXPECT_EQ(tokens[0].text, c.word);
  }
}

TEST(DdlLexer, AWordHoldsTheNameCharactersOfItsDbms) {
  SqlKeywordTable keywords;
  struct Case {
    int32_t dbms;
    std::string input;
    std::vector<std::string> words;
  } cases[] = {
      // '$' and '#' continue a name everywhere; '&' only for ORACLE.
      {DBMS_SMARTSTAR, "a$b #t c&d", {"a$b", "#t", "c", "&", "d"}},
      {DBMS_ORACLE, "a$b c&d", {"a$b", "c&d"}},
      // A semicolon ends a word even where names may hold one.
      {DBMS_SQLSERVER, "t1;t2", {"t1", ";", "t2"}},
      // Bytes of multi-byte characters are letters; digits continue but do not start a word.
      {DBMS_SMARTSTAR, "caf\xC3\xA9 x9 9x", {"caf\xC3\xA9", "x9", "9", "x"}},
      {DBMS_SMARTSTAR, "a\nb", {"a", "b"}},
      // A character that may start a name but not continue one still starts a word ('@' for
      // DB2) whatever follows it; a NUL byte is a character, not the end of the input.
      {DBMS_DB2, "@x @", {"@x", "@"}},
      {DBMS_DB2, std::string("1 @\0 C", 6), {"1", "@", std::string("\0", 1), "C"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    for (const Scanned& s : scan_all(c.input, c.dbms, keywords)) words.push_back(s.text);
    EXPECT_EQ(words, c.words) << c.input;
  }
}

}  // namespace
