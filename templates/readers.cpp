// The readers through which macro handlers take their arguments and bodies from the
// template: quoted and bracket-counting arguments, argument lists that are expanded, raw
// tokens, bracket blocks and bodies. Every search steps over whole characters, so a trail
// byte of a double-byte character never counts as a bracket, quote or terminator.
#include <cctype>
#include <cstring>

#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "templates/expander.h"

namespace {

// strchr also matches the set's own terminator, so without the test on c a NUL would count as
// white and TmplSkipWhite would run past the end of the text.
bool is_white(char c) { return c && std::strchr(kKvoWhiteSet, c) != nullptr; }

bool is_one_of(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

hstring dup_range(const char* from, const char* to) {
  // A NUL inside the range (a held closer) ends the copy, as it ends any string.
  size_t n = strnlen(from, static_cast<size_t>(to - from));
  return kvostr_dup_len(from, n);
}

// Leading and trailing blanks, newlines, carriage returns and tabs removed.
hstring trimmed(const char* from, const char* to) {
  static const char kTrim[] = " \n\r\t";
  while (from < to && std::strchr(kTrim, *from)) ++from;
  while (to > from && std::strchr(kTrim, to[-1])) --to;
  return dup_range(from, to);
}

// Restores the context's nested flag when it goes out of scope.
struct NestedScope {
  explicit NestedScope(TmplContext* context) : context(context), saved(context->nested) {
    context->nested = 1;
  }
  ~NestedScope() { context->nested = saved; }
  TmplContext* context;
  intptr_t saved;
};

}  // namespace

char* TmplSkipWhite(char* text) {
  while (text && is_white(*text)) ++text;
  return text;
}

char* TmplFindChar(char* text, char ch) {
  if (!text) return nullptr;
  for (char* p = text; *p;) {
    int n = TmplCharLen(p);
    if (n == 1 && *p == ch) return p;
    p += n;
  }
  return nullptr;
}

// Quotes shield an argument only when a terminator follows the closing quote; otherwise the scan
// starts again at the opening quote and counts brackets. With "," as terminators, "a,b", c gives
// a,b while "a" + f(b,c), d gives "a" + f(b,c), quotes kept. When no terminator is found the
// result is null, and cursor and terminator stay as they were.
hstring TmplReadArg(char** cursor, const char* terminators, char* terminator) {
  char* start = TmplSkipWhite(*cursor);
  if (!start) return nullptr;
  if (*start == '"') {
    char* close = TmplFindChar(start + 1, '"');
    if (close) {
      char* after = TmplSkipWhite(close + 1);
      if (is_one_of(*after, terminators)) {
        if (terminator) *terminator = *after;
        *cursor = after + 1;
        return dup_range(start + 1, close);
      }
    }
  }
  int parens = 0, braces = 0;
  for (char* p = start; *p; p += TmplCharLen(p)) {
    if (TmplCharLen(p) != 1) continue;
    // Tested before the counts change, so a ")" that is itself a terminator ends the argument
    // instead of lowering the count.
    if (parens == 0 && braces == 0 && is_one_of(*p, terminators)) {
      if (terminator) *terminator = *p;
      *cursor = p + 1;
      return dup_range(start, p);
    }
    if (*p == '(') ++parens;
    if (*p == ')') --parens;
    if (*p == '{') ++braces;
    if (*p == '}') --braces;
  }
  return nullptr;
}

int32_t TmplNumber(const char* text) {
  // The two's-complement cut of the decimal reading to 32 bits.
  return static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<unsigned long>(kvostr_atol_trim(text))));
}

void TmplFreeArgs(hstring* args, int n) {
  if (!args) return;
  for (int i = 0; i < n; ++i) mem_free(args[i]);
  mem_free(args);
}

// Splits first and expands each piece afterwards, so a comma produced by an expansion does not
// split an argument. Strict mode wants the "(" next after white space and otherwise leaves the
// cursor alone; the other mode takes the next "(" wherever it stands and nulls the cursor when
// there is none. The array goes back through TmplFreeArgs.
hstring* TmplReadArgs(char** cursor, const TmplObjects& objects, TmplVars* vars,
                      TmplContext* context, int n, bool strict, bool optional) {
  char* p = *cursor;
  if (strict) {
    char* open = TmplSkipWhite(p);
    if (!open || *open != '(') return nullptr;
    p = open + 1;
  } else {
    char* open = TmplFindChar(p, '(');
    if (!open) {
      *cursor = nullptr;
      return nullptr;
    }
    p = open + 1;
  }
  NestedScope nested(context);
  // Zeroed so that a slot not filled stays null, the mark of an omitted optional argument.
  auto* args = static_cast<hstring*>(mem_alloc(MEM_ZEROINIT, sizeof(hstring) * (n > 0 ? n : 1)));
  if (!args) return nullptr;
  char last = 0;
  for (int i = 0; i < n && last != ')'; ++i) {
    // The last argument stops only at ")", so its commas are text: (a,b,c) read with n = 2 gives a
    // and b,c. In optional mode the ")" may come early: (a) with n = 3 fills slot 0 and leaves two
    // null.
    const char* terms = i == n - 1 ? ")" : optional ? ",)" : ",";
    char* at = p;
    hstring arg = TmplReadArg(&at, terms, &last);
    if (!arg || !*arg) {
      mem_free(arg);
      if (arg) p = at;
      if (optional) continue;
      TmplFreeArgs(args, n);
      *cursor = p;
      return nullptr;
    }
    p = at;
    args[i] = TmplExpandText(kvostr_dup(""), arg, objects, vars, context, nullptr);
    mem_free(arg);
  }
  *cursor = p;
  return args;
}

