// Control, text and variable macros: the conditional, concatenation, the declaration,
// reading and setting of template variables, and the macro that yields the name of
// macro 0. Truth is textual: a condition holds when its expansion is not blank.
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "templates/handlers.h"
#include "templates/template_vars.h"

namespace {

// Expands the control macros by reading each macro's arguments from the cursor, then appending to
// the result string and returning it. Malformed arguments mostly echo the macro under its number
// with the cursor left where it was, so the cursor moves on only once the arguments have proved
// usable. Declaring, reading and setting meet in the shared TmplVars, while the conditional
// expands its condition first and then one branch against the same variables.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

hstring tmpl_macro_self(hstring result, char**, const char*, const TmplObjects&, TmplVars*,
                        TmplContext*) {
  return TmplEchoMacroName(result, 0);
}

hstring tmpl_macro_nothing(hstring result, char**, const char*, const TmplObjects&, TmplVars*,
                           TmplContext*) {
  return result;
}

// (condition) {then} [%else {else}]
hstring tmpl_macro_if(hstring result, char** cursor, const char*, const TmplObjects& objects,
                      TmplVars* vars, TmplContext* context) {
  char* open = TmplFindChar(*cursor, '(');
  // Without a parenthesis the cursor becomes null and nothing is echoed; the later failures leave
  // the cursor alone and echo macro 74.
  if (!open) {
    *cursor = nullptr;
    return result;
  }
  char* p = open + 1;
  hstring condition = TmplReadArg(&p, ")", nullptr);
  hstring then_part = nullptr, else_part = nullptr;
  bool ok = condition && *condition;
  if (ok) {
    char* brace = TmplFindChar(p, '{');
    if (brace) {
      p = brace + 1;
      then_part = TmplReadBlock(&p, '{', '}');
    }
    // An empty block counts as malformed, so (x) {} echoes the macro even though its condition is
    // present.
    ok = then_part && *then_part;
  }
  if (ok) {
    // The skipped blanks are kept in a separate pointer: when no %else follows, p still stands
    // right after the first block and the blanks stay in the template text.
    char* after = TmplSkipWhite(p);
    if (kvostr_nicmp(after, "%else", 5) == 0) {
      char* brace = TmplFindChar(after + 5, '{');
      if (brace) {
        p = brace + 1;
        else_part = TmplReadBlock(&p, '{', '}');
      }
      ok = else_part && *else_part;
    }
  }
  if (!ok) {
    mem_free(condition);
    TmplBlockFree(then_part);
    TmplBlockFree(else_part);
    return TmplEchoMacroName(result, 74);
  }
  *cursor = p;
  hstring value = TmplExpandNested(condition, objects, vars, context);
  // The branch not taken is never expanded, so variables it would set keep their values. With a
  // blank condition and no else block, part is null and nothing is appended.
  const char* part = !kvostr_is_blank(value) ? then_part : else_part;
  if (part) {
    hstring body =
        TmplExpandBody(kvostr_dup(""), part, objects, nullptr, nullptr, vars, context, false);
    result = TmplAppendTrimmed(result, body);
  }
  mem_free(value);
  mem_free(condition);
  TmplBlockFree(then_part);
  TmplBlockFree(else_part);
  return result;
}

// (a, b): a followed by b.
hstring tmpl_macro_concat(hstring result, char** cursor, const char*, const TmplObjects& objects,
                          TmplVars* vars, TmplContext* context) {
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, false);
  if (!args) return TmplEchoMacroName(result, 73);
  result = kvostr_append(result, args[0]);
  result = kvostr_append(result, args[1]);
  TmplFreeArgs(args, 2);
  return result;
}

// (name [, value]): declares a variable, giving it the value when one is written.
hstring tmpl_macro_declare(hstring result, char** cursor, const char*, const TmplObjects&,
                           TmplVars* vars, TmplContext*) {
  char* open = TmplFindChar(*cursor, '(');
  if (!open) return TmplEchoMacroName(result, 66);
  char* p = open + 1;
  char stop = 0;
  hstring name = TmplReadToken(&p, ",)", &stop);
  hstring value = nullptr;
  bool ok = name && *name;
  // The stop character tells (x) from (x, 5). Once a comma is seen the value is required, so (x,)
  // is rejected.
  if (ok && stop == ',') {
    value = TmplReadToken(&p, ")", nullptr);
    ok = value && *value;
  }
  if (!ok) {
    mem_free(name);
    mem_free(value);
    return TmplEchoMacroName(result, 66);
  }
  *cursor = TmplSkipWhite(p);
  TmplVarDeclare(vars, name);
  // The value is stored as written, not expanded, and passes to the variable store; only the name
  // is freed here.
  if (value) TmplVarSet(vars, name, value);
  mem_free(name);
  return result;
}

// The value of the variable whose name follows at once.
hstring tmpl_macro_get(hstring result, char** cursor, const char*, const TmplObjects&,
                       TmplVars* vars, TmplContext*) {
  char* p = *cursor;
  while (is_name_char(*p)) ++p;
  if (p == *cursor) return TmplEchoMacroName(result, 67);
  // The name is copied because the template text goes on after it: for total-1 the scan stops at
  // the minus sign and looks up total.
  std::string name(*cursor, static_cast<size_t>(p - *cursor));
  *cursor = p;
  return kvostr_append(result, TmplVarGet(vars, name.c_str()));
}

// (name, expression): sets an existing variable to the expanded expression.
hstring tmpl_macro_set(hstring result, char** cursor, const char*, const TmplObjects& objects,
                       TmplVars* vars, TmplContext* context) {
  char* open = TmplFindChar(*cursor, '(');
  if (!open) return TmplEchoMacroName(result, 68);
  char* p = open + 1;
  hstring name = TmplReadToken(&p, ",", nullptr);
  // The expression is a block, not a token, so it must be released with TmplBlockFree rather than
  // mem_free.
  hstring expression = name && *name ? TmplReadBlock(&p, '(', ')') : nullptr;
  if (!expression || !*expression) {
    mem_free(name);
    TmplBlockFree(expression);
    return TmplEchoMacroName(result, 68);
  }
  *cursor = TmplSkipWhite(p);
  // The expansion may read the variable being set, since the old value is replaced only after
  // TmplExpandNested returns.
  TmplVarSet(vars, name, TmplExpandNested(expression, objects, vars, context));
  mem_free(name);
  TmplBlockFree(expression);
  return result;
}
