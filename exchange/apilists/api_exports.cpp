// The exported calls of the model lists: each resolves its handles through the table of
// live objects (a handle of another kind, a freed one or 0 gives status 2) before it
// touches anything, and leaves its status for kvoApiLastStatus.
#include <cstring>
#include <initializer_list>
#include <new>
#include <unordered_set>

#include "exchange/apilists/api_heap.h"
#include "exchange/apilists/model_lists.h"
#include "exchange/apilists/property_text.h"
#include "kelvo/apilists.h"
#include "kelvo/model.h"
#include "model/attribute.h"

// Lets callers outside the program build, read and free model lists, items, their properties and
// OLE property sets without holding a pointer. A typical call turns its handle into an object with
// resolve, calls one method on it, and returns a number, a handle or text copied into the caller's
// buffer by copy_out. Results such as 0 or -1 can be ambiguous, so g_status tells a failure from
// "nothing found". Arrays and sets made here are noted in caller_made, which decides what the
// delete calls accept. Variants cross as raw bytes copied between two struct types, which is why
// their sizes must agree.
static_assert(sizeof(KvoVariant) == sizeof(VariantRecord), "one variant layout");

namespace {

// One value shared by all the calls: the next call overwrites it, so a caller has to read it
// straight after the call it asks about.
int g_status = KVO_API_DONE;

// Hands the code back so that an export can store it and return it in one statement.
int status(int s) {
  g_status = s;
  return s;
}

// The cast from void* is unchecked, so T and kind must be paired correctly at each use: the table
// proves the kind of the object, not the C++ type named here.
template <class T>
T* resolve(KvoApiObj handle, ApiObjKind kind) {
  return static_cast<T*>(ApiHandleLookup(handle, kind));
}

// Arrays and sets the caller made, which only it deletes.
std::unordered_set<const void*>& caller_made() {
  // Allocated once and not destroyed, so it can still be used while other static objects are torn
  // down at exit.
  static auto* made = new std::unordered_set<const void*>;
  return *made;
}

// Copies the text (null as "") with its terminator: status 3, the buffer emptied, when it
// does not fit or there is no buffer.
int copy_out(const char* text, char* buffer, size_t size, size_t* needed = nullptr) {
  // Counts the terminator: "abc" gives n = 4, so a buffer of 4 succeeds and one of 3 fails.
  size_t n = std::strlen(text ? text : "") + 1;
  // Set before the fit is tested, so a failed call still tells the caller how large a buffer to
  // bring.
  if (needed) *needed = n;
  if (!buffer || size < n) {
    if (buffer && size) buffer[0] = 0;
    return status(KVO_API_BAD_ARGUMENT);
  }
  std::memcpy(buffer, text ? text : "", n);
  return status(KVO_API_DONE);
}

// Accepts any of the five item kinds and reports which one it found. The object comes back as the
// common base, so callers need the kind to go further.
ApiPropObject* any_item(KvoApiObj handle, ApiObjKind* kind) {
  *kind = ApiHandleKind(handle);
  // Relies on the item kinds being numbered without a gap, 1 to 5. A dead handle has kind 0 and
  // falls below the range; a property (6) or an array (7) falls above it. A new item kind must be
  // placed inside the range to be accepted here.
  if (*kind < kApiKindDiagramItem || *kind > kApiKindSharedItem) return nullptr;
  return static_cast<ApiPropObject*>(ApiHandleLookup(handle, *kind));
}

// Null covers both a handle that names nothing and one that names something other than an item;
// the callers report either as a bad handle.
ApiPropertyList* item_properties(KvoApiObj item) {
  ApiObjKind kind;
  ApiPropObject* object = any_item(item, &kind);
  return object ? ApiItemProperties(object, kind) : nullptr;
}

// Maps "no object" to handle 0 and leaves the status alone, so a search that finds nothing can
// return 0 with the status still KVO_API_DONE.
KvoApiObj handle_of(ApiPropObject* object) { return object ? object->handle() : 0; }

// The attribute item's entity item, when both live.
ApiEntityItem* owner_of(ApiAttributeItem* a) {
  // The attribute item keeps its entity item as a handle, not a pointer, so once the entity item
  // is deleted this gives null instead of a dangling address.
  return resolve<ApiEntityItem>(a->entity_item, kApiKindEntityItem);
}

// Picks one foreign key text of a relation. It sets the status only on failure; on success the
// caller's copy_out does that. The pointer leads into the relation item's own storage, so it must
// be used before the item can go away.
const ApiString* fk_text(KvoApiObj relation, int32_t index, bool base) {
  auto* r = resolve<ApiRelationItem>(relation, kApiKindRelationItem);
  if (!r) {
    status(KVO_API_BAD_HANDLE);
    return nullptr;
  }
  // With a count of 2, indexes 0 and 1 pass, while -1 and 2 are refused.
  if (index < 0 || index >= r->count) {
    status(KVO_API_BAD_ARGUMENT);
    return nullptr;
  }
  return base ? &r->base_names[index] : &r->names[index];
}

}  // namespace

