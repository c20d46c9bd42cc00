// Two library-wide values of the diagram window lifecycle: the number of diagram windows
// set up and not yet destroyed, and the flag that says option defaults have been applied
// to a window at least once. Start-up resets the count; the window lifecycle keeps both;
// the dialog runner and the menu code test the count against 1.
#pragma once

#include <cstdint>

// The diagram window count (signed 32-bit; 0 until a window is set up).
int32_t kvo_diagram_window_count(void);
void kvo_set_diagram_window_count(int32_t count);

// The diagram-initialised flag: 1 once option defaults were applied to a window.
int kvo_diagram_initialised(void);
void kvo_set_diagram_initialised(int initialised);
