// Property sets and their values.
#include "model/property_sets.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

void free_values(ColDomValue* value) {
  while (value) {
    ColDomValue* next = value->next;
    mem_free(value->text);
    mem_free(value);
    value = next;
  }
}

ColDomValue* own_value(ColDom* set, int32_t type) {
  return const_cast<ColDomValue*>(ColDomFindLocalValue(set, type));
}

// The set's own value of type, created when missing; null when the allocation fails.
ColDomValue* own_value_slot(ColDom* set, int32_t type) {
  if (ColDomValue* value = own_value(set, type)) return value;
  auto* value = static_cast<ColDomValue*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ColDomValue)));
  if (!value) return nullptr;
  value->type = type;
  value->next = set->values;
  set->values = value;
  return value;
}

bool same_text(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

}  // namespace

ColDoms* ColDomsNew(void) {
  return static_cast<ColDoms*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ColDoms)));
}

void ColDomsDelete(ColDoms* table) {
  if (!table) return;
  ColDom* set = table->first;
  while (set) {
    ColDom* next = set->next;
    free_values(set->values);
    mem_free(set);
    set = next;
  }
  mem_free(table);
}

ColDom* ColDomNew(ColDoms* table, int32_t kind, ColDom* parent) {
  if (!table) return nullptr;
  auto* set = static_cast<ColDom*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ColDom)));
  if (!set) return nullptr;
  set->kind = kind;
  set->parent = parent;
  if (table->last)
    table->last->next = set;
  else
    table->first = set;
  table->last = set;
  return set;
}

bool ColDomsRemove(ColDoms* table, ColDom* set) {
  if (!table || !set) return false;
  ColDom** link = &table->first;
  ColDom* before = nullptr;
  while (*link && *link != set) {
    before = *link;
    link = &(*link)->next;
  }
  if (!*link) return false;
  *link = set->next;
  if (table->last == set) table->last = before;
  for (ColDom* other = table->first; other; other = other->next)
    if (other->parent == set) other->parent = set->parent;
  ColDomFree(set);
  return true;
}

void ColDomFree(ColDom* set) {
  if (!set) return;
  free_values(set->values);
  mem_free(set);
}

ColDom* ColDomsFindAttName(const ColDoms* table, const char* name) {
  if (!table || !name) return nullptr;
  for (ColDom* set = table->first; set; set = set->next) {
    const ColDomValue* value = ColDomFindLocalValue(set, CDT_ATT_NAME);
    if (value && value->text && std::strcmp(value->text, name) == 0) return set;
  }
  return nullptr;
}

const ColDomValue* ColDomFindLocalValue(const ColDom* set, int32_t type) {
  if (!set) return nullptr;
  for (const ColDomValue* value = set->values; value; value = value->next)
    if (value->type == type) return value;
  return nullptr;
}

const ColDomValue* ColDomLookupInherited(const ColDom* set, int32_t type) {
  // A parent chain read from outside could loop; no chain is longer than this.
  int guard = 0;
  for (; set && guard < 4096; set = set->parent, ++guard)
    if (const ColDomValue* value = ColDomFindLocalValue(set, type)) return value;
  return nullptr;
}

bool ColDomValueDetach(ColDom* set, int32_t type) {
  if (!set) return false;
  for (ColDomValue** link = &set->values; *link; link = &(*link)->next) {
    if ((*link)->type != type) continue;
    ColDomValue* value = *link;
    *link = value->next;
    mem_free(value->text);
    mem_free(value);
    return true;
  }
  return false;
}

const char* ColDomStringRef(const ColDom* set, int32_t type) {
  const ColDomValue* value = ColDomLookupInherited(set, type);
  return value ? value->text : nullptr;
}

hstring ColDomGetStringValue(const ColDom* set, int32_t type) {
  return kvostr_dup(ColDomStringRef(set, type));
}

void ColDomSetStringValue(ColDom* set, int32_t type, const char* text, bool force,
                          bool allow_empty) {
  if (!set) return;
  if (!text || (!*text && !allow_empty)) {
    ColDomValueDetach(set, type);
    return;
  }
  if (!force && same_text(ColDomStringRef(set->parent, type), text)) {
    ColDomValueDetach(set, type);
    return;
  }
  ColDomValue* value = own_value(set, type);
  if (value && value->text == text) return;
  hstring copy = kvostr_dup(text);
  if (!copy) return;
  value = own_value_slot(set, type);
  if (!value) {
    mem_free(copy);
    return;
  }
  mem_free(value->text);
  value->text = copy;
}

intptr_t ColDomGetIntValue(const ColDom* set, int32_t type, intptr_t fallback) {
  const ColDomValue* value = ColDomLookupInherited(set, type);
  return value ? value->number : fallback;
}

void ColDomSetIntValue(ColDom* set, int32_t type, intptr_t value, bool force) {
  if (!set) return;
  const ColDomValue* inherited = ColDomLookupInherited(set->parent, type);
  if (!force && inherited && inherited->number == value) {
    ColDomValueDetach(set, type);
    return;
  }
  if (ColDomValue* slot = own_value_slot(set, type)) slot->number = value;
}

bool ColDomGetBool(const ColDom* set, int32_t type, bool fallback) {
  const char* text = ColDomStringRef(set, type);
  if (!text || !*text) return fallback;
  return text[0] == 'Y' || text[0] == 'y';
}

void ColDomSetBool(ColDom* set, int32_t type, bool on) {
  ColDomSetStringValue(set, type, on ? "Y" : "N", true, false);
}

int ColDomGetNullOption(const ColDom* set, int dbms) {
  int word = static_cast<int>(ColDomGetIntValue(set, CDT_NULL_OPTION, 0) & 0xFFFF);
  if ((word & 0x0B) == 8 && dbms != 172 && dbms != 173) word = (word & ~0x0B) | 1;
  return word;
}

void ColDomCopyValue(const ColDom* from, ColDom* to, int32_t type, bool local_only,
                     bool no_inheritance) {
  if (!to) return;
  const ColDomValue* value =
      local_only ? ColDomFindLocalValue(from, type) : ColDomLookupInherited(from, type);
  if (!value) {
    ColDomValueDetach(to, type);
    return;
  }
  if (value->text)
    ColDomSetStringValue(to, type, value->text, no_inheritance, true);
  else
    ColDomSetIntValue(to, type, value->number, no_inheritance);
}

void ColDomCopyOwnValues(const ColDom* from, ColDom* to, bool (*accept)(int32_t type)) {
  if (!from || !to || from == to) return;
  for (const ColDomValue* value = from->values; value; value = value->next)
    if (!accept || accept(value->type)) ColDomCopyValue(from, to, value->type, true, true);
}