// Leaves the status as it is, so it can be read repeatedly.
int kvoApiLastStatus(void) { return g_status; }

// Asking about a dead handle or 0 is not an error: the answer is kind 0 with the status
// KVO_API_DONE.
int kvoApiObjKind(KvoApiObj object) {
  status(KVO_API_DONE);
  return ApiHandleKind(object);
}

// ---- Arrays ----

KvoApiObj ApiPtrArrayNew(void) {
  auto* a = new (std::nothrow) ApiPtrArray(true);
  // An array whose registration failed has handle 0. The caller could never name it, so it is
  // deleted here and reported as lack of memory.
  if (!a || !a->handle()) {
    delete a;
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  // Without its entry in caller_made the array would be refused by ApiPtrArrayDelete, so a failed
  // insert undoes the whole creation. Catching the exception also keeps it from leaving the
  // exported call.
  try {
    caller_made().insert(a);
  } catch (const std::bad_alloc&) {
    delete a;
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  status(KVO_API_DONE);
  return a->handle();
}

int ApiPtrArrayDelete(KvoApiObj array) {
  auto* a = resolve<ApiPtrArray>(array, kApiKindPtrArray);
  if (!a) return status(KVO_API_BAD_HANDLE);
  // Erasing is both the test and the removal, and it comes before the delete so that a later
  // object at the same address is not taken for one the caller made.
  if (!caller_made().erase(a)) return status(KVO_API_BAD_ARGUMENT);  // an item's own array
  delete a;
  return status(KVO_API_DONE);
}

// Gives -1 for a bad handle, since 0 is the true size of an empty array.
int32_t ApiPtrArrayGetSize(KvoApiObj array) {
  auto* a = resolve<ApiPtrArray>(array, kApiKindPtrArray);
  if (!a) {
    status(KVO_API_BAD_HANDLE);
    return -1;
  }
  status(KVO_API_DONE);
  return a->GetSize();
}

// A 0 result has three meanings told apart by the status: bad handle, index out of range, or, with
// KVO_API_DONE, an empty slot.
KvoApiObj ApiPtrArrayGetAt(KvoApiObj array, int32_t index) {
  auto* a = resolve<ApiPtrArray>(array, kApiKindPtrArray);
  if (!a) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (index < 0 || index >= a->GetSize()) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  return handle_of(a->GetAt(index));
}

// ---- Items ----

KvoApiObj ApiDiagramItemNew(HWND window) {
  // Tested before anything is allocated, because the new item is bound to this window.
  if (!ApiDiagramWindow(window)) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  // Not entered in caller_made: ApiDiagramItemDelete accepts any live diagram item, so there is no
  // ownership to look up.
  auto* d = new (std::nothrow) ApiDiagramItem(window);
  if (!d || !d->handle()) {
    delete d;
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  status(KVO_API_DONE);
  return d->handle();
}

int ApiDiagramItemDelete(KvoApiObj diagram) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  if (!d) return status(KVO_API_BAD_HANDLE);
  // The entities array is borrowed: its items stay with the caller's lists.
  d->entities.RemoveAll();
  // The second array is emptied the same way, so both are bare when the diagram item is deleted.
  // The items taken out still have to be freed, for example through API_FreeEntityList on the list
  // that holds them.
  d->second.RemoveAll();
  delete d;
  return status(KVO_API_DONE);
}

HWND ApiDiagramItemGetWindow(KvoApiObj diagram) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? d->window : nullptr;
}

// The array is a member of the diagram item. Its handle is good only while that item lives, and
// ApiPtrArrayDelete refuses it.
KvoApiObj ApiDiagramItemGetEntities(KvoApiObj diagram) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? d->entities.handle() : 0;
}

