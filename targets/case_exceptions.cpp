// The repository bridge's exception list and its offer to the user.
#include "targets/case_exceptions.h"

#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_msgbox.h"

namespace {

constexpr int kFirstFormat = 1650, kKinds = 5, kQuestion = 1655, kAfterSync = 8486,
              kAfterGeneration = 8487, kTitle = 1683;
constexpr size_t kArgumentRoom = 15, kLineRoom = 100;

// Lives from the first exception to the next offer; null when none was noted.
std::vector<std::string>* g_list = nullptr;

std::string cut(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > kArgumentRoom) s.resize(kArgumentRoom);
  return s;
}

// The format (ours, with %s only) filled with the arguments.
std::string formatted(int id, std::vector<std::string> args) {
  std::string out;
  const char* format = res_string(id);
  size_t next = 0;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < args.size()) out += args[next];
      ++next;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The application system of the model connection; the bridge's connection context is the
// target module's, not present yet.
// stand-in: targets
const char* application_name() { return nullptr; }

// The lines in the text preview, saved as "EXCEPT" with the pattern ".TXT" by default.
void preview_text(HWND owner, const char* title, const std::string& text) {
  PreviewRecord record;
  PreviewInit(&record);
  record.title = title;
  record.text = kvostr_dup(text.c_str());
  record.file_pattern = ".TXT";
  record.save_title = "EXCEPT";
  PreviewReportFunction(owner, &record);
}

}  // namespace

void OraCaseAddException(int kind, const char* a, const char* b, const char* c, const char* d) {
  static const int kArgs[kKinds][4] = {{0, -1}, {0, 2, -1}, {0, 1, 2, 3}, {0, 1, -1}, {0, 1, 2, 3}};
  if (kind < 0 || kind >= kKinds) return;
  const char* texts[] = {a, b, c, d};
  std::vector<std::string> args;
  for (int i = 0; i < 4 && kArgs[kind][i] >= 0; ++i) args.push_back(cut(texts[kArgs[kind][i]]));
  std::string line = formatted(kFirstFormat + kind, args);
  if (line.size() > kLineRoom) line.resize(kLineRoom);
  if (!g_list) g_list = new std::vector<std::string>;
  g_list->push_back(line);
}

int OraCaseExceptionCount() { return g_list ? static_cast<int>(g_list->size()) : 0; }

const char* OraCaseExceptionLine(int index) {
  if (!g_list || index < 0 || index >= static_cast<int>(g_list->size())) return nullptr;
  return (*g_list)[static_cast<size_t>(index)].c_str();
}

int OraCaseShowExceptions(HWND owner, int mode) {
  if (!g_list) return 0;
  const char* app = application_name();
  std::string question = formatted(
      kQuestion, {res_string(mode ? kAfterSync : kAfterGeneration), app ? app : "%Application"});
  int yes = KelvoMessageBox(owner, question.c_str(), "Kelvo", MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (yes) {
    std::string text;
    for (const std::string& line : *g_list) text += line + "\r\n";
    std::string title = res_string(kTitle);
    if (title.size() > 100) title.resize(100);
    preview_text(owner, title.c_str(), text);
  }
  delete g_list;
  g_list = nullptr;
  return yes ? 1 : 0;
}
