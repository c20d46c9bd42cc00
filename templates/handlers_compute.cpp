// Comparison, logic, arithmetic, text and datatype macros, the choice, the date and the
// trigger sequence number. Truth is textual: a text holds when it is not blank; the
// comparison macros yield "1" for true and nothing for false. Numbers are 32-bit and wrap.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/foundation.h"
#include "schemagen/column_ddl.h"
#include "templates/handlers.h"
#include "templates/trigger_ddl.h"

namespace {

// The appending helpers hand back the handle that kvostr_append returns, and callers go on with
// that handle instead of the one they passed in.
hstring append_number(hstring result, int32_t v) {
  return kvostr_append(result, std::to_string(v).c_str());
}

// False leaves the result exactly as it was, so an enclosing macro that tests the text for
// blankness reads it as false.
hstring append_truth(hstring result, bool holds) {
  return holds ? kvostr_append(result, "1") : result;
}

// Sums, differences and products computed unsigned, so that they wrap at 32 bits.
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

// Two texts, or nothing at all when they cannot be read.
template <typename Test>
hstring two_texts(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                  TmplContext* context, Test test) {
  // Both arguments are read before the test runs, so the logical macros do not short-circuit: the
  // second text is read even when the first already decides the outcome. On a null return there is
  // nothing to free, and the macro adds nothing, which counts as false.
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, false);
  if (!args) return result;
  result = append_truth(result, test(args[0], args[1]));
  TmplFreeArgs(args, 2);
  return result;
}

// Both values are narrowed to 32 bits before the test, so comparisons see the same numbers as the
// arithmetic macros. Unreadable numbers give no output, and therefore false, where compute echoes
// the macro name instead.
template <typename Test>
hstring two_numbers(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                    TmplContext* context, Test test) {
  long a = 0, b = 0;
  if (!TmplReadTwoNumbers(cursor, objects, vars, context, &a, &b)) return result;
  return append_truth(result, test(static_cast<int32_t>(a), static_cast<int32_t>(b)));
}

// The result of an operation on two numbers; an operation that has none returns false.
template <typename Op>
hstring compute(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                TmplContext* context, int id, Op op) {
  long a = 0, b = 0;
  // Two failures are kept apart here: unreadable operands echo the macro name, while an operation
  // without a result, such as a division by zero, appends nothing.
  if (!TmplReadTwoNumbers(cursor, objects, vars, context, &a, &b))
    return TmplEchoMacroName(result, id);
  int32_t v = 0;
  if (op(static_cast<int32_t>(a), static_cast<int32_t>(b), &v)) result = append_number(result, v);
  return result;
}

// One expanded argument in parentheses, given to fn; an unreadable one echoes.
template <typename Fn>
hstring one_text(hstring result, char** cursor, const TmplObjects& objects, TmplVars* vars,
                 TmplContext* context, int id, Fn fn) {
  // Starts as null because it is freed on the failure path too, whether or not the read filled it
  // in. This function keeps ownership of the text, so fn may alter it in place but must neither
  // free it nor keep it.
  hstring text = nullptr;
  if (!TmplReadParenArg(cursor, objects, vars, context, &text)) {
    mem_free(text);
    return TmplEchoMacroName(result, id);
  }
  result = fn(result, text);
  mem_free(text);
  return result;
}

// The width (or the decimals) of a datatype text; nothing when it is 0.
hstring datatype_part(hstring result, char* text, DbmsId dbms, bool decimals) {
  int32_t width = 0, dec = 0;
  // One call yields both numbers, and the flag picks the one to print. The reading depends on the
  // DBMS, which is why the handlers pass it along.
  datatype_get_width_dec(text, &width, &dec, dbms, 0);
  int32_t v = decimals ? dec : width;
  return v ? append_number(result, v) : result;
}

}  // namespace

// The test is pasted into a lambda whose parameters are named a and b, so each use below has to be
// written with exactly those names.
#define TMPL_COMPARE(name, test)                                   \
  TMPL_HANDLER(name) {                                             \
    (void)indent;                                                  \
    return two_numbers(result, cursor, objects, vars, context,     \
                       [](int32_t a, int32_t b) { return test; }); \
  }