KvoApiObj ApiDiagramItemGetSharedItems(KvoApiObj diagram) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? d->shared_items.items.handle() : 0;
}

// An id with no entity gives 0 with KVO_API_DONE; only a bad diagram handle gives a failing
// status.
KvoApiObj ApiDiagramItemFindEntity(KvoApiObj diagram, int32_t entity_id) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? handle_of(d->FindEntity(entity_id)) : 0;
}

int ApiDiagramItemGetText(KvoApiObj diagram, char* buffer, size_t size) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  if (!d) {
    // Emptied here because copy_out is not reached on this path; a caller that ignores the status
    // then reads "" and not old contents.
    if (buffer && size) buffer[0] = 0;
    return status(KVO_API_BAD_HANDLE);
  }
  return copy_out(d->text.GetText(), buffer, size);
}

int ApiDiagramItemSetText(KvoApiObj diagram, const char* text) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  if (!d) return status(KVO_API_BAD_HANDLE);
  // A false result from Assign is reported as lack of memory.
  return status(d->text.Assign(text) ? KVO_API_DONE : KVO_API_NO_MEMORY);
}

KvoApiObj ApiDiagramItemGetSecondArray(KvoApiObj diagram) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? d->second.handle() : 0;
}

HWND ApiRelationItemGetWindow(KvoApiObj relation) {
  auto* r = resolve<ApiRelationItem>(relation, kApiKindRelationItem);
  status(r ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return r ? r->window : nullptr;
}

// Follows the diagram handle stored in the entity item. A dead entity item and a live one whose
// diagram item is gone give the same answer, 0 with KVO_API_BAD_HANDLE.
KvoApiObj ApiEntityItemGetDiagramItem(KvoApiObj entity) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  auto* d = e ? resolve<ApiDiagramItem>(e->diagram_item, kApiKindDiagramItem) : nullptr;
  status(d ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return d ? d->handle() : 0;
}

intptr_t ApiSharedItemGetModelHandle(KvoApiObj shared) {
  auto* s = resolve<ApiSharedItem>(shared, kApiKindSharedItem);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return s ? s->model_handle : 0;
}

int32_t ApiRelationItemGetId(KvoApiObj relation) {
  auto* r = resolve<ApiRelationItem>(relation, kApiKindRelationItem);
  status(r ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return r ? r->rel_id : -1;
}

int32_t ApiRelationItemGetFKCount(KvoApiObj relation) {
  auto* r = resolve<ApiRelationItem>(relation, kApiKindRelationItem);
  status(r ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return r ? r->count : -1;
}

int ApiRelationItemGetFKName(KvoApiObj relation, int32_t index, char* buffer, size_t size) {
  const ApiString* s = fk_text(relation, index, false);
  if (!s) {
    if (buffer && size) buffer[0] = 0;
    // fk_text has already stored the reason, a bad handle or a bad index, so it is passed on
    // unchanged.
    return g_status;
  }
  return copy_out(s->GetText(), buffer, size);
}

int ApiRelationItemGetFKBaseName(KvoApiObj relation, int32_t index, char* buffer, size_t size) {
  const ApiString* s = fk_text(relation, index, true);
  if (!s) {
    if (buffer && size) buffer[0] = 0;
    return g_status;
  }
  return copy_out(s->GetText(), buffer, size);
}

// Names, base names and name ids are parallel arrays under the same count, so one index describes
// the same foreign key in all three. An id result of -1 needs the status to confirm that it means
// failure.
int32_t ApiRelationItemGetFKNameId(KvoApiObj relation, int32_t index) {
  auto* r = resolve<ApiRelationItem>(relation, kApiKindRelationItem);
  if (!r) {
    status(KVO_API_BAD_HANDLE);
    return -1;
  }
  if (index < 0 || index >= r->count) {
    status(KVO_API_BAD_ARGUMENT);
    return -1;
  }
  status(KVO_API_DONE);
  return r->name_ids[index];
}

int32_t ApiEntityItemGetId(KvoApiObj entity) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  status(e ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return e ? e->entity_id : -1;
}

int ApiEntityItemGetName(KvoApiObj entity, char* buffer, size_t size) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  // The name comes from the entity's record, fetched anew for this call, so a live item alone is
  // not enough: if no record is found, the call fails as if the handle were bad.
  EntityRecord* record = e ? ApiEntityNow(e) : nullptr;
  if (!record) {
    if (buffer && size) buffer[0] = 0;
    return status(KVO_API_BAD_HANDLE);
  }
  return copy_out(EntGetName(record), buffer, size);
}

KvoApiObj ApiEntityItemGetAttributes(KvoApiObj entity) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  status(e ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return e ? e->attributes.handle() : 0;
}

KvoApiObj ApiEntityItemFindAttribute(KvoApiObj entity, int32_t id) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  status(e ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return e ? handle_of(e->FindAttribute(id)) : 0;
}

// The null name is refused before the search, which keeps "bad call" apart from "no such role
// name"; the latter gives 0 with KVO_API_DONE.
KvoApiObj ApiEntityItemFindAttributeByRoleName(KvoApiObj entity, const char* name) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  if (!e) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!name) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  return handle_of(e->FindAttributeByRoleName(name));
}

