// The check-constraint analyser: a check text of one simple shape on one column (an IN
// list, a BETWEEN range, comparisons joined by and/or) becomes a working rule with valid
// values or limits; any other text gives 0 and is used whole.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "reverse/import_builder.h"

namespace {

struct Scratch {
  CheckRule rule{};
  bool made = false;
  bool valid = false;
} g_scratch;

bool is_space(char ch) {
  return ch == '\n' || ch == ' ' || ch == '\r' || ch == '\t' || ch == '\b' || ch == '\a' ||
         ch == '\f' || ch == '\v';
}

// The part of the check text being analysed: a rest joined by and/or is a piece of the
// whole text (with its enclosing parentheses left out), never a copy, so that a chain of
// comparisons takes memory and work in proportion to its length.
struct Piece {
  const char* p;
  const char* end;
};

const char* skip_space(const char* p, const char* end) {
  while (p < end && is_space(*p)) ++p;
  return p;
}

int value_count() {
  return g_scratch.rule.validValues ? uds_get_nrows(g_scratch.rule.validValues) : 0;
}

void fail() { g_scratch.valid = false; }

void add_value(hstring value) {
  CheckRule& r = g_scratch.rule;
  if (r.minimum || r.maximum) {
    mem_free(value);
    fail();
    return;
  }
  if (!r.validValues) {
    r.validValues = uds_create();
    uds_add_col(r.validValues, UDS_STRING, nullptr, 0, nullptr, 0);
  }
  udsrow_set_string_col(uds_append_new_row(r.validValues), 0, value);
}
void set_min(hstring value) {
  CheckRule& r = g_scratch.rule;
  if (r.minimum || value_count()) {
    mem_free(value);
    fail();
    return;
  }
  r.minimum = value;
}
void set_max(hstring value) {
  CheckRule& r = g_scratch.rule;
  if (r.maximum || value_count()) {
    mem_free(value);
    fail();
    return;
  }
  r.maximum = value;
}

}  // namespace

// Reads one value at *cursor: quoted (a doubled quote stays part of it) or up to the stop
// character, a ')' or the end. Null, with the analysis failed, for an unterminated quote.
hstring sql_import_check_read_value(const char** cursor, const char* end, char stop) {
  const char* p = skip_space(*cursor, end);
  g_scratch.rule.flags |= CHECK_VALUE_READ;
  hstring out = nullptr;
  if (p < end && (*p == '\'' || *p == '"')) {
    char quote = *p++;
    g_scratch.rule.flags |= CHECK_QUOTED;
    out = kvostr_dup("");
    for (;;) {
      if (p >= end) {  // no closing quote: nothing is read past the end
        mem_free(out);
        *cursor = p;
        fail();
        return nullptr;
      }
      if (*p == quote && p + 1 < end && p[1] == quote) {
        out = kvostr_append_char(out, quote);
        p += 2;
        continue;
      }
      if (*p == quote) {
        ++p;
        break;
      }
      out = kvostr_append_char(out, *p++);
    }
  } else {
    const char* start = p;
    while (p < end && *p != stop && *p != ')') ++p;
    size_t n = static_cast<size_t>(p - start);
    while (n && is_space(start[n - 1])) --n;
    out = n ? kvostr_assign_n(nullptr, start, n) : nullptr;
  }
  *cursor = skip_space(p, end);
  return out;
}

