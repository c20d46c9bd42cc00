// Profile (INI) files with the Windows rules. A file is read whole into its lines; a
// lookup takes the first section and the first key of that name, ignoring case. A write
// changes only the lines it must and replaces the file through a temporary file, so the
// other sections, comments and blank lines stay as they were and a failed write leaves
// the old file in place. Names and values that would change the file's structure (a line
// break, a "]" in a section name, a "=" in a key) are refused rather than written.
#include "platform/kernel_profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel_shared.h"

namespace {

// A profile larger than this is not a settings file; it is neither read nor rewritten.
constexpr long kMaxProfileBytes = 16L * 1024 * 1024;

enum class Kind { kBlank, kComment, kSection, kEntry, kOther };

struct Line {
  std::string text;  // as in the file, without the line end
  Kind kind = Kind::kBlank;
  std::string name;   // section name, key, or the trimmed text of an other line
  std::string value;  // value of an entry, trimmed, quotes kept
};

struct Profile {
  std::vector<Line> lines;
  std::string eol = "\n";
};

enum class Load { kOk, kMissing, kError };

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A NUL byte ends the text of its line: what follows it on that line is neither a name
// nor a value (a C string could not carry it), and a rewrite leaves the line as it was.
Line parse_line(const std::string& text, bool first) {
  Line line;
  line.text = text;
  std::string t = text.substr(0, text.find('\0'));
  if (first && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.erase(0, 3);  // UTF-8 mark
  t = trim(t);
  if (t.empty()) return line;
  if (t[0] == ';') {
    line.kind = Kind::kComment;
    return line;
  }
  if (t[0] == '[') {
    size_t close = t.rfind(']');
    if (close != std::string::npos) {
      line.kind = Kind::kSection;
      line.name = trim(t.substr(1, close - 1));
      return line;
    }
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos) {
    line.kind = Kind::kOther;
    line.name = t;
    return line;
  }
  line.kind = Kind::kEntry;
  line.name = trim(t.substr(0, eq));
  line.value = trim(t.substr(eq + 1));
  return line;
}

Load load(const std::string& path, Profile* out) {
  out->lines.clear();
  if (path.empty()) return Load::kError;
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) {
    if (errno == ENOENT || errno == ENOTDIR) return Load::kMissing;
    kernel::set_error_from_errno(errno);
    return Load::kError;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) {
    std::fclose(f);
    kernel::set_error(ERROR_INVALID_DATA);
    return Load::kError;
  }
  std::string data;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    data.append(buf, n);
    if (data.size() > static_cast<size_t>(kMaxProfileBytes)) break;
  }
  bool failed = std::ferror(f) != 0 || data.size() > static_cast<size_t>(kMaxProfileBytes);
  std::fclose(f);
  if (failed) {
    kernel::set_error(ERROR_READ_FAULT);
    return Load::kError;
  }
  size_t crlf = 0, lf = 0, start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    bool last = end == std::string::npos;
    if (last) end = data.size();
    std::string text = data.substr(start, end - start);
    if (!last) {
      ++lf;
      if (!text.empty() && text.back() == '\r') {
        ++crlf;
        text.pop_back();
      }
    }
    out->lines.push_back(parse_line(text, out->lines.empty()));
    start = end + 1;
  }
  if (crlf > 0 && crlf * 2 >= lf) out->eol = "\r\n";
  return Load::kOk;
}

std::string serialize(const Profile& p) {
  std::string s;
  for (const Line& l : p.lines) {
    s += l.text;
    s += p.eol;
  }
  return s;
}

// Index of the first section header named name (blanks around it do not count, as they
// are not written), or -1; *end receives the index after the section's last line.
long find_section(const Profile& p, const std::string& query, size_t* end, size_t from = 0) {
  std::string name = trim(query);
  for (size_t i = from; i < p.lines.size(); ++i) {
    if (p.lines[i].kind != Kind::kSection || !kernel::text_iequal(p.lines[i].name, name)) continue;
    size_t j = i + 1;
    while (j < p.lines.size() && p.lines[j].kind != Kind::kSection) ++j;
    if (end) *end = j;
    return static_cast<long>(i);
  }
  return -1;
}

