#include "run_progress.h"

#include "progress.h"

namespace kvo_cli {

int counted_model_generator(void* entities, SchemaGenLoopFn loop, SchemaGenParam* record,
                            intptr_t zero) {
  Progress* progress = current_progress();
  // The statement loop counts into the run's record; the line reads the two counts as
  // single words while the run goes on, and stops reading before the run ends.
  if (progress)
    progress->watch([record] {
      return static_cast<long>(__atomic_load_n(&record->successes, __ATOMIC_RELAXED)) +
             __atomic_load_n(&record->failures, __ATOMIC_RELAXED);
    });
  int result = SchemaGenModelGenerator(entities, loop, record, zero);
  if (progress) progress->watch(nullptr);
  return result;
}

}  // namespace kvo_cli