int32_t ApiAttributeItemGetId(KvoApiObj attribute) {
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  status(a ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return a ? a->id : -1;
}

int ApiAttributeItemGetName(KvoApiObj attribute, char* buffer, size_t size) {
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  ApiEntityItem* owner = a ? owner_of(a) : nullptr;
  // Three links must hold: the attribute item, its entity item and the record found through both.
  // If any breaks, the name cannot be read, although ApiAttributeItemGetId still works on the
  // attribute item alone.
  AttributeRecord* record = owner ? ApiAttributeNow(a, owner) : nullptr;
  if (!record) {
    if (buffer && size) buffer[0] = 0;
    return status(KVO_API_BAD_HANDLE);
  }
  return copy_out(AttNameRef(record), buffer, size);
}

KvoApiObj ApiAttributeItemGetEntityItem(KvoApiObj attribute) {
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  ApiEntityItem* owner = a ? owner_of(a) : nullptr;
  status(owner ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return owner ? owner->handle() : 0;
}

int ApiAttributeItemGetBuilt(KvoApiObj attribute) {
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  status(a ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return a ? a->built : -1;
}

int32_t ApiSharedItemGetKind(KvoApiObj shared) {
  auto* s = resolve<ApiSharedItem>(shared, kApiKindSharedItem);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return s ? s->kind : -1;
}

// ---- Builders ----

int API_BuildRelationList(KvoApiObj diagram, KvoApiObj list) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  auto* l = resolve<ApiPtrArray>(list, kApiKindPtrArray);
  if (!d || !l) return status(KVO_API_BAD_HANDLE);
  return status(ApiBuildRelationList(d, l));
}

int API_BuildEntityList(KvoApiObj diagram, KvoApiObj list) {
  auto* d = resolve<ApiDiagramItem>(diagram, kApiKindDiagramItem);
  auto* l = resolve<ApiPtrArray>(list, kApiKindPtrArray);
  if (!d || !l) return status(KVO_API_BAD_HANDLE);
  return status(ApiBuildEntityList(d, l));
}

int API_BuildAttributeList(HWND window, KvoApiObj entity, KvoApiObj list) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  auto* l = resolve<ApiPtrArray>(list, kApiKindPtrArray);
  // The window is checked along with the handles and shares their status, so KVO_API_BAD_HANDLE
  // here may mean any of the three.
  if (!e || !l || !ApiDiagramWindow(window)) return status(KVO_API_BAD_HANDLE);
  return status(ApiBuildAttributeList(window, e, l));
}

int API_AddAttributeProps(HWND window, KvoApiObj entity, KvoApiObj attribute) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  if (!e || !a || !ApiDiagramWindow(window)) return status(KVO_API_BAD_HANDLE);
  return status(ApiAddAttributeProps(window, e, a));
}

int API_BuildAttributePropList(KvoApiObj entity, KvoApiObj attribute, int rebuild) {
  auto* e = resolve<ApiEntityItem>(entity, kApiKindEntityItem);
  auto* a = resolve<ApiAttributeItem>(attribute, kApiKindAttributeItem);
  if (!e || !a) return status(KVO_API_BAD_HANDLE);
  return status(ApiBuildAttributePropList(e, a, rebuild));
}

