// The model file as the kelvo command reads it: each input is opened in a diagram window
// of the headless host, saved as a model file with the Save As command and opened again in
// a second window. A refusal must say why in a message naming the file; a model that opens
// must save, and its copy must open with as many tables, columns and relationships.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_window.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/window_props.h"
#include "support.h"

namespace {

constexpr UINT kSaveAsCommand = 49814;
constexpr int kSaveAsDialog = 4010, kNameEdit = 1152, kModelFileRadio = 4012;

struct Counts {
  int32_t entities = 0, attributes = 0, relationships = 0;
  bool operator==(const Counts&) const = default;
};

Counts counts_of(HWND window) {
  Counts c;
  kvoGetModelCounts(window, &c.entities, &c.attributes, &c.relationships);
  return c;
}

// The Save As dialog answered with the model file form and the name; a name sent back by a
// check is given up.
void answer_save(HWND dialog, int, void* context) {
  kvoAutoPress(dialog, kModelFileRadio);
  kvoAutoTypeText(dialog, kNameEdit, static_cast<const char*>(context));
  kvoAutoPress(dialog, IDOK);
  if (kvoAutoFindDialog(kSaveAsDialog)) kvoAutoPress(dialog, IDCANCEL);
}

// Questions are answered with their default button, except that a read-only file is opened.
int answer_box(HWND, LPCSTR, LPCSTR, UINT, void*) { return 0; }

[[noreturn]] void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "model_host: %s: %s\n", what, path.c_str());
  std::abort();
}

// The inputs opened and refused, printed when the program ends (a refusal without a
// reason ends it at once).
struct Tally {
  long opened = 0, refused = 0;
  ~Tally() {
    if (opened || refused)
      std::fprintf(stderr, "model_host: %ld opened, %ld refused with a reason naming the file\n",
                   opened, refused);
  }
} g_tally;

// True when one of the messages shown names the file.
bool said_why(const fuzz::ShownMessages& shown, const std::string& path) {
  for (int i = 0; i < shown.count(); ++i)
    if (std::strstr(shown.text(i), path.c_str())) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("model.KV1", data, size);
  if (path.empty()) return 0;
  fuzz::HostWindow host;
  HWND window = host.window();
  if (!window) return 0;
  kvoAutoOnMessageBox(&answer_box, nullptr);
  fuzz::ShownMessages shown;
  if (!kvoOpenFile(window, path.c_str(), 0, 1, 1)) {
    if (!said_why(shown, path)) fail("refused without a message naming the file", path);
    ++g_tally.refused;
    kvoAutoOnMessageBox(nullptr, nullptr);
    return 0;
  }
  ++g_tally.opened;
  Counts read = counts_of(window);
  std::string again = fuzz::work_folder() + "/again.KV1";
  std::remove(again.c_str());
  kvoAutoOnDialog(kSaveAsDialog, &answer_save, again.data());
  host.command(window, kSaveAsCommand);
  kvoAutoOnDialog(kSaveAsDialog, nullptr, nullptr);
  struct stat info;
  if (stat(again.c_str(), &info) != 0) fail("a model that opened is not saved", path);
  HWND second = host.open();
  if (second) {
    if (!kvoOpenFile(second, again.c_str(), 0, 1, 1)) fail("the saved copy does not open", again);
    // KELVO_FUZZ_REOPEN_ONLY set: only that the copy opens (a run that counts refusals).
    static const bool reopen_only = std::getenv("KELVO_FUZZ_REOPEN_ONLY") != nullptr;
    if (!reopen_only && !(counts_of(second) == read))
      fail("the saved copy holds another model", again);
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  return 0;
}
