// Report definitions: the record, its option entries and group ids, and the compact text
// forms in which outside callers pass a report in and out.
//
// Each array keeps beside its count the number of entries it holds, and every path that
// sets a count (a body text, a stored record) cuts it to that number: a count is only ever
// read as far as the entries are there.
#include "exchange/reports/report_record.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_window.h"
#include "schemagen/options.h"

namespace {

// A negative count becomes 0 and one beyond the entries held becomes that number: clamp_count(7,
// 3) is 3. The loops over option entries take their bound from here, so a stored count that
// outruns its array cannot lead them past its end.
int32_t clamp_count(int32_t count, int32_t held) {
  if (count < 0) return 0;
  return count < held ? count : held;
}

void append_number(std::string* text, int64_t value) {
  // The longest int64_t takes 20 characters with its sign, so to_chars has room for every value.
  // It writes no NUL; end alone marks the length.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text->append(digits, end);
}

hstring to_heap(const std::string& text) { return kvostr_dup_len(text.data(), text.size()); }

// Copies text into a caller buffer of size bytes (at most size - 1 characters and the
// NUL); the full length.
int to_buffer(const std::string& text, char* buffer, size_t size) {
  if (buffer && size) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  // The full length comes back even when the copy was cut, so a result of size or more tells the
  // caller that text is missing, and a null buffer asks for the length alone.
  return static_cast<int>(text.size());
}

std::string body_text(const ReportRecord* r) {
  std::string text;
  if (!r) return text;
  // The six numbers stand in the order in which ReportTextParseBody reads them, so both must
  // change together. Three options, one group, format 0, row mode 2 and both flags 1 give "3 1 0 2
  // 1 1".
  append_number(&text, r->option_count);
  for (int64_t v : {static_cast<int64_t>(r->group_count), static_cast<int64_t>(r->format),
                    static_cast<int64_t>(r->row_mode), static_cast<int64_t>(r->share_rows),
                    static_cast<int64_t>(r->separator_flag)}) {
    text += ' ';
    append_number(&text, v);
  }
  return text;
}

std::string option_text(const ReportRecord* r) {
  std::string text;
  if (!r) return text;
  int32_t n = clamp_count(r->option_count, r->options_held);
  for (int32_t i = 0; i < n; ++i) {
    const ReportOption& o = r->options[i];
    if (i) text += "; ";
    append_number(&text, o.id);
    text += ' ';
    append_number(&text, o.on);
    text += ' ';
    // The signed cast writes kReportNoGroup as -1, which ReportTextParseOptions turns back into
    // 0xFFFFFFFF. Entry 4, switched on, without a group and with extra 0, reads "4 1 -1 0".
    append_number(&text, static_cast<int32_t>(o.group));
    text += ' ';
    append_number(&text, o.extra);
  }
  return text;
}

std::string type_text(const ReportRecord* r) {
  std::string text;
  if (!r) return text;
  int32_t n = clamp_count(r->group_count, r->groups_held);
  for (int32_t i = 0; i < n; ++i) {
    if (i) text += "; ";
    append_number(&text, static_cast<int32_t>(r->groups[i]));
  }
  return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Past the next ';' (the end of the text when there is none); false at the end.
bool next_entry(const char** cursor) {
  // Whatever is left of the entry is skipped, so surplus numbers do not spill into the next one.
  // This jump also carries the parse loops past characters that ReportTextGetNumber leaves in
  // place.
  const char* semi = std::strchr(*cursor, ';');
  if (!semi) {
    *cursor += std::strlen(*cursor);
    return false;
  }
  *cursor = semi + 1;
  while (is_blank(**cursor)) ++*cursor;
  // A trailing ';' with only blanks after it starts no further entry.
  return **cursor != '\0';
}

}  // namespace

ReportRecord* ReportNew(HWND window) {
  auto* r = static_cast<ReportRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(ReportRecord)));
  if (!r) return nullptr;
  r->options = static_cast<ReportOption*>(mem_alloc(MEM_ZEROINIT, sizeof(ReportOption)));
  r->groups = static_cast<uint32_t*>(mem_alloc(MEM_ZEROINIT, sizeof(uint32_t)));
  // The record was allocated zero-filled, so ReportDelete finds null in the pointers that were not
  // set yet.
  if (!r->options || !r->groups) {
    ReportDelete(r);
    return nullptr;
  }
  r->options_held = 1;
  r->groups_held = 1;
  // -1 means that no body text has declared a count, so an option or type text parsed in this
  // state keeps all its entries.
  r->options_declared = -1;
  r->groups_declared = -1;
  r->format = REPORT_FORMAT_LINES;
  r->row_mode = 2;
  r->share_rows = 1;
  r->separator_flag = 1;
  if (window) {
    char* text = kvostrGetWinText(window, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
    if (text) {
      // The record takes over the window's text as its name. A text of blanks only is freed
      // instead and the name stays null.
      kvostr_trim_right_blanks(text);
      if (*text)
        r->name = text;
      else
        mem_free(text);
    }
  }
  return r;
}

