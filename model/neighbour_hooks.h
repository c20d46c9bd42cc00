// Services of subsystems not built yet that migration, the relationship rules, the entity
// dialogs and the table accessors call: the dimensional notation, the import's refusal
// log, the display module's attribute lines and redraw marks, the physical-object clause,
// the client tool objects, the view manager and the model's bitmap library. Each behaves
// as it does for an empty model.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsTable;
struct UdsStream;

// True while the diagram shows the dimensional notation (model/vks_roles.cpp).
bool IsVKSNotation(HWND window);
// True for a table whose effective dimensional role is fact (model/vks_roles.cpp).
bool IsFACTTable(const EntityRecord* entity);

// The refusal texts collected while a script or catalogue is imported; the bridge log of
// the CASE-dictionary repository kind (51).
bool ImportRefusalsActive(void);
void ImportRefusalsAppend(const char* text);
void CaseBridgeLogRefusal(int kind, const char* text);

// Appends the attribute's line in the editing form of an entity box to text (a new or
// grown string; the attribute's name and a line break).
hstring AttAppendDisplayLine(const AttributeRecord* att, hstring text, int dbms);

// Drawing: marks the object and its relationships as changing (bit 1) and redraws them.
void EntSetDisplayFlag1(HWND window, EntityRecord* entity, HDC dc);

// The clause of a table's physical property that names a physical object (the segment of
// SQL Server and SYBASE tables), appended after prefix; text unchanged without one.
hstring EppAppendObjectClause(UdsTable* epps, hstring text, int dbms, int id, const char* prefix);

// Client tool objects: the holder of a table's three client table-property slots, its
// objects in the model file, and the holder of an attribute's client column properties.
void* PBCatTblHolderNew(void);
void* PBCatTblHolderGet(void* holder, int slot);
void* PBCatTblHolderGetOrCreate(void* holder, int slot);
void PBCatTblHolderSet(void* holder, int slot, void* object);
int PBCatTblWrite(void* object, UdsStream* stream);
void* PBCatTblRead(UdsStream* stream);
void* ColPropHolderNew(void);
void* ColPropHolderGet(void* holder, int slot);
void* ColPropHolderGetOrCreate(void* holder, int slot);

// The view manager of the window (its subject areas and their stored displays).
void* vmFirstSubjectArea(HWND window);
void* vmNextSubjectArea(HWND window, void* area);
void* vmFirstStoredDisplay(HWND window, void* area);
int vmDisplayHasEntity(HWND window, void* display, const EntityRecord* entity);

// The bitmap of a reference into the model's bitmap library; null when it names none.
HBITMAP BitmapRefGetBitmap(const void* reference);
