// Dimensional table roles over the entity flags and the two relationship lists of each
// entity. Nothing caches a computed role: it is computed each time it is asked for, and
// its recursion goes one level deep at most, so cycles in the model cannot make it loop.
#include "model/vks_roles.h"

#include "companions/resources/resources.h"
#include "foundation/dialog_utils.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/data_rules.h"
#include "model/neighbour_hooks.h"
#include "render/paint.h"
#include "render/shared_objects.h"
#include "state/current_window.h"

// Gives a table the role of fact, dimension or outrigger, from its explicit flag bits first and
// otherwise from its physical relationships. EntComputeVKSRole joins the two sources and serves
// IsFACTTable and the drawing, while the valid_ tests read only the explicit bits of neighbours
// and hand back a message id that VksMessageText turns into text. The icon names and the shared
// g_role_bitmaps array are both indexed by role code 0 to 2, so their order must follow the codes.
// DrawVKSBitmap paints by resource name and does not use the loaded handles.
const char* const VksRoleBitmapNames[3] = {"factbmp", "dimbmp", "outgbmp"};

namespace {

// The role icons loaded into screen bitmaps, by role; they live until unloaded.
HBITMAP g_role_bitmaps[3] = {};

// The advance is the icon width plus a gap of 2.
enum : int { kRoleBitmapsProp = 90, kRoleIconSize = 16, kRoleIconAdvance = 18 };

// A relationship that counts for the computed role: physical and not a view's.
bool dimensional(const RelationshipRecord* rel) {
  return rel && rel->kind != REL_VIEW && RelIsPhysical(rel);
}

bool any_dimensional(const RelListHeader* list) {
  for (const RelListNode* n = list ? list->first : nullptr; n; n = n->next)
    if (dimensional(n->rel)) return true;
  return false;
}

// Unlike any_dimensional, this counts view and non-physical relationships too, so the valid_ tests
// can refuse a role because of a relationship the computed role ignores.
bool any(const RelListHeader* list) {
  for (const RelListNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->rel) return true;
  return false;
}

}  // namespace

// Reads only the explicit role. If several bits are set, fact wins over dimension and dimension
// over outrigger; a null entity reads as automatic.
uint32_t GetTblVKSRole(const EntityRecord* entity) {
  uint32_t f = entity ? entity->flags : 0;
  if (f & ENTF_VKS_FACT) return VKS_FACT;
  if (f & ENTF_VKS_DIMENSION) return VKS_DIMENSION;
  if (f & ENTF_VKS_OUTRIGGER) return VKS_OUTRIGGER;
  return VKS_AUTOMATIC;
}

void SetTblVKSRole(EntityRecord* entity, uint32_t role) {
  if (!entity) return;
  // Clearing all three bits first keeps at most one role set. Role 1 leaves only 0x2000 of the
  // 0x7000 mask; role 3 or above sets nothing, which is automatic.
  entity->flags &= ~ENTF_VKS_ROLES;
  static const uint32_t kBits[3] = {ENTF_VKS_FACT, ENTF_VKS_DIMENSION, ENTF_VKS_OUTRIGGER};
  if (role < 3) entity->flags |= kBits[role];
}

uint32_t IsVKSAutomatic(const EntityRecord* entity) {
  return entity && (entity->flags & ENTF_VKS_ROLES) ? 0 : 1;
}

// parent_rels holds the relationships in which this entity is the parent, so the neighbour is
// rel->child; child_rels is the reverse.
uint32_t EntHasVKSParentRelations(const EntityRecord* entity) {
  return entity && any_dimensional(entity->parent_rels) ? 1 : 0;
}

uint32_t EntHasVKSChildRelations(const EntityRecord* entity) {
  return entity && any_dimensional(entity->child_rels) ? 1 : 0;
}

uint32_t EntHasVKSRelations(const EntityRecord* entity) {
  return EntHasVKSChildRelations(entity) || EntHasVKSParentRelations(entity) ? 1 : 0;
}

// Take A parent of B and B parent of C, all automatic and otherwise unrelated. C is only a child,
// so it is a fact; B is both, so it is a dimension; A is only a parent and its child B is no fact,
// so A is an outrigger.
uint32_t EntComputeVKSRole(const EntityRecord* entity) {
  if (!IsVKSAutomatic(entity)) return GetTblVKSRole(entity);
  // A null entity also ends here, since it counts as automatic and has no relations.
  if (!EntHasVKSRelations(entity)) return VKS_DIMENSION;
  if (!EntHasVKSParentRelations(entity)) return VKS_FACT;
  if (EntHasVKSChildRelations(entity)) return VKS_DIMENSION;
  // A parent without parents: a dimension when it feeds a fact, else an outrigger. The
  // children walked have a parent (this table), so steps above settle them.
  for (const RelListNode* n = entity->parent_rels->first; n; n = n->next)
    if (dimensional(n->rel) && EntComputeVKSRole(n->rel->child) == VKS_FACT) return VKS_DIMENSION;
  return VKS_OUTRIGGER;
}

bool IsFACTTable(const EntityRecord* entity) {
  return entity && EntComputeVKSRole(entity) == VKS_FACT;
}