int API_FreeEntityList(KvoApiObj list, KvoApiObj second_list) {
  // Handle 0 means "no list" and passes this test; a handle that is not 0 must name a live array.
  bool first_ok = !list || resolve<ApiPtrArray>(list, kApiKindPtrArray);
  bool second_ok = !second_list || resolve<ApiPtrArray>(second_list, kApiKindPtrArray);
  // Both are judged before anything is freed: a good first list with a stale second one deletes
  // nothing. One of the two may be 0, but not both.
  if (!first_ok || !second_ok || (!list && !second_list)) return status(KVO_API_BAD_HANDLE);
  // Each array is looked up again when its turn comes: deleting the items of the first may
  // delete the second (an entity item's own attribute array).
  for (KvoApiObj handle : {list, second_list})
    if (auto* a = resolve<ApiPtrArray>(handle, kApiKindPtrArray)) a->DeleteAll();
  return status(KVO_API_DONE);
}

// ---- Properties of an item ----

KvoApiObj ApiPropertyListGetFirst(KvoApiObj item, int32_t* position) {
  ApiPropertyList* p = item_properties(item);
  if (!p) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!position) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  return handle_of(p->GetFirst(position));
}

KvoApiObj ApiPropertyListGetNext(KvoApiObj item, int32_t* position) {
  ApiPropertyList* p = item_properties(item);
  if (!p) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!position) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  // A 0 handle with KVO_API_DONE means no property was returned, which is how a caller's loop
  // knows to stop.
  return handle_of(p->GetNext(position));
}

KvoApiObj ApiPropertyListFindOwn(KvoApiObj item, const char* section, const char* key) {
  ApiPropertyList* p = item_properties(item);
  status(p ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return p ? handle_of(p->FindOwn(section, key)) : 0;
}

int ApiPropertyGetFields(KvoApiObj property, char* section, size_t section_size, char* key,
                         size_t key_size, int* kind, int32_t* number, char* text, size_t text_size,
                         size_t* text_needed) {
  auto* p = resolve<ApiProperty>(property, kApiKindProperty);
  if (!p) return status(KVO_API_BAD_HANDLE);
  int result = KVO_API_DONE;
  // Copies one text and notes a failure in result without stopping, so one short buffer does not
  // cost the caller the other fields.
  auto part = [&](const ApiString& s, char* buffer, size_t size, size_t* needed) {
    // A null buffer with size 0 means "not wanted" and is no error. The needed size is still
    // given, so a 5-character text reports 6 and the caller can allocate before a second call.
    if (!buffer && !size) {
      if (needed) *needed = s.GetLength() + 1;
      return;
    }
    if (copy_out(s.GetText(), buffer, size, needed) != KVO_API_DONE) result = KVO_API_BAD_ARGUMENT;
  };
  part(p->Section(), section, section_size, nullptr);
  part(p->Key(), key, key_size, nullptr);
  part(p->Text(), text, text_size, text_needed);
  if (kind) *kind = p->Kind();
  if (number) *number = p->Number();
  // Stores the collected result last, because each copy_out overwrites the status: if the section
  // did not fit but the text did, the status would otherwise end as KVO_API_DONE.
  return status(result);
}

// Returns 0 with KVO_API_DONE when the item has no published set. OlePropertySetDelete refuses a
// set that is not in caller_made.
KvoApiObj ApiItemGetPublished(KvoApiObj item) {
  ApiPropertyList* p = item_properties(item);
  status(p ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return p && p->Published() ? p->Published()->handle() : 0;
}

int32_t ApiSectionNumberOf(const char* name) {
  status(name ? KVO_API_DONE : KVO_API_BAD_ARGUMENT);
  return ApiSectionTableNumber(name);
}

int ApiSectionGetFmtid(int32_t number, uint8_t fmtid[16]) {
  const ApiSectionRow* row = ApiSectionByNumber(number);
  if (!row || !fmtid) return status(KVO_API_BAD_ARGUMENT);
  // An array parameter is only a pointer in C++, so the 16 is not enforced: the caller must
  // provide room for all 16 bytes.
  std::memcpy(fmtid, row->fmtid, 16);
  return status(KVO_API_DONE);
}

// ---- Property sets ----

KvoApiObj OlePropertySetNew(void) {
  auto* s = new (std::nothrow) OlePropertySet;
  // Follows the same steps as ApiPtrArrayNew: a set without a handle, or one that cannot be
  // recorded as the caller's, is deleted at once.
  if (!s || !s->handle()) {
    delete s;
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  try {
    caller_made().insert(s);
  } catch (const std::bad_alloc&) {
    delete s;
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  status(KVO_API_DONE);
  return s->handle();
}

int OlePropertySetDelete(KvoApiObj set) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) return status(KVO_API_BAD_HANDLE);
  if (!caller_made().erase(s)) return status(KVO_API_BAD_ARGUMENT);  // an item's set
  delete s;
  return status(KVO_API_DONE);
}

int64_t OlePropertySetGetSize(KvoApiObj set) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  // Widened to a signed 64-bit number so that -1 stays free to mean a bad handle.
  return s ? static_cast<int64_t>(s->GetSize()) : -1;
}

// Returns 1 or 0, not a status code as the delete calls do; the reason for a 0 has to be asked
// from kvoApiLastStatus.
int OlePropertySetWriteToBuffer(KvoApiObj set, void* buffer, size_t size) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!s->WriteToBuffer(static_cast<uint8_t*>(buffer), size)) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  return 1;
}

