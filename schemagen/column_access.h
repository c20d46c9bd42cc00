// Column accessors and attribute marks of the statement writers. A walk over a table's
// attributes clears the marks (EntClearAttMarks), skips marked attributes and marks each one
// it handles together with its later namesakes (AttSetMark of the model), so that unified
// foreign-key columns are written once. Beside that: keeping namesakes' property sets in
// step, and the small property reads the writers and the template macros make.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"
#include "model/att_column.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/relationship_access.h"

struct ColDom;
struct UdsTable;

// True for an attribute ForEachDistinctAtt leaves out: a migrated copy (no view column)
// whose name an earlier attribute other than a view column has.
inline bool AttRepeatsEarlierName(EntityRecord* entity, AttributeRecord* att) {
  return att->key_kind != KEY_VIEW_COLUMN && AttHasEarlierNamesake(entity, att);
}

// Calls fn for each attribute of the entity with each name once, in list order: the same
// attributes the mark walk visits (a migrated copy whose name an earlier attribute has is
// left out), without touching the marks. A name is looked up only where the filter of
// earlier kept names (EarlierNames) cannot answer: an earlier kept name may be the
// attribute's, its own name is not kept, or an earlier name was not. fn changes no name.
template <typename Fn>
void ForEachDistinctAtt(EntityRecord* entity, Fn fn) {
  EarlierNames earlier;
  for (AttributeRecord* att = EntFirstAtt(entity); att; att = att->next)
    if (att->key_kind == KEY_VIEW_COLUMN || !earlier.has_earlier(entity, att)) fn(att);
}

// ColumnIsPhysical for a table whose physical state the caller read once: a column that
// shows another column is left to the model's walk of its sources; any other is physical
// when the table is and the column is not logical-only.
inline bool SchemaColumnIsPhysical(const AttributeRecord* att, const EntityRecord* table,
                                   bool table_physical) {
  if (!att) return false;
  if (att->view_col_type == 1 && att->source_column) return ColumnIsPhysical(att, table);
  return table_physical && !AttGetLogicalOnly(att);
}

// The spare argument of the mark calls: 0.
int AttMarkArgNone(HWND window);
// True when the two attributes are namesakes: their names match and neither is owned.
bool AttsAreNamesakes(const AttributeRecord* a, const AttributeRecord* b);

// For every other attribute of the entity with the attribute's name (view columns never):
// with a property list (a table of property-type ids in column 0), copies each listed
// property of the attribute's set into the namesake's own override, created when needed;
// without one, gives the namesake the attribute's domain and a copy of its override values,
// unless the repository client context holds the namesake's override. *holder (the current
// attribute of the caller) is restored afterwards.
void AttSyncSameNameColDoms(AttributeRecord* att, EntityRecord* entity, void* spare,
                            AttributeRecord** holder, UdsTable* properties);

int EntCountAtts(const EntityRecord* entity);
// A new array (mem_free it) of the entity's attributes with each name once; *count gets
// its length. Null for an entity without attributes.
AttributeRecord** EntGetDistinctAtts(int* count, EntityRecord* entity);

// The column's datatype for the DBMS from its property set (a new string), null for no
// attribute or no datatype; *holder gets the set it came from and *udd whether it names a
// user-defined datatype (when asked).
hstring AttGetDatatypeEx(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                         ColDom** holder, int* udd);
hstring AttGetDatatype(const AttributeRecord* att, DbmsId dbms, const EntityRecord* table);
// The same datatype text, with the property set that supplies it (the set up the domain
// chain that holds the datatype) in *holder and the user-defined datatype set of the chain
// in *udd (when asked; null when none).
hstring AttGetDatatypeAndHolder(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                                ColDom** holder, ColDom** udd);
// Appends the datatype without trailing blanks; the text unchanged when there is none.
hstring AttAppendDatatype(const AttributeRecord* att, hstring text, DbmsId dbms,
                          const EntityRecord* table);
// Appends the physical name of the column's domain, or with logical its logical name.
hstring AttAppendDomainName(const AttributeRecord* att, hstring text, DbmsId dbms, bool logical);
// Appends "Number", "Date/Time" or "String" by the datatype text (case-sensitive search).
hstring AttGetDatatypeCategory(const AttributeRecord* att, hstring text, DbmsId dbms,
                               const EntityRecord* table);

// Property texts of the column (new strings, null when absent): client heading (1004) and
// label (1002), the system name (13), the allocation (17, only for a variable-length
// datatype of the DBMS), string properties 8 and 12.
hstring AttGetClientHeader(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);
hstring AttGetClientLabel(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);
hstring AttGetForColumn(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);
hstring AttGetAllocation(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);
hstring AttGetStringProp8(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);
hstring AttGetStringProp12(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms);

// Compares the column name with text, case-sensitively (0 when equal).
int AttCompareColumnName(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                         const char* text);
// 1 when the name (given, or the column name) equals target, or equals it once ":" is
// appended.
int AttColumnNameMatches(const AttributeRecord* att, const EntityRecord* table, const char* name,
                         DbmsId dbms, const char* target);

// Like CategoryGetGenericParent, but null for an entity that is no subtype symbol.
EntityRecord* CategoryGetGenericParentOrNull(EntityRecord* entity);
// For a subtype symbol the child of the first relationship in its parent list (null when
// it has none), else the entity itself.
EntityRecord* CategoryGetFirstSubtype(EntityRecord* entity);
