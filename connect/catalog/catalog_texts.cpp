// Catalogue texts made plain. Every scan here skips quoted texts (a doubled quote stays
// inside) and comments, so a quote or parenthesis inside a literal never counts.
#include "connect/catalog/catalog_texts.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

const size_t npos = std::string::npos;
// Texts longer than this are kept as they are: a catalogue's checks and defaults are short.
const size_t kLongest = 16384;

bool word_char(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$';
}
bool blank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The index after the quoted text that starts at i (', ", ` or [); the end when it is
// not closed.
size_t skip_quoted(const std::string& s, size_t i) {
  char close = s[i] == '[' ? ']' : s[i];
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != close) continue;
    if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return s.size();
}

bool quote_char(char ch) { return ch == '\'' || ch == '"' || ch == '`'; }

// The index after a comment that starts at i, or i when none starts there.
size_t skip_comment(const std::string& s, size_t i) {
  if (s.compare(i, 2, "--") == 0) {
    size_t e = s.find('\n', i);
    return e == npos ? s.size() : e + 1;
  }
  if (s.compare(i, 2, "/*") == 0) {
    size_t e = s.find("*/", i + 2);
    return e == npos ? s.size() : e + 2;
  }
  return i;
}

size_t skip_blank(const std::string& s, size_t i) {
  for (;;) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t j = i < s.size() ? skip_comment(s, i) : i;
    if (j == i) return i;
    i = j;
  }
}

// The index of the ')' (or ']') that closes the one at i; npos when it is not closed.
size_t match_close(const std::string& s, size_t i, bool sql_brackets = false) {
  char open = s[i], close = open == '(' ? ')' : ']';
  int depth = 0;
  for (size_t j = i; j < s.size();) {
    char ch = s[j];
    if (quote_char(ch) || (sql_brackets && ch == '[')) {
      j = skip_quoted(s, j);
      continue;
    }
    if (size_t k = skip_comment(s, j); k != j) {
      j = k;
      continue;
    }
    if (ch == open) ++depth;
    if (ch == close && --depth == 0) return j;
    ++j;
  }
  return npos;
}

bool equals_nocase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool starts_nocase(const std::string& s, size_t i, const char* word) {
  size_t n = std::strlen(word);
  return s.size() - i >= n && strncasecmp(s.c_str() + i, word, n) == 0 &&
         (i + n == s.size() || !word_char(s[i + n]) || !word_char(word[n - 1]));
}

bool is_number(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digit = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      digit = true;
    else if (s[i] != '.' && s[i] != 'e' && s[i] != 'E')
      return false;
  }
  return digit;
}

bool is_identifier(const std::string& s) {
  if (s.empty()) return false;
  if (s[0] == '"') return skip_quoted(s, 0) == s.size();
  if (std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char ch : s)
    if (!word_char(ch) && ch != '.') return false;
  return true;
}

// An operand a cast may follow inside parentheses: a literal, a name or an array.
bool simple_operand(const std::string& s) {
  if (s.empty()) return false;
  if (s[0] == '\'') return skip_quoted(s, 0) == s.size();
  if (is_number(s) || is_identifier(s)) return true;
  if (starts_nocase(s, 0, "ARRAY")) {
    size_t b = skip_blank(s, 5);
    return b < s.size() && s[b] == '[' && match_close(s, b) == s.size() - 1;
  }
  return false;
}

// After the type's first word, the words that continue it ("character varying", "double
// precision", "timestamp without time zone").
const char* const kTypeWords[] = {"varying", "precision", "without", "with", "time", "zone"};

// The index after the type name that starts at i; i when no type starts there.
size_t skip_type(const std::string& s, size_t i) {
  size_t j = i;
  auto word = [&](size_t k) {
    size_t e = k;
    while (e < s.size() && word_char(s[e])) ++e;
    return e;
  };
  if (j < s.size() && s[j] == '"') {
    j = skip_quoted(s, j);
  } else {
    size_t e = word(j);
    if (e == j || std::isdigit(static_cast<unsigned char>(s[j]))) return i;
    j = e;
  }
  while (j + 1 < s.size() && s[j] == '.' && (word_char(s[j + 1]) || s[j + 1] == '"'))
    j = s[j + 1] == '"' ? skip_quoted(s, j + 1) : word(j + 1);
  for (;;) {
    if (j >= s.size() || s[j] != ' ') break;
    size_t e = word(j + 1);
    bool more = false;
    for (const char* w : kTypeWords)
      if (e - j - 1 == std::strlen(w) && strncasecmp(s.c_str() + j + 1, w, e - j - 1) == 0)
        more = true;
    if (!more) break;
    j = e;
  }
  if (j < s.size() && s[j] == '(') {
    size_t e = match_close(s, j);
    if (e != npos) j = e + 1;
  }
  while (j + 1 < s.size() && s[j] == '[' && s[j + 1] == ']') j += 2;
  return j;
}

