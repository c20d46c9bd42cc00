// The clock of the Windows-service layer. Time starts at 0 when the library loads and
// moves only when a test or the host advances it (or, in a host that asks for it, with
// the real clock), so that timers and traced times are repeatable.
#pragma once

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// Milliseconds since the clock started.
KVO_API DWORD GetTickCount(void);
// Moves the clock forward by ms milliseconds; due timers fire when the message queue is
// next pumped.
KVO_API void kvoClockAdvance(DWORD ms);
// Nonzero: the clock follows the real monotonic clock from now on (for interactive hosts).
KVO_API void kvoClockUseRealTime(int on);
KVO_EXTERN_C_END
