// The statements of a model's run counted for the progress line while the run goes on.
#pragma once

#include <cstdint>

#include "kelvo/schema_run.h"

namespace kvo_cli {

// The generator of a streaming run of the current diagram's model (as
// SchemaGenModelGenerator), which also keeps the current progress line at the statements
// run so far.
int counted_model_generator(void* entities, SchemaGenLoopFn loop, SchemaGenParam* record,
                            intptr_t zero);

// Answers a run's status dialog as a command-line run wants it: Continue whenever the run
// waits after a failed statement, and the dialog closed when the run is over.
void answer_run_status_dialog();

}  // namespace kvo_cli
