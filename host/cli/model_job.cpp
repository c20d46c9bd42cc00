// The frame of a command's job over one model.
#include "model_job.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kelvo/automation.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "model_file_commands.h"

namespace kvo_cli {
namespace {

int print_message(HWND, LPCSTR text, LPCSTR, UINT style, void* command) {
  std::fprintf(stderr, "kelvo %s: %s\n", static_cast<const char*>(command), text ? text : "");
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

}  // namespace

int run_model_job(const char* command, const char* model, long tables,
                  const std::function<int(kvo_host::Host&, HWND)>& job) {
  std::string path;
  if (tables == 0) {
    struct stat info;
    char resolved[PATH_MAX];
    if (stat(model, &info) != 0 || !S_ISREG(info.st_mode) || !realpath(model, resolved)) {
      std::fprintf(stderr, "kelvo %s: no such file: %s\n", command, model);
      return 1;
    }
    path = resolved;
  }
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo %s: %s\n", command, host.error().c_str());
    host.shutdown();
    return 1;
  }
  kvoAutoOnMessageBox(&print_message, const_cast<char*>(command));
  int status = 0;
  if (!path.empty() && !kvoOpenFile(window, path.c_str(), 0, 1, 1)) {
    std::fprintf(stderr, "kelvo %s: the model file %s could not be read\n", command, model);
    status = 1;
  } else if (path.empty() && !KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    std::fprintf(stderr, "kelvo %s: the generated model could not be built\n", command);
    status = 1;
  } else {
    status = job(host, window);
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!host.request_close(window)) status = status ? status : 1;
  if (!host.shutdown()) status = status ? status : 1;
  return status;
}

long generated_tables(const char* model) {
  if (std::strncmp(model, "gen:", 4) != 0) return 0;
  char* end = nullptr;
  long tables = std::strtol(model + 4, &end, 10);
  return !model[4] || *end || tables < 1 || tables > 100000 ? -1 : tables;
}

int save_if_asked(kvo_host::Host& host, HWND window, const char* command, const char* out) {
  if (!out) return 0;
  std::string error;
  if (save_model_as(host, window, out, false, &error)) return 0;
  std::fprintf(stderr, "kelvo %s: %s\n", command, error.c_str());
  return 1;
}

}  // namespace kvo_cli
