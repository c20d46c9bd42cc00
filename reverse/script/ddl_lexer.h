// The DDL script lexer: the keyword table of the DBMS (loaded from its raw-data resource,
// every length checked), the character reader over a script held in memory and the
// tokenizer with the DBMS's quotes, comments and name characters. Every token keeps where
// it starts (byte offset, line, column) and its text as written, so that the parser can
// take statement texts from the input and a keyword retried as a name keeps its spelling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "companions/resources/keyword_tables.h"

enum SqlTokenCode : int32_t {
  TK_END = 0,          // end of input
  TK_ERROR = 256,      // the error token
  TK_SLASH_END = 277,  // the slash that ends a statement (ORACLE, SQLBase)
  TK_IDENT = 751,      // a word the keyword table does not list
  TK_QUOTED = 752,     // quoted text or a delimited identifier
  TK_WORD = 753,       // a word class that keeps its text
  TK_BODY = 754,       // a captured body
  TK_NUMBER = 755,
};

// One row of the keyword table: at most 79 characters and the token code. The last row has
// an empty keyword and the default token.
struct SqlKeywordRow {
  char keyword[80];
  int32_t token;
};

// The rows of a keyword resource of size bytes, with a hash from the lower-cased word to its
// first row beside them. A record running past the end ends the list there.
struct SqlKeywordTable {
  // Looked up by a view of the lower-cased word, so that a lookup copies nothing.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
  };
  std::vector<SqlKeywordRow> rows;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index;
};
bool sqlimpor_keyword_load(const void* resource, size_t size, SqlKeywordTable* out);
// The token of the word (case-insensitive), or the default token.
int32_t sqlimpor_keyword_lookup(const char* word, const SqlKeywordTable& table);
// The row of the token code, or null.
const SqlKeywordRow* sqlimpor_keyword_row(int32_t token, const SqlKeywordTable& table);

// Why the input ended before its end: inside a quoted text, a comment or a body.
enum SqlOpenKind : int { OPEN_NONE = 0, OPEN_QUOTE, OPEN_COMMENT, OPEN_BODY };

struct SqlToken {
  int32_t code = TK_END;
  size_t start = 0, end = 0;  // bytes of the input the token covers
  int32_t line = 0, column = 0;
  std::string text;  // words and numbers as written, quoted text without its quotes
  char quote = 0;    // the opening quote of a quoted text
};

// The scanner over one input text.
class SqlLexer {
 public:
  // The input is not copied: it must outlive the lexer. first_line is 1 for a script, 0
  // for a catalogue text.
  SqlLexer(const char* input, size_t size, int32_t dbms, const SqlKeywordTable* keywords,
           int32_t first_line);
  // Scans the next token.
  SqlToken next();
  // Where an unterminated quote, comment or body opened (kind OPEN_NONE when none).
  SqlOpenKind open_kind() const { return open_kind_; }
  int32_t open_line() const { return open_line_; }
  int32_t open_column() const { return open_column_; }
  void set_open(SqlOpenKind kind, int32_t line, int32_t column);
  size_t position() const { return pos_; }
  int32_t line() const { return line_; }
  const char* input() const { return input_; }
  size_t size() const { return size_; }
  int32_t dbms() const { return dbms_; }
  // While set, an apostrophe starts and continues a word (partition values).
  void set_apostrophe_words(bool on) { apostrophe_words_ = on; }
  // Moves to a byte offset of the input (already scanned), keeping the line count.
  void seek(size_t pos, int32_t line, int32_t column_base);
  // The keyword text of a code, or empty.
  std::string keyword_text(int32_t code) const;

 private:
  int peek(size_t ahead = 0) const;
  void advance();  // one byte, counting lines
  bool skip_space_and_comments();
  bool word_start(int c) const;
  bool word_char(int c) const;
  void scan_quoted(SqlToken& t, char close, bool backslash);
  bool scan_dollar_quote(SqlToken& t);
  const char* input_;
  size_t size_;
  size_t pos_ = 0;
  int32_t line_;
  size_t line_start_ = 0;
  int32_t dbms_;
  const SqlKeywordTable* keywords_;
  const char* leading_;
  const char* legal_;
  // The DBMS's leading and further name characters below 0x80, by byte.
  bool leading_set_[128] = {};
  bool legal_set_[128] = {};
  bool apostrophe_words_ = false;
  SqlOpenKind open_kind_ = OPEN_NONE;
  int32_t open_line_ = 0, open_column_ = 0;
};
