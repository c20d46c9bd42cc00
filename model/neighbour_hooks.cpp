// Neighbouring services of the model core that are not built yet, as they behave for an
// empty model.
#include "model/neighbour_hooks.h"

#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "model/attribute.h"
#include "model/entity_access.h"

// stand-in: targets
void CaseBridgeLogRefusal(int, const char*) {}

// stand-in: dbms
hstring EppAppendObjectClause(UdsTable*, hstring text, int, int, const char*) { return text; }

// stand-in: clienttools
void* PBCatTblHolderNew(void) { return nullptr; }

// stand-in: clienttools
void* PBCatTblHolderGet(void*, int) { return nullptr; }

// stand-in: clienttools
void* PBCatTblHolderGetOrCreate(void*, int) { return nullptr; }

// stand-in: clienttools
void PBCatTblHolderSet(void*, int, void*) {}

// stand-in: clienttools
int PBCatTblWrite(void*, UdsStream*) { return 1; }

// stand-in: clienttools
void* PBCatTblRead(UdsStream*) { return nullptr; }

// stand-in: clienttools
void* ColPropHolderNew(void) { return nullptr; }

// stand-in: clienttools
void* ColPropHolderGet(void*, int) { return nullptr; }

// stand-in: clienttools
void* ColPropHolderGetOrCreate(void*, int) { return nullptr; }

// stand-in: diagram
void* vmFirstSubjectArea(HWND) { return nullptr; }

// stand-in: diagram
void* vmNextSubjectArea(HWND, void*) { return nullptr; }

// stand-in: diagram
void* vmFirstStoredDisplay(HWND, void*) { return nullptr; }

// stand-in: diagram
int vmDisplayHasEntity(HWND, void*, const EntityRecord*) { return 0; }

HBITMAP BitmapRefGetBitmap(const void* reference) {
  return BitmapGetBitmapHandle(static_cast<UdsRow>(const_cast<void*>(reference)));
}
