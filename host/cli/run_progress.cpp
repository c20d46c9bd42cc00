#include "run_progress.h"

#include "kelvo/automation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "progress.h"

namespace kvo_cli {

namespace {

// The run is over: the dialog is closed.
void close_status_dialog(HWND dialog, int, void*) { kvoAutoPress(dialog, KVO_STATUS_ABORT); }

// While the run waits after a failure: Continue.
int continue_after_failure(void*) {
  HWND dialog = kvoAutoFindDialog(KVO_STATUS_DIALOG);
  HWND pause = dialog ? GetDlgItem(dialog, KVO_STATUS_PAUSE) : nullptr;
  if (!pause || !IsWindowEnabled(pause)) return 0;
  return kvoAutoPress(dialog, KVO_STATUS_PAUSE) ? 1 : 0;
}

}  // namespace

void answer_run_status_dialog() {
  kvoAutoOnDialog(KVO_STATUS_DIALOG, close_status_dialog, nullptr);
  kvoAutoOnIdle(continue_after_failure, nullptr);
}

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