// Returns 1 when the table may be a fact. A null entity is refused without a message, so a caller
// must not count on one being set.
uint16_t valid_FACT(const EntityRecord* entity, uint32_t* message) {
  if (!entity) return 0;
  if (any(entity->parent_rels)) {
    if (message) *message = kVksFactIsParent;
    return 0;
  }
  for (const RelListNode* n = entity->child_rels ? entity->child_rels->first : nullptr; n;
       n = n->next) {
    // Only a parent explicitly fixed as outrigger blocks the role; one merely computed as an
    // outrigger does not.
    if (n->rel && GetTblVKSRole(n->rel->parent) == VKS_OUTRIGGER) {
      if (message) *message = kVksFactUnderOutrigger;
      return 0;
    }
  }
  return 1;
}

// A dimension must be the parent in at least one relationship. Here a null entity is refused with
// the message.
uint16_t valid_DIM(const EntityRecord* entity, uint32_t* message) {
  if (entity && any(entity->parent_rels)) return 1;
  if (message) *message = kVksDimensionNoChild;
  return 0;
}

// Mirrors valid_FACT: an outrigger may not be a child of anything, nor the parent of an explicit
// fact.
uint16_t valid_OUTG(const EntityRecord* entity, uint32_t* message) {
  if (!entity) return 0;
  if (any(entity->child_rels)) {
    if (message) *message = kVksOutriggerIsChild;
    return 0;
  }
  for (const RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n;
       n = n->next) {
    if (n->rel && GetTblVKSRole(n->rel->child) == VKS_FACT) {
      if (message) *message = kVksOutriggerOverFact;
      return 0;
    }
  }
  return 1;
}

uint16_t valid_VKS_rel(const EntityRecord* parent, const EntityRecord* child, uint16_t* message) {
  uint32_t p = parent ? parent->flags : 0, c = child ? child->flags : 0;
  uint16_t refusal = 0;
  // The first match decides the message: a fact parent over an outrigger child reports the child.
  // Automatic or null ends have no role bits and cause no refusal.
  if (c & ENTF_VKS_OUTRIGGER)
    refusal = kVksRelChildOutrigger;
  else if (p & ENTF_VKS_FACT)
    refusal = kVksRelParentFact;
  else if ((p & ENTF_VKS_OUTRIGGER) && (c & ENTF_VKS_FACT))
    refusal = kVksRelOutriggerToFact;
  if (!refusal) return 1;
  if (message) *message = refusal;
  return 0;
}

const char* VksMessageText(uint32_t message) { return res_string(static_cast<int>(message)); }

bool IsVKSNotation(HWND window) {
  if (!window) return false;
  int level = static_cast<int>(GetWindowProp(window, 40) & 0xFFFF);
  return (GetNotationPreference(window, level) & 0xFFFF) == 2;
}

uint32_t TableGetVKSTableType(const EntityRecord* entity) {
  const DataRuleBlock* block =
      entity ? static_cast<const DataRuleBlock*>(entity->data_rules) : nullptr;
  return block ? block->dimension_type : 0;
}

void TableSetVKSTableType(EntityRecord* entity, uint32_t type) {
  // Type 0 is what a table without a block already reads as, so storing it must not create a
  // block.
  if (!entity || (type == 0 && !entity->data_rules)) return;
  if (DataRuleBlock* block = DataRuleBlockEnsure(entity)) block->dimension_type = type;
}

void VKSLoadTblBitmaps(void) {
  for (int role = 0; role < 3; ++role)
    g_role_bitmaps[role] = render_load_named_bitmap(VksRoleBitmapNames[role]);
}

void VKSUnloadTblBitmaps(void) {
  for (HBITMAP& bitmap : g_role_bitmaps) {
    if (bitmap) DeleteObject(bitmap);
    // The null makes a repeated unload harmless and lets VKSGetBitmapHandle load the icons again.
    bitmap = nullptr;
  }
}

// The handle stays owned by this array and becomes invalid at the next unload. The automatic role
// has no icon and gives null.
HBITMAP VKSGetBitmapHandle(uint32_t role) {
  if (role > 2) return nullptr;
  if (!g_role_bitmaps[role]) VKSLoadTblBitmaps();
  return g_role_bitmaps[role];
}

void DrawVKSBitmap(HDC dc, EntityRecord* entity, int32_t, int32_t h) {
  if (!dc || !entity || !(KelvoGetWindowProp(kvo_current_window(), kRoleBitmapsProp) & 2)) return;
  uint32_t role = EntComputeVKSRole(entity);
  if (role > 2) return;
  // This is a reference into the entity, so the shifts below change its stored name rectangle. A
  // second call without a fresh layout would move it another 18 to the right.
  RECT& name = entity->text_rects[1];
  PaintDIBResource(dc, name.left, name.bottom - kRoleIconSize - h / 4, res_module(),
                   VksRoleBitmapNames[role], 1, SIZE{kRoleIconSize, kRoleIconSize});
  // Makes up the height a low text line lacks for the icon: h of 12 moves the name down 4, h of 16
  // or more moves it 0.
  int down = h < kRoleIconSize ? kRoleIconSize - h : 0;
  name.left += kRoleIconAdvance;
  name.right += kRoleIconAdvance;
  name.top += down;
  name.bottom += down;
}
