// The scan over a template: text up to each percent sign is kept, the macro that starts
// there is matched against the diagram's macro index, its handler run and its output cut
// to the field width. Nested bodies and arguments expand on copies of the variables; the
// output streams into the context's file while one is set and nothing nested runs.
#include "templates/expander.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "companions/templates/templates.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_access.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/macro_tables.h"
#include "templates/template_vars.h"

namespace {

enum : int { kNoMemoryText = 138, kNoMemoryHint = 139, kMaxWidth = 1 << 20 };
const char kCaption[] = "Torvane Kelvo/KVX";

// Saves the line-feed line-end flag, clears it, and restores it when it goes out of scope:
// line breaks are carriage return and line feed while templates expand.
struct LineEndScope {
  LineEndScope() : saved(SchemaGenLfFlag()) { SchemaGenSetLfFlag(0); }
  ~LineEndScope() { SchemaGenSetLfFlag(saved); }
  int saved;
};

void show_no_memory() {
  char text[200] = "", hint[200] = "";
  LoadString(res_module(), kNoMemoryText, text, sizeof text);
  LoadString(res_module(), kNoMemoryHint, hint, sizeof hint);
  std::string message = std::string(text) + hint;
  KelvoMessageBox(kvo_current_window(), message.c_str(), kCaption, MB_ICONEXCLAMATION | MB_OK);
}

// The indentation of the accumulator's last line: every character that is not a tab
// becomes a blank.
hstring line_indent(const char* accumulator) {
  // Searched from the end, so that the cost follows the last line, not the whole output.
  const char* line = accumulator;
  for (const char* p = accumulator + kvostr_len(accumulator); p > accumulator + 1;) {
    --p;
    if (*p == '\r' || *p == '\n') {
      line = p + 1;
      break;
    }
  }
  hstring indent = kvostr_dup(line);
  for (char* p = indent; p && *p; ++p)
    if (*p != '\t') *p = ' ';
  return indent;
}

// Writes the accumulator to the output file when streaming; returns the accumulator to
// go on with (a fresh one after a write).
hstring flush(TmplContext* context, hstring accumulator, int* wrote) {
  if (!context->outFile || context->nested) return accumulator;
  if (!kvostr_is_blank(accumulator)) {
    std::fputs(accumulator, context->outFile);
    if (wrote) *wrote = 1;
  }
  mem_free(accumulator);
  return kvostr_dup("");
}

// The macro at the percent sign under the cursor, appended to the accumulator.
hstring expand_macro(hstring accumulator, char** cursor, const char* indent,
                     const TmplObjects& objects, TmplVars* vars, TmplContext* context) {
  if (context->abort) return accumulator;
  char* p = *cursor + 1;
  long width = 0;
  while (*p >= '0' && *p <= '9') {
    if (width < kMaxWidth) width = width * 10 + (*p - '0');
    ++p;
  }
  HWND window = kvo_current_window();
  int id = TmplMatchMacro(window, p);
  *cursor = p;
  if (id == kTmplEndMacro) return kvostr_append(accumulator, "%");
  *cursor = p + TmplMacroNameLength(window, id);
  hstring result =
      TmplMacroHandlerTable[id](kvostr_dup(""), cursor, indent, objects, vars, context);
  if (width > 0 && result && kvostr_len(result) > static_cast<size_t>(width)) result[width] = '\0';
  return kvostr_append_free(accumulator, result);
}

// Tables whose names are being derived, innermost last.
std::vector<const EntityRecord*>& tables_in_progress() {
  static std::vector<const EntityRecord*> tables;
  return tables;
}

}  // namespace

void TmplContextInit(TmplContext* context) {
  if (context) std::memset(context, 0, sizeof *context);
  SchemaGenSetLfFlag(0);
}

hstring TmplExpandText(hstring out, const char* text, const TmplObjects& objects, TmplVars* vars,
                       TmplContext* context, int* wrote) {
  if (wrote) *wrote = 0;
  if (!text || context->abort) return out;
  hstring copy = kvostr_dup(text);
  hstring accumulator = kvostr_dup("");
  char* rest = copy;
  char* percent = TmplFindChar(rest, '%');
  while (percent && !context->abort) {
    *percent = '\0';
    accumulator = kvostr_append(accumulator, rest);
    *percent = '%';
    hstring indent = line_indent(accumulator);
    accumulator = flush(context, accumulator, wrote);
    char* cursor = percent;
    accumulator = expand_macro(accumulator, &cursor, indent, objects, vars, context);
    mem_free(indent);
    if (!cursor) {
      // The handler found no bracket it searched for: the rest, from after the percent
      // sign, stays as written.
      rest = percent + 1;
      break;
    }
    rest = cursor;
    percent = TmplFindChar(rest, '%');
  }
  accumulator = kvostr_append(accumulator, rest);
  mem_free(copy);
  bool streaming = context->outFile && !context->nested;
  accumulator = flush(context, accumulator, wrote);
  if (streaming) {
    mem_free(accumulator);
    return out;
  }
  size_t before = kvostr_len(out), adding = kvostr_len(accumulator);
  out = kvostr_append(out ? out : kvostr_dup(""), accumulator);
  if (kvostr_len(out) != before + adding) {
    show_no_memory();
    context->abort = 1;
  }
  mem_free(accumulator);
  return out;
}

