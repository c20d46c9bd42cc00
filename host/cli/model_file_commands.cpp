// The model-file jobs of the kelvo command: the counts of an opened model file, saving a
// diagram window's model through Save As as the user would answer it, convert, and the
// dump of a whole model as sorted text.
#include "model_file_commands.h"

#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "demo_model.h"
#include "dict_text_open.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/dictionary.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model_job.h"
#include "model_reading.h"

namespace {

constexpr UINT kSaveAsCommand = 49814;
constexpr int kPropModified = 46;

// The Save As form the command chooses: the model file (the current version or the
// previous one by the file type) or the KVT file (a model file in the same form, saved under
// its own extension).
constexpr int kSaveAsDialog = 4010, kNameEdit = 1152, kTypeList = 1136;
constexpr int kModelFileRadio = 4012, kKvtFileRadio = 4016;
constexpr int kModelFileType = 0, kPreviousModelFileType = 1, kKvtFileType = 3;

struct SaveAnswer {
  std::string path;
  int radio, file_type;
  int asked = 0;
};

// The Save As dialog answered: the form, its file type and the file name, then OK. Sent back
// by a check, the user gives up.
void answer_save_dialog(HWND dialog, int, void* context) {
  auto* answer = static_cast<SaveAnswer*>(context);
  if (answer->asked++ > 0) {
    kvoAutoPress(dialog, IDCANCEL);
    return;
  }
  kvoAutoPress(dialog, answer->radio);
  kvoAutoChooseComboItem(dialog, kTypeList, answer->file_type);
  kvoAutoTypeText(dialog, kNameEdit, answer->path.c_str());
  kvoAutoPress(dialog, IDOK);
  if (kvoAutoFindDialog(kSaveAsDialog)) kvoAutoPress(dialog, IDCANCEL);
}

// The previous-version question is answered Yes; every other box gets its default button.
int answer_message(HWND, LPCSTR text, LPCSTR caption, UINT style, void*) {
  (void)text;
  (void)caption;
  if ((style & 0xF) == MB_YESNO) return IDYES;
  return 0;
}

bool ends_with_nocase(const std::string& s, const char* ext) {
  size_t n = std::strlen(ext);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) != ext[i]) return false;
  return true;
}

}  // namespace

void print_model_file_counts(HWND window) {
  int32_t entities = 0, attributes = 0, relationships = 0;
  kvoGetModelCounts(window, &entities, &attributes, &relationships);
  std::printf("file version: %d\n", kvoGetModelFileVersion(window));
  std::printf("entities: %d\n", entities);
  std::printf("attributes: %d\n", attributes);
  std::printf("relationships: %d\n", relationships);
}

bool save_model_as(kvo_host::Host& host, HWND window, const std::string& out, bool previous,
                   std::string* error) {
  // A file size limit makes a write fail instead of ending the program, so that the save
  // can clean up after itself.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string path = out;
  bool kvt = ends_with_nocase(path, ".KVT");
  if (!ends_with_nocase(path, ".KV1") && !kvt) {
    *error = "the output file name must end in .KV1 or .KVT: " + out;
    return false;
  }
  if (kvt && previous) {
    *error = "the previous version is saved as a .KV1 file only: " + out;
    return false;
  }
  // Save As takes a folder's name as a place to choose a file in, and saves nothing.
  struct stat before;
  bool existed = stat(path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    *error = "the output is a folder, not a model file: " + out;
    return false;
  }
  SaveAnswer answer{path, kvt ? kKvtFileRadio : kModelFileRadio,
                    kvt        ? kKvtFileType
                    : previous ? kPreviousModelFileType
                               : kModelFileType};
  kvoAutoOnDialog(kSaveAsDialog, &answer_save_dialog, &answer);
  kvoAutoOnMessageBox(&answer_message, nullptr);
  host.command(window, kSaveAsCommand);
  kvoAutoOnDialog(kSaveAsDialog, nullptr, nullptr);
  kvoAutoOnMessageBox(nullptr, nullptr);
  // A model opened and not changed is not marked modified whether or not the save ran:
  // the file itself must be there, a new one in place of a regular file.
  struct stat after;
  bool written = stat(path.c_str(), &after) == 0 &&
                 (!S_ISREG(after.st_mode) || !existed || after.st_ino != before.st_ino ||
                  after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                  after.st_mtim.tv_nsec != before.st_mtim.tv_nsec);
  if (GetWindowProp(window, kPropModified) != 0 || !written) {
    *error = "the model could not be saved as " + out;
    return false;
  }
  return true;
}