// When the text ends with a parenthesised simple operand (not a call's arguments), the
// parentheses go: what stood cast inside them needs them no more.
void unwrap_tail(std::string* out) {
  if (out->empty() || out->back() != ')') return;
  size_t k = out->size() - 1;
  for (int tries = 0; tries < 64; ++tries) {
    k = k == 0 ? npos : out->rfind('(', k - 1);
    if (k == npos) return;
    std::string inner = out->substr(k + 1, out->size() - k - 2);
    if (match_close(*out, k) != out->size() - 1) continue;
    if (!simple_operand(trim(inner))) return;
    if (k > 0 && word_char((*out)[k - 1])) return;  // a function call
    *out = out->substr(0, k) + trim(inner);
    return;
  }
}

// "= ANY (ARRAY[a, b])" as "IN (a, b)", "<> ALL (ARRAY[a, b])" as "NOT IN (a, b)".
std::string arrays_as_lists(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (quote_char(s[i])) {
      size_t j = skip_quoted(s, i);
      out.append(s, i, j - i);
      i = j;
      continue;
    }
    const char* op = s.compare(i, 1, "=") == 0 ? "=" : s.compare(i, 2, "<>") == 0 ? "<>" : nullptr;
    if (op) {
      bool any = op[0] == '=';
      size_t j = skip_blank(s, i + std::strlen(op));
      if (starts_nocase(s, j, any ? "ANY" : "ALL")) {
        size_t p = skip_blank(s, j + 3);
        if (p < s.size() && s[p] == '(') {
          size_t q = skip_blank(s, p + 1);
          if (starts_nocase(s, q, "ARRAY")) {
            size_t b = skip_blank(s, q + 5);
            size_t e = b < s.size() && s[b] == '[' ? match_close(s, b) : npos;
            size_t c = e == npos ? npos : skip_blank(s, e + 1);
            if (c != npos && c < s.size() && s[c] == ')') {
              while (!out.empty() && out.back() == ' ') out.pop_back();
              out += any ? " IN (" : " NOT IN (";
              out += trim(s.substr(b + 1, e - b - 1));
              out += ")";
              i = c + 1;
              continue;
            }
          }
        }
      }
    }
    out += s[i++];
  }
  return trim(out);
}

// The word that ends just before i (blanks skipped), upper-cased; "(" when an opening
// parenthesis stands there, "" at the start.
std::string word_before(const std::string& s, size_t i) {
  size_t k = i;
  while (k > 0 && blank(s[k - 1])) --k;
  if (k == 0) return "";
  if (s[k - 1] == '(') return "(";
  size_t b = k;
  while (b > 0 && word_char(s[b - 1])) --b;
  std::string w = s.substr(b, k - b);
  for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return w.empty() ? "?" : w;
}

std::string word_after(const std::string& s, size_t i) {
  size_t k = i;
  while (k < s.size() && blank(s[k])) ++k;
  if (k == s.size()) return "";
  if (s[k] == ')') return ")";
  size_t e = k;
  while (e < s.size() && word_char(s[e])) ++e;
  std::string w = s.substr(k, e - k);
  for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return w.empty() ? "?" : w;
}

bool joiner_at(const std::string& s, size_t i) {
  return (i == 0 || !word_char(s[i - 1])) &&
         (starts_nocase(s, i, "AND") || starts_nocase(s, i, "OR"));
}

// The parentheses of the text in one pass: for each '(' the index of its ')' and whether AND
// or OR stands directly inside it; false when they do not balance.
struct Pairs {
  std::vector<size_t> close;
  std::vector<bool> joins;
};
bool pair_up(const std::string& s, Pairs* out) {
  out->close.assign(s.size(), npos);
  out->joins.assign(s.size(), false);
  std::vector<size_t> open;
  for (size_t i = 0; i < s.size();) {
    char ch = s[i];
    if (quote_char(ch)) {
      i = skip_quoted(s, i);
      continue;
    }
    if (ch == '(') open.push_back(i);
    if (ch == ')') {
      if (open.empty()) return false;
      out->close[open.back()] = i;
      open.pop_back();
    }
    if (!open.empty() && joiner_at(s, i)) out->joins[open.back()] = true;
    ++i;
  }
  return open.empty();
}

