// The file macros: the template include, streaming a part of the expansion into a file,
// and the translation file. Their file names come from template text, which may come with
// someone else's model, so a name is used only when it is relative, has no ".." part and
// stays inside a base folder once symbolic links are resolved.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/handlers.h"
#include "templates/procedure_templates.h"
#include "templates/template_files.h"
#include "templates/trigger_templates.h"

namespace {

const char kCaption[] = "Torvane Kelvo/KVX";
enum : int { kModelPathSlot = 24, kMaxTranslationText = 299 };
enum : uint32_t { kMsgCannotOpen = 3167, kMsgFormatError = 3168 };

std::string g_script_folder;  // the folder of the script being written, or empty

// Translation pairs per file name, and the file names a message was shown for.
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> g_cache;
std::set<std::string> g_shown;
// The includes in progress, so that a template or file including itself echoes.
std::vector<std::string> g_includes;

void reset_files() {
  g_script_folder.clear();
  g_cache.clear();
  g_shown.clear();
  g_includes.clear();
}
const KvoResetRegistrar kReset(&reset_files);

std::string real_path(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool inside(const std::string& path, const std::string& base) {
  if (path.empty() || base.empty()) return false;
  if (base == "/") return path.size() > 1;
  return path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
         path[base.size()] == '/';
}

// The name with "\" as "/"; empty when it is absolute or has a ".." part.
std::string relative_name(const char* name) {
  if (!name || !*name) return std::string();
  std::string text(name);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text[0] == '/' || (text.size() > 1 && text[1] == ':')) return std::string();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, "..") == 0) return std::string();
    start = end + 1;
  }
  return text;
}

std::string folder_of(const char* path) {
  if (!path || !*path) return std::string();
  std::string text(path);
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash ? slash : 1);
}

// The base folders: the script folder, else the current directory; with model, also the
// folder of the diagram's model file.
std::vector<std::string> base_folders(bool model) {
  std::vector<std::string> bases;
  std::string first = g_script_folder.empty() ? std::string(".") : g_script_folder;
  bases.push_back(real_path(first));
  if (model) {
    HWND window = kvo_current_window();
    const char* path =
        window ? reinterpret_cast<const char*>(GetWindowProp(window, kModelPathSlot)) : nullptr;
    std::string folder = folder_of(path);
    if (!folder.empty()) bases.push_back(real_path(folder));
  }
  return bases;
}

// The resolved path of an existing regular file of that name inside a base folder.
std::string readable_path(const char* name, bool model) {
  std::string relative = relative_name(name);
  if (relative.empty()) return std::string();
  for (const std::string& base : base_folders(model)) {
    if (base.empty()) continue;
    std::string resolved = real_path(base + "/" + relative);
    struct stat info {};
    if (inside(resolved, base) && stat(resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      return resolved;
  }
  return std::string();
}

// The whole file as text, or false.
bool read_file(const std::string& path, std::string* text) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  text->clear();
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Writes each line feed that no carriage return precedes as CR LF.
ssize_t write_crlf(void* cookie, const char* data, size_t size) {
  auto* state = static_cast<std::pair<int, char>*>(cookie);
  std::string out;
  out.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && state->second != '\r') out += '\r';
    out += data[i];
    state->second = data[i];
  }
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(state->first, out.data() + done, out.size() - done);
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

int close_crlf(void* cookie) {
  auto* state = static_cast<std::pair<int, char>*>(cookie);
  int rc = close(state->first);
  delete state;
  return rc;
}

// A regular file of that name inside the base folder, created or truncated, never through
// a symbolic link, whose line feeds are written as CR LF; null when refused.
FILE* open_output(const char* name) {
  std::string relative = relative_name(name);
  std::string base = base_folders(false).front();
  if (relative.empty() || base.empty()) return nullptr;
  std::string path = base + "/" + relative;
  std::string folder = real_path(folder_of(path.c_str()));
  if (folder != base && !inside(folder, base)) return nullptr;
  std::string leaf = path.substr(path.rfind('/') + 1);
  if (leaf.empty() || leaf == ".") return nullptr;
  std::string target = folder + "/" + leaf;
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto* state = new std::pair<int, char>(fd, 0);
  cookie_io_functions_t io{nullptr, write_crlf, nullptr, close_crlf};
  FILE* file = fopencookie(state, "w", io);
  if (!file) close_crlf(state);
  return file;
}

void show_once(uint32_t id, const char* name) {
  if (!g_shown.insert(name).second) return;
  char format[256] = {0};
  if (!kvostr_load_rc(format, sizeof format, static_cast<int>(id))) return;
  std::string message(format);
  size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, name);
  KelvoMessageBox(kvo_current_window(), message.c_str(), kCaption, MB_ICONEXCLAMATION | MB_OK);
}

// Lines "from,to" ended by LF, CR LF or the end of the text; false on a format error.
bool parse_pairs(const std::string& text, std::vector<std::pair<std::string, std::string>>* pairs) {
  size_t i = 0, n = text.size();
  while (i < n) {
    size_t comma = i;
    while (comma < n && text[comma] != ',' && comma - i < kMaxTranslationText) ++comma;
    if (comma >= n) return true;  // trailing text without a comma is ignored
    if (text[comma] != ',') return false;
    std::string from = text.substr(i, comma - i);
    size_t p = comma + 1;
    while (p < n && text[p] != '\n' && text[p] != '\r' && std::strchr(" \t\b\a\f\v", text[p])) ++p;
    size_t to_start = p;
    while (p < n && text[p] != '\n' && text[p] != '\r' && p - to_start < kMaxTranslationText) ++p;
    std::string to = text.substr(to_start, p - to_start);
    if (p < n && text[p] == '\r') {
      if (p + 1 < n && text[p + 1] == '\n')
        p += 2;
      else
        return false;
    } else if (p < n && text[p] == '\n') {
      ++p;
    } else if (p < n) {
      return false;
    }
    pairs->emplace_back(std::move(from), std::move(to));
    i = p;
  }
  return true;
}

