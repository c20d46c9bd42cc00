// The DDL script lexer: keyword tables, characters and tokens.
#include "reverse/script/ddl_lexer.h"

#include <cctype>
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "kelvo/dbms.h"

namespace {

// Cuts the bytes of a script into tokens that carry code, text, byte range, line and column. A
// keyword table is loaded from a resource beforehand and lent to the lexer, as is the input, so
// both must outlive it. Each call of next() skips blanks and comments and then tries numbers,
// prefixed literals, quoted texts, dollar quotes, words and single characters in that order, so an
// earlier form wins where two could match. A comment or quote that never closes ends the input and
// leaves its starting place recorded through set_open.
constexpr int kEndOfInput = -1;

std::string lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ASCII letters and every byte of a multi-byte character: a script's names are not read
// under the process's locale.
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool brackets_quote(int32_t dbms) {
  return dbms == DBMS_ACCESS || dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE ||
         dbms == DBMS_SMARTSTAR;
}
bool backticks_quote(int32_t dbms) {
  return dbms == DBMS_PARADOX || dbms == DBMS_ACCESS || dbms == DBMS_SMARTSTAR;
}

}  // namespace

// Each entry is a word, a NUL and a two-byte code, low byte first. "ADD", 0, 5, 1 has length 3 and
// code 5 + 256 = 261, and the next entry starts 6 bytes on. An empty word ends the list and its
// code becomes the default token. The result is true only if that end was reached.
bool sqlimpor_keyword_load(const void* resource, size_t size, SqlKeywordTable* out) {
  out->rows.clear();
  out->index.clear();
  const auto* bytes = static_cast<const unsigned char*>(resource);
  size_t at = 0;
  int32_t default_token = static_cast<int32_t>(TK_IDENT);
  bool ended = false;
  while (bytes && at < size) {
    size_t length = 0;
    while (at + length < size && bytes[at + length]) ++length;
    if (at + length + 3 > size) break;  // no room for the NUL and the code
    // The cast to 16 bits keeps the sign, so the bytes FF FF give -1.
    int32_t code = static_cast<int16_t>(bytes[at + length + 1] | (bytes[at + length + 2] << 8));
    if (length == 0) {
      default_token = code;
      ended = true;
      break;
    }
    SqlKeywordRow row{};
    // A longer word is shortened to leave the final NUL that the zeroed row supplies.
    size_t kept = length < sizeof row.keyword - 1 ? length : sizeof row.keyword - 1;
    std::memcpy(row.keyword, bytes + at, kept);
    row.token = code;
    // The size before the push is the new row's number. When a word occurs twice, emplace keeps
    // the first, so its code is the one looked up.
    out->index.emplace(lower(row.keyword), out->rows.size());
    out->rows.push_back(row);
    at += length + 3;
  }
  // This closing row is added even for a null or broken resource. Its token is what lookup returns
  // for a word that is no keyword, and its empty text stops the scan in sqlimpor_keyword_row.
  SqlKeywordRow end{};
  end.token = default_token;
  out->rows.push_back(end);
  return ended;
}

