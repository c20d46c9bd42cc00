// The diagram window count and the diagram-initialised flag.
#include "state/window_count.h"

#include "kelvo/reset.h"

namespace {

int32_t g_window_count = 0;
int g_initialised = 0;

void reset_window_count() {
  g_window_count = 0;
  g_initialised = 0;
}
const KvoResetRegistrar kReset(&reset_window_count);

}  // namespace

int32_t kvo_diagram_window_count(void) { return g_window_count; }
void kvo_set_diagram_window_count(int32_t count) { g_window_count = count; }

int kvo_diagram_initialised(void) { return g_initialised; }
void kvo_set_diagram_initialised(int initialised) { g_initialised = initialised ? 1 : 0; }