void ReportDelete(ReportRecord* r) {
  if (!r) return;
  mem_free(r->options);
  mem_free(r->groups);
  mem_free(r->name);
  mem_free(r->definition);
  mem_free(r);
}

// The copy gets arrays and strings of its own, so either record can be deleted first. Its counts
// are the clamped ones, and its declared counts stay at the -1 set by ReportNew.
ReportRecord* ReportCopy(const ReportRecord* r) {
  if (!r) return nullptr;
  ReportRecord* c = ReportNew(nullptr);
  if (!c) return nullptr;
  int32_t options = clamp_count(r->option_count, r->options_held);
  int32_t groups = clamp_count(r->group_count, r->groups_held);
  if (!ReportHoldOptions(c, options) || !ReportHoldGroups(c, groups)) {
    ReportDelete(c);
    return nullptr;
  }
  if (options) std::memcpy(c->options, r->options, options * sizeof(ReportOption));
  if (groups) std::memcpy(c->groups, r->groups, groups * sizeof(uint32_t));
  c->option_count = options;
  c->group_count = groups;
  c->format = r->format;
  c->row_mode = r->row_mode;
  c->share_rows = r->share_rows;
  c->separator_flag = r->separator_flag;
  c->diagram_id = r->diagram_id;
  c->name = r->name ? kvostr_dup(r->name) : nullptr;
  c->definition = r->definition ? kvostr_dup(r->definition) : nullptr;
  return c;
}

bool ReportHoldOptions(ReportRecord* r, int32_t count) {
  if (!r || count < 0) return false;
  if (count <= r->options_held) return true;
  // Growing may move the array, so a pointer or reference to an entry taken before this call must
  // not be used after it. The array never shrinks here.
  void* grown = mem_realloc(r->options, static_cast<size_t>(count) * sizeof(ReportOption),
                            MEM_MOVEABLE_ZEROINIT);
  if (!grown) return false;
  r->options = static_cast<ReportOption*>(grown);
  r->options_held = count;
  return true;
}

bool ReportHoldGroups(ReportRecord* r, int32_t count) {
  if (!r || count < 0) return false;
  if (count <= r->groups_held) return true;
  void* grown =
      mem_realloc(r->groups, static_cast<size_t>(count) * sizeof(uint32_t), MEM_MOVEABLE_ZEROINIT);
  if (!grown) return false;
  r->groups = static_cast<uint32_t*>(grown);
  r->groups_held = count;
  return true;
}

char* ReportGetName(const ReportRecord* r) { return r ? r->name : nullptr; }
char* ReportGetDef(const ReportRecord* r) { return r ? r->definition : nullptr; }

int ReportSetName(ReportRecord* r, char* name) {
  if (!r) return 0;
  // The record owns the string it is given, and frees it later. Setting the pointer it already
  // holds must not free it first, or the name would point at freed memory.
  if (r->name != name) mem_free(r->name);
  r->name = name;
  return 1;
}