// Drops the parentheses around the whole and around each operand of AND, OR and NOT that
// holds no AND or OR of its own; a call's arguments and an IN list keep theirs. Every pair
// that qualifies goes in the same pass (dropping one leaves the others' neighbours as good
// as before), so a pass is needed only where a pair qualifies once its neighbour has gone.
std::string strip_parens(std::string s) {
  for (;;) {
    s = trim(s);
    Pairs pairs;
    if (s.empty() || !pair_up(s, &pairs)) return s;
    std::vector<bool> drop(s.size(), false);
    bool any = false;
    for (size_t i = 0; i < s.size(); ++i) {
      size_t j = pairs.close[i];
      if (j == npos) continue;
      bool whole = i == 0 && j == s.size() - 1;
      if (!whole) {
        if (pairs.joins[i]) continue;
        std::string before = word_before(s, i), after = word_after(s, j + 1);
        bool operand = (before.empty() || before == "(" || before == "AND" || before == "OR" ||
                        before == "NOT") &&
                       (after.empty() || after == ")" || after == "AND" || after == "OR");
        if (!operand) continue;
      }
      drop[i] = drop[j] = true;
      any = true;
    }
    if (!any) return s;
    std::string kept;
    kept.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
      if (!drop[i]) kept += s[i];
    s = std::move(kept);
  }
}

// ---- CREATE TABLE texts ----

struct Token {
  size_t b, e;
};

// The next token of s from i: a quoted text, a parenthesised group, a signed number, a
// word, or one character. False at the end.
bool next_token(const std::string& s, size_t* i, Token* t) {
  size_t p = skip_blank(s, *i);
  if (p >= s.size()) {
    *i = p;
    return false;
  }
  size_t e = p + 1;
  char ch = s[p];
  if (quote_char(ch) || ch == '[') {
    e = skip_quoted(s, p);
  } else if (ch == '(') {
    size_t c = match_close(s, p, true);
    e = c == npos ? s.size() : c + 1;
  } else if ((ch == '-' || ch == '+') && p + 1 < s.size() &&
             (std::isdigit(static_cast<unsigned char>(s[p + 1])) || s[p + 1] == '.')) {
    while (e < s.size() && (word_char(s[e]) || s[e] == '.')) ++e;
  } else if (word_char(ch) || ch == '.') {
    while (e < s.size() && (word_char(s[e]) || s[e] == '.')) ++e;
  }
  *t = Token{p, e};
  *i = e;
  return true;
}

std::string unquote(const std::string& s) {
  if (s.size() >= 2 && ((quote_char(s[0]) && s.back() == s[0]) || (s[0] == '[' && s.back() == ']')))
    return s.substr(1, s.size() - 2);
  return s;
}

// The items of a column list: split at the commas outside parentheses and quotes.
std::vector<std::string> split_items(const std::string& s) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    char ch = s[i];
    if (quote_char(ch) || ch == '[') {
      i = skip_quoted(s, i);
      continue;
    }
    if (size_t k = skip_comment(s, i); k != i) {
      i = k;
      continue;
    }
    if (ch == '(') {
      size_t c = match_close(s, i, true);
      i = c == npos ? s.size() : c + 1;
      continue;
    }
    if (ch == ',') {
      items.push_back(s.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  items.push_back(s.substr(start));
  return items;
}

// The table's columns that the expression names, in the table's order.
std::vector<std::string> named_columns(const std::string& text,
                                       const std::vector<std::string>& columns) {
  std::vector<bool> used(columns.size(), false);
  size_t i = 0;
  Token t{};
  std::vector<std::string> pending{text};
  while (!pending.empty()) {
    std::string s = pending.back();
    pending.pop_back();
    i = 0;
    while (next_token(s, &i, &t)) {
      std::string tok = s.substr(t.b, t.e - t.b);
      if (tok[0] == '(') {
        if (tok.size() >= 2) pending.push_back(tok.substr(1, tok.size() - 2));
        continue;
      }
      if (tok[0] == '\'') continue;
      std::string name = unquote(tok);
      for (size_t c = 0; c < columns.size(); ++c)
        if (strcasecmp(columns[c].c_str(), name.c_str()) == 0) used[c] = true;
    }
  }
  std::vector<std::string> out;
  for (size_t c = 0; c < columns.size(); ++c)
    if (used[c]) out.push_back(columns[c]);
  return out;
}

std::string group_inside(const std::string& s, const Token& t) {
  if (t.e - t.b < 2 || s[t.b] != '(') return "";
  return trim(s.substr(t.b + 1, t.e - t.b - 2));
}

bool is_constraint_word(const std::string& w) {
  for (const char* k : {"CONSTRAINT", "CHECK", "PRIMARY", "UNIQUE", "FOREIGN"})
    if (equals_nocase(w, k)) return true;
  return false;
}

}  // namespace