namespace {

bool starts_nocase(const char* p, const char* end, const char* word) {
  size_t n = std::strlen(word);
  return static_cast<size_t>(end - p) >= n && strncasecmp(p, word, n) == 0;
}
bool starts_with(const char* p, const char* end, const char* word) {
  size_t n = std::strlen(word);
  return static_cast<size_t>(end - p) >= n && std::strncmp(p, word, n) == 0;
}

// One bound after the operator; the rest after the joiner through *rest, with *more set
// (cleared when the text ends). False when the shape is not recognised.
bool read_bound(const char* p, const char* end, const char* joiner, hstring* value, bool* quoted,
                Piece* rest, bool* more) {
  *value = nullptr;
  *rest = Piece{end, end};
  *more = false;
  *quoted = false;
  p = skip_space(p, end);
  const char* start = p;
  while (p < end && !is_space(*p)) ++p;
  size_t n = static_cast<size_t>(p - start);
  if (!n) return false;
  if (n >= 2 && start[0] == '\'' && start[n - 1] == '\'') {
    ++start;
    n -= 2;
    *quoted = true;
  }
  p = skip_space(p, end);
  if (p < end && !starts_nocase(p, end, joiner)) return false;
  *value = kvostr_assign_n(nullptr, start, n);
  if (!*value) *value = kvostr_dup("");
  if (p >= end) return true;
  p = skip_space(p + std::strlen(joiner), end);
  if (end - p >= 2 && p[0] == '(' && end[-1] == ')')
    *rest = Piece{p + 1, end - 1};
  else
    *rest = Piece{p, end};
  *more = true;
  return true;
}

struct Operator {
  const char* text;
  const char* joiner;
  int kind;  // 0 value, 1 minimum, 2 maximum
  bool sets_not;
};
const Operator kOperators[] = {
    {"= ", "or", 0, false}, {"<>", "and", 0, true},  {">=", "and", 1, false},
    {">", "or", 2, true},   {"<=", "and", 2, false}, {"<", "or", 1, true},
};

// One comparison of the text (or the whole of an IN list or a BETWEEN range): 0 when the
// shape is not recognised, 1 when the text ends with it, 2 with *text the rest joined to it.
int analyse_one(Piece* text, const char* column) {
  const char* end = text->end;
  const char* p = skip_space(text->p, end);
  if (p >= end || !column) return 0;
  size_t n = std::strlen(column);
  if (starts_with(p, end, column)) {
    p += n;
  } else if (*p == '"' && static_cast<size_t>(end - p) >= n + 2 &&
             std::strncmp(p + 1, column, n) == 0 && p[n + 1] == '"') {
    p += n + 2;
  } else {
    return 0;
  }
  p = skip_space(p, end);
  if (p >= end) return 0;
  if (starts_nocase(p, end, "NOT ")) {
    g_scratch.rule.flags |= CHECK_NOT;
    p = skip_space(p + 4, end);
  }
  if (starts_nocase(p, end, "IN")) {
    p = skip_space(p + 2, end);
    if (p >= end || *p != '(') return 0;
    ++p;
    for (;;) {
      p = skip_space(p, end);
      if (p >= end) return 0;  // a list without ')' ends here
      if (*p == ')') break;
      const char* before = p;
      hstring value = sql_import_check_read_value(&p, end, ',');
      if (!g_scratch.valid) {
        mem_free(value);
        return 0;
      }
      if (value) add_value(value);
      if (p < end && *p == ',')
        ++p;
      else if (p == before)
        return 0;
    }
    p = skip_space(p + 1, end);
    return g_scratch.valid && p >= end ? 1 : 0;
  }
  if (starts_nocase(p, end, "BETWEEN ")) {
    p += 8;
    hstring low = sql_import_check_read_value(&p, end, ' ');
    if (!g_scratch.valid || !starts_nocase(p, end, "AND ")) {
      mem_free(low);
      return 0;
    }
    p += 4;
    hstring high = sql_import_check_read_value(&p, end, ' ');
    if (!g_scratch.valid || p < end) {
      mem_free(low);
      mem_free(high);
      return 0;
    }
    set_min(low);
    set_max(high);
    return g_scratch.valid ? 1 : 0;
  }
  for (const Operator& op : kOperators) {
    if (!starts_with(p, end, op.text)) continue;
    hstring value = nullptr;
    Piece rest{end, end};
    bool quoted = false, more = false;
    if (!read_bound(p + std::strlen(op.text), end, op.joiner, &value, &quoted, &rest, &more))
      return 0;
    if (op.sets_not) g_scratch.rule.flags |= CHECK_NOT;
    if (op.kind == 0)
      add_value(value);
    else if (op.kind == 1)
      set_min(value);
    else
      set_max(value);
    if (quoted) g_scratch.rule.flags |= CHECK_VALUE_READ | CHECK_QUOTED;
    if (!g_scratch.valid) return 0;
    if (!more) return 1;
    *text = rest;
    return 2;
  }
  return 0;
}

// The comparisons joined by and/or, one after the other: each rest is analysed in turn
// in the same loop, so that the depth stays the same whatever the number of terms.
int analyse(const char* text, const char* column) {
  Piece piece{text, text + std::strlen(text)};
  for (;;) {
    int step = analyse_one(&piece, column);
    if (step != 2) return step;
  }
}

}  // namespace

hstring sql_import_check_read_bound(const char* text, const char* op, const char* joiner, int* ok,
                                    int* more, hstring* value, int* quoted) {
  if (ok) *ok = 0;
  if (more) *more = 0;
  if (value) *value = nullptr;
  if (quoted) *quoted = 0;
  if (!text || !op || !joiner) return nullptr;
  size_t skip = std::strlen(op);
  const char* end = text + std::strlen(text);
  if (static_cast<size_t>(end - text) < skip) return nullptr;
  hstring bound = nullptr;
  Piece rest{end, end};
  bool was_quoted = false, follows = false;
  if (!read_bound(text + skip, end, joiner, &bound, &was_quoted, &rest, &follows)) {
    mem_free(bound);
    return nullptr;
  }
  if (ok) *ok = 1;
  if (more) *more = follows ? 1 : 0;
  if (quoted) *quoted = was_quoted ? 1 : 0;
  if (value)
    *value = bound;
  else
    mem_free(bound);
  return follows ? kvostr_assign_n(nullptr, rest.p, static_cast<size_t>(rest.end - rest.p))
                 : nullptr;
}

void sql_import_check_free() {
  CheckRule& r = g_scratch.rule;
  mem_free(r.name);
  mem_free(r.serverExpression);
  mem_free(r.minimum);
  mem_free(r.maximum);
  if (r.validValues) uds_delete(r.validValues);
  r = CheckRule{};
  g_scratch.made = false;
  g_scratch.valid = false;
}

void sql_import_check_make() {
  sql_import_check_free();
  g_scratch.made = true;
  g_scratch.valid = true;
}

int sql_import_check_analyse(const char* text, const char* column) {
  if (!g_scratch.made) sql_import_check_make();
  if (!text) return 0;
  int result = analyse(text, column);
  if (!result) fail();
  return result;
}

CheckRule* sql_import_check_take() {
  if (!g_scratch.made || !g_scratch.valid) return nullptr;
  int n = value_count();
  if (g_scratch.rule.validValues && n < 2) return nullptr;
  return &g_scratch.rule;
}

hstring sql_import_check_rule_name(const char* name, int32_t dbms, int rule_slots) {
  if (name && *name && !dbms_check_name_is_system_generated(dbms, name)) return kvostr_dup(name);
  char text[32];
  std::snprintf(text, sizeof text, "VALID_RULE%d", rule_slots + 1);
  return kvostr_dup(text);
}