int32_t sqlimpor_keyword_lookup(const char* word, const SqlKeywordTable& table) {
  if (table.rows.empty()) return static_cast<int32_t>(TK_IDENT);
  // No keyword is longer than a row holds: a longer word is no keyword, and the lower-cased
  // copy of a shorter one needs no allocation of its own per word.
  char key[sizeof(SqlKeywordRow::keyword)] = {};
  size_t n = 0;
  for (const char* p = word; *p; ++p) {
    // A word of exactly this size still passes and fills key without a NUL. The lookup goes by
    // length, and no stored keyword is that long, so it ends as not found.
    if (n == sizeof key) return table.rows.back().token;
    char c = *p;
    key[n++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  auto it = table.index.find(std::string_view(key, n));
  if (it == table.index.end()) return table.rows.back().token;
  return table.rows[it->second].token;
}

// When several keywords share a code, the first in table order is returned. The closing row never
// matches, so the default token gives null unless a keyword has that code too.
const SqlKeywordRow* sqlimpor_keyword_row(int32_t token, const SqlKeywordTable& table) {
  for (const SqlKeywordRow& row : table.rows) {
    if (!row.keyword[0]) break;
    if (row.token == token) return &row;
  }
  return nullptr;
}

SqlLexer::SqlLexer(const char* input, size_t size, int32_t dbms, const SqlKeywordTable* keywords,
                   int32_t first_line)
    : input_(input),
      size_(size),
      line_(first_line),
      dbms_(dbms),
      keywords_(keywords),
      leading_(dbms_legal_leading_chars(static_cast<DbmsId>(dbms))),
      legal_(dbms_legal_chars(static_cast<DbmsId>(dbms))) {
  if (!leading_) leading_ = "";
  if (!legal_) legal_ = "";
  // The character lists become flag tables, so a test per character needs no search. Bytes from
  // 0x80 up are left out because is_letter accepts them already.
  for (const char* p = leading_; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x80) leading_set_[static_cast<unsigned char>(*p)] = true;
  for (const char* p = legal_; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x80) legal_set_[static_cast<unsigned char>(*p)] = true;
}

// Going through unsigned char keeps a byte of 0xFF from looking like the end of input, which is
// -1. A NUL byte comes back as 0 and is also distinct from it.
int SqlLexer::peek(size_t ahead) const {
  return pos_ + ahead < size_ ? static_cast<unsigned char>(input_[pos_ + ahead]) : kEndOfInput;
}

// Only the line feed counts as a line end, so a CR LF pair counts once. Code that moves pos_
// directly must be sure it crosses no line feed.
void SqlLexer::advance() {
  if (pos_ >= size_) return;
  if (input_[pos_] == '\n') {
    ++line_;
    line_start_ = pos_ + 1;
  }
  ++pos_;
}

// column_base is the number of bytes between the start of the line and pos: position 50 with base
// 10 puts the line start at 40, and a token there gets column 11. A base larger than the position
// gives a line start of 0.
void SqlLexer::seek(size_t pos, int32_t line, int32_t column_base) {
  pos_ = pos < size_ ? pos : size_;
  line_ = line;
  line_start_ = pos_ >= static_cast<size_t>(column_base) ? pos_ - column_base : 0;
}

void SqlLexer::set_open(SqlOpenKind kind, int32_t line, int32_t column) {
  open_kind_ = kind;
  open_line_ = line;
  open_column_ = column;
}

bool SqlLexer::word_start(int c) const {
  if (c == kEndOfInput) return false;
  if (is_letter(c) || c == '_') return true;
  if (c == '\'' && apostrophe_words_) return true;
  // The comparison with 0x80 must come first, as it keeps the index inside the flag table.
  return c < 0x80 && leading_set_[c];
}

bool SqlLexer::word_char(int c) const {
  // A semicolon ends a statement even where names may hold one.
  if (c == kEndOfInput || c == ';') return false;
  if (is_letter(c) || is_digit(c) || c == '_') return true;
  if (c == '\'' && apostrophe_words_) return true;
  return c < 0x80 && legal_set_[c];
}

std::string SqlLexer::keyword_text(int32_t code) const {
  const SqlKeywordRow* row = keywords_ ? sqlimpor_keyword_row(code, *keywords_) : nullptr;
  return row ? row->keyword : "";
}

// Skips blanks and comments; false when the input ended inside a comment.
bool SqlLexer::skip_space_and_comments() {
  for (;;) {
    int c = peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      advance();
      continue;
    }
    int n = peek(1);
    bool line_comment =
        (c == '-' && n == '-') || (c == '/' && n == '/') || (c == '%' && dbms_ == DBMS_WATCOM);
    // The line feed is left for the next round, where advance() counts it.
    if (line_comment) {
      while (peek() != kEndOfInput && peek() != '\n') advance();
      continue;
    }
    if ((c == '/' && n == '*') || c == '{') {
      // Taken before the opening is passed, so an unclosed comment is reported where it began.
      int32_t line = line_, column = static_cast<int32_t>(pos_ - line_start_) + 1;
      bool block = c == '/';
      advance();
      if (block) advance();
      for (;;) {
        int d = peek();
        if (d == kEndOfInput) {
          set_open(OPEN_COMMENT, line, column);
          return false;
        }
        // Each form has its own end: a brace does not close a block comment, nor a star and slash
        // a brace comment. Neither form nests.
        if (block && d == '*' && peek(1) == '/') {
          advance();
          advance();
          break;
        }
        if (!block && d == '}') {
          advance();
          break;
        }
        advance();
      }
      continue;
    }
    return true;
  }
}

// Collects the text without its outer quotes. The caller sets t.line and t.column beforehand,
// since they are what is recorded if the quote never closes.
void SqlLexer::scan_quoted(SqlToken& t, char close, bool backslash) {
  // The opening quote is current.
  advance();
  for (;;) {
    int c = peek();
    if (c == kEndOfInput) {
      set_open(OPEN_QUOTE, t.line, t.column);
      t.code = TK_END;
      return;
    }
    // Both characters are copied and passed together, so an escaped quote does not end the text.
    // The backslash stays in it.
    if (backslash && c == '\\' && peek(1) != kEndOfInput) {
      t.text += static_cast<char>(c);
      advance();
      t.text += static_cast<char>(peek());
      advance();
      continue;
    }
    if (c == close) {
      // A doubled quote stands for one inside the text and is kept doubled: 'it''s' gives it''s.
      // Brackets are exempt, so the first ] closes.
      if (peek(1) == close && close != ']') {
        t.text += static_cast<char>(c);
        t.text += static_cast<char>(c);
        advance();
        advance();
        continue;
      }
      advance();
      t.code = TK_QUOTED;
      return;
    }
    // A bare line feed is stored as CR LF, so the text can be longer than its source; use start
    // and end to find the source range.
    if (c == '\n' && (t.text.empty() || t.text.back() != '\r')) t.text += '\r';
    t.text += static_cast<char>(c);
    advance();
  }
}

// $$...$$ and $tag$...$tag$ as one text; false when the dollar opens no such quote.
bool SqlLexer::scan_dollar_quote(SqlToken& t) {
  // k becomes the offset of the second dollar: 1 for "$$" and 3 for "$fn$", so the tag is k + 1
  // characters long. Nothing is consumed until that dollar is found, which lets next() try other
  // forms after a false result.
  size_t k = 1;
  if (peek(1) != '$') {
    int c = peek(1);
    if (!(is_letter(c) || c == '_')) return false;
    while (is_letter(peek(k)) || is_digit(peek(k)) || peek(k) == '_') ++k;
    if (peek(k) != '$') return false;
  }
  std::string tag(input_ + pos_, k + 1);
  for (size_t i = 0; i <= k; ++i) advance();
  const char* found = nullptr;
  if (pos_ < size_) {
    const char* begin = input_ + pos_;
    const char* end = input_ + size_;
    for (const char* p = begin; p + tag.size() <= end; ++p) {
      // Jumps straight to the next dollar. The length test that follows keeps the comparison from
      // reading past the input.
      p = static_cast<const char*>(std::memchr(p, '$', end - p));
      if (!p || p + tag.size() > end) {
        p = nullptr;
        break;
      }
      if (!std::memcmp(p, tag.data(), tag.size())) {
        found = p;
        break;
      }
    }
  }
  if (!found) {
    // The dollar did open a quote, so the rest of the input is consumed and the result is true
    // although no text was found.
    set_open(OPEN_QUOTE, t.line, t.column);
    while (pos_ < size_) advance();
    t.code = TK_END;
    return true;
  }
  // The body is taken byte for byte; line feeds get no CR here, unlike in scan_quoted.
  t.text.assign(input_ + pos_, found - (input_ + pos_));
  while (input_ + pos_ < found + tag.size()) advance();
  t.code = TK_QUOTED;
  t.quote = '$';
  return true;
}

SqlToken SqlLexer::next() {
  SqlToken t;
  bool open = skip_space_and_comments();
  t.start = pos_;
  t.line = line_;
  t.column = static_cast<int32_t>(pos_ - line_start_) + 1;
  int c = peek();
  if (!open || c == kEndOfInput) {
    t.code = TK_END;
    t.end = pos_;
    return t;
  }
  int n = peek(1);
  // A sign or a point starts a number only if a digit follows directly, so "-5" is one token.
  if (is_digit(c) || ((c == '.' || c == '-') && is_digit(n))) {
    bool plain = is_digit(c);
    t.text += static_cast<char>(c);
    advance();
    while (is_digit(peek())) {
      t.text += static_cast<char>(peek());
      advance();
    }
    if (plain && peek() == '.' && is_digit(peek(1))) {
      t.text += '.';
      advance();
      while (is_digit(peek())) {
        t.text += static_cast<char>(peek());
        advance();
      }
    }
    // Looks past the sign before taking anything: "1e5" and "1E+5" are whole numbers, while in
    // "1em" the e is left for the next token.
    if ((peek() == 'E' || peek() == 'e') &&
        (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
      t.text += static_cast<char>(peek());
      advance();
      if (peek() == '+' || peek() == '-') {
        t.text += static_cast<char>(peek());
        advance();
      }
      while (is_digit(peek())) {
        t.text += static_cast<char>(peek());
        advance();
      }
    }
    if (peek() == 'K' || peek() == 'k' || peek() == 'M' || peek() == 'm') {
      t.text += static_cast<char>(peek());
      advance();
    }
    t.code = TK_NUMBER;
    t.end = pos_;
    return t;
  }
  // Prefixed literals: national (N'..'), escaped (E'..', backslashes escape) and, for Rdb,
  // hexadecimal texts that keep their X.
  if (n == '\'' && (c == 'N' || c == 'n' || c == 'E' || c == 'e' ||
                    ((c == 'X' || c == 'x') && dbms_ == DBMS_RDB))) {
    // Backslashes escape only for the E prefix under this DBMS; elsewhere the prefix is dropped
    // and they are ordinary characters.
    bool escaped = (c == 'E' || c == 'e') && dbms_ == DBMS_SMARTSTAR;
    if (c == 'X' || c == 'x') t.text += static_cast<char>(c);
    // Passes the prefix, so that the opening quote is current as scan_quoted expects.
    advance();
    t.quote = '\'';
    scan_quoted(t, '\'', escaped);
    t.end = pos_;
    return t;
  }
  if (c == '"' || c == '\'' || (c == '[' && brackets_quote(dbms_)) ||
      (c == '`' && backticks_quote(dbms_))) {
    // While apostrophes belong to words, one falls through to the word branch below.
    if (!(c == '\'' && apostrophe_words_)) {
      t.quote = static_cast<char>(c);
      scan_quoted(t, c == '[' ? ']' : static_cast<char>(c), false);
      t.end = pos_;
      return t;
    }
  }
  if (c == '$' && dbms_ == DBMS_SMARTSTAR && scan_dollar_quote(t)) {
    t.end = pos_;
    return t;
  }
  if (word_start(c)) {
    // A word holds no line end: its bytes are taken at once. Its first character is a
    // leading one even where the DBMS does not let it stand later in a name ("@" for DB2).
    size_t from = pos_++;
    while (pos_ < size_ && word_char(static_cast<unsigned char>(input_[pos_]))) ++pos_;
    // The text keeps its original case; the keyword lookup folds a copy. Without a keyword table a
    // word is always TK_IDENT.
    t.text.assign(input_ + from, pos_ - from);
    t.code = keywords_ ? sqlimpor_keyword_lookup(t.text.c_str(), *keywords_)
                       : static_cast<int32_t>(TK_IDENT);
    t.end = pos_;
    return t;
  }
  advance();
  t.text = static_cast<char>(c);
  // A NUL byte is a character of no use, not the end of input that code 0 means.
  t.code = c == 0 ? static_cast<int32_t>(TK_ERROR) : c;
  // A slash that opens a comment was skipped earlier, so one that arrives here stands by itself.
  if (c == '/' && (dbms_ == DBMS_ORACLE || dbms_ == DBMS_SQLBASE)) t.code = TK_SLASH_END;
  t.end = pos_;
  return t;
}