long find_key(const Profile& p, size_t begin, size_t end, const std::string& query) {
  std::string key = trim(query);
  for (size_t i = begin; i < end; ++i)
    if (p.lines[i].kind == Kind::kEntry && kernel::text_iequal(p.lines[i].name, key))
      return static_cast<long>(i);
  return -1;
}

std::string strip_quotes(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
    return v.substr(1, v.size() - 2);
  return v;
}

// Copies text cut to size-1 bytes; returns the bytes copied.
DWORD copy_string(LPSTR buffer, DWORD size, const std::string& text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a list of strings, each ended by a NUL, with one more NUL at the end. When it
// does not fit, the last string that fits in part is cut and the buffer ends in two NULs:
// the result is then size-2.
DWORD copy_list(LPSTR buffer, DWORD size, const std::vector<std::string>& items) {
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t needed = 1;
  for (const auto& s : items) needed += s.size() + 1;
  if (needed <= size) {
    size_t pos = 0;
    for (const auto& s : items) {
      std::memcpy(buffer + pos, s.c_str(), s.size() + 1);
      pos += s.size() + 1;
    }
    buffer[pos] = '\0';
    if (items.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<DWORD>(pos);
  }
  size_t limit = size - 2, pos = 0;
  for (const auto& s : items) {
    for (size_t i = 0; i <= s.size() && pos < limit; ++i) buffer[pos++] = s.c_str()[i];
    if (pos >= limit) break;
  }
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// Copies a single string (a default where a list was asked for) and ends it with a
// second NUL when there is room, so that a caller walking a list stops after it.
DWORD copy_single_as_list(LPSTR buffer, DWORD size, const std::string& text) {
  DWORD n = copy_string(buffer, size, text);
  if (n + 1 < size) buffer[n + 1] = '\0';
  return n;
}

void add_unique(std::vector<std::string>* items, const std::string& name) {
  for (const auto& s : *items)
    if (kernel::text_iequal(s, name)) return;
  items->push_back(name);
}

std::vector<std::string> section_names(const Profile& p) {
  std::vector<std::string> names;
  for (const Line& l : p.lines)
    if (l.kind == Kind::kSection && !l.name.empty()) add_unique(&names, l.name);
  return names;
}

std::vector<std::string> section_keys(const Profile& p, const std::string& section) {
  std::vector<std::string> keys;
  size_t end = 0;
  long head = find_section(p, section, &end);
  if (head < 0) return keys;
  for (size_t i = static_cast<size_t>(head) + 1; i < end; ++i)
    if (p.lines[i].kind == Kind::kEntry && !p.lines[i].name.empty())
      add_unique(&keys, p.lines[i].name);
  return keys;
}

std::string default_text(LPCSTR value) {
  std::string d = value ? value : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

bool has_line_break(const char* s) { return s && (std::strchr(s, '\n') || std::strchr(s, '\r')); }

bool valid_section_name(LPCSTR section) {
  if (!section || has_line_break(section) || std::strchr(section, ']')) return false;
  return !trim(section).empty();
}

bool valid_key_name(LPCSTR key) {
  if (!key || has_line_break(key) || std::strchr(key, '=')) return false;
  std::string k = trim(key);
  return !k.empty() && k[0] != '[' && k[0] != ';';
}

// Loads the profile for a change; a missing file is an empty profile. False (with the
// error set) when the file exists but cannot be read: it must then not be overwritten.
bool load_for_write(const std::string& path, Profile* p) {
  if (path.empty()) {
    kernel::set_error(ERROR_INVALID_NAME);
    return false;
  }
  return load(path, p) != Load::kError;
}

Line entry_line(const std::string& key, const std::string& value) {
  return parse_line(key + "=" + value, false);
}

void erase_section(Profile* p, size_t head, size_t end) {
  p->lines.erase(p->lines.begin() + static_cast<long>(head),
                 p->lines.begin() + static_cast<long>(end));
}

// Appends a new section header at the end of the file, after a blank separator line.
size_t append_section(Profile* p, const std::string& name) {
  if (!p->lines.empty() && p->lines.back().kind != Kind::kBlank) p->lines.push_back(Line{});
  p->lines.push_back(parse_line("[" + name + "]", false));
  return p->lines.size() - 1;
}

// Where a new line of a section goes: after its last entry or other line, so that a
// trailing comment or blank separator stays in front of the next section.
size_t insert_point(const Profile& p, size_t head, size_t end) {
  size_t at = head + 1;
  for (size_t i = head + 1; i < end; ++i)
    if (p.lines[i].kind == Kind::kEntry || p.lines[i].kind == Kind::kOther) at = i + 1;
  return at;
}

bool save(const std::string& path, const Profile& p) {
  return kernel::replace_file(path, serialize(p));
}

}  // namespace

namespace kernel {

std::optional<std::string> profile_lookup(const std::string& path, const std::string& section,
                                          const std::string& key) {
  Profile p;
  if (load(path, &p) != Load::kOk) return std::nullopt;
  size_t end = 0;
  long head = find_section(p, section, &end);
  if (head < 0) return std::nullopt;
  long at = find_key(p, static_cast<size_t>(head) + 1, end, key);
  if (at < 0) return std::nullopt;
  return strip_quotes(p.lines[static_cast<size_t>(at)].value);
}

bool profile_has_section(const std::string& path, const std::string& prefix, bool or_below) {
  Profile p;
  if (load(path, &p) != Load::kOk) return false;
  for (const Line& l : p.lines) {
    if (l.kind != Kind::kSection) continue;
    if (text_iequal(l.name, prefix)) return true;
    if (or_below && l.name.size() > prefix.size() && l.name[prefix.size()] == '\\' &&
        text_iequal(l.name.substr(0, prefix.size()), prefix))
      return true;
  }
  return false;
}

}  // namespace kernel

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                              DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  std::string path = kernel::profile_path(file);
  Profile p;
  if (load(path, &p) != Load::kOk) p.lines.clear();
  if (!section) return copy_list(buffer, size, section_names(p));
  std::string fallback = default_text(default_value);
  if (!key) {
    std::vector<std::string> keys = section_keys(p, section);
    if (keys.empty()) return copy_single_as_list(buffer, size, fallback);
    return copy_list(buffer, size, keys);
  }
  if (!*key) return copy_string(buffer, size, fallback);
  size_t end = 0;
  long head = find_section(p, section, &end);
  long at = head < 0 ? -1 : find_key(p, static_cast<size_t>(head) + 1, end, key);
  if (at < 0) {
    kernel::set_error(ERROR_FILE_NOT_FOUND);
    return copy_string(buffer, size, fallback);
  }
  return copy_string(buffer, size, strip_quotes(p.lines[static_cast<size_t>(at)].value));
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(default_value);
  auto value = kernel::profile_lookup(kernel::profile_path(file), section, key);
  if (!value || value->empty()) return static_cast<UINT>(default_value);
  // A leading decimal number with an optional sign; anything else reads as 0.
  const char* s = value->c_str();
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  uint32_t n = 0;
  while (*s >= '0' && *s <= '9') n = n * 10u + static_cast<uint32_t>(*s++ - '0');
  return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  if (!section) return copy_list(buffer, size, {});
  Profile p;
  if (load(kernel::profile_path(file), &p) != Load::kOk) p.lines.clear();
  std::vector<std::string> lines;
  size_t end = 0;
  long head = find_section(p, section, &end);
  if (head >= 0) {
    for (size_t i = static_cast<size_t>(head) + 1; i < end; ++i) {
      const Line& l = p.lines[i];
      if (l.kind == Kind::kEntry)
        lines.push_back(l.name + "=" + l.value);
      else if (l.kind == Kind::kOther)
        lines.push_back(l.name);
    }
  }
  return copy_list(buffer, size, lines);
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR file) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !valid_section_name(section) || (key && !valid_key_name(key)) ||
      has_line_break(value)) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = kernel::profile_path(file);
  Profile p;
  if (!load_for_write(path, &p)) return FALSE;
  std::string name = trim(section);
  bool changed = false;
  if (!key || !value) {
    // Delete the section (null key) or the key (null value) wherever it appears.
    size_t from = 0, end = 0;
    long head;
    while ((head = find_section(p, name, &end, from)) >= 0) {
      size_t h = static_cast<size_t>(head);
      if (!key) {
        erase_section(&p, h, end);
        from = h;
        changed = true;
        continue;
      }
      long at;
      while ((at = find_key(p, h + 1, end, trim(key))) >= 0) {
        p.lines.erase(p.lines.begin() + at);
        --end;
        changed = true;
      }
      from = end;
    }
    return changed ? save(path, p) : TRUE;
  }
  std::string k = trim(key);
  size_t end = 0;
  long head = find_section(p, name, &end);
  if (head < 0) {
    append_section(&p, name);
    p.lines.push_back(entry_line(k, value));
    return save(path, p);
  }
  long at = find_key(p, static_cast<size_t>(head) + 1, end, k);
  if (at >= 0) {
    Line& line = p.lines[static_cast<size_t>(at)];
    if (line.value == value) return TRUE;
    line = entry_line(line.name, value);
  } else {
    size_t where = insert_point(p, static_cast<size_t>(head), end);
    p.lines.insert(p.lines.begin() + static_cast<long>(where), entry_line(k, value));
  }
  return save(path, p);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR file) {
  if (!valid_section_name(section)) {
    kernel::set_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lines) return WritePrivateProfileString(section, nullptr, nullptr, file);
  std::vector<Line> body;
  for (const char* s = lines; *s; s += std::strlen(s) + 1) {
    if (has_line_break(s)) {
      kernel::set_error(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::string t = trim(s);
    if (t.empty()) continue;
    Line l = parse_line(t, false);
    if (l.kind == Kind::kSection) {
      kernel::set_error(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    body.push_back(l);
  }
  std::string path = kernel::profile_path(file);
  Profile p;
  if (!load_for_write(path, &p)) return FALSE;
  std::string name = trim(section);
  size_t end = 0;
  long head = find_section(p, name, &end);
  size_t h;
  if (head < 0) {
    h = append_section(&p, name);
    end = p.lines.size();
  } else {
    h = static_cast<size_t>(head);
  }
  // Keep the blank lines that separate this section from the next one.
  size_t keep_from = end;
  while (keep_from > h + 1 && p.lines[keep_from - 1].kind == Kind::kBlank) --keep_from;
  p.lines.erase(p.lines.begin() + static_cast<long>(h + 1),
                p.lines.begin() + static_cast<long>(keep_from));
  p.lines.insert(p.lines.begin() + static_cast<long>(h + 1), body.begin(), body.end());
  return save(path, p);
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size) {
  return GetPrivateProfileString(section, key, default_value, buffer, size, nullptr);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT default_value) {
  return GetPrivateProfileInt(section, key, default_value, nullptr);
}

DWORD GetProfileSection(LPCSTR section, LPSTR buffer, DWORD size) {
  return GetPrivateProfileSection(section, buffer, size, nullptr);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, nullptr);
}

BOOL WriteProfileSection(LPCSTR section, LPCSTR lines) {
  return WritePrivateProfileSection(section, lines, nullptr);
}
