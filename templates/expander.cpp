// The scan over a template: text up to each percent sign is kept, the macro that starts
// there is matched against the diagram's macro index, its handler run and its output cut
// to the field width. Nested bodies and arguments expand on copies of the variables; the
// output streams into the context's file while one is set and nothing nested runs.
#include "templates/expander.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "companions/templates/templates.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_access.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/macro_tables.h"
#include "templates/template_vars.h"

namespace {

enum : int {
  kNoMemoryText = 138,
  kNoMemoryHint = 139,
  kOutputLimitText = 152,
  kNestingLimitText = 153,
  kMaxWidth = 1 << 20
};
const char kCaption[] = "Torvane Kelvo/KVX";

// ---- The texts being expanded ----
// The top-level expansion works on a copy of its template; every nested body and argument
// that is a piece of that copy is expanded in place, its closer held as a NUL while the
// handler that read it holds it. The matching closers of each copy are found once for the
// whole text, so that reading a block costs the same at any depth.
struct Plan;
struct Buffer {
  char* begin;
  char* end;
  std::vector<int32_t> match[2];  // by opener offset ('{' and '('): the closer's offset, or -1
  bool indexed[2] = {false, false};
  const Plan* plan = nullptr;  // the compiled form, for the copy of a compiled template
};

// ---- Compiled templates ----
// A template is expanded for every relationship and table of a generation, and reading its
// text again each time (copying it, finding its percent signs, matching each macro name
// against the index) costs more than most of its macros do. A template is compiled once
// instead: its own copy with the matching closers of every bracket, the offsets of its
// percent signs and, for each, the macro that starts there (field width, id, and where its
// name ends). Expanding it walks that form; the handlers read their arguments from the
// kept copy, so that what they keep by address holds across expansions. A compiled form
// is good while the text is the same (it is found by its bytes) and the diagram's macro
// index is the one it was matched against.
struct MacroAt {
  int32_t percent;  // offset of the percent sign
  int32_t name;     // offset of the macro name (after the field width)
  int32_t after;    // offset past the name; equal to name when no macro matched
  int32_t id;       // the macro, or kTmplEndMacro
  long width;
};
struct Plan {
  std::vector<MacroAt> macros;  // in text order
};
struct Compiled {
  std::string source;
  char* copy = nullptr;
  Buffer buffer{};
  Plan plan;
  HWND window = nullptr;
  const TmplMacroEntry* index = nullptr;
  uint64_t generation = 0;
  bool busy = false;
  ~Compiled() { mem_free(copy); }
};
struct Hold {
  char* close;
  char closer;
  int count;
};
struct ExpanderState {
  std::vector<Buffer*> buffers;  // innermost last
  std::unordered_map<char*, Hold> holds;
  std::set<char*> held_closes;
  // The limits of the running expansion.
  int64_t limit = kTmplDefaultOutputLimit;
  int64_t made = 0;  // bytes of the output being made, at every level, now
  int64_t work = 0;  // kTmplMacroWork for every macro and every text expanded so far
  int depth = 0;
  int entries = 0;
  bool stopped = false;
  bool last_stopped = false;
  const char* name = nullptr;
  std::string top_text;
};
ExpanderState& st() {
  static ExpanderState state;
  return state;
}
void reset_state() {
  for (Buffer* b : st().buffers)
    if (!b->plan) delete b;  // a compiled form's buffer is its own
  st() = ExpanderState{};
}
const KvoResetRegistrar kResetState(&reset_state);

Buffer* buffer_of(const char* p) {
  auto& buffers = st().buffers;
  for (size_t i = buffers.size(); i-- > 0;)
    if (p >= buffers[i]->begin && p <= buffers[i]->end) return buffers[i];
  return nullptr;
}

void index_buffer(Buffer* b, int kind) {
  const char opener = kind == 0 ? '{' : '(', closer = kind == 0 ? '}' : ')';
  std::vector<int32_t>& match = b->match[kind];
  match.assign(static_cast<size_t>(b->end - b->begin), -1);
  std::vector<int32_t> open;
  for (char* p = b->begin; p && p < b->end && *p; p += TmplCharLen(p)) {
    if (TmplCharLen(p) != 1) continue;
    if (*p == opener) open.push_back(static_cast<int32_t>(p - b->begin));
    if (*p == closer && !open.empty()) {
      match[static_cast<size_t>(open.back())] = static_cast<int32_t>(p - b->begin);
      open.pop_back();
    }
  }
  b->indexed[kind] = true;
}

Buffer* open_buffer(char* text) {
  auto* b = new Buffer{text, text + std::strlen(text), {}, {false, false}};
  st().buffers.push_back(b);
  return b;
}

// Gives back the closers of the blocks still held in the buffer (a handler that did not let
// go) and takes it off the list of texts being expanded.
void release_buffer(Buffer* b) {
  ExpanderState& s = st();
  for (auto it = s.holds.begin(); it != s.holds.end();) {
    if (it->first >= b->begin && it->first <= b->end) {
      *it->second.close = it->second.closer;
      s.held_closes.erase(it->second.close);
      it = s.holds.erase(it);
    } else {
      ++it;
    }
  }
  std::erase(s.buffers, b);
}

void close_buffer(Buffer* b) {
  release_buffer(b);
  delete b;
}

// The compiled forms, found by their text.
bool g_compiling = true;
constexpr size_t kCompiledLimit = 512;
constexpr size_t kCompiledTextLimit = size_t{1} << 20;
std::unordered_map<std::string_view, std::unique_ptr<Compiled>>& compiled_cache() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto* cache = new std::unordered_map<std::string_view, std::unique_ptr<Compiled>>;
  return *cache;
}

