// The model's picture library as the host sees it: the library of a diagram window, its
// rows (read with uds_GetText and uds_GetInt: 0 name, 1 DIB size, 5 flag, 6 repository
// id), loading picture files, deleting rows, and the icons of entities.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"

KVO_EXTERN_C_BEGIN
KVO_API UdsTable* BitmapsGet(HWND window, int create);
KVO_API int BitmapIsDetach(UdsRow row);
KVO_API void BitmapsSort(UdsTable* t);
KVO_API UdsRow BitmapsAddDetach(UdsTable* t);
KVO_API void BitmapsRemoveDetach(UdsTable* t);
KVO_API UdsRow BitmapsLoadFile(UdsTable* t, const char* path);
KVO_API HBITMAP BitmapGetBitmapHandle(UdsRow row);
KVO_API UdsRow BitmapsFindRowWithName(UdsTable* t, const char* name);
KVO_API UdsRow BitmapsFindRowWithOrig(UdsTable* t, UdsRow row);
KVO_API UdsRow BitmapsFindBuiltinBitmap(UdsTable* t, int32_t mask);
KVO_API UdsRow BitmapsGetDomainBitmap(UdsTable* t, int32_t kind);
KVO_API void BitmapsMerge(UdsTable* src, UdsTable* dst, UdsRow* rowRef, int iconsOnly);
KVO_API UdsRow kvoSetBitmap(HWND window, const char* name, int32_t qbId, uint32_t size,
                            const void* bytes, int32_t flags);
KVO_API void kvoDeleteBitmap(HWND window, UdsRow row);
// The entity's logical (physical 0) or physical icon row; null for the default icon.
KVO_API UdsRow KelvoEntGetIcon(const EntityRecord* entity, int physical);
// Sets the icon row (null: the default icon); the entity's box is laid out again when the
// icon display level is shown.
KVO_API void KelvoEntSetIcon(HWND window, EntityRecord* entity, int physical, UdsRow row);
KVO_EXTERN_C_END
