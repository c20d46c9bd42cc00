// The user-defined property values of model objects by name, and the lines that list a
// model's keys and values, for the host.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/hstring.h"
#include "indexes/udp_keys.h"
#include "indexes/udp_list.h"
#include "kelvo/notes.h"
#include "kelvo/udp_holders.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"

namespace {

enum class Shape { kTable, kColumn, kRelationship, kWindow, kNone };

// Classes come in pairs that share a record type, and the shape decides which form of object name
// is accepted. The grouping must agree with the casts in object_list; a class missing here is
// kNone, and kvoUdpObjectValues then finds nothing.
Shape shape_of(uint32_t udp_class) {
  switch (udp_class) {
    case 1:
    case 2:
      return Shape::kTable;
    case 3:
    case 4:
      return Shape::kColumn;
    case 9:
    case 12:
      return Shape::kRelationship;
    case 5:
    case 14:
      return Shape::kWindow;
    default:
      return Shape::kNone;
  }
}

// The object's list at its class; the object's kind is the class's.
UdpList* object_list(HWND window, uint32_t udp_class, void* object, int create) {
  switch (udp_class) {
    case 1:
      return kvoEntityGetUdpHandle(static_cast<EntityRecord*>(object), window, create);
    case 2:
      return kvoTableGetUdpHandle(static_cast<EntityRecord*>(object), window, create);
    case 3:
      return kvoAttributeGetUdpHandle(static_cast<AttributeRecord*>(object), window, create);
    case 4:
      return kvoColumnGetUdpHandle(static_cast<AttributeRecord*>(object), window, create);
    case 9:
      return kvoRelGetUdpHandle(static_cast<RelationshipRecord*>(object), window, create);
    case 12:
      return kvoRelPhysGetUdpHandle(static_cast<RelationshipRecord*>(object), window, create);
    case 5:
      return kvoDiagramGetUdpHandle(window, create);
    case 14:
      return kvoLibraryGetUdpHandle(window, create);
    default:
      return nullptr;
  }
}

// Appends one line per value: the word "value", the class name, the object name, the key and the
// value, separated by spaces. Nothing is escaped, so a name or value with spaces takes up several
// fields.
void add_values(std::string* out, HWND window, uint32_t udp_class, const std::string& name,
                void* object) {
  // Create is 0, so listing a model doesn't give its objects new value lists.
  const UdpList* list = object_list(window, udp_class, object, 0);
  if (!list) return;
  UdpKeys* keys = kvoUdpKeysGet(window);
  UdpKeyList* key_list = nullptr;
  // The class list is asked for only when the key table has a row for the class; otherwise
  // key_list stays null.
  if (keys && kvoRtFindRow(keys->table, 0, static_cast<intptr_t>(udp_class)) >= 0)
    key_list = UdpKeysGetClassList(keys, udp_class);
  for (int32_t p = 0; p < list->count(); ++p) {
    const char* key_name = GetUdpKeyName(key_list, list->key_at(p));
    // A value whose key has no name is still listed, under its number: key 7 appears as "#7".
    std::string key = key_name ? key_name : "#" + std::to_string(list->key_at(p));
    *out += std::string("value ") + UdpClassName(udp_class) + " " + name + " " + key + " " +
            list->value_at(p) + "\n";
  }
}

}  // namespace

// Finds the object by name and returns its value list at the class. The result and found together
// tell three cases apart: found 0 means no such object or unknown class, found 1 with null means
// that the object has no list, and otherwise the list is returned.
UdpList* kvoUdpObjectValues(HWND window, uint32_t udp_class, const char* object, int create,
                            int* found) {
  if (found) *found = 0;
  if (!window || !object) return nullptr;
  Shape shape = shape_of(udp_class);
  void* record = nullptr;
  if (shape == Shape::kWindow) {
    // The window's own classes have no object name; "-" stands in its place, as in the lines of
    // kvoUdpLines.
    if (std::strcmp(object, "-") != 0) return nullptr;
  } else {
    // The notes' names tell the three shapes apart by their separators.
    bool arrow = std::strchr(object, '>') != nullptr, dot = std::strchr(object, '.') != nullptr;
    // The name must have the form of its class before it is looked up, so that a column name given
    // with a table class isn't found as a column and then cast to an entity. "A" fits classes 1
    // and 2, "A.B" fits 3 and 4, and "A>B" fits 9 and 12. An arrow decides first, so "A.B>C" is a
    // relationship.
    bool fits = (shape == Shape::kTable && !arrow && !dot) ||
                (shape == Shape::kColumn && !arrow && dot) ||
                (shape == Shape::kRelationship && arrow);
    record = fits ? kvoNoteObjectFind(window, object) : nullptr;
    if (!record) return nullptr;
  }
  if (found) *found = 1;
  return object_list(window, udp_class, record, create);
}

// Lists the key definitions first, then the values of the window, of each table with its columns,
// and of the relationships. The caller owns the string; null means that there was nothing to list.
hstring kvoUdpLines(HWND window) {
  std::string out;
  UdpKeys* keys = kvoUdpKeysGet(window);
  for (uint32_t c = 1; keys && c <= 26; ++c) {
    // Classes without a row in the key table are skipped before their list is asked for.
    if (kvoRtFindRow(keys->table, 0, static_cast<intptr_t>(c)) < 0) continue;
    UdpKeyList* list = UdpKeysGetClassList(keys, c);
    int32_t cursor = 1;
    while (uint32_t key = GetNextUdpKey(list, &cursor)) {
      const char* name = GetUdpKeyName(list, key);
      const char* default_value = GetUdpKeyDefault(list, key);
      // The fields are class, key number, name, type and sequence number, then the default if it
      // isn't empty. A missing name leaves two spaces in a row, so the later fields keep their
      // places for a reader that splits at single spaces.
      out += std::string("key ") + UdpClassName(c) + " " + std::to_string(key) + " " +
             (name ? name : "") + " " + kvoUdpKeysGetTypeText(GetUdpKeyType(list, key)) + " " +
             std::to_string(GetUdpKeySeq(list, key));
      if (default_value && *default_value) out += std::string(" ") + default_value;
      out += "\n";
      // The listing of a class ends at key 0 or when the cursor comes back as 0, which is tested
      // only after the key just fetched has been written.
      if (!cursor) break;
    }
  }
  add_values(&out, window, 5, "-", nullptr);
  add_values(&out, window, 14, "-", nullptr);
  std::vector<EntityRecord*> tables = DiagramNamedEntitiesByName(window);
  for (EntityRecord* e : tables) {
    std::string table = EntGetName(e);
    add_values(&out, window, 1, table, e);
    add_values(&out, window, 2, table, e);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      // A column without a name can't be addressed as table.column, so its values are left out.
      if (!AttNameRef(a)) continue;
      std::string column = table + "." + AttNameRef(a);
      add_values(&out, window, 3, column, a);
      add_values(&out, window, 4, column, a);
    }
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    // Both ends must exist and have names, as the relationship is known only by them.
    if (!r->parent || !r->child || !EntGetName(r->parent) || !EntGetName(r->child)) continue;
    // Two relationships between the same parent and child get the same name here, so their lines
    // can't be told apart by it.
    std::string name = std::string(EntGetName(r->parent)) + ">" + EntGetName(r->child);
    add_values(&out, window, 9, name, r);
    add_values(&out, window, 12, name, r);
  }
  return out.empty() ? nullptr : kvostr_dup(out.c_str());
}
