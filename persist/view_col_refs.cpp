// The view columns' references to table columns, held by id until the model they name is
// complete, then turned into handles (see view_col_refs.h).
#include "persist/view_col_refs.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/kv1_format.h"

namespace {

constexpr int kNoColumn = 3091, kNoTable = 3092, kNoRelationship = 3093;
constexpr const char* kCaption = "Torvane Kelvo/KVX";

// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, std::vector<ViewColRef>>& g_waiting =
    *new std::unordered_map<HWND, std::vector<ViewColRef>>;
const KvoResetRegistrar kResetWaiting([] { g_waiting.clear(); });

AttributeRecord* column_at(const EntityRecord* table, int32_t index) {
  int32_t n = 0;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next, ++n)
    if (n == index) return a;
  return nullptr;
}

AttributeRecord* column_named(const EntityRecord* table, const std::string& name) {
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    const char* text = AttNameRef(a);
    if (text && name == text) return a;
  }
  return nullptr;
}

void say(HWND window, int id) {
  const char* text = res_string(id);
  KelvoMessageBox(window, text ? text : "", kCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void ViewColRefsAdd(HWND window, ViewColRef ref) { g_waiting[window].push_back(std::move(ref)); }

void ViewColRefsDrop(HWND window) { g_waiting.erase(window); }

size_t ViewColRefsWaiting(HWND window) {
  auto found = g_waiting.find(window);
  return found == g_waiting.end() ? 0 : found->second.size();
}

int ViewsResolveColRefs(HWND window, int quiet) {
  auto waiting = g_waiting.find(window);
  if (waiting == g_waiting.end()) return 0;
  std::vector<ViewColRef> refs = std::move(waiting->second);
  g_waiting.erase(waiting);
  // One walk of each list for every reference, however many there are.
  std::unordered_map<int32_t, EntityRecord*> tables;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) tables.emplace(e->id, e);
  std::unordered_map<int32_t, RelationshipRecord*> rels;
  bool rels_listed = false;
  ColDoms* diagram = KV1PendingColDoms();
  if (!diagram) diagram = ColDomsGetIfAny(window);
  bool said[3] = {false, false, false};
  auto say_once = [&](int which, int id) {
    if (quiet || said[which]) return;
    said[which] = true;
    say(window, id);
  };
  int whole = 0;
  for (const ViewColRef& ref : refs) {
    auto found = tables.find(ref.table_id);
    EntityRecord* table = found != tables.end() ? found->second : nullptr;
    // A view does not show its own columns.
    if (table == ref.view) table = nullptr;
    AttributeRecord* column = nullptr;
    if (table) {
      if (quiet && !ref.column_name.empty()) column = column_named(table, ref.column_name);
      if (!column) column = column_at(table, ref.column_index);
    }
    RelationshipRecord* rel = nullptr;
    bool rel_missing = false;
    if (ref.rel_id > 0) {
      if (!rels_listed) {
        for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) rels[r->id] = r;
        rels_listed = true;
      }
      auto r = rels.find(ref.rel_id);
      if (r != rels.end() && r->second->kind == REL_VIEW && r->second->child == ref.view)
        rel = r->second;
      else
        rel_missing = true;
    }
    if (!table)
      say_once(1, kNoTable);
    else if (!column)
      say_once(0, kNoColumn);
    if (rel_missing) say_once(2, kNoRelationship);
    AttributeRecord* view_column = ref.column;
    if (quiet && (!table || !column || rel_missing)) {
      // What cannot be shown as a column of a table stays as an expression without text.
      view_column->view_col_type = 2;
      view_column->source_table = nullptr;
      view_column->source_column = nullptr;
      view_column->view_rel = nullptr;
      continue;
    }
    view_column->view_rel = rel;
    if (!table || !column) continue;
    view_column->source_table = table;
    view_column->source_column = column;
    if (!rel_missing) ++whole;
    if (quiet) continue;
    // The column's own set names its parent as a slot of the source table's sets.
    ColDom* set = view_column->property_set;
    if (set && set->owner == view_column && table->property_sets)
      ColDomResolveParent(set, table->property_sets, diagram);
  }
  if (!quiet) {
    // What is left waiting names no source: an empty table resolves it to none.
    ColDoms* none = ColDomsNew();
    for (auto& [id, e] : tables)
      if (e->kind == ENT_VIEW && e->property_sets)
        ColDomsResolveParents(e->property_sets, none, diagram);
    ColDomsDelete(none);
  }
  return whole;
}
