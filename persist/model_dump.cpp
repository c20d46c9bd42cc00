// The whole model of a diagram window as text, one line per object and property, sorted,
// so that two models compare with a plain line diff: the stored window properties, the id
// counters, the attribute-name dictionary, the property sets with their values, every
// entity with its sections and attributes, and every relationship. Pointers never show:
// an object is named by its id (an attribute by its entity, name id and migration path,
// a property set by its owner or domain id), so that a model read back from its own file
// gives the same text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "indexes/index_tables.h"
#include "kelvo/persist.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "persist/kv1_format.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

// The relationship layout's mark of a path laid out again and not drawn since.
constexpr uint32_t kRelGeometryChanged = 2;

// Texts are written on one line: backslash, line breaks, tabs and other control bytes are
// escaped. No text and an empty one both show as "": the file stores them alike.
std::string quoted(const char* text) {
  if (!text) return "\"\"";
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (*p < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", *p);
          out += hex;
        } else {
          out += static_cast<char>(*p);
        }
    }
  }
  return out + "\"";
}

std::string num(intptr_t v) { return std::to_string(static_cast<long long>(v)); }

class Dump {
 public:
  explicit Dump(HWND window) : window_(window) {}

  std::string run() {
    // The derived indexes are brought up to date first, as a save does before it writes
    // them.
    if (EntityRecord* first = DiagramEntityRoot(window_))
      for (EntityRecord* e = first->next; e; e = e->next)
        if (EntIsRealEntity(e)) TableHasIndexes(e);
    properties();
    dictionary();
    EntityRecord* root = DiagramEntityRoot(window_);
    if (root)
      for (EntityRecord* e = root->next; e; e = e->next) name_owners(e);
    property_sets();
    if (root)
      for (EntityRecord* e = root->next; e; e = e->next) entity(e);
    if (RelationshipRecord* rels = DiagramRelRoot(window_))
      for (RelationshipRecord* r = rels->next; r; r = r->next) relationship(r);
    std::sort(lines_.begin(), lines_.end());
    std::string text;
    for (const std::string& line : lines_) text += line + '\n';
    return text;
  }

 private:
  void add(const std::string& object, const char* property, const std::string& value) {
    lines_.push_back(object + " " + property + " " + value);
  }

  // The stored window properties: the window-property block, the numeric and the string
  // model properties. The flags of the form last written are left out: a copy saved in the
  // previous form holds the same model.
  void properties() {
    for (int i = 0; i < 16; ++i)
      add("window", ("block" + std::to_string(KV1WindowPropBlock[i])).c_str(),
          num(GetWindowProp(window_, KV1WindowPropBlock[i])));
    for (int i = 0; i < KV1NumericPropCount; ++i) {
      const Kv1NumericProp& p = KV1NumericPropIds[i];
      intptr_t v = p.kelvo ? KelvoGetWindowProp(window_, p.id) : GetWindowProp(window_, p.id);
      if (p.id == 98 && !p.kelvo && KelvoGetWindowProp(window_, 18))
        v = KelvoGetWindowProp(window_, 18);
      if (p.id == 140 && !p.kelvo)
        v = static_cast<intptr_t>(static_cast<uint32_t>(v) &
                                  ~(KV1_SAVE_PREVIOUS_BIT | KV1_WRITTEN_PREVIOUS_BIT));
      add("window", (std::string(p.kelvo ? "kelvo" : "prop") + std::to_string(p.id)).c_str(),
          num(v));
    }
    for (int i = 0; i < KV1StringPropCount; ++i) {
      int id = KV1StringPropIds[i];
      intptr_t text = id == 106 ? GetWindowProp(window_, 106) : KelvoGetWindowProp(window_, id);
      add("window", ("string" + std::to_string(id)).c_str(),
          quoted(reinterpret_cast<const char*>(text)));
    }
    for (int id : {58, 75, 61, 0})
      add("window", ("kelvo" + std::to_string(id)).c_str(), num(KelvoGetWindowProp(window_, id)));
    add("counter", "names", num(GetWindowProp(window_, 112)));
    add("counter", "entities", num(GetWindowProp(window_, 6)));
    add("counter", "relationships", num(GetWindowProp(window_, 8)));
    add("counter", "physical-objects", num(KelvoGetWindowProp(window_, 44)));
    add("counter", "property-sets", num(KelvoGetWindowProp(window_, 45)));
    add("counter", "procedure-templates", num(KelvoGetWindowProp(window_, 27)));
    add("counter", "script-templates", num(KelvoGetWindowProp(window_, 51)));
    table("window notes", reinterpret_cast<UdsTable*>(GetWindowProp(window_, 94)));
  }