TMPL_COMPARE(tmpl_macro_ge, a >= b)
TMPL_COMPARE(tmpl_macro_le, a <= b)
TMPL_COMPARE(tmpl_macro_gt, a > b)
TMPL_COMPARE(tmpl_macro_lt, a < b)
#undef TMPL_COMPARE

#define TMPL_TEXTS(name, test)                                           \
  TMPL_HANDLER(name) {                                                   \
    (void)indent;                                                        \
    return two_texts(result, cursor, objects, vars, context,             \
                     [](const char* a, const char* b) { return test; }); \
  }
TMPL_TEXTS(tmpl_macro_equal, std::strcmp(a, b) == 0)
TMPL_TEXTS(tmpl_macro_differ, std::strcmp(a, b) != 0)
TMPL_TEXTS(tmpl_macro_and, !kvostr_is_blank(a) && !kvostr_is_blank(b))
TMPL_TEXTS(tmpl_macro_or, !kvostr_is_blank(a) || !kvostr_is_blank(b))
#undef TMPL_TEXTS

TMPL_HANDLER(tmpl_macro_not) {
  (void)indent;
  hstring text = nullptr;
  bool read = TmplReadParenArg(cursor, objects, vars, context, &text);
  // The read flag is tested first so that an unreadable argument yields nothing, which is false,
  // and is not taken for a blank text, which would yield "1".
  if (read) result = append_truth(result, kvostr_is_blank(text));
  mem_free(text);
  return result;
}

// The body is pasted as whole statements: it must store into *v before returning true, and may
// return false to print nothing. A comma outside parentheses in the body would be taken as a
// separator of macro arguments.
#define TMPL_ARITH(name, id, body)                                 \
  TMPL_HANDLER(name) {                                             \
    (void)indent;                                                  \
    return compute(result, cursor, objects, vars, context, id,     \
                   [](int32_t a, int32_t b, int32_t* v) { body }); \
  }
// The unsigned detour avoids signed overflow, which is undefined in C++. For example, 2147483647 +
// 1 gives -2147483648.
TMPL_ARITH(tmpl_macro_add, 69, *v = wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
           return true;)
TMPL_ARITH(tmpl_macro_sub, 70, *v = wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
           return true;)
TMPL_ARITH(tmpl_macro_mul, 71, *v = wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
           return true;)
// Truncated toward zero; the most negative number by -1 wraps to itself as the other
// operations do.
TMPL_ARITH(tmpl_macro_div, 72, if (b == 0) return false;
           *v = b == -1 ? wrap(0u - static_cast<uint32_t>(a)) : a / b; return true;)
TMPL_ARITH(tmpl_macro_max, 89, *v = a > b ? a : b; return true;)
TMPL_ARITH(tmpl_macro_min, 90, *v = a < b ? a : b; return true;)
#undef TMPL_ARITH

TMPL_HANDLER(tmpl_macro_length) {
  (void)indent;
  return one_text(result, cursor, objects, vars, context, 88, [](hstring out, hstring text) {
    // strlen counts bytes, so a character encoded in several bytes counts more than once.
    return kvostr_append(out, std::to_string(static_cast<long>(std::strlen(text))).c_str());
  });
}

TMPL_HANDLER(tmpl_macro_upper) {
  (void)indent;
  return one_text(result, cursor, objects, vars, context, 111,
                  [](hstring out, hstring text) { return kvostr_append(out, kvostr_upper(text)); });
}

TMPL_HANDLER(tmpl_macro_lower) {
  (void)indent;
  return one_text(result, cursor, objects, vars, context, 112,
                  [](hstring out, hstring text) { return kvostr_append(out, kvostr_lower(text)); });
}