int ReportSetDef(ReportRecord* r, char* definition) {
  if (!r) return 0;
  if (r->definition != definition) mem_free(r->definition);
  r->definition = definition;
  return 1;
}

void ReportSetFormat(ReportRecord* r, uint16_t format) {
  if (r) r->format = format;
}
uint32_t GetReportDiagID(const ReportRecord* r) { return r ? r->diagram_id : 0; }
void SetReportDiagID(ReportRecord* r, uint32_t id) {
  if (r) r->diagram_id = id;
}

uint16_t ReportGetFormat(const ReportRecord* r) {
  // A null record counts as column format, which also decides what ReportGetCellSeparators and
  // ReportGetFormatText return for null.
  return r ? r->format : static_cast<uint16_t>(REPORT_FORMAT_COLUMNS);
}
uint16_t ReportGetRowMode(const ReportRecord* r) { return r ? r->row_mode : 0; }
uint16_t ReportGetShareRowsFlag(const ReportRecord* r) { return r ? r->share_rows : 0; }
uint16_t ReportGetSeparatorFlag(const ReportRecord* r) { return r ? r->separator_flag : 0; }
void ReportSetRowMode(ReportRecord* r, uint16_t mode) {
  if (r) r->row_mode = mode;
}
void ReportSetShareRowsFlag(ReportRecord* r, uint16_t on) {
  if (r) r->share_rows = on;
}
void ReportSetSeparatorFlag(ReportRecord* r, uint16_t on) {
  if (r) r->separator_flag = on;
}

int ReportFindOption(const ReportRecord* r, uint32_t id) {
  if (!r) return -1;
  int32_t n = clamp_count(r->option_count, r->options_held);
  for (int32_t i = 0; i < n; ++i)
    if (r->options[i].id == id) return i;
  return -1;
}

// Adding an id that is already there leaves its entry untouched, group and extra included;
// ReportSetOptionOn changes the on word of an existing entry.
void ReportSetOption(ReportRecord* r, uint32_t id, int add, uint32_t group, uint16_t extra) {
  if (!r) return;
  int at = ReportFindOption(r, id);
  int32_t n = clamp_count(r->option_count, r->options_held);
  if (add) {
    if (at >= 0 || !ReportHoldOptions(r, n + 1)) return;
    r->options[n] = ReportOption{id, 1, group, extra};
    r->option_count = n + 1;
    return;
  }
  if (at < 0) return;
  // Closes the gap: removing entry 1 of 4 moves 4 - 1 - 1 = 2 entries down. options_held stays, so
  // the next add reuses the room.
  std::memmove(r->options + at, r->options + at + 1, (n - at - 1) * sizeof(ReportOption));
  r->option_count = n - 1;
}

void ReportSetOptionOn(ReportRecord* r, uint32_t id, uint16_t on) {
  int at = ReportFindOption(r, id);
  if (at >= 0) r->options[at].on = on;
}

int ReportGroupHasOption(const ReportRecord* r, uint32_t group) {
  if (!r) return 0;
  int32_t n = clamp_count(r->option_count, r->options_held);
  for (int32_t i = 0; i < n; ++i)
    if (r->options[i].group == group && r->options[i].on) return 1;
  return 0;
}

int ReportHasColumnOptions(const ReportRecord* r) {
  if (!r) return 0;
  int32_t n = clamp_count(r->option_count, r->options_held);
  for (int32_t i = 0; i < n; ++i)
    if (ReportOptionIsColumn(r->options[i])) return 1;
  return 0;
}

