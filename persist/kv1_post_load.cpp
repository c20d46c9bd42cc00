// The repairs a model file's load runs once the whole file has been read and installed:
// migrated attributes linked to their relationships, the default domain made again, the
// derived indexes of every table refreshed, the DBMS's datatype table loaded, and for
// files before 232 the built-in domains and associative tables those files did not know.
#include <cstdint>

#include "domains/coldom.h"
#include "domains/coldom_file_old.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/view_manager.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/kv1_format.h"
#include "state/current_window.h"
#include "state/window_props.h"

// The files' own window-property 140 bit that says their built-in domains are known by
// name only: before 232 they were user domains with the built-in names.
constexpr uint32_t kBuiltinsByNameBit = 0x400000;

void ModelLinkMigratedAtts(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      if (!a->path || !*a->path) continue;
      a->migrating_rel = nullptr;
      AttGetMigratingRel(a);
    }
}

void AttNameDictPostLoad(HWND window) {
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  // Every item marked, then the mark of each item an attribute refers to cleared: what is
  // left marked is used by no record.
  AttNameDictSetMarks(window, 1);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->name_item) a->name_item->mark = 0;
  AttNameDictDropMarked(window);
  AttNameDictClearMarks(window);
}

void EntAttsPostLoad(HWND window, bool check_all) {
  if (check_all)
    ModelCheckAttOwnership(window);
  else
    ModelAttOwnershipHolds(window);
}

void DomainPVPostLoad(HWND window) { ColDomsConvertOldNullOptions(window); }

// A model whose view manager read no subject area (a file before stored displays, or a
// host that keeps nothing at their place) gets its main subject area, so that every loaded
// model is shown through one. A window without a view manager keeps what it read.
void SubjectAreasPostLoad(HWND window) {
  if (!window || !kvoGetViewMgr(window)) return;
  HWND was = kvo_current_window();
  kvoSetCurrentWindow(window);
  HandleList* areas = KelvoDiagramGetSubjectAreas(window, 0);
  bool none = !areas || HandleListGetHandle(areas, 0) == 0;
  if (areas) {
    HandleListDelete(areas);
    mem_free(areas);
  }
  if (none) ViewMgrCreateDefault(window);
  if (was) kvoSetCurrentWindow(was);
}

// stand-in: domains
void ColDomHiddenTemplateFixup(ColDom* set) { (void)set; }

// stand-in: domains
void ColDomsFinalFixup(HWND window) { (void)window; }

void ColDomsCheckDbms(ColDoms* table, int32_t dbms, int32_t version) {
  if (table) ColDomsSetBuiltinDatatypes(table, static_cast<DbmsId>(dbms), version);
}

void ColDomsBuiltinFixup(HWND window) { ColDomsAssignBuiltinParents(window); }

namespace {

// The built-in domains a file before 232 names "String", "Number", "Datetime" and "Blob"
// become the built-in kinds when the file says so.
void builtin_kinds_by_name(ColDoms* table) {
  for (int32_t kind = COLDOM_STRING; kind <= COLDOM_BLOB; ++kind) {
    ColDom* found = nullptr;
    const char* name = ColDomKindGetBuiltinName(kind, 0);
    if (!name || !ColDomsHasNamedColDom(table, name, nullptr, &found, 1, nullptr) || !found)
      continue;
    if (found->kind == COLDOM_USER) found->kind = kind;
  }
}

}  // namespace

void KV1PostLoadRepairs(HWND window, int32_t version, int* changed) {
  ModelLinkMigratedAtts(window);
  // A DBMS substituted while the header was read, with the conversion waiting: the datatypes
  // follow it.
  if (KelvoGetWindowProp(window, 19) & 1) {
    DbmsMapDatatypesAfterLoad(window);
    if (changed) *changed = 1;
  }
  SubjectAreasPostLoad(window);
  ColDoms* sets = ColDomsGetIfAny(window);
  if (sets) {
    ColDomsCreateDefaultDomain(sets, window);
    ColDom* templ = nullptr;
    if (ColDomsFindByKind(sets, COLDOM_TEMPLATE, &templ) && templ) ColDomHiddenTemplateFixup(templ);
  }
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next)
    if (EntIsRealEntity(e)) TableHasIndexes(e);
  auto dbms = static_cast<DbmsId>(GetWindowProp(window, 98));
  int32_t dbms_version = KelvoGetDBMSVersion(window);
  KelvoLoadDatatypeTable(window, dbms, dbms_version);
  if (version < 232) {
    if (sets && (static_cast<uint32_t>(GetWindowProp(window, 140)) & kBuiltinsByNameBit))
      builtin_kinds_by_name(sets);
    ColDomsCheckDbms(sets, dbms, dbms_version);
    RelationshipRecord* rels = DiagramRelRoot(window);
    for (RelationshipRecord* r = rels ? rels->next : nullptr; r; r = r->next)
      if (r->kind == REL_MANY_TO_MANY && !r->assoc_entity) RelMToMCreateAssocTable(nullptr, r);
  }
  ColDomsFinalFixup(window);
}
