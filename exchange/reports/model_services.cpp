// Small services other parts call: the message box of a resource string owned by a given
// window, the allocation-failure hook, the resolution of foreign-key parents after a model
// has been read, and the diagram's definition kept as a user-defined property.
#include "exchange/reports/model_services.h"

#include <vector>

#include "exchange/reports.h"
#include "indexes/udp_keys.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"

int KelvoMessageBoxRCOwned(HWND window, int string_id, const char* argument, const char* caption,
                           uint32_t style) {
  std::string text = ReportResourceMessage(string_id, argument);
  return MessageBox(window, text.c_str(), caption, style | MB_TASKMODAL);
}

void ImportMigratePrimaryKeys(HWND window) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    // The keys are taken first: a recursive relationship migrates into this entity too.
    std::vector<AttributeRecord*> keys;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->key_kind == KEY_PRIMARY) keys.push_back(a);
    for (AttributeRecord* key : keys) KeyMigrateAtt(e, key, key, MIGRATE_ALL_PROPS, nullptr);
  }
}

void ModelResolveFKParents(HWND window) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      if (a->parent_att || !a->path || !*a->path) continue;
      int id = AttGetMigratingRelId(a->path);
      if (id == -1) continue;
      RelationshipRecord* rel = RelFindById(window, id);
      if (!rel) continue;
      if (AttributeRecord* parent = AttGetFKParentAtt(a, rel)) AttSetParentAtt(a, parent);
    }
}

const char* DiagramGetDefinitionUdp(HWND window) {
  constexpr uint32_t kDiagramClass = 5, kTextType = 2;
  UdpKeyList* keys = GetUdpKeyList(window, kDiagramClass);
  uint32_t key = AddUdpKeyRecord(window, keys, "DiagDef", kTextType, nullptr, nullptr, nullptr, 1);
  UdpList* values = kvoDiagramGetUdpHandle(window, 0);
  return values && key ? GetUdpListVal(values, key) : nullptr;
}