// (text, pattern, replacement), matched in any letter case.
TMPL_HANDLER(tmpl_macro_replace) {
  (void)indent;
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 3, false, false);
  if (!args) return TmplEchoMacroName(result, 91);
  // The replacement is passed before the pattern, the reverse of the macro's own order. The call
  // works on a duplicate because its result is freed here, while args[0] is freed with the other
  // arguments.
  hstring text = kvostr_replace_all(kvostr_dup(args[0]), args[2], args[1], 1, 0);
  result = kvostr_append(result, text);
  mem_free(text);
  TmplFreeArgs(args, 3);
  return result;
}

// (text, start [, length]): the positions start to start+length-1 (counted from 1) that lie
// in the text; without a length, to the end.
TMPL_HANDLER(tmpl_macro_substring) {
  (void)indent;
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return TmplEchoMacroName(result, 78);
  }
  char* p = open + 1;
  char stop = 0;
  hstring text = TmplReadArg(&p, ",", nullptr);
  // The start may end at either a comma or the closing parenthesis, and stop records which one,
  // telling the three-argument form from the two-argument form.
  hstring start = text && *text ? TmplReadArg(&p, ",)", &stop) : nullptr;
  hstring length = nullptr;
  // Emptiness is judged on the raw arguments, before expansion. An argument left out makes the
  // macro echo its name, whereas a text that merely expands to nothing gives empty output.
  bool ok = start && *start;
  if (ok && stop == ',') {
    length = TmplReadArg(&p, ")", nullptr);
    ok = length && *length;
  }
  // Only the local p has advanced so far, so on this path the caller's cursor still stands where
  // it was on entry.
  if (!ok) {
    mem_free(text);
    mem_free(start);
    mem_free(length);
    return TmplEchoMacroName(result, 78);
  }
  *cursor = p;
  // Arguments are split first and expanded afterwards, so a comma or parenthesis produced by an
  // expansion cannot shift the argument boundaries.
  hstring value = TmplExpandNested(text, objects, vars, context);
  hstring start_value = TmplExpandNested(start, objects, vars, context);
  hstring length_value = length ? TmplExpandNested(length, objects, vars, context) : nullptr;
  int64_t size = static_cast<int64_t>(std::strlen(value));
  int64_t first = TmplNumber(start_value);
  // The end is worked out from the start as given, before clamping. With "abcdef", start 2 and
  // length 3 give last 4 and "bcd"; start -1 and length 3 give last 1, and after clamping only "a"
  // remains. The 64-bit type keeps the sum from overflowing.
  int64_t last = length_value ? first + TmplNumber(length_value) - 1 : size;
  if (first < 1) first = 1;
  if (last > size) last = size;
  // A start beyond the end, or a length of zero or less, leaves first above last and appends
  // nothing.
  if (first <= last) {
    std::string piece(value + first - 1, static_cast<size_t>(last - first + 1));
    result = kvostr_append(result, piece.c_str());
  }
  for (hstring h : {text, start, length, value, start_value, length_value}) mem_free(h);
  return result;
}

// A datatype text without its parenthesised part.
TMPL_HANDLER(tmpl_macro_datatype_name) {
  (void)indent;
  return one_text(result, cursor, objects, vars, context, 131, [](hstring out, hstring text) {
    // The text is cut in place, so "VARCHAR(20)" becomes "VARCHAR". Blanks before the parenthesis
    // are kept.
    char* paren = std::strchr(text, '(');
    if (paren) *paren = '\0';
    return kvostr_append(out, text);
  });
}

TMPL_HANDLER(tmpl_macro_datatype_width) {
  (void)indent;
  DbmsId dbms = objects.dbms;
  return one_text(result, cursor, objects, vars, context, 132, [dbms](hstring out, hstring text) {
    return datatype_part(out, text, dbms, false);
  });
}

TMPL_HANDLER(tmpl_macro_datatype_decimals) {
  (void)indent;
  DbmsId dbms = objects.dbms;
  return one_text(result, cursor, objects, vars, context, 133, [dbms](hstring out, hstring text) {
    return datatype_part(out, text, dbms, true);
  });
}

