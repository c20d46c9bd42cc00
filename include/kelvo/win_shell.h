// The shell's dropped-files object: the names of the files dropped on a window, in the
// order they were dropped, handed to the window's drop handler and freed by it.
#pragma once

#include "kelvo/api.h"
#include "kelvo/win_types.h"

struct HDROP__;
typedef struct HDROP__* HDROP;

#ifdef __cplusplus
extern "C" {
#endif

// A drop of count names (copied), as the shell hands one to a window; null when out of
// memory.
KVO_API HDROP kvoDropCreate(const char* const* names, UINT count);
// With index 0xFFFFFFFF the number of names; otherwise the length of the name at index
// (without its terminator), copied into buffer (size bytes, cut to fit and terminated)
// when buffer is not null. 0 for an index beyond the names.
KVO_API UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
// Frees the drop.
KVO_API void DragFinish(HDROP drop);

#ifdef __cplusplus
}
#endif
