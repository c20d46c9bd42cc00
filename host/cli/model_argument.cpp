// The model a kelvo command names: a model file, demo or gen:N.
#include "model_argument.h"

#include <cstdlib>

#include "cli_output.h"
#include "demo_model.h"
#include "kelvo/diagram.h"
#include "kelvo/schemagen.h"
#include "model_job.h"
#include "model_reading.h"

namespace kvo_cli {

int check_model_argument(const std::string& model, std::string* path) {
  path->clear();
  // Tested before the file check, since demo has no gen: prefix and would otherwise be looked up
  // on disk. A file really called demo can be given as ./demo.
  if (model == "demo") return kExitDone;
  long tables = 0;
  if (int status = generated_tables_argument(model.c_str(), &tables)) return status;
  if (tables > 0) return kExitDone;
  return model_file_argument(model.c_str(), path) ? kExitDone : kExitFailed;
}

bool load_model_argument(HWND window, const std::string& model, const std::string& path) {
  // Model building works on the current diagram window.
  kvoSetCurrentWindow(window);
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    message("the demonstration model could not be built");
    return false;
  }
  // Expects an argument that check_model_argument accepted: a bad gen:N gives -1 here, which
  // counts as true as well. 0 means a file, read below from path.
  if (long tables = generated_tables(model.c_str())) {
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables)) == 1) return true;
    message("the generated model could not be built");
    return false;
  }
  return read_model_file(window, path, model.c_str());
}

}  // namespace kvo_cli
