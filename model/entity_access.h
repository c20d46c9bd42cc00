// Field accessors of entity records: names and texts, the table's physical name and
// comment, the owned tables created on demand, the level tests and flag setters, the
// relationships and attribute walks of one entity, and the many-to-many link of an
// associative table.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "model/model_records.h"

// EntGetName (the name string, null when none) is exported in kelvo/model.h.
// Stores string itself as the name (the record takes it), creating the name text.
void EntSetName(EntityRecord* entity, hstring string);
// The definition, null when there is none or it is blank.
const char* EntGetDef(const EntityRecord* entity);
// Stores string itself as the definition (the record takes it).
void EntSetDef(EntityRecord* entity, hstring string);

// A new string: the explicit table name or, without one, the diagram's table-name macro
// expanded for the entity and the subject area; trailing blanks cut, the DBMS's illegal
// characters turned into "_", cut to the DBMS's table-name length.
hstring TableGetNameWithSA(const EntityRecord* entity, const void* subject_area, int dbms);
// The same for no subject area and the given / the current DBMS.
hstring TableGetNameForDBMS(const EntityRecord* entity, int dbms);
hstring TableGetName(const EntityRecord* entity);
// Stores name validated as a table name for the current DBMS (null clears it); returns
// what it stored.
hstring TableSetName(EntityRecord* entity, const char* name);
// A new string: "owner.name" when the diagram's owner option is on (the owner left out
// when it equals the connection's user and the compare option is on), else the name.
hstring TableGetQualifiedName(const EntityRecord* entity, int dbms);

// A new copy of the comment or, with use_definition and no comment, of the definition, cut
// to the current DBMS's comment length; null when there is nothing.
hstring TableGetComment(const EntityRecord* entity, bool use_definition);
// Replaces the comment with a copy of text (null clears).
void TableSetComment(EntityRecord* entity, const char* text);
// A table without comment that is not a view takes text as its definition; any other
// takes it as its comment.
void TableSetExpandedComment(EntityRecord* entity, const char* text);
// EntTypeStrCopy is exported in kelvo/model.h.
// Appends the names of the children of the entity's relationships as parent. With count,
// separator goes before every name but the first and *count receives the number.
hstring EntAppendChildNames(const EntityRecord* entity, hstring text, const char* separator,
                            int* count);

// The table's property-set table, created on first use; null for a null entity.
ColDoms* TableGetColDoms(EntityRecord* entity);
ColDoms* TableGetColDomsIfAny(const EntityRecord* entity);

RelationshipRecord* TableGetManyToMany(const EntityRecord* entity);
void TableSetManyToMany(EntityRecord* entity, RelationshipRecord* rel);
// The display-membership word, 0 for a null entity.
int32_t EntGetDisplayMembership(const EntityRecord* entity);

// True when all bits are set.
bool EntGetFlag(const EntityRecord* entity, uint32_t bits);
void EntSetFlag(EntityRecord* entity, uint32_t bits, bool on);
// Sets or clears bits on every entity record of the window's diagram.
void EntSetFlagAll(HWND window, uint32_t bits, bool on);

// False for views, physical-only and auxiliary records and associative tables.
bool EntityIsLogical(const EntityRecord* entity);
// False for logical-only records and for an associative table whose many-to-many
// relationship is logical only.
bool TableIsPhysical(const EntityRecord* entity);
bool EntityIsDependent(const EntityRecord* entity);
// Bit 128 follows !generate; with redraw, at the physical level with the option to hide
// tables that are not generated, the box is hidden or shown with it.
void TableSetGenerate(EntityRecord* table, bool generate, bool redraw);
// Bit 16; with redraw, at the logical level the box is hidden or shown with it.
void TableSetPhysicalOnly(EntityRecord* table, bool on, bool redraw);
// Bit 32; with redraw, at the physical level the box is hidden or shown with it.
void EntSetLogicalOnly(EntityRecord* entity, bool on, bool redraw);

