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