size_t CatalogMatchParen(const std::string& text, size_t open) {
  return open < text.size() && text[open] == '(' ? match_close(text, open) : npos;
}

std::string CatalogDropCasts(const std::string& s) {
  if (s.size() > kLongest) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char ch = s[i];
    if (quote_char(ch)) {
      size_t j = skip_quoted(s, i);
      out.append(s, i, j - i);
      i = j;
      continue;
    }
    if (ch == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      size_t j = skip_type(s, i + 2);
      if (j > i + 2) {
        unwrap_tail(&out);
        i = j;
        continue;
      }
    }
    out += ch;
    ++i;
  }
  return out;
}

std::string CatalogPlainCheck(const std::string& text) {
  std::string s = trim(text);
  if (s.size() > kLongest) return s;  // a text this long is kept as it is
  if (starts_nocase(s, 0, "CHECK")) s = trim(s.substr(5));
  for (const char* tail : {"NOT VALID", "NO INHERIT"})
    if (s.size() > std::strlen(tail) &&
        strcasecmp(s.c_str() + s.size() - std::strlen(tail), tail) == 0)
      s = trim(s.substr(0, s.size() - std::strlen(tail)));
  return strip_parens(arrays_as_lists(CatalogDropCasts(s)));
}

bool CatalogSplitCreateTable(const std::string& sql, CatalogCreateTable* out) {
  *out = CatalogCreateTable{};
  size_t open = npos;
  for (size_t i = 0; i < sql.size();) {
    if (quote_char(sql[i]) || sql[i] == '[') {
      i = skip_quoted(sql, i);
      continue;
    }
    if (size_t k = skip_comment(sql, i); k != i) {
      i = k;
      continue;
    }
    if (sql[i] == '(') {
      open = i;
      break;
    }
    ++i;
  }
  if (open == npos) return false;
  size_t close = match_close(sql, open, true);
  if (close == npos) return false;
  std::vector<CatalogCheck> table_checks;
  for (const std::string& item : split_items(sql.substr(open + 1, close - open - 1))) {
    size_t i = 0;
    Token t{};
    if (!next_token(item, &i, &t)) continue;
    std::string first = item.substr(t.b, t.e - t.b);
    bool table_level = is_constraint_word(first);
    std::string column = table_level ? "" : unquote(first);
    if (!table_level) out->columns.push_back(column);
    std::string pending;  // a CONSTRAINT name waiting for its constraint
    if (table_level) i = t.b;
    while (next_token(item, &i, &t)) {
      std::string w = item.substr(t.b, t.e - t.b);
      if (equals_nocase(w, "CONSTRAINT")) {
        if (next_token(item, &i, &t)) pending = unquote(item.substr(t.b, t.e - t.b));
        continue;
      }
      if (equals_nocase(w, "CHECK")) {
        if (!next_token(item, &i, &t)) break;
        CatalogCheck check{pending, group_inside(item, t), {}};
        if (!table_level) check.columns.push_back(column);
        if (!check.text.empty()) (table_level ? table_checks : out->checks).push_back(check);
        pending.clear();
        continue;
      }
      if (!table_level && equals_nocase(w, "DEFAULT")) {
        if (next_token(item, &i, &t))
          out->defaults.push_back({column, item.substr(t.b, t.e - t.b)});
        pending.clear();
        continue;
      }
      if (is_constraint_word(w) || equals_nocase(w, "NOT") || equals_nocase(w, "NULL") ||
          equals_nocase(w, "REFERENCES") || equals_nocase(w, "COLLATE"))
        pending.clear();
    }
  }
  for (CatalogCheck& check : table_checks) {
    check.columns = named_columns(check.text, out->columns);
    out->checks.push_back(std::move(check));
  }
  return true;
}