void forget_idle_compiled() {
  auto& cache = compiled_cache();
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second->busy ? std::next(it) : cache.erase(it);
}
const KvoResetRegistrar kResetCompiled(&forget_idle_compiled);

// Whether the walk over percent signs by offset finds what the scan by characters does: a
// byte from the first lead byte up may begin a double-byte character.
bool single_byte_text(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x81) return false;
  return true;
}

// Whether a macro name matched in the whole text matches the same where a held block's
// closer has become a NUL: no name holds a bracket.
bool names_without_brackets(const TmplMacroEntry* index) {
  if (!index) return true;
  for (const TmplMacroEntry* e = index; e->id != kTmplEndMacro; ++e)
    if (e->name && std::strpbrk(e->name, "{}()")) return false;
  return true;
}

// The compiled form of text for the current diagram, compiled now when there is none; null
// when the text is read as before: compiling is off, the text is long or not single-byte,
// or its form is being expanded already (a template that reaches itself reads a copy).
Compiled* compiled_for(const char* text) {
  if (!g_compiling) return nullptr;
  size_t n = std::strlen(text);
  if (n == 0 || n > kCompiledTextLimit) return nullptr;
  // A text without a percent sign matches nothing: it needs no macro index (and loads none).
  bool macros = std::memchr(text, '%', n) != nullptr;
  HWND window = macros ? kvo_current_window() : nullptr;
  const TmplMacroEntry* index = macros ? TmplMacroIndexLoaded(window) : nullptr;
  uint64_t generation = macros ? TmplMacroTablesGeneration() : 0;
  auto& cache = compiled_cache();
  auto found = cache.find(std::string_view(text, n));
  if (found != cache.end()) {
    Compiled* c = found->second.get();
    if (c->busy) return nullptr;
    if (c->window == window && c->index == index && c->generation == generation) return c;
    cache.erase(found);
  }
  if (!single_byte_text(text, n) || !names_without_brackets(index)) return nullptr;
  if (cache.size() >= kCompiledLimit) forget_idle_compiled();
  auto c = std::make_unique<Compiled>();
  c->copy = kvostr_dup(text);
  if (!c->copy) return nullptr;
  c->source.assign(text, n);
  c->buffer.begin = c->copy;
  c->buffer.end = c->copy + n;
  index_buffer(&c->buffer, 0);
  index_buffer(&c->buffer, 1);
  for (char* p = c->copy; *p; ++p) {
    if (*p != '%') continue;
    MacroAt m{};
    m.percent = static_cast<int32_t>(p - c->copy);
    char* q = p + 1;
    while (*q >= '0' && *q <= '9') {
      if (m.width < kMaxWidth) m.width = m.width * 10 + (*q - '0');
      ++q;
    }
    m.name = static_cast<int32_t>(q - c->copy);
    m.id = TmplMatchMacro(window, q);
    m.after = m.name;
    if (m.id != kTmplEndMacro) m.after += static_cast<int32_t>(TmplMacroNameLength(window, m.id));
    c->plan.macros.push_back(m);
  }
  c->buffer.plan = &c->plan;
  c->window = window;
  c->index = index;
  c->generation = generation;
  Compiled* raw = c.get();
  cache.emplace(std::string_view(raw->source), std::move(c));
  return raw;
}