int OlePropertySetReadFromBuffer(KvoApiObj set, const void* buffer, size_t size) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!s->ReadFromBuffer(static_cast<const uint8_t*>(buffer), size)) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  return 1;
}

int32_t OlePropertySetGetSectionCount(KvoApiObj set) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return s ? static_cast<int32_t>(s->SectionCount()) : -1;
}

KvoApiObj OlePropertySetGetSectionAt(KvoApiObj set, int32_t index) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  int32_t i = 0;
  // The sections form a linked list, so the index is found by counting from the head. A negative
  // index, or one equal to the count, never matches and drops out of the loop to the bad argument
  // below.
  for (ApiPtrNode* n = s->Sections().GetHeadPosition(); n; n = n->next, ++i)
    if (i == index) {
      status(KVO_API_DONE);
      return static_cast<OlePropertySection*>(n->data)->handle();
    }
  status(KVO_API_BAD_ARGUMENT);
  return 0;
}

KvoApiObj OlePropertySetGetSection(KvoApiObj set, const uint8_t fmtid[16]) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!fmtid) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  // Set before the search, so a format id the set does not hold gives 0 without an error.
  status(KVO_API_DONE);
  OlePropertySection* section = s->GetSection(fmtid);
  return section ? section->handle() : 0;
}

KvoApiObj OlePropertySetAddSection(KvoApiObj set, const uint8_t fmtid[16]) {
  auto* s = resolve<OlePropertySet>(set, kApiKindPropertySet);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!fmtid) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  OlePropertySection* section = s->AddSection(fmtid);
  // The arguments are already checked, so a null section is reported as lack of memory.
  status(section ? KVO_API_DONE : KVO_API_NO_MEMORY);
  return section ? section->handle() : 0;
}

int OlePropertySectionGetFmtid(KvoApiObj section, uint8_t fmtid[16]) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) return status(KVO_API_BAD_HANDLE);
  if (!fmtid) return status(KVO_API_BAD_ARGUMENT);
  std::memcpy(fmtid, s->GetFmtid(), 16);
  return status(KVO_API_DONE);
}

int32_t OlePropertySectionGetCount(KvoApiObj section) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return s ? static_cast<int32_t>(s->GetCount()) : -1;
}

int64_t OlePropertySectionGetSize(KvoApiObj section) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return s ? static_cast<int64_t>(s->GetSize()) : -1;
}

KvoApiObj OlePropertySectionGetPropertyAt(KvoApiObj section, int32_t index) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  int32_t i = 0;
  // Counts along the list as OlePropertySetGetSectionAt does; the cost grows with the index, and a
  // removal shifts the later ones down.
  for (ApiPtrNode* n = s->Properties().GetHeadPosition(); n; n = n->next, ++i)
    if (i == index) {
      status(KVO_API_DONE);
      return static_cast<OleProperty*>(n->data)->handle();
    }
  status(KVO_API_BAD_ARGUMENT);
  return 0;
}

KvoApiObj OlePropertySectionGetProperty(KvoApiObj section, uint32_t id) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  status(s ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  OleProperty* p = s ? s->GetProperty(id) : nullptr;
  return p ? p->handle() : 0;
}

KvoApiObj OlePropertySectionGetPropertyByName(KvoApiObj section, const char* name) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!name) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  status(KVO_API_DONE);
  OleProperty* p = s->GetProperty(name);
  return p ? p->handle() : 0;
}

