// Neighbouring services of migration and the property resets, as they behave for an empty
// model.
#include "model/neighbour_hooks.h"

#include "foundation/memory.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/property_sets.h"

// stand-in: schemagen
void AttSyncSameNameColDoms(AttributeRecord*, EntityRecord*, void*, AttributeRecord**, UdsTable*) {}

// stand-in: domains
void ColDomForEachCatalogueType(const ColDom* set, void (*visit)(int32_t type, void* context),
                                void* context) {
  // Without the catalogue, the types the set holds values of (up its parent chain) stand
  // for it, each once, nearest set first.
  for (const ColDom* s = set; s; s = s->parent)
    for (const ColDomValue* v = s->values; v; v = v->next) {
      if (v->type >= 3000 || v->type == CDT_UDP_LIST) continue;  // logical and list types
      bool seen = false;
      for (const ColDom* t = set; t != s && !seen; t = t->parent)
        seen = ColDomFindLocalValue(t, v->type) != nullptr;
      if (!seen) visit(v->type, context);
    }
}

// stand-in: domains
bool ColDomTypeIsUsedByDBMS(int32_t, int) { return true; }

// stand-in: domains
void ColDomForEachClientType(int, void (*)(int32_t, void*), void*) {}

// stand-in: model
bool IsVKSNotation(HWND) { return false; }

// stand-in: model
const char* valid_VKS_rel(EntityRecord*, EntityRecord*) { return nullptr; }

// stand-in: reverse
bool ImportRefusalsActive(void) { return false; }

// stand-in: reverse
void ImportRefusalsAppend(const char*) {}

// stand-in: targets
void CaseBridgeLogRefusal(int, const char*) {}

// stand-in: render
hstring AttAppendDisplayLine(const AttributeRecord* att, hstring text, int) {
  // Without the display module a line is the attribute's name.
  text = kvostr_append(text ? text : kvostr_dup(""), AttNameRef(att) ? AttNameRef(att) : "");
  return kvostr_append(text, "\r\n");
}

// stand-in: render
void EntSetDisplayFlag1(HWND, EntityRecord* entity, HDC) {
  if (entity) entity->flags |= ENTF_CHANGING;
}

// stand-in: render
void DiagramRefresh(HWND) {}

// stand-in: dbms
UdsTable* epp_uds_create(void) { return nullptr; }

// stand-in: dbms
hstring epp_clause_text(hstring text, int, UdsTable*, int, const char*, const int*, int) {
  return text;
}

// stand-in: dbms
int epp_version_excluded_ids(int, int*, int) { return 0; }

// stand-in: dbms
const char* epp_get_prop_by_id(UdsTable*, int, int) { return nullptr; }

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

// stand-in: schemagen
bool SchemaGenCommentsOn(void) { return false; }

// stand-in: schemagen
hstring SchemaAppendTableName(hstring text, const EntityRecord* table, int dbms) {
  hstring name = TableGetNameForDBMS(table, dbms);
  text = kvostr_append(text, name ? name : "");
  mem_free(name);
  return text;
}

// stand-in: schemagen
hstring SchemaEndStatement(hstring text, int) { return kvostr_append(text, ";"); }

// stand-in: schemagen
void SchemaCommandsAdd(void*, int, const char*) {}

// stand-in: foundation
HBITMAP BitmapRefGetBitmap(const void*) { return nullptr; }

// stand-in: render
void UpdateDiagram(HWND, int) {}

// stand-in: schemagen
bool SchemaGenQuoteOn(void) { return false; }