// The macro of the compiled buffer at or after from, or null when the text from there ends
// first (at the buffer's end or at the closer of a block held in it).
const MacroAt* next_macro(const Buffer* b, const char* from) {
  const std::vector<MacroAt>& macros = b->plan->macros;
  auto offset = static_cast<int32_t>(from - b->begin);
  auto it = std::lower_bound(macros.begin(), macros.end(), offset,
                             [](const MacroAt& m, int32_t at) { return m.percent < at; });
  if (it == macros.end()) return nullptr;
  const char* percent = b->begin + it->percent;
  const std::set<char*>& held = st().held_closes;
  if (!held.empty()) {
    auto next = held.lower_bound(const_cast<char*>(from));
    if (next != held.end() && *next < percent) return nullptr;
  }
  return &*it;
}

// ---- The limits ----
// The template as the message names it: the name given, else its first line (cut).
std::string template_name() {
  ExpanderState& s = st();
  if (s.name && *s.name) return std::string("\"") + s.name + "\"";
  std::string line = s.top_text.substr(0, s.top_text.find_first_of("\r\n"));
  if (line.size() > 60) line = line.substr(0, 57) + "...";
  return "\"" + line + "\"";
}

void stop(TmplContext* context, int text_id, long long value) {
  ExpanderState& s = st();
  context->abort = 1;
  if (s.stopped) return;
  s.stopped = true;
  char form[300] = "", text[600];
  LoadString(res_module(), text_id, form, sizeof form);
  std::snprintf(text, sizeof text, form, template_name().c_str(), value);
  KelvoMessageBox(kvo_current_window(), text, kCaption, MB_ICONEXCLAMATION | MB_OK);
}

void count_made(TmplContext* context, size_t bytes) {
  ExpanderState& s = st();
  s.made += static_cast<int64_t>(bytes);
  if (s.made + s.work > s.limit) stop(context, kOutputLimitText, static_cast<long long>(s.limit));
}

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
// becomes a blank. Searched from the end, so that the cost follows the last line, not the
// whole output; the first character is never taken for a line end.
void line_indent(const std::string& accumulator, std::string* indent) {
  size_t line = 0;
  for (size_t i = accumulator.size(); i > 1;) {
    --i;
    if (accumulator[i] == '\r' || accumulator[i] == '\n') {
      line = i + 1;
      break;
    }
  }
  indent->assign(accumulator, line, std::string::npos);
  for (char& c : *indent)
    if (c != '\t') c = ' ';
}

// Writes the accumulator to the output file when streaming and empties it.
void flush(TmplContext* context, std::string* accumulator, int* wrote) {
  if (!context->outFile || context->nested) return;
  if (!kvostr_is_blank(accumulator->c_str())) {
    std::fputs(accumulator->c_str(), context->outFile);
    if (wrote) *wrote = 1;
  }
  accumulator->clear();
}

// The same for a body's output held in a heap string: returns the string to go on with (a
// fresh one after a write).
hstring flush(TmplContext* context, hstring accumulator, int* wrote) {
  if (!context->outFile || context->nested) return accumulator;
  if (!kvostr_is_blank(accumulator)) {
    std::fputs(accumulator, context->outFile);
    if (wrote) *wrote = 1;
  }
  mem_free(accumulator);
  return kvostr_dup("");
}

