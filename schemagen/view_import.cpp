// Imported views finished after a reverse engineering: an expression column that names a
// column of one of the view's sources ([owner.]table.column, or a bare column) becomes a
// reference to that column; one that names no source column is named after it.
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reverse.h"
#include "kelvo/schemagen.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/model_records.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "schemagen/view_ddl.h"
#include "schemagen/view_model.h"

namespace {

// Entity flags of an import: columns waiting to be finished, existed before the import,
// dependent views to finish again.
enum : uint32_t { kWaiting = 8, kExisted = 64, kDependents = 512 };

// Null never equals anything, not even another null, so a source without an owner cannot match an
// expression that names one.
bool same_nocase(const char* a, const char* b) { return a && b && kvostr_icmp(a, b) == 0; }

// The view's sources in the order of its child list.
std::vector<RelationshipRecord*> sources_of(const EntityRecord* view) {
  // Child-list order is kept, not sequence order. It matters when several sources have the named
  // column, because ImportViewCol takes the first.
  std::vector<RelationshipRecord*> out;
  for (RelListNode* n = view->child_rels ? view->child_rels->first : nullptr; n; n = n->next)
    if (n->rel && n->rel->kind == REL_VIEW) out.push_back(n->rel);
  return out;
}

// A bare column fits every source. With an owner, both table name and owner must agree and the
// alias is ignored. Without one, name or alias will do: "e.name" fits a source EMPLOYEE with alias
// E, but "scott.e.name" does not.
bool source_matches(const RelationshipRecord* rel, const char* owner, const char* table,
                    DbmsId dbms) {
  if (!table || !*table) return true;
  const EntityRecord* source = RelGetParent(rel);
  hstring name = TableGetNameForDBMS(source, dbms);
  bool match = owner && *owner
                   ? same_nocase(name, table) && same_nocase(source->owner, owner)
                   : same_nocase(name, table) || same_nocase(ViewRelGetAlias(rel), table);
  mem_free(name);
  return match;
}

// The waiting flag is cleared before any column is handled. ImportViewCol calls back here for
// source views that still wait, so two views feeding each other would otherwise recurse without
// end.
void finish_view(EntityRecord* view, DbmsId dbms) {
  view->flags &= ~kWaiting;
  std::vector<AttributeRecord*> columns;
  for (AttributeRecord* att = EntFirstAtt(view); att; att = att->next)
    if (att->key_kind == KEY_VIEW_COLUMN) columns.push_back(att);
  for (AttributeRecord* column : columns) ImportViewCol(view, column, dbms);
}

// The views fed by the entity through its view relationships.
std::vector<EntityRecord*> views_fed_by(const EntityRecord* entity) {
  // A view that uses the entity through two relationships appears twice. The second pass skips
  // columns already turned into references, since they no longer have an expression.
  std::vector<EntityRecord*> out;
  for (RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n; n = n->next)
    if (n->rel && n->rel->kind == REL_VIEW && n->rel->child) out.push_back(n->rel->child);
  return out;
}

}  // namespace

void ImportViewCol(EntityRecord* view, AttributeRecord* column, DbmsId dbms) {
  if (!view || !column) return;
  const char* expression = ViewColGetUserStr(column);
  if (!expression) return;
  // The parser gets a writable copy. The parts it returns are not freed separately, and the copy
  // is released only after their last use.
  hstring copy = kvostr_dup(expression);
  char *owner = nullptr, *table = nullptr, *name = nullptr;
  // Anything that does not parse as a column name, such as a calculation, stays an expression.
  if (!sqlimpor_parse_owner_table_column(copy, dbms, &owner, &table, &name) || !name || !*name) {
    mem_free(copy);
    return;
  }
  bool matched = false;
  for (RelationshipRecord* rel : sources_of(view)) {
    EntityRecord* source = RelGetParent(rel);
    if (!source) continue;
    // A source that is itself an unfinished view goes first, because finishing may give its
    // columns the names that the lookup below searches for.
    if (source->kind == ENT_VIEW && (source->flags & kWaiting)) finish_view(source, dbms);
    if (!source_matches(rel, owner, table, dbms)) continue;
    matched = true;
    AttributeRecord* target = TableFindColumn(source, name, dbms);
    // A source that fits but lacks the column does not end the search. With sources A and B and a
    // bare name found only in B, the reference goes to B.
    if (!target) continue;
    ColDom* own = AttGetOrCreateLocalColDom(column, view);
    column->view_col_type = kViewColReference;
    column->source_table = source;
    column->source_column = target;
    column->view_rel = rel;
    // Local values that would hide those of the source column are removed before the domain is
    // linked to the source's. A local name survives only if it differs from the source's name,
    // ignoring case.
    if (own) {
      ColDomValueDetach(own, 24);  // the expression
      const char* own_name = ColDomStringRef(own, CDT_FIELD_NAME);
      hstring source_name = kvoAttGetFieldName(target, dbms, source);
      if (own_name && same_nocase(own_name, source_name)) ColDomValueDetach(own, CDT_FIELD_NAME);
      mem_free(source_name);
      ColDomValueDetach(own, CDT_DATATYPE);
      ColDomValueDetach(own, CDT_NULL_OPTION);
      if (ColDom* parent = AttGetOwnColDom(target)) {
        ColDomLinkParent(own, parent);
        ColDomLookupCacheDrop();
      }
    }
    view->change |= 32;
    mem_free(copy);
    return;
  }
  // Reached when no source took the column. If a source fitted but had no such column, the
  // expression stays and no name is given. A name already stored locally is never overwritten.
  if (!matched) {
    ColDom* own = AttGetOrCreateLocalColDom(column, view);
    if (own && !ColDomFindLocalValue(own, CDT_FIELD_NAME, nullptr))
      ColDomSetStringValue(own, CDT_FIELD_NAME, name, true, false);
  }
  mem_free(copy);
}

// All new views are flagged before any is finished, so the recursion into source views works
// whatever their order in the list. The last pass finishes the views fed by flagged entities
// again, including views that existed before the import.
void ViewsFinishImport(UdsTable* entities, DbmsId dbms) {
  int count = entities ? EntListNumEnts(entities) : 0;
  for (int i = 0; i < count; ++i)
    if (EntityRecord* e = EntListGetEnt(entities, i))
      if (e->kind == ENT_VIEW && !(e->flags & kExisted)) e->flags |= kWaiting;
  for (int i = 0; i < count; ++i)
    if (EntityRecord* e = EntListGetEnt(entities, i))
      if (e->kind == ENT_VIEW && (e->flags & kWaiting)) finish_view(e, dbms);
  for (int i = 0; i < count; ++i) {
    EntityRecord* e = EntListGetEnt(entities, i);
    if (!e || !(e->flags & kDependents)) continue;
    for (EntityRecord* view : views_fed_by(e)) finish_view(view, dbms);
    e->flags &= ~kDependents;
  }
}

int kvoViewSetStatement(EntityRecord* view, const char* text) {
  if (!view || view->kind != ENT_VIEW) return 0;
  // Empty text is stored as null, which makes ViewGetCreateViewStr build the statement from the
  // view's parts again.
  kvostr_set_copy(&view->view_texts[kViewStatement], text && *text ? text : nullptr);
  return 1;
}

AttributeRecord* kvoViewAddExpression(EntityRecord* view, const char* name, const char* text) {
  if (!view || view->kind != ENT_VIEW) return nullptr;
  return ViewAddExpression(view, name && *name ? name : nullptr, text);
}