// Relationships of an entity.
bool EntHasParentRelations(const EntityRecord* entity);
bool EntHasChildRelations(const EntityRecord* entity);
int EntParentRelCount(const EntityRecord* entity);
int16_t EntChildRelCount(const EntityRecord* entity);
// The first relationship of the entity's child list whose parent is parent.
RelationshipRecord* TableHasRelationToParentTable(const EntityRecord* entity,
                                                  const EntityRecord* parent);
bool EntIsSubCatParent(const EntityRecord* entity);
bool EntIsSubCatChild(const EntityRecord* entity);
// New lists (free with EntityRelListFree) of the relationships of the level in which the
// entity is parent / child; a link to a subtype symbol stands for the symbol's links.
HandleList* EntityGetParentRels(const EntityRecord* entity, bool logical, bool subtype_only);
HandleList* EntityGetChildRels(const EntityRecord* entity, bool logical, bool subtype_only);
// Frees a list made by the two above (null-safe).
void EntityRelListFree(HandleList* list);
// True when target can be reached from entity going from parent to child; out_rel gets the
// relationship of the last step. An entity already on the walked path is not re-entered.
bool EntReaches(const EntityRecord* entity, const EntityRecord* target,
                RelationshipRecord** out_rel);

// Attributes of an entity.
int EntAttIndex(const EntityRecord* entity, const AttributeRecord* att);
bool AttGetIsPK(const AttributeRecord* att, const EntityRecord* entity);
// Distinct attributes (same-named copies counted once).
int EntCountPKAtts(EntityRecord* entity, bool physical);
int EntCountFKAtts(EntityRecord* entity, bool physical);
int EntCountOwnedAtts(EntityRecord* entity);
// The distinct attributes of the relationship's child that migrated through it (the last
// id of their path is its id) and belong to the level; the child's marks end as the
// counting walk leaves them. 0 for a null relationship or one without child.
int RelCountFKAtts(const RelationshipRecord* rel, bool physical);
// The subtypes of a subtype symbol: the relationships in which it is the parent.
int CategoryCountSubtypes(const EntityRecord* symbol);
// The filter of the attribute lists for outside callers. Logical: a logical attribute that
// is own (include_own), migrated without a role name (include_migrated) or role-named
// (include_role_named). Physical: a physical column that is own (include_own) or a
// foreign-key column (include_migrated); include_role_named has no effect there.
bool AttPassesListFilter(const EntityRecord* entity, const AttributeRecord* att, bool logical,
                         bool include_own, bool include_migrated, bool include_role_named);
// True for an attribute of the entity that belongs to the level: a physical column
// (physical set) or a logical attribute.
bool AttIsOfLevel(const AttributeRecord* att, const EntityRecord* entity, bool physical);
// The first distinct attribute whose column name for the DBMS equals name, ignoring case.
AttributeRecord* TableFindColumn(EntityRecord* table, const char* name, int dbms);
// A new list (free with EntityRelListFree) of the distinct primary-key attributes of the
// level, in list order.
HandleList* EntityGetPKAttributes(EntityRecord* entity, bool physical);
// A primary-key attribute, or one whose null option for the current DBMS is not null.
bool AttGetIsRequired(const AttributeRecord* att, const EntityRecord* entity);
// The attribute, or one unified with it, migrated through a relationship without nulls.
bool AttFKIsMandatory(AttributeRecord* att, const EntityRecord* entity);

// The attribute table of the host's entity-attribute editor.
struct UdsTable;
// True when name occurs in column 0 of the table.
bool EntAttsHasNamedAtt(UdsTable* uds, const char* name);
// Records the table the editor works on (null when none).
void EntAttsDlgSetEntAttsToEdit(UdsTable* uds);
UdsTable* EntAttsDlgGetEntAttsToEdit(void);
// In that table, every column-6 value equal to old_set becomes new_set.
void EntAttsDlgRepointDomain(void* old_set, void* new_set);
// Recomputes the box with dc or, when it is null, a temporary context of the window.
void EntRecalcSizeWithDC(EntityRecord* entity, HWND window, HDC dc);
