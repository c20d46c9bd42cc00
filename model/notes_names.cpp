// Objects of the notes by name, and the lines of the linked objects, for the host.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/notes.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/notes.h"

namespace {

// The comparison is exact, case included, and entities without a name are passed over; when two
// share a name, the first in diagram order is returned.
EntityRecord* table_named(HWND window, const std::string& name) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    const char* own = EntGetName(e);
    if (own && name == own) return e;
  }
  return nullptr;
}

AttributeRecord* column_named(const EntityRecord* e, const std::string& name) {
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    const char* own = AttNameRef(a);
    if (own && name == own) return a;
  }
  return nullptr;
}

// Appends nothing when the lookup gives null. The numbers string is released here once its text
// has been copied into out.
void add_line(std::string* out, const std::string& name, const void* object) {
  hstring numbers = NoteNumbersForObject(object);
  if (!numbers) return;
  *out += "link " + name + " " + numbers + "\n";
  mem_free(numbers);
}

}  // namespace

// The separator in the text decides what the returned pointer refers to: '>' a relationship, '.'
// an attribute, neither an entity. '>' is tested first, so dots in a relationship's names do not
// split it.
void* kvoNoteObjectFind(HWND window, const char* name) {
  if (!window || !name) return nullptr;
  std::string text = name;
  size_t arrow = text.find('>');
  if (arrow != std::string::npos) {
    EntityRecord* parent = table_named(window, text.substr(0, arrow));
    EntityRecord* child = table_named(window, text.substr(arrow + 1));
    // An unknown name on either side ends the loop before its first pass.
    for (RelationshipRecord* r = DiagramFirstRel(window); r && parent && child; r = r->next)
      if (r->parent == parent && r->child == child) return r;
    return nullptr;
  }
  // Only the first dot splits: "A.B.C" looks for column "B.C" of table "A".
  size_t dot = text.find('.');
  if (dot != std::string::npos) {
    EntityRecord* e = table_named(window, text.substr(0, dot));
    return e ? column_named(e, text.substr(dot + 1)) : nullptr;
  }
  return table_named(window, text);
}

// Names are spelled as kvoNoteObjectFind reads them. Each table's line precedes those of its
// columns, and relationships follow all tables. The caller owns the returned string; null means no
// lines.
hstring kvoNoteLinkLines(HWND window) {
  std::vector<EntityRecord*> tables = DiagramNamedEntitiesByName(window);
  std::string out;
  for (EntityRecord* e : tables) {
    add_line(&out, EntGetName(e), e);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (AttNameRef(a)) add_line(&out, std::string(EntGetName(e)) + "." + AttNameRef(a), a);
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    if (r->parent && r->child && EntGetName(r->parent) && EntGetName(r->child))
      add_line(&out, std::string(EntGetName(r->parent)) + ">" + EntGetName(r->child), r);
  return out.empty() ? nullptr : kvostr_dup(out.c_str());
}