// Group ids are listed in the order of their first column entry: columns in groups 5, 2, 5, 7 give
// 5, 2, 7. ReportSetOption and ReportSetOptionOn do not update this list, so it follows their
// changes only once this has run.
void ReportRebuildGroups(ReportRecord* r) {
  if (!r) return;
  r->group_count = 0;
  int32_t n = clamp_count(r->option_count, r->options_held);
  for (int32_t i = 0; i < n; ++i) {
    const ReportOption& o = r->options[i];
    if (!ReportOptionIsColumn(o)) continue;
    bool seen = false;
    for (int32_t g = 0; g < r->group_count && !seen; ++g) seen = r->groups[g] == o.group;
    if (seen || !ReportHoldGroups(r, r->group_count + 1)) continue;
    r->groups[r->group_count++] = o.group;
  }
}

int ReportOptionsSetSlot(ReportRecord* r, int slot, uint16_t value) {
  if (!r || slot < 0 || !ReportHoldOptions(r, slot + 1)) return 0;
  // The slot written becomes the last one counted: slot 3 after slot 10 leaves a count of 4. Slots
  // therefore have to be filled in ascending order.
  r->option_count = slot + 1;
  r->options[slot] = ReportOption{static_cast<uint32_t>(slot), value, kReportNoGroup, 0};
  return 1;
}

const char* ReportGetValueSeparator(const ReportRecord* r) {
  if (r && r->separator_flag) return " + ";
  return SchemaGenLfFlag() ? "\n" : "\r\n";
}

const char* ReportGetCellSeparators(const ReportRecord* r) {
  // The separator flag outranks the line-feed-only switch: comma format gives ",\n\r" with the
  // flag, ",\r" with the switch alone and "," with neither. Formats that reach the default case
  // give null when both are off, so callers must expect it.
  bool flag = r && r->separator_flag;
  bool lf = SchemaGenLfFlag() != 0;
  switch (ReportGetFormat(r)) {
    case REPORT_FORMAT_COMMA:
      return flag ? ",\n\r" : lf ? ",\r" : ",";
    case REPORT_FORMAT_TAB:
      return flag ? "\t\n\r" : lf ? "\t\r" : "\t";
    case REPORT_FORMAT_COLUMNS:
    case REPORT_FORMAT_DDE:
      return flag ? "\n\t\r" : "\r";
    default:
      return flag ? "\n\r" : lf ? "\r" : nullptr;
  }
}

hstring ReportGetFormatText(const ReportRecord* r) {
  // Every format starts with this common text; one that the switch does not name gets nothing
  // after it. A missing resource string counts as empty.
  std::string text = res_string(2783) ? res_string(2783) : "";
  int name = 0;
  switch (ReportGetFormat(r)) {
    case REPORT_FORMAT_COMMA:
      name = 2785;
      break;
    case REPORT_FORMAT_TAB:
      name = 2786;
      break;
    case REPORT_FORMAT_LINES:
      name = 2784;
      break;
    case REPORT_FORMAT_COLUMNS:
      name = 2377;
      break;
    default:
      break;
  }
  if (name && res_string(name)) text += res_string(name);
  if (text.size() > 255) text.resize(255);
  return to_heap(text);
}

hstring ReportBodyText(const ReportRecord* r) { return to_heap(body_text(r)); }
hstring ReportOptionText(const ReportRecord* r) { return to_heap(option_text(r)); }
hstring ReportTypeText(const ReportRecord* r) { return to_heap(type_text(r)); }

int GetReportBodyString(const ReportRecord* r, char* buffer, size_t size) {
  return to_buffer(body_text(r), buffer, size);
}
int GetReportOptionString(const ReportRecord* r, char* buffer, size_t size) {
  return to_buffer(option_text(r), buffer, size);
}
int GetReportTypeString(const ReportRecord* r, char* buffer, size_t size) {
  return to_buffer(type_text(r), buffer, size);
}

int32_t ReportTextGetNumber(const char** cursor) {
  const char* at = *cursor;
  // strtol gives 0 where no number stands, so numbers missing at the end of a text read as 0. On
  // "12 1 -1 0" the result is 12 and the cursor ends at "1 -1 0".
  int32_t value = static_cast<int32_t>(std::strtol(at, nullptr, 10));
  while (is_blank(*at)) ++at;
  while ((*at >= '0' && *at <= '9') || *at == '-') ++at;
  while (is_blank(*at)) ++at;
  *cursor = at;
  return value;
}