// The local date and time in the C library's fixed form, without the line feed.
TMPL_HANDLER(tmpl_macro_date) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // asctime_r needs room for at least 26 bytes, and the buffer must not be made smaller than that.
  char buffer[64] = {0};
  if (!asctime_r(&local, buffer)) return result;
  char* lf = std::strchr(buffer, '\n');
  if (lf) *lf = '\0';
  return kvostr_append(result, buffer);
}

TMPL_HANDLER(tmpl_macro_trigger_seq) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  // A sequence number of 0 prints nothing, so the macro then reads as false in a logical test.
  int32_t seq = TrgSequenceGet();
  return seq ? append_number(result, seq) : result;
}

// (selector) { %choose(value){body} ... %default{body} }: the body of the first choice whose
// value equals the selector in any letter case, else the default body.
TMPL_HANDLER(tmpl_macro_choose) {
  (void)indent;
  // The flag stays raised during all the expansions below and is put back near the end. Nothing in
  // between returns early; a new early return would leave it raised and skip the frees as well.
  intptr_t saved = context->nested;
  context->nested = 1;
  hstring selector = nullptr, block = nullptr, chosen_body = nullptr, default_body = nullptr;
  // The vector holds raw handles and frees nothing itself; the loop at the end releases both
  // halves of each pair.
  std::vector<std::pair<hstring, hstring>> choices;  // expanded value, body
  bool ok = TmplReadParenBody(cursor, true, false, &selector, true, false, &block);
  hstring selected = nullptr;
  if (ok) {
    selected =
        TmplExpandBody(kvostr_dup(""), selector, objects, nullptr, nullptr, vars, context, false);
    char* p = TmplSkipWhite(block);
    while (ok && p && *p) {
      if (kvostr_nicmp(p, "%default", 8) == 0) {
        p += 8;
        hstring body = nullptr;
        ok = TmplReadParenBody(&p, false, false, nullptr, true, false, &body);
        if (ok) {
          // A later %default replaces an earlier one, whose body is released first.
          TmplBlockFree(default_body);
          default_body = body;
        } else {
          TmplBlockFree(body);
        }
      } else if (kvostr_nicmp(p, "%choose", 7) == 0) {
        p += 7;
        hstring value = nullptr, body = nullptr;
        ok = TmplReadParenBody(&p, true, false, &value, true, false, &body);
        if (ok) {
          // Choice values are expanded while the block is being read, including those after the
          // one that will match. Bodies are stored unexpanded, and only the chosen one is
          // expanded, so macros in the other bodies never run.
          hstring expanded = TmplExpandBody(kvostr_dup(""), value, objects, nullptr, nullptr, vars,
                                            context, false);
          choices.emplace_back(expanded, body);
        } else {
          TmplBlockFree(body);
        }
        mem_free(value);
      } else {
        // Anything in the block other than a choice or a default makes the whole macro fail, and
        // its name is echoed even if an earlier choice would have matched.
        ok = false;
      }
      p = TmplSkipWhite(p);
    }
  }
  if (ok) {
    // Among equal values the first in block order wins. With selector "B" and choices "a" and "b",
    // the second is taken.
    for (auto& [value, body] : choices)
      if (kvostr_icmp(value, selected) == 0) {
        // Borrowed from the vector, or below from default_body, so chosen_body must not be freed
        // on its own.
        chosen_body = body;
        break;
      }
    if (!chosen_body) chosen_body = default_body;
    // With no match and no default the macro succeeds and appends nothing.
    if (chosen_body) {
      hstring body = TmplExpandBody(kvostr_dup(""), chosen_body, objects, nullptr, nullptr, vars,
                                    context, false);
      result = TmplAppendTrimmed(result, body);
    }
  } else {
    result = TmplEchoMacroName(result, 130);
  }
  context->nested = saved;
  // Values are released with mem_free and bodies with TmplBlockFree; the two kinds must not be
  // mixed up. This runs after a failure as well, for the choices gathered before it.
  for (auto& [value, body] : choices) {
    mem_free(value);
    TmplBlockFree(body);
  }
  mem_free(selector);
  mem_free(selected);
  TmplBlockFree(block);
  TmplBlockFree(default_body);
  return result;
}