// Appends a NUL-terminated text, as the string functions do.
void append_text(std::string* accumulator, const char* text) {
  if (text) accumulator->append(text);
}

// The macro at the percent sign under the cursor, appended to the accumulator.
// The accumulator and indentation of a scan, taken from those of scans that ended (a scan
// runs for every template, argument and body), so that their buffers are reused.
struct ScanStrings {
  ScanStrings() {
    auto& spare = spare_strings();
    if (spare.empty()) return;
    accumulator.swap(spare.back().first);
    indent.swap(spare.back().second);
    spare.pop_back();
  }
  ~ScanStrings() {
    auto& spare = spare_strings();
    if (spare.size() >= kSpareStrings || accumulator.capacity() > kSpareStringSize) return;
    accumulator.clear();
    indent.clear();
    spare.emplace_back(std::move(accumulator), std::move(indent));
  }
  ScanStrings(const ScanStrings&) = delete;
  ScanStrings& operator=(const ScanStrings&) = delete;
  static constexpr size_t kSpareStrings = 32;
  static constexpr size_t kSpareStringSize = 4096;
  static std::vector<std::pair<std::string, std::string>>& spare_strings() {
    // Never destroyed: a host may expand templates from its own static destructors.
    static auto* spare = new std::vector<std::pair<std::string, std::string>>;
    return *spare;
  }
  std::string accumulator, indent;
};

// The empty strings handlers get to append to: a handler's result, once appended, is
// emptied and handed to the next handler, so that a macro costs no allocation of its own.
std::vector<hstring>& spare_results() {
  // Never destroyed: a host may expand templates from its own static destructors.
  static auto* spare = new std::vector<hstring>;
  return *spare;
}
void free_spare_results() {
  for (hstring h : spare_results()) mem_free(h);
  spare_results().clear();
}
const KvoResetRegistrar kResetSpare(&free_spare_results);
constexpr size_t kSpareResults = 32;
constexpr size_t kSpareResultSize = 4096;  // a larger result's block goes back at once

hstring empty_result() {
  auto& spare = spare_results();
  if (spare.empty()) return kvostr_dup("");
  hstring h = spare.back();
  spare.pop_back();
  return h;
}

void keep_result(hstring result) {
  if (!result) return;
  auto& spare = spare_results();
  if (spare.size() >= kSpareResults || (result[0] && std::strlen(result) >= kSpareResultSize)) {
    mem_free(result);
    return;
  }
  result[0] = '\0';
  spare.push_back(result);
}