  void dictionary() {
    AttNameDictItem* head = AttNameDictHead(window_);
    if (!head) return;
    for (AttNameDictItem* item = head->next; item && item != head; item = item->next) {
      std::string object = "name " + num(item->name_id);
      add(object, "owner", num(item->owner_id));
      add(object, "uses", num(item->use_count));
    }
  }

  // A generic table: one line per row, its cells in column order (handles as '*', whether set or
  // not). An empty table shows as none: the file stores them alike.
  void table(const std::string& object, UdsTable* t) {
    if (!t || uds_get_nrows(t) == 0) return;
    int32_t n = uds_get_nslots(t);
    int32_t cols = uds_get_ncols(t);
    add(object, "rows", num(uds_get_nrows(t)));
    for (int32_t i = 0, shown = 0; i < n; ++i) {
      UdsRow row = uds_row_by_index(t, i);
      if (!row) continue;
      std::string cells;
      for (int32_t c = 0; c < cols; ++c) {
        if (c) cells += ' ';
        switch (uds_get_col_type(t, c)) {
          case UDS_STRING:
          case UDS_STRING_REF:
          case UDS_TEXT:
          case UDS_TEXT_REF:
            cells += quoted(reinterpret_cast<const char*>(row[c]));
            break;
          case UDS_HANDLE:  // a pointer or a cache: only that the column is there
            cells += '*';
            break;
          case UDS_BYTE:
            cells += num(static_cast<unsigned char>(row[c]));
            break;
          default:
            cells += num(static_cast<int32_t>(row[c]));
        }
      }
      char label[32];
      std::snprintf(label, sizeof label, "row%06d", static_cast<int>(shown++));
      add(object, label, cells);
    }
  }

  static std::string entity_name(const EntityRecord* e) { return "entity " + num(e->id); }

  std::string att_name(const EntityRecord* e, const AttributeRecord* a) {
    std::string name = entity_name(e) + " att " + num(a->name_item ? a->name_item->name_id : 0);
    if (a->path && *a->path) name += std::string("@") + a->path;
    return name;
  }

