// Services of subsystems being built beside the model core that migration, the property
// resets and the relationship rules call: the same-name syncing of column properties
// (schema generation), the property-type catalogues of the DBMS and of the client tool
// (domains), and the dimensional notation. Until their owners connect them, each behaves
// as it does for an empty model.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsTable;
struct UdsStream;

// For every other attribute of the entity with the attribute's name (view columns aside):
// with a property list, copies the listed properties into the namesake's own override;
// without one, gives the namesake the same domain and a copy of the override values.
void AttSyncSameNameColDoms(AttributeRecord* att, EntityRecord* entity, void* spare,
                            AttributeRecord** holder, UdsTable* properties);

// Calls visit for every property type of the DBMS catalogue that a copy may take from a
// source set; the catalogue holds the types the set has values of.
void ColDomForEachCatalogueType(const ColDom* set, void (*visit)(int32_t type, void* context),
                                void* context);
// Whether the DBMS uses the property type (types 1 to 19 are DBMS-specific).
bool ColDomTypeIsUsedByDBMS(int32_t type, int dbms);
// Calls visit for every property type of the client tool's catalogue (client 1 or 3).
void ColDomForEachClientType(int client, void (*visit)(int32_t type, void* context), void* context);

// True while the diagram shows the dimensional notation.
bool IsVKSNotation(HWND window);
// The dimensional check of a new identifying relationship; null when it is allowed, else
// the message to show.
const char* valid_VKS_rel(EntityRecord* parent, EntityRecord* child);

// The refusal texts collected while a script or catalogue is imported; the bridge log of
// the CASE-dictionary repository kind (51).
bool ImportRefusalsActive(void);
void ImportRefusalsAppend(const char* text);
void CaseBridgeLogRefusal(int kind, const char* text);

// Appends the attribute's line in the editing form of an entity box to text (a new or
// grown string; the attribute's name and a line break).
hstring AttAppendDisplayLine(const AttributeRecord* att, hstring text, int dbms);

// Drawing: marks the object and its relationships as changing (bit 1) and redraws them;
// recomputes the diagram and repaints it when redrawing is on.
void EntSetDisplayFlag1(HWND window, EntityRecord* entity, HDC dc);
void DiagramRefresh(HWND window);

// Physical properties of a table (DBMS descriptors): the table of a table's properties,
// its clause text for a DBMS, the ids a DBMS version does not support, one property's
// value and the clause of a property that names a physical object.
UdsTable* epp_uds_create(void);
hstring epp_clause_text(hstring text, int indent, UdsTable* epps, int dbms, const char* prefix,
                        const int* exclude, int exclude_count);
int epp_version_excluded_ids(int dbms, int* ids, int capacity);
const char* epp_get_prop_by_id(UdsTable* epps, int dbms, int id);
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

// Schema generation: whether comments are generated, the table's name as DDL writes it,
// the statement terminator and a command added to a generated command list.
bool SchemaGenCommentsOn(void);
hstring SchemaAppendTableName(hstring text, const EntityRecord* table, int dbms);
hstring SchemaEndStatement(hstring text, int dbms);
void SchemaCommandsAdd(void* commands, int type, const char* text);

// The bitmap of a reference into the model's bitmap library; null when it names none.
HBITMAP BitmapRefGetBitmap(const void* reference);

// Drawing: recomputes the diagram's geometry (the update kind's flags).
void UpdateDiagram(HWND window, int flags);
// Schema generation: whether names are quoted.
bool SchemaGenQuoteOn(void);