// Looks in the section's dictionary of names and returns the id found there, without checking that
// a property with that id exists. An unknown name gives -1 with KVO_API_DONE.
int64_t OlePropertySectionFindName(KvoApiObj section, const char* name) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return -1;
  }
  if (!name) {
    status(KVO_API_BAD_ARGUMENT);
    return -1;
  }
  status(KVO_API_DONE);
  const OleDictEntry* e = s->FindName(name);
  // The 64-bit result keeps a large unsigned id apart from the failure value: 0xFFFFFFFF comes
  // back as 4294967295, not -1.
  return e ? static_cast<int64_t>(e->id) : -1;
}

KvoApiObj OlePropertySectionAddProperty(KvoApiObj section, uint32_t id, uint32_t type,
                                        intptr_t value, const char* name) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  auto* p = new (std::nothrow) OleProperty(id, value, type, name);
  if (!p) {
    status(KVO_API_NO_MEMORY);
    return 0;
  }
  // The new property must have kept the requested id, hold a value and be accepted by the section.
  // AddProperty is tried last, so when any test fails the property is still ours to delete; after
  // success it belongs to the section.
  if (p->GetId() != id || !p->GetValue() || !s->AddProperty(p, 0)) {
    delete p;
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  // Enters the name in the section's dictionary too, which is where OlePropertySectionFindName
  // looks.
  if (name) s->SetName(id, name);
  status(KVO_API_DONE);
  return p->handle();
}

int OlePropertySectionRemoveProperty(KvoApiObj section, uint32_t id) {
  auto* s = resolve<OlePropertySection>(section, kApiKindSection);
  if (!s) return status(KVO_API_BAD_HANDLE);
  if (!s->RemoveProperty(id)) return status(KVO_API_BAD_ARGUMENT);
  // Drops the dictionary entry along with the property; otherwise the name would still lead to an
  // id with nothing behind it. When no property was removed, the name is left as it was.
  s->RemoveName(id);
  return status(KVO_API_DONE);
}

int64_t OlePropertyGetType(KvoApiObj property) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  status(p ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return p ? static_cast<int64_t>(p->GetType()) : -1;
}

int64_t OlePropertyGetId(KvoApiObj property) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  status(p ? KVO_API_DONE : KVO_API_BAD_HANDLE);
  return p ? static_cast<int64_t>(p->GetId()) : -1;
}

int OlePropertyGetName(KvoApiObj property, char* buffer, size_t size) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) {
    if (buffer && size) buffer[0] = 0;
    return status(KVO_API_BAD_HANDLE);
  }
  return copy_out(p->GetName(), buffer, size);
}

int OlePropertyGetValue(KvoApiObj property, void* buffer, size_t size, size_t* needed) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) return status(KVO_API_BAD_HANDLE);
  const void* value = p->GetValue();
  // For kVtBstr the size counts 4 bytes more than are copied out, so a GetSize of 10 gives n = 6.
  // A property with no value gives 0.
  size_t n = !value ? 0 : p->GetType() == kVtBstr ? p->GetSize() - 4 : p->GetSize();
  if (needed) *needed = n;
  // No value is a success with 0 bytes needed, and the buffer is not touched.
  if (!value) return status(KVO_API_DONE);
  // A call with a null buffer fails here but has already received the size through needed, so it
  // can serve as a size query.
  if (!buffer || size < n) return status(KVO_API_BAD_ARGUMENT);
  std::memcpy(buffer, value, n);
  return status(KVO_API_DONE);
}

int OlePropertySetValue(KvoApiObj property, uint32_t type, intptr_t value) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) return status(KVO_API_BAD_HANDLE);
  // Ids 0 and 1 are reserved in OLE property sets for the name dictionary and the code page, so
  // their values may not be replaced through this call.
  if (p->GetId() == 0 || p->GetId() == 1) return status(KVO_API_BAD_ARGUMENT);
  return status(OlePropertySection::SetPropertyValue(p, value, type) ? KVO_API_DONE
                                                                     : KVO_API_BAD_ARGUMENT);
}

// ---- Values as text ----

const char* VariantTypeName(uint32_t type) {
  status(KVO_API_DONE);
  // The namespace must be spelled out: the plain name would call this export again and recurse
  // without end.
  return kvo_api::VariantTypeName(type);
}