  // The owners of the local sets, named before the sets are written.
  void name_owners(EntityRecord* e) {
    owners_[e] = entity_name(e);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) owners_[a] = att_name(e, a);
  }

  std::string set_name(const ColDom* set) {
    if (!set) return "-";
    if (set->kind == COLDOM_LOCAL) {
      auto found = owners_.find(set->owner);
      return "local(" + (found == owners_.end() ? std::string("?") : found->second) + ")";
    }
    return "domain(" + num(set->domain_id) + ")";
  }

  void set_values(const std::string& object, ColDom* set) {
    add(object, "kind", num(set->kind));
    add(object, "parent", set_name(set->parent));
    UdsTable* values = set->values;
    int32_t n = values ? uds_get_nslots(values) : 0;
    for (int32_t i = 0; i < n; ++i) {
      UdsRow row = uds_row_by_index(values, i);
      if (!row) continue;
      auto id = static_cast<int32_t>(row[0]);
      int32_t type = ColDomTypeUdsType(id);
      std::string value;
      if (type == CDT_STRING || type == CDT_LONG_TEXT)
        value = quoted(reinterpret_cast<const char*>(row[1]));
      else if (type == CDT_HANDLE || ColDomTypeIsOwnedList(id))
        value = row[1] ? "*" : "0";
      else
        value = num(static_cast<int32_t>(row[1]));
      add(object, ("value" + std::to_string(id)).c_str(), value);
    }
  }

  void property_sets() {
    ColDomsForEach(ColDomsGetIfAny(window_), [&](ColDom* set) {
      set_values("set " + set_name(set), set);
      return true;
    });
  }

  void text(const std::string& object, const char* property, const TextParams* p) {
    add(object, property, quoted(p ? p->string : nullptr));
  }

  void entity(EntityRecord* e) {
    std::string o = entity_name(e);
    add(o, "kind", num(e->kind));
    // The marks of work under way and of the layout's pending drawing are the window's state
    // of the moment, not the model's.
    add(o, "flags", num(e->flags & ~(ENTF_CHANGING | ENTF_VISITED | ENTF_GEOMETRY)));
    add(o, "box",
        num(e->box.left) + " " + num(e->box.top) + " " + num(e->box.right) + " " +
            num(e->box.bottom));
    text(o, "name", e->name_text);
    text(o, "definition", e->def_text);
    add(o, "comment", quoted(e->comment));
    add(o, "first-text", quoted(e->first_text));
    add(o, "query-text", quoted(e->query_text));
    add(o, "data-text", quoted(e->data_text));
    add(o, "table-name", quoted(e->table_name));
    add(o, "db-name", quoted(e->db_name));
    add(o, "owner", quoted(e->owner));
    add(o, "view-where", quoted(e->view_where));
    for (int i = 0; i < 4; ++i)
      add(o, ("view-text" + std::to_string(i)).c_str(), quoted(e->view_texts[i]));
    add(o, "view-options", num(e->view_options));
    add(o, "membership", num(e->display_membership));
    add(o, "catalogue-id", num(e->catalogue_id));
    add(o, "repository-id", num(e->repository_id));
    add(o, "logical-icon", e->logical_icon ? "*" : "0");
    add(o, "physical-icon", e->physical_icon ? "*" : "0");
    add(o, "many-to-many", num(e->many_to_many ? e->many_to_many->id : 0));
    for (KeyGroupNode* g = e->key_groups; g; g = g->next) add(o, "key-group", quoted(g->name));
    table(o + " indexes", static_cast<UdsTable*>(e->index_table));
    table(o + " index-members", static_cast<UdsTable*>(e->index_member_table));
    table(o + " physical-properties", static_cast<UdsTable*>(e->epps));
    table(o + " triggers", static_cast<UdsTable*>(e->triggers));
    table(o + " check-constraints", static_cast<UdsTable*>(e->check_constraints));
    table(o + " synonyms", static_cast<UdsTable*>(e->synonyms));
    ColDomsForEach(e->property_sets, [&](ColDom* set) {
      if (set->kind == COLDOM_LOCAL && set->owner == e) set_values(o + " own-set", set);
      return true;
    });
    int position = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) attribute(e, a, position++);
  }

  void attribute(EntityRecord* e, AttributeRecord* a, int position) {
    std::string o = att_name(e, a);
    add(o, "order", num(position));
    add(o, "name", quoted(AttNameRef(a)));
    add(o, "key", num(a->key_kind));
    add(o, "view-column", num(a->view_col_type));
    add(o, "positions", num(a->logical_pos) + " " + num(a->physical_pos));
    add(o, "flags", num(a->flags));
    add(o, "column-id", num(a->column_id));
    add(o, "persistent-id", num(a->persistent_id));
    add(o, "source",
        num(a->source_table ? a->source_table->id : 0) + " " +
            (a->source_column && a->source_table ? att_name(a->source_table, a->source_column)
                                                 : std::string("-")));
    add(o, "view-relationship", num(a->view_rel ? a->view_rel->id : 0));
    std::vector<std::string> groups;
    for (KeyGroupLink* g = a->key_groups; g; g = g->next)
      groups.push_back(g->group_name ? g->group_name : "");
    std::sort(groups.begin(), groups.end());
    std::string all;
    for (const std::string& g : groups) all += (all.empty() ? "" : ",") + g;
    add(o, "key-groups", all);
    ColDom* set = a->property_set;
    add(o, "set", set_name(set));
    if (set && set->kind == COLDOM_LOCAL && set->owner == a) set_values(o + " set", set);
  }

  void relationship(RelationshipRecord* r) {
    std::string o = "rel " + num(r->id);
    add(o, "kind", num(r->kind));
    add(o, "flags", num(r->flags & ~(RELF_CHANGING | kRelGeometryChanged)));
    add(o, "ends", num(r->parent ? r->parent->id : 0) + " " + num(r->child ? r->child->id : 0));
    add(o, "cardinality", num(r->cardinality));
    add(o, "null-option", num(r->null_option));
    std::string ri;
    for (int i = 0; i < 6; ++i) ri += (i ? " " : "") + num(r->ri[i]);
    add(o, "rules", ri);
    add(o, "rule-word", num(r->rule_word));
    text(o, "phrase", r->phrase);
    text(o, "inverse-phrase", r->inverse_phrase);
    add(o, "physical-name", quoted(r->phys_name));
    add(o, "definition", quoted(r->definition));
    add(o, "comment", quoted(r->comment));
    add(o, "persistent-id", num(r->persistent_id));
    add(o, "sequence", num(r->sequence));
    add(o, "second-word", num(r->second_word));
    add(o, "route-style", num(r->route_style));
    add(o, "associative", num(r->assoc_entity ? r->assoc_entity->id : 0));
    add(o, "synonyms",
        std::string(r->parent_synonym ? "*" : "0") + " " + (r->child_synonym ? "*" : "0"));
  }

  HWND window_;
  std::vector<std::string> lines_;
  std::unordered_map<const void*, std::string> owners_;
};

}  // namespace

char* kvoModelDumpText(HWND window) {
  if (!window || !DiagramEntityRoot(window)) return nullptr;
  std::string text = Dump(window).run();
  char* out = static_cast<char*>(mem_alloc(0, text.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, text.data(), text.size() + 1);
  return out;
}

void kvoModelDumpFree(char* text) { mem_free(text); }