hstring TmplExpandWithVariables(hstring out, const char* text, const TmplObjects& objects,
                                TmplVars* vars, TmplContext* context, int* wrote) {
  if (wrote) *wrote = 0;
  if (context->abort) return out;
  TmplVars* copy = TmplVarsCopy(vars);
  out = TmplExpandText(out, text, objects, copy, context, wrote);
  if (vars) TmplVarsMerge(vars, copy);
  uds_delete(copy);
  return out;
}

hstring TmplExpandNested(const char* text, const TmplObjects& objects, TmplVars* vars,
                         TmplContext* context) {
  intptr_t saved = context->nested;
  context->nested = 1;
  hstring out = TmplExpandText(kvostr_dup(""), text, objects, vars, context, nullptr);
  context->nested = saved;
  return out;
}

hstring TmplExpandBody(hstring out, const char* body, const TmplObjects& objects, int* counter,
                       const char* separator, TmplVars* vars, TmplContext* context,
                       bool add_line_break) {
  if (context->abort) return out;
  intptr_t saved = context->nested;
  context->nested = 1;
  int wrote = 0;
  hstring expansion = TmplExpandWithVariables(kvostr_dup(""), body, objects, vars, context, &wrote);
  if (!kvostr_is_blank(expansion) || wrote) {
    if (separator && counter) {
      if (*counter) out = kvostr_append(out, separator);
      ++*counter;
    }
    out = kvostr_append(out, expansion);
    if (add_line_break) out = kvostr_append_newline(out, nullptr);
  }
  mem_free(expansion);
  context->nested = saved;
  return flush(context, out, nullptr);
}

hstring TmplEchoMacroName(hstring out, int id) {
  return TmplAppendMacroName(kvo_current_window(), out, id);
}

namespace {

// Shows the wait cursor while a long expansion runs and puts the previous one back.
struct WaitCursorScope {
  WaitCursorScope() : previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursorScope() { SetCursor(previous); }
  HCURSOR previous;
};

hstring expand_entry(hstring out, const char* text, const TmplObjects& objects, TmplVars* vars,
                     TmplContext* context) {
  if (!text) return out;
  LineEndScope line_ends;
  TmplContext local;
  if (!context) {
    TmplContextInit(&local);
    context = &local;
  }
  return TmplExpandWithVariables(out, text, objects, vars, context, nullptr);
}

}  // namespace

hstring tmpl_expand_objects(hstring out, const char* text, RelationshipRecord* rel, int32_t purpose,
                            EntityRecord* table, UdsRow trigger, DbmsId dbms, AttributeRecord* att,
                            TmplVars* vars, TmplContext* context) {
  if (!text) return out;
  WaitCursorScope wait;
  return expand_entry(out, text, TmplObjects{rel, purpose, table, trigger, dbms, att}, vars,
                      context);
}

hstring tmpl_expand(hstring out, const char* text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                    AttributeRecord* att, TmplVars* vars, TmplContext* context) {
  return expand_entry(out, text, TmplObjects{nullptr, 0, table, trigger, dbms, att}, vars, context);
}

hstring TmplExpandResource(hstring out, DbmsId dbms, UdsRow phys_object, uint32_t id) {
  HTMPLRES resource = tmpl_find_resource(id);
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  if (!bytes) return out;
  // The resource holds a name, a NUL, the template text and a NUL; a resource cut short
  // gives the text it holds.
  const void* nul = std::memchr(bytes, 0, size);
  std::string text;
  if (nul) {
    size_t from = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) + 1;
    const void* end = std::memchr(bytes + from, 0, size - from);
    size_t to = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    text.assign(reinterpret_cast<const char*>(bytes) + from, to - from);
  }
  tmpl_release_resource(resource);
  if (!nul) return out;
  WaitCursorScope wait;
  LineEndScope line_ends;
  TmplContext context;
  TmplContextInit(&context);
  context.physObject = phys_object;
  TmplObjects objects{nullptr, 0, nullptr, nullptr, dbms, nullptr};
  hstring expansion =
      TmplExpandWithVariables(kvostr_dup(""), text.c_str(), objects, nullptr, &context, nullptr);
  kvostr_trim_right_set(expansion, kKvoWhiteSet);
  out = kvostr_append(out ? out : kvostr_dup(""), expansion);
  mem_free(expansion);
  return out;
}

bool TmplTableNameInProgress(const EntityRecord* table) {
  for (const EntityRecord* e : tables_in_progress())
    if (e == table) return true;
  return false;
}

hstring TmplExpandTableName(const char* macro, const EntityRecord* entity, const void* subject_area,
                            DbmsId dbms) {
  const char* name = EntGetName(entity);
  if (TmplTableNameInProgress(entity)) return kvostr_dup(name ? name : "");
  tables_in_progress().push_back(entity);
  TmplContext context;
  TmplContextInit(&context);
  context.subjectArea = subject_area;
  hstring out = tmpl_expand(kvostr_dup(""), macro, const_cast<EntityRecord*>(entity), nullptr, dbms,
                            nullptr, nullptr, &context);
  tables_in_progress().pop_back();
  return out;
}
