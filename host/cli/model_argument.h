// The model a kelvo command works on, named on its command line: a model file, demo (the
// demonstration model) or gen:N (the generated model of N tables).
#pragma once

#include <string>

#include "kelvo/win_types.h"

namespace kvo_cli {

// Checks the argument: 0 when it names a model (a file's full path in *path), else the exit
// status with the message printed (2 for a bad gen:N, 1 for a missing file).
int check_model_argument(const std::string& model, std::string* path);
// Builds or reads the model into the window; false with the reason printed.
bool load_model_argument(HWND window, const std::string& model, const std::string& path);

}  // namespace kvo_cli
