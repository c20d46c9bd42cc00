// The frame of a command's job over one model.
#include "model_job.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "kelvo/automation.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "model_file_commands.h"
#include "model_reading.h"

namespace kvo_cli {
namespace {

// The library's messages go to standard error under the command's name; a question is
// answered No, so that a job never deletes or overwrites anything unasked.
int print_message(HWND window, LPCSTR text, LPCSTR caption, UINT style, void* context) {
  report_box(window, text, caption, style, context);
  // The mask keeps the button set and drops the icon and default-button flags.
  return (style & 0xF) == MB_YESNO ? IDNO : 0;
}

}  // namespace

int run_model_job(const char* model, long tables,
                  const std::function<int(kvo_host::Host&, HWND)>& job) {
  std::string path;
  // With tables above 0 the path stays empty, and the branches below use that to choose between
  // reading and generating.
  if (tables == 0 && !model_file_argument(model, &path)) return kExitFailed;
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    message(host.error());
    host.shutdown();
    return kExitFailed;
  }
  kvoAutoOnMessageBox(&print_message, nullptr);
  int status = kExitDone;
  if (!path.empty() && !read_model_file(window, path, model)) {
    status = kExitFailed;
  } else if (path.empty() && !KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    status = failure("the generated model could not be built");
  } else {
    status = job(host, window);
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  // The first failure wins: a job status of 2 stays 2 when the close or shutdown fails too, while
  // 0 becomes 1.
  if (!host.request_close(window)) status = status ? status : kExitFailed;
  if (!host.shutdown()) status = status ? status : kExitFailed;
  return status;
}

long generated_tables(const char* model) {
  if (std::strncmp(model, "gen:", 4) != 0) return 0;
  char* end = nullptr;
  long tables = std::strtol(model + 4, &end, 10);
  // gen:500 gives 500. A missing number (gen:), trailing text (gen:12x) and gen:0 give -1, as does
  // a number too big for long, because strtol then returns a limit value outside the range.
  return !model[4] || *end || tables < 1 || tables > 100000 ? -1 : tables;
}

int generated_tables_argument(const char* model, long* tables) {
  *tables = generated_tables(model);
  // A plain file name passes too, with 0 in *tables, so callers must still check the file
  // themselves.
  if (*tables >= 0) return kExitDone;
  *tables = 0;
  return usage_error(std::string("bad generated model: ") + model + " (gen:1 to gen:100000)");
}

int save_if_asked(kvo_host::Host& host, HWND window, const char* out) {
  if (!out) return kExitDone;
  std::string error;
  // save_model_as sets its own message box answers, with Yes to a Yes/No question where
  // print_message says No. It accepts just .KV1 and .KVT names, and false asks for the current
  // file version.
  if (save_model_as(host, window, out, false, &error)) return kExitDone;
  return failure(error + " (the old file is kept)");
}

}  // namespace kvo_cli