namespace {

// A model argument: a model file, gen:N (the generated model of N tables) or demo (the
// demonstration model). 0 when it names one (the file's full path in *resolved, the table
// count in *tables), else the exit status with the message printed.
int parse_model_argument(const std::string& model, long* tables, std::string* resolved) {
  if (int status = kvo_cli::generated_tables_argument(model.c_str(), tables)) return status;
  if (*tables) return 0;
  if (model == "demo") return 0;
  return kvo_cli::model_file_argument(model.c_str(), resolved) ? 0 : kvo_cli::kExitFailed;
}

// --yes of convert: a KVX text file of another version is read.
bool g_answer_yes = false;

// Builds or reads the model parse_model_argument accepted into the window; false with the
// reason printed after the command's name.
bool load_model_argument(const char* command, HWND window, const std::string& model, long tables,
                         const std::string& resolved) {
  if (tables) {
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables)) == 1) return true;
    std::fprintf(stderr, "kelvo %s: the generated model could not be built\n", command);
    return false;
  }
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    std::fprintf(stderr, "kelvo %s: the demonstration model could not be built\n", command);
    return false;
  }
  if (kvoDictIsTextFileName(resolved.c_str())) {
    std::string why;
    if (kvo_cli::open_dict_text(window, resolved, g_answer_yes, &why)) return true;
    std::fprintf(stderr, "kelvo %s: %s: %s\n", command, model.c_str(), why.c_str());
    return false;
  }
  return kvo_cli::read_model_file(window, resolved, model.c_str());
}

}  // namespace

int run_convert(int argc, char** argv) {
  bool previous = false;
  std::string in, out;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--previous"))
      previous = true;
    else if (!std::strcmp(argv[i], "--yes"))
      g_answer_yes = true;
    else if (in.empty())
      in = argv[i];
    else if (out.empty())
      out = argv[i];
    else
      return kvo_cli::usage_error("too many arguments");
  }
  if (in.empty() || out.empty()) return kvo_cli::usage_error("name the model file IN and OUT");
  std::string resolved;
  long tables = 0;
  if (int status = parse_model_argument(in, &tables, &resolved)) return status;
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo convert: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(nullptr);
  int status = 0;
  std::string error;
  if (!window) {
    std::fprintf(stderr, "kelvo convert: %s\n", host.error().c_str());
    status = 1;
  } else if (!load_model_argument("convert", window, in, tables, resolved)) {
    status = 1;
  } else if (kvoDictIsTextFileName(out.c_str())) {
    char why[512] = "";
    if (kvoDictSaveTextFile(window, out.c_str(), why, sizeof why)) {
      print_model_file_counts(window);
      std::printf("written: %s (dictionary text)\n", out.c_str());
    } else {
      std::fprintf(stderr, "kelvo convert: %s\n", why);
      status = 1;
    }
  } else if (!save_model_as(host, window, out, previous, &error)) {
    std::fprintf(stderr, "kelvo convert: %s\n", error.c_str());
    status = 1;
  } else {
    print_model_file_counts(window);
    std::printf("written: %s (version %d)\n", out.c_str(), kvoModelFileVersionWritten(previous));
  }
  if (window) {
    SetWindowProp(window, kPropModified, 0);
    if (!host.request_close(window)) status = 1;
  }
  if (!host.shutdown()) status = 1;
  return status;
}

int run_dump(int argc, char** argv) {
  if (argc < 1) return kvo_cli::usage_error("name the model (a model file, gen:N or demo)");
  if (argc > 1) return kvo_cli::usage_error("too many arguments");
  std::string model = argv[0];
  long tables = 0;
  std::string resolved;
  if (int status = parse_model_argument(model, &tables, &resolved)) return status;
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo dump: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(nullptr);
  int status = 0;
  if (!window) {
    std::fprintf(stderr, "kelvo dump: %s\n", host.error().c_str());
    status = 1;
  } else if (!load_model_argument("dump", window, model, tables, resolved)) {
    status = 1;
  } else if (char* text = kvoModelDumpText(window)) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    kvoModelDumpFree(text);
  } else {
    std::fprintf(stderr, "kelvo dump: the window holds no model\n");
    status = 1;
  }
  if (window) {
    SetWindowProp(window, kPropModified, 0);
    if (!host.request_close(window)) status = 1;
  }
  if (!host.shutdown()) status = 1;
  return status;
}