// at: the macro as compiled in the buffer that begins at begin, or null (read it here).
void expand_macro(std::string* accumulator, char** cursor, const char* indent,
                  const TmplObjects& objects, TmplVars* vars, TmplContext* context,
                  const MacroAt* at, char* begin) {
  if (context->abort) return;
  if (at) {
    *cursor = begin + at->name;
    if (at->id == kTmplEndMacro) {
      accumulator->push_back('%');
      return;
    }
    *cursor = begin + at->after;
  }
  long width = at ? at->width : 0;
  int id = at ? static_cast<int>(at->id) : kTmplEndMacro;
  if (!at) {
    char* p = *cursor + 1;
    while (*p >= '0' && *p <= '9') {
      if (width < kMaxWidth) width = width * 10 + (*p - '0');
      ++p;
    }
    HWND window = kvo_current_window();
    id = TmplMatchMacro(window, p);
    *cursor = p;
    if (id == kTmplEndMacro) {
      accumulator->push_back('%');
      return;
    }
    *cursor = p + TmplMacroNameLength(window, id);
  }
  ExpanderState& s = st();
  if (s.depth >= kTmplNestingLimit) {
    stop(context, kNestingLimitText, kTmplNestingLimit);
    return;
  }
  // While the handler runs, what it makes is counted as it grows; then its result is.
  int64_t made_before = s.made;
  s.work += kTmplMacroWork;
  ++s.depth;
  hstring result =
      TmplMacroHandlerTable[id](empty_result(), cursor, indent, objects, vars, context);
  --s.depth;
  if (width > 0 && result && kvostr_len(result) > static_cast<size_t>(width)) result[width] = '\0';
  s.made = made_before;
  count_made(context, kvostr_len(result));
  append_text(accumulator, result);
  keep_result(result);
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
  st().work += kTmplMacroWork;
  // A piece of a text being expanded is expanded where it is; any other text is expanded
  // from its compiled form, or from a copy when it has none.
  Buffer* own = nullptr;
  Compiled* compiled = nullptr;
  char* copy = const_cast<char*>(text);
  Buffer* in = buffer_of(text);
  if (!in && (compiled = compiled_for(text)) != nullptr) {
    compiled->busy = true;
    in = &compiled->buffer;
    st().buffers.push_back(in);
    copy = compiled->copy;
  } else if (!in) {
    copy = kvostr_dup(text);
    if (!copy) return out;
    own = in = open_buffer(copy);
  }
  // The percent signs of a compiled text are known by offset; a cursor a handler left
  // outside the text is read on by characters.
  auto next_percent = [in](char* from, const MacroAt** at) -> char* {
    *at = nullptr;
    if (!in->plan || from < in->begin || from > in->end) return TmplFindChar(from, '%');
    *at = next_macro(in, from);
    return *at ? in->begin + (*at)->percent : nullptr;
  };
  // The accumulator and the indentation are the scan's own strings: a piece is appended
  // without measuring what is already there.
  ScanStrings strings;
  std::string &accumulator = strings.accumulator, &indent = strings.indent;
  char* rest = copy;
  const MacroAt* at = nullptr;
  char* percent = next_percent(rest, &at);
  while (percent && !context->abort) {
    *percent = '\0';
    count_made(context, static_cast<size_t>(percent - rest));
    append_text(&accumulator, rest);
    *percent = '%';
    line_indent(accumulator, &indent);
    flush(context, &accumulator, wrote);
    char* cursor = percent;
    expand_macro(&accumulator, &cursor, indent.c_str(), objects, vars, context, at, in->begin);
    if (!cursor) {
      // The handler found no bracket it searched for: the rest, from after the percent
      // sign, stays as written.
      rest = percent + 1;
      break;
    }
    rest = cursor;
    percent = next_percent(rest, &at);
  }
  if (!context->abort) {
    count_made(context, std::strlen(rest));
    append_text(&accumulator, rest);
  }
  if (own) {
    close_buffer(own);
    mem_free(copy);
  }
  if (compiled) {
    // The kept copy is read again by the next expansion: whatever a handler left in it
    // goes back to the template's text.
    release_buffer(in);
    if (std::memcmp(compiled->copy, compiled->source.data(), compiled->source.size()) != 0)
      std::memcpy(compiled->copy, compiled->source.data(), compiled->source.size());
    compiled->busy = false;
  }
  bool streaming = context->outFile && !context->nested;
  flush(context, &accumulator, wrote);
  if (streaming) return out;
  size_t before = kvostr_len(out), adding = accumulator.size();
  out = kvostr_append(out ? out : kvostr_dup(""), accumulator.c_str());
  if (kvostr_len(out) != before + adding) {
    show_no_memory();
    context->abort = 1;
  }
  return out;
}

namespace {

// Variable tables no expansion declared anything in, kept for the next expansion that
// starts without variables: most expansions declare none. The list is never destroyed,
// so that the tables stay reachable until a reset frees them.
std::vector<TmplVars*>& unused_vars() {
  static auto* tables = new std::vector<TmplVars*>;
  return *tables;
}
void free_unused_vars() {
  for (TmplVars* vars : unused_vars()) uds_delete(vars);
  unused_vars().clear();
}
const KvoResetRegistrar kResetVars(&free_unused_vars);
constexpr size_t kUnusedVarsKept = 16;

TmplVars* fresh_vars() {
  if (unused_vars().empty()) return TmplVarsNew();
  TmplVars* vars = unused_vars().back();
  unused_vars().pop_back();
  return vars;
}

void release_vars(TmplVars* vars) {
  if (vars && uds_get_nslots(vars) == 0 && unused_vars().size() < kUnusedVarsKept)
    unused_vars().push_back(vars);
  else
    uds_delete(vars);
}

}  // namespace

