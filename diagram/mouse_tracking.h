// Mouse-tracking state that the window lifecycle sets: the flag that mouse tracking clears
// while it inserts an object. Kept here until the mouse-tracking module is present.
#pragma once

#include "kelvo/reset.h"

inline int g_mouse_insert_flag = 0;
inline void mouse_insert_flag_reset() { g_mouse_insert_flag = 0; }
inline const KvoResetRegistrar kMouseInsertFlagReset(&mouse_insert_flag_reset);
inline void MouseTrackSetInsertFlag(int value) { g_mouse_insert_flag = value; }
inline int MouseTrackInsertFlag(void) { return g_mouse_insert_flag; }
