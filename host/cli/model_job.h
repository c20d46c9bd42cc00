// A job of a kelvo command over one model (a model file or gen:N): the host started, a
// diagram opened, the model read or generated, the job run with the library's messages on
// standard error (questions answered no), the window closed and the host shut down.
#pragma once

#include <functional>

#include "host.h"

namespace kvo_cli {

// tables: the N of gen:N, 0 for a model file named model. The exit status: the job's, or
// 1 when the model cannot be read or generated, or the host fails.
int run_model_job(const char* model, long tables,
                  const std::function<int(kvo_host::Host&, HWND)>& job);

// The N of a gen:N model argument, 0 for a file name; -1 for a gen:N out of 1 to 100000.
long generated_tables(const char* model);
// The same into *tables: 0, or 2 with the usage message printed for a bad gen:N.
int generated_tables_argument(const char* model, long* tables);
// Saves the model as out when out is set: 0, or 1 with the reason on standard error (a
// failed save keeps the old file).
int save_if_asked(kvo_host::Host& host, HWND window, const char* out);

}  // namespace kvo_cli