hstring TmplExpandWithVariables(hstring out, const char* text, const TmplObjects& objects,
                                TmplVars* vars, TmplContext* context, int* wrote) {
  if (wrote) *wrote = 0;
  if (context->abort) return out;
  TmplVars* copy = vars ? TmplVarsCopy(vars) : fresh_vars();
  out = TmplExpandText(out, text, objects, copy, context, wrote);
  if (vars) TmplVarsMerge(vars, copy);
  release_vars(copy);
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
      if (*counter) {
        count_made(context, std::strlen(separator));
        out = kvostr_append(out, separator);
      }
      ++*counter;
    }
    out = kvostr_append(out, expansion);  // counted as it was made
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
  ExpanderState& s = st();
  // An expansion started by a handler (a table name) counts towards the one it is part of.
  bool top = s.entries++ == 0;
  if (top) {
    s.made = 0;
    s.work = 0;
    s.depth = 0;
    s.stopped = false;
    s.top_text = text;
  }
  size_t before = kvostr_len(out);
  out = TmplExpandWithVariables(out, text, objects, vars, context, nullptr);
  --s.entries;
  if (s.stopped) {
    // A stopped expansion gives nothing: what it had made is not a whole result.
    context->abort = 1;
    if (out && kvostr_len(out) > before) out[before] = '\0';
  }
  if (top) {
    s.last_stopped = s.stopped;
    s.top_text.clear();
  }
  return out;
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

int TmplFindCloser(char* start, char opener, char closer, char** close) {
  int kind = opener == '{' && closer == '}' ? 0 : opener == '(' && closer == ')' ? 1 : -1;
  if (kind < 0 || !start) return -1;
  Buffer* b = buffer_of(start);
  if (!b || start <= b->begin || start[-1] != opener) return -1;
  // Both kinds are indexed at the first look, before any block of the text is held (a held
  // closer is a NUL, where the walk would stop).
  if (!b->indexed[0]) index_buffer(b, 0);
  if (!b->indexed[1]) index_buffer(b, 1);
  int32_t at = b->match[kind][static_cast<size_t>(start - 1 - b->begin)];
  if (at < 0) return 0;
  char* found = b->begin + at;
  // A held closer before it ends the text the block is read from, as any NUL would.
  const std::set<char*>& held = st().held_closes;
  auto next = held.lower_bound(start);
  if (next != held.end() && *next < found) return 0;
  *close = found;
  return 1;
}

void TmplHoldBlock(char* start, char* close) {
  ExpanderState& s = st();
  Hold& hold = s.holds[start];
  if (hold.count++ == 0) {
    hold.close = close;
    hold.closer = *close;
    *close = '\0';
    s.held_closes.insert(close);
  }
}

void TmplBlockFree(hstring block) {
  if (!block) return;
  ExpanderState& s = st();
  auto found = s.holds.find(block);
  if (found == s.holds.end()) {
    mem_free(block);
    return;
  }
  if (--found->second.count > 0) return;
  *found->second.close = found->second.closer;
  s.held_closes.erase(found->second.close);
  s.holds.erase(found);
}

void TmplSetCompiledTemplates(bool on) {
  g_compiling = on;
  forget_idle_compiled();
}

bool TmplCompiledTemplates(void) { return g_compiling; }

void TmplSetOutputLimit(int64_t bytes) { st().limit = bytes > 0 ? bytes : kTmplDefaultOutputLimit; }

int64_t TmplOutputLimit(void) { return st().limit; }

bool TmplExpansionStopped(void) { return st().last_stopped; }

TmplNameScope::TmplNameScope(const char* name) : saved(st().name) { st().name = name; }

TmplNameScope::~TmplNameScope() { st().name = saved; }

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
