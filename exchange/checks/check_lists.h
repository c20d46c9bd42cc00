// What the model checks share: the window test, the result tables, the walk over the
// distinct attributes of an entity with its marks cleared again on every way out, and the
// sort of a result by names worked out once per object.
//
// A result is collected into a vector of entries, each with its sort keys made once, sorted
// there and only then written into the caller's table: a name is not made again for every
// comparison of the sort, so that a check costs the same per table at 10,000 tables as at
// 1,000 (the sort aside). A failed allocation gives a null result and leaves no mark set.
#pragma once

#include <algorithm>
#include <vector>

#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "model/attribute.h"
#include "model/model_records.h"

namespace kvo_checks {

// True for a live diagram window with its property arrays and model roots; every check
// answers any other window with its failure value before it reads anything of it.
bool CheckWindow(HWND window);

// A heap string owned by the entry that holds it.
class Text {
 public:
  Text() = default;
  explicit Text(hstring text) : text_(text) {}
  Text(Text&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      mem_free(text_);
      text_ = other.text_;
      other.text_ = nullptr;
    }
    return *this;
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { mem_free(text_); }
  const char* get() const { return text_; }

 private:
  hstring text_ = nullptr;
};

// A name to sort or compare by: borrowed from the model, or made for the check and owned.
struct Key {
  const char* text = nullptr;
  Text owned;
  static Key Borrowed(const char* text) {
    Key k;
    k.text = text;
    return k;
  }
  static Key Made(hstring text) {
    Key k;
    k.text = text;
    k.owned = Text(text);
    return k;
  }
};

// One row of a result with its keys: primary (owner name, or the object's name), second
// (the object's name under its owner; null when the result is sorted by one name).
struct Entry {
  void* object = nullptr;
  void* owner = nullptr;
  const char* first = nullptr;
  const char* second = nullptr;
};

// Sorts the entries by their keys ignoring case, a missing key after every present one;
// equal keys keep their collection order.
void SortEntries(std::vector<Entry>* entries);

// A new handle list holding the entries' objects in order; null when it cannot be made.
UdsTable* HandleListOf(const std::vector<Entry>& entries);
// Appends the entries' objects to the list and returns it; null, the list deleted, when a
// row cannot be made (or the list is null).
UdsTable* HandleListFill(UdsTable* list, const std::vector<Entry>& entries);
// A new reference list {object, owner} of the entries; null when it cannot be made.
UdsTable* RefListOf(const std::vector<Entry>& entries);

// The handle list of the relationship checks: a growth step of the number of relationships
// in the window's diagram that count (identifying, many-to-many, non-identifying, and those
// from a subtype symbol to a real entity).
UdsTable* RelHandleListCreate(HWND window);

// Clears an entity's attribute marks when it goes out of scope, so that a walk leaves them
// clear on every way out.
class MarksCleared {
 public:
  explicit MarksCleared(EntityRecord* entity) : entity_(entity) {}
  ~MarksCleared();
  MarksCleared(const MarksCleared&) = delete;
  MarksCleared& operator=(const MarksCleared&) = delete;

 private:
  EntityRecord* entity_;
};

// Calls visit(attribute) for each distinct attribute of the entity in list order: an
// attribute unified with an earlier one of the same name is represented by the earlier one.
// The marks the walk sets are cleared when it returns; visit returns false to stop.
template <class Visit>
void WalkDistinctAtts(EntityRecord* entity, Visit visit) {
  MarksCleared cleared(entity);
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    if (!visit(a)) return;
  }
}

// The names of the levels.
// Entity or table name: logical the entity name (borrowed), physical the table name for
// the current DBMS (made).
Key EntityNameKey(const EntityRecord* entity, bool logical);
// Attribute name: logical the attribute name, physical the column name for dbms.
Key AttributeNameKey(const AttributeRecord* att, const EntityRecord* entity, bool logical,
                     DbmsId dbms);
// Relationship names: which 1 the relationship name (logical the verb phrase; physical
// the constraint name), 2 the second name (logical the child-to-parent verb phrase), 3
// the parent name, 4 the child name.
Key RelationshipNameKey(const RelationshipRecord* rel, bool logical, int which);

// Whether an entity belongs to the level.
bool EntityOfLevel(const EntityRecord* entity, bool logical);

}  // namespace kvo_checks