const std::vector<std::pair<std::string, std::string>>* translation_pairs(const char* name) {
  for (const auto& [file, pairs] : g_cache)
    if (kvostr_icmp(file.c_str(), name) == 0) return &pairs;
  std::string path = readable_path(name, true);
  std::string text;
  if (path.empty() || !read_file(path, &text)) {
    show_once(kMsgCannotOpen, name);
    return nullptr;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!parse_pairs(text, &pairs)) {
    show_once(kMsgFormatError, name);
    return nullptr;
  }
  g_cache.emplace_back(name, std::move(pairs));
  return &g_cache.back().second;
}

}  // namespace

void TmplSetScriptFolder(const char* script_path) { g_script_folder = folder_of(script_path); }

// (file name, text): the text with the pairs of the translation file replaced.
TMPL_HANDLER(tmpl_macro_translate) {
  (void)indent;
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, false);
  if (!args) return TmplEchoMacroName(result, 1);
  hstring text = kvostr_dup(args[1]);
  const auto* pairs = translation_pairs(args[0]);
  if (pairs)
    for (const auto& [from, to] : *pairs)
      text = kvostr_replace_all(text, to.c_str(), from.c_str(), 1, 0);
  result = kvostr_append(result, text);
  mem_free(text);
  TmplFreeArgs(args, 2);
  return result;
}

// (file name) {body}: the body's expansion goes to the file.
TMPL_HANDLER(tmpl_macro_to_file) {
  (void)indent;
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, false, false);
  if (!args) return result;
  FILE* file = open_output(args[0]);
  TmplFreeArgs(args, 1);
  if (!file) return result;
  hstring body = nullptr;
  if (TmplReadBody(cursor, &body)) {
    int saved_flag = SchemaGenLfFlag();
    SchemaGenSetLfFlag(1);
    FILE* saved_file = context->outFile;
    intptr_t saved_nested = context->nested;
    context->outFile = file;
    context->nested = 0;
    hstring rest = TmplExpandText(kvostr_dup(""), body, objects, vars, context, nullptr);
    if (!kvostr_is_blank(rest)) std::fputs(rest, file);
    mem_free(rest);
    context->outFile = saved_file;
    context->nested = saved_nested;
    SchemaGenSetLfFlag(saved_flag);
  }
  TmplBlockFree(body);
  std::fclose(file);
  return result;
}

// A stored-procedure (family 1) or script (family 2) include: the text expanded by its
// family's expander for the template found, else the template being expanded.
static hstring expand_family_include(const char* text, UdsRow found, const TmplObjects& objects,
                                     TmplVars* vars, TmplContext* context) {
  UdsRow tmpl = found ? found : context->templateRow;
  if (context->templateFamily == 1)
    return sptmplExpandCode(kvostr_dup(""), text, tmpl, objects.table, 0, vars);
  return tppExpandCode(kvostr_dup(""), text, tmpl, objects.table, objects.dbms, vars);
}

// (name): the template of that name of the expansion's family (trigger templates without
// a context), else the file of that name, expanded. A template or file already being
// included echoes the macro instead of including itself again.
TMPL_HANDLER(tmpl_macro_include) {
  (void)indent;
  hstring name = nullptr;
  if (!TmplReadParenArg(cursor, objects, vars, context, &name)) {
    mem_free(name);
    return TmplEchoMacroName(result, 93);
  }
  TmplStripQuotes(name);
  intptr_t family = context ? context->templateFamily : 0;
  HWND window = kvo_current_window();
  const char* code = nullptr;
  UdsRow found = nullptr;
  if (family == 0) {
    code = TrgTmplCodeByName(window, name);
  } else {
    found = family == 1 ? SPTmplsLookupByName(window, name, objects.table != nullptr)
                        : TppLookupByName(window, name, objects.table != nullptr);
    code = found ? uds_GetText(1, found) : nullptr;
  }
  if (code) {
    std::string key = std::string(1, static_cast<char>(1 + family)) + name;
    bool open = false;
    for (const std::string& entry : g_includes) open = open || entry == key;
    mem_free(name);
    if (open) return TmplEchoMacroName(result, 93);
    g_includes.push_back(key);
    hstring body = family == 0 ? TmplExpandBody(kvostr_dup(""), code, objects, nullptr, nullptr,
                                                vars, context, false)
                               : expand_family_include(code, found, objects, vars, context);
    g_includes.pop_back();
    return TmplAppendTrimmed(result, body);
  }
  std::string path = readable_path(name, true);
  std::string text;
  bool ok = !path.empty() && read_file(path, &text) && text.find('\0') == std::string::npos;
  for (const std::string& open : g_includes) ok = ok && open != path;
  mem_free(name);
  if (!ok) return TmplEchoMacroName(result, 93);
  g_includes.push_back(path);
  hstring body = family == 0 ? TmplExpandBody(kvostr_dup(""), text.c_str(), objects, nullptr,
                                              nullptr, vars, context, false)
                             : expand_family_include(text.c_str(), nullptr, objects, vars, context);
  g_includes.pop_back();
  return TmplAppendTrimmed(result, body);
}