void ReportTextParseBody(ReportRecord* r, const char* text) {
  if (!r) return;
  const char* at = text ? text : "";
  int32_t options = ReportTextGetNumber(&at);
  int32_t groups = ReportTextGetNumber(&at);
  r->format = static_cast<uint16_t>(ReportTextGetNumber(&at));
  r->row_mode = static_cast<uint16_t>(ReportTextGetNumber(&at));
  r->share_rows = static_cast<uint16_t>(ReportTextGetNumber(&at));
  r->separator_flag = static_cast<uint16_t>(ReportTextGetNumber(&at));
  // The declared counts are kept uncut because the entries may be parsed later. The body "5 2 0 2
  // 1 1" on a new record, which holds one option, sets option_count to 1 but options_declared to
  // 5.
  r->options_declared = options < 0 ? 0 : options;
  r->groups_declared = groups < 0 ? 0 : groups;
  r->option_count = clamp_count(options, r->options_held);
  r->group_count = clamp_count(groups, r->groups_held);
}

bool ReportTextParseOptions(ReportRecord* r, const char* text) {
  if (!r) return false;
  // The count stays 0 until the whole text is parsed, so running out of memory leaves a record
  // without options, not a mix of old and new ones.
  r->option_count = 0;
  const char* at = text ? text : "";
  while (is_blank(*at)) ++at;
  int32_t n = 0;
  while (*at) {
    if (!ReportHoldOptions(r, n + 1)) return false;
    ReportOption o{};
    o.id = static_cast<uint32_t>(ReportTextGetNumber(&at));
    o.on = static_cast<uint16_t>(ReportTextGetNumber(&at));
    o.group = static_cast<uint32_t>(ReportTextGetNumber(&at));
    o.extra = static_cast<uint16_t>(ReportTextGetNumber(&at));
    r->options[n++] = o;
    if (!next_entry(&at)) break;
  }
  // With 5 declared, 3 parsed entries give a count of 3 and 7 give 5. An empty body text declares
  // 0, and then the count is 0 whatever was parsed.
  r->option_count = r->options_declared >= 0 ? clamp_count(r->options_declared, n) : n;
  return true;
}

bool ReportTextParseTypes(ReportRecord* r, const char* text) {
  if (!r) return false;
  r->group_count = 0;
  const char* at = text ? text : "";
  while (is_blank(*at)) ++at;
  int32_t n = 0;
  while (*at) {
    if (!ReportHoldGroups(r, n + 1)) return false;
    r->groups[n++] = static_cast<uint32_t>(ReportTextGetNumber(&at));
    if (!next_entry(&at)) break;
  }
  r->group_count = r->groups_declared >= 0 ? clamp_count(r->groups_declared, n) : n;
  return true;
}

// The result tells whether the key is known, not how the parsing went; a null record also gives 1.
// A null value acts as an empty text.
int kvoReportSetProperty(HWND, ReportRecord* r, const char* key, const char* value) {
  if (!r) return 1;
  if (!key) return 0;
  if (std::strcmp(key, "Report") == 0) {
    ReportTextParseBody(r, value);
    return 1;
  }
  if (std::strcmp(key, "Report Options") == 0) {
    ReportTextParseOptions(r, value);
    return 1;
  }
  if (std::strcmp(key, "Report Type") == 0) {
    ReportTextParseTypes(r, value);
    return 1;
  }
  if (std::strcmp(key, "Report Definition") == 0) {
    // ReportSetDef takes ownership, so the record gets a duplicate and the value stays the
    // caller's.
    ReportSetDef(r, value ? kvostr_dup(value) : nullptr);
    return 1;
  }
  return 0;
}