int VariantTypeConstName(uint32_t type, char* buffer, size_t size) {
  return copy_out(kvo_api::VariantTypeConstNameOf(type), buffer, size);
}

int VariantToText(const KvoVariant* record, char* buffer, size_t size) {
  if (!record) return status(KVO_API_BAD_ARGUMENT);
  VariantRecord r;
  // KvoVariant and VariantRecord are separate types, so the bytes are copied into a local record
  // instead of casting the pointer.
  std::memcpy(&r, record, sizeof r);
  char* text = kvo_api::VariantToText(&r);
  if (!text) return status(KVO_API_NO_MEMORY);
  int result = copy_out(text, buffer, size);
  // The text was made on the API heap for this call, so it is freed there once copied, whether or
  // not it fitted.
  ApiHeapFree(text);
  return result;
}

int VariantFromText(const char* text, KvoVariant* record, uint16_t type) {
  if (!record) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  VariantRecord r;
  // Converts into a local record, so the caller's record keeps its old contents when the text
  // cannot be converted. That case returns 0 with KVO_API_DONE; only a null record sets an error.
  if (!kvo_api::VariantFromText(text, &r, type)) {
    status(KVO_API_DONE);
    return 0;
  }
  std::memcpy(record, &r, sizeof r);
  status(KVO_API_DONE);
  return 1;
}

int VariantEqual(const KvoVariant* a, const KvoVariant* b) {
  status(KVO_API_DONE);
  // Null equals nothing, not even another null, and is not reported as an error.
  if (!a || !b) return 0;
  VariantRecord x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return kvo_api::VariantEqual(&x, &y) ? 1 : 0;
}

int OlePropertyToVariant(KvoApiObj property, KvoVariant* record) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  if (!record) {
    status(KVO_API_BAD_ARGUMENT);
    return 0;
  }
  VariantRecord r;
  // Set before the conversion: a property that yields no variant returns 0 with KVO_API_DONE and
  // leaves the caller's record unchanged.
  status(KVO_API_DONE);
  if (!kvo_api::OlePropertyToVariant(p, &r)) return 0;
  std::memcpy(record, &r, sizeof r);
  return 1;
}

int OlePropertyGetText(KvoApiObj property, char* buffer, size_t size) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) {
    if (buffer && size) buffer[0] = 0;
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  const char* text = kvo_api::OlePropertyGetText(p);
  // No text is a normal answer, not an error: the buffer is emptied and 0 returned with
  // KVO_API_DONE, unlike a text that does not fit, which returns 0 with KVO_API_BAD_ARGUMENT.
  if (!text) {
    if (buffer && size) buffer[0] = 0;
    status(KVO_API_DONE);
    return 0;
  }
  return copy_out(text, buffer, size) == KVO_API_DONE ? 1 : 0;
}

int OlePropertyGetInfo(KvoApiObj property, char* name, size_t name_size, char* text,
                       size_t text_size, char* type_name, size_t type_name_size, uint32_t* type,
                       int* editable) {
  auto* p = resolve<OleProperty>(property, kApiKindOleProperty);
  if (!p) {
    status(KVO_API_BAD_HANDLE);
    return 0;
  }
  VariantRecord r;
  bool has = kvo_api::OlePropertyToVariant(p, &r);
  int result = KVO_API_DONE;
  // Works like the helper in ApiPropertyGetFields: a null buffer of size 0 is skipped, and a
  // failure is remembered while the remaining fields are still filled.
  auto put = [&](const char* value, char* buffer, size_t size) {
    if (!buffer && !size) return;
    if (copy_out(value, buffer, size) != KVO_API_DONE) result = KVO_API_BAD_ARGUMENT;
  };
  // The name does not depend on the value, so it is delivered even when no variant can be made.
  put(p->GetName(), name, name_size);
  if (has) {
    put(kvo_api::OlePropertyGetText(p), text, text_size);
    put(kvo_api::VariantTypeName(r.type), type_name, type_name_size);
    if (type) *type = r.type;
    if (editable) *editable = kvo_api::VariantTypeEditable(r.type) ? 1 : 0;
  } else {
    put("", text, text_size);
    put("", type_name, type_name_size);
    if (type) *type = 0xFFFF;
  }
  // Restores the combined result over whatever the last copy left. The return value tells only
  // whether there was a value, so a short buffer can give 1 together with KVO_API_BAD_ARGUMENT.
  status(result);
  return has ? 1 : 0;
}