// An empty () moves the cursor past the ")" yet returns false, while an unterminated argument
// leaves it in place. No "(" at all sets it to null.
bool TmplReadParenArg(char** cursor, const TmplObjects& objects, TmplVars* vars,
                      TmplContext* context, hstring* value) {
  *value = nullptr;
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return false;
  }
  char* at = open + 1;
  hstring arg = TmplReadArg(&at, ")", nullptr);
  if (!arg || !*arg) {
    if (arg) *cursor = at;
    mem_free(arg);
    return false;
  }
  *cursor = at;
  *value = TmplExpandNested(arg, objects, vars, context);
  mem_free(arg);
  return *value != nullptr;
}

// Brackets are not counted: the first stop outside quotes ends the token. Quoted stretches are
// stepped over with their quotes kept, so 'a)b' ) with the stop ")" gives 'a)b'. A quote that is
// not closed fails the read.
hstring TmplReadToken(char** cursor, const char* stops, char* stop) {
  char* start = *cursor;
  if (!start) return nullptr;
  for (char* p = start; *p; p += TmplCharLen(p)) {
    if (TmplCharLen(p) != 1) continue;
    if (*p == '\'' || *p == '"') {
      char* close = TmplFindChar(p + 1, *p);
      if (!close) return nullptr;
      p = close;
      continue;
    }
    if (is_one_of(*p, stops)) {
      if (stop) *stop = *p;
      *cursor = p + 1;
      return trimmed(start, p);
    }
  }
  return nullptr;
}

void TmplStripQuotes(char* token) {
  if (!token || (*token != '\'' && *token != '"')) return;
  char quote = *token;
  // The length strlen(token), counted from the second byte, includes the terminator. Text behind
  // the closing quote is then cut: "ab"c becomes ab.
  std::memmove(token, token + 1, std::strlen(token));
  char* close = TmplFindChar(token, quote);
  if (close) *close = '\0';
}

// The cursor must already be past the opener. The result is either a piece of the text itself,
// held by TmplHoldBlock, or a copy, so it is released with TmplBlockFree and not with mem_free.
hstring TmplReadBlock(char** cursor, char opener, char closer) {
  char* start = *cursor;
  char* close = nullptr;
  switch (TmplFindCloser(start, opener, closer, &close)) {
    case 1:
      TmplHoldBlock(start, close);
      *cursor = close + 1;
      return start;
    case 0:
      return nullptr;
    default:
      break;  // not in a text being expanded: searched and copied
  }
  // The opener already consumed counts as one: for a{b}c} the depth runs 1, 2, 1, 0 and the block
  // is a{b}c.
  int depth = 1;
  for (char* p = start; p && *p; p += TmplCharLen(p)) {
    if (TmplCharLen(p) != 1) continue;
    if (*p == opener) ++depth;
    if (*p == closer && --depth == 0) {
      *cursor = p + 1;
      return dup_range(start, p);
    }
  }
  return nullptr;
}

bool TmplReadBody(char** cursor, hstring* body) {
  *body = nullptr;
  char* open = TmplFindChar(*cursor, '{');
  if (!open) {
    *cursor = nullptr;
    return false;
  }
  char* at = open + 1;
  *body = TmplReadBlock(&at, '{', '}');
  if (!*body) return false;
  *cursor = at;
  return true;
}

// The token is stored before the body is read, so a false return can still leave *token set for
// the caller to free.
bool TmplReadTokenBody(char** cursor, hstring* token, hstring* body, bool optional) {
  *token = nullptr;
  char* open = TmplFindChar(*cursor, '(');
  if (open) {
    char* at = open + 1;
    *token = TmplReadToken(&at, ")", nullptr);
    if (!*token) return false;
    *cursor = at;
  } else if (!optional) {
    *cursor = nullptr;
    return false;
  }
  return TmplReadBody(cursor, body);
}

// The cursor moves only when every wanted part was read. *argument may already be set when the
// body then fails, and a wanted part needs a non-null place to store it.
bool TmplReadParenBody(char** cursor, bool want_paren, bool empty_paren_ok, hstring* argument,
                       bool want_body, bool empty_body_ok, hstring* body) {
  if (argument) *argument = nullptr;
  if (body) *body = nullptr;
  char* p = TmplSkipWhite(*cursor);
  if (want_paren) {
    if (!p || *p != '(') return false;
    ++p;
    hstring arg = TmplReadArg(&p, ")", nullptr);
    if (!arg || (!*arg && !empty_paren_ok)) {
      mem_free(arg);
      return false;
    }
    *argument = arg;
    p = TmplSkipWhite(p);
  }
  if (want_body) {
    if (!p || *p != '{') return false;
    ++p;
    hstring block = TmplReadBlock(&p, '{', '}');
    if (!block || (!*block && !empty_body_ok)) {
      TmplBlockFree(block);
      return false;
    }
    *body = block;
  }
  *cursor = p;
  return true;
}

hstring TmplAppendTrimmed(hstring out, hstring text) {
  const char* p = text;
  while (p && *p && std::strchr(" \t\n\r", *p)) ++p;
  out = kvostr_append(out, p);
  mem_free(text);
  return out;
}

bool TmplReadTwoNumbers(char** cursor, const TmplObjects& objects, TmplVars* vars,
                        TmplContext* context, long* a, long* b) {
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, false);
  if (!args) return false;
  *a = TmplNumber(args[0]);
  *b = TmplNumber(args[1]);
  TmplFreeArgs(args, 2);
  return true;
}
