// Exported functions of the model core: entities, relationships and attributes of the
// current diagram, handed to the host as opaque record pointers.
#pragma once

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

#ifdef __cplusplus
struct EntityRecord;
struct RelationshipRecord;
struct AttributeRecord;
#else
typedef struct EntityRecord EntityRecord;
typedef struct RelationshipRecord RelationshipRecord;
typedef struct AttributeRecord AttributeRecord;
#endif

KVO_EXTERN_C_BEGIN
// The first entity of the window's list that matches: mode 0 by id, 1 by catalogue id,
// 2 by database name and owner, 3 by table name, 4 by repository id, 5 by entity name
// (case-insensitive, auxiliary records never match), 6 and 7 by table name and owner.
KVO_API EntityRecord* find_entity_by_id(HWND window, int id, int mode, const char* text,
                                        const char* owner);
// Recomputes the kind of an entity after its relationships as child changed: dependent
// when it is the child of an identifying or subtype relationship, else independent.
KVO_API void UpdateChildType(EntityRecord* entity);

// Stores a copy of name as the parent-to-child phrase (as_verb_phrase and parent_to_child
// set), the child-to-parent phrase (as_verb_phrase set) or the physical name; a null or
// empty name stores none.
KVO_API void RelSetName(RelationshipRecord* rel, const char* name, int as_verb_phrase,
                        int parent_to_child);
// Gives a new many-to-many relationship its associative table; nothing for other kinds.
KVO_API void RelAutoTransform(RelationshipRecord* rel, RelationshipRecord* many_to_many);
KVO_API void RelMToMCreateAssocTable(RelationshipRecord* back, RelationshipRecord* rel);

// Deletes the attribute and every copy migrated from it in the descendants. Returns 0.
KVO_API int kvoDeleteEA(HWND window, EntityRecord* entity, AttributeRecord* attribute);

// ---- Referential-integrity rules ----
// The display name of the rule's action, or its SQL keyword in mode 5 for the DBMSs that
// take keywords; "NONE" for 0 and unknown codes. A static text, never null.
KVO_API const char* refinteg_button_to_string(int code, int dbms, int mode);
// Copies the six rules of the relationship's default template into it.
KVO_API void RefintegSetDefaultRules(RelationshipRecord* rel);
// The display name of the rule's action.
KVO_API const char* kvoGetRIRuleName(int code);
// The rule code of the action whose display name is text (exact), for the event (0 child
// delete, 1 child insert, 2 child update, 3 parent delete, 4 parent insert, 5 parent
// update); 0 for "NONE" and unknown texts.
KVO_API int kvoGetRIRule(const char* text, int event);
// The relationship's rule for the event (numbered as for kvoGetRIRule); 0 for none, an
// unknown event or no relationship.
KVO_API int RelGetRIRule(const RelationshipRecord* rel, int event);
// Stores the code as the relationship's rule for the event: a code of the event's own group
// (10000 + 4 * group + action) or 0 for none. 1 when stored, 0 for a code of another group,
// an unknown event or no relationship.
KVO_API int RelSetRIRule(RelationshipRecord* rel, int event, int code);

// ---- Key groups ----
// Deletes the entity's key group of that name, then rebuilds the memberships.
KVO_API void kvoDeleteAttGroup(EntityRecord* entity, const char* name);
// With add set, puts the attribute into the named group (made when missing); otherwise
// takes it out of the group of exactly that name, which stays even when left empty. The
// memberships are rebuilt in both cases.
KVO_API void kvoAltKeyEA(HWND window, const char* name, EntityRecord* entity,
                         AttributeRecord* attribute, int add);

// ---- Relationship accessors ----
// Replace the phrase's string by a copy of text, creating the phrase text when missing.
KVO_API void RelSetParentChildVerbPhrase(RelationshipRecord* rel, const char* text);
KVO_API void RelSetChildParentVerbPhrase(RelationshipRecord* rel, const char* text);
// A new string: the physical name, else the parent-to-child phrase, in constraint-name
// form for the DBMS, in the DBMS's identifier quotes with quote; an empty string when the
// form is blank; null when the source is null or blank.
KVO_API hstring RelGetPhysNameCopy(const RelationshipRecord* rel, int dbms, int quote);
// A new string "parent phrase child" (logical) or "parent constraint child" with the
// qualified table names (physical); null when an end is missing.
KVO_API hstring RelGetLongName(const RelationshipRecord* rel, int physical);
// New texts describing the relationship; null where the kind has none.
KVO_API hstring RelCardinalityStrCopy(const RelationshipRecord* rel);
KVO_API hstring RelTypeStrCopy(const RelationshipRecord* rel);
KVO_API hstring RelGetNullOptionStrCopy(const RelationshipRecord* rel);
// Writes "ZOM", "P", "Z" or the number into out, which holds size bytes; returns 1. A code
// that does not fit leaves out empty and returns 0.
KVO_API int RelGetMMCardinalityCode(int32_t cardinality, char* out, size_t size);
// The business-rule sentences read from the parent and from the child.
KVO_API hstring RelBusinessRuleStrCopy(const RelationshipRecord* rel);
KVO_API hstring RelChildBusinessRuleStrCopy(const RelationshipRecord* rel);

// 1 when all bits of the flag word are set.
KVO_API int RelGetFlag(const RelationshipRecord* rel, uint32_t bits);
KVO_API void RelSetFlag(RelationshipRecord* rel, uint32_t bits, int on);
KVO_API int RelIsPhysical(const RelationshipRecord* rel);
KVO_API int RelIsLogical(const RelationshipRecord* rel);
// 1 when the parent is a subtype symbol and the child a real entity.
KVO_API int rel_is_subcat_child(const RelationshipRecord* rel);
KVO_API EntityRecord* kvoGetRelParent(const RelationshipRecord* rel);
KVO_API EntityRecord* kvoGetRelChild(const RelationshipRecord* rel);
// 1 when the comment is null or blank.
KVO_API int RelPhysicalInheritsFromLogical(const RelationshipRecord* rel);
// A new copy of the comment or, with fallback and no comment, of the definition, cut to
// the DBMS's comment length; null when there is neither.
KVO_API hstring RelGetComment(const RelationshipRecord* rel, int dbms, int fallback);
KVO_API EntityRecord* RelGetAssociationHandle(const RelationshipRecord* rel);
KVO_API void RelSetAssociationHandle(RelationshipRecord* rel, EntityRecord* entity);
// The same, keeping the associative table's back link for a many-to-many relationship.
KVO_API void kvoRelSetAssociationHandle(RelationshipRecord* rel, EntityRecord* entity);
// A new array (mem_free) of the window's relationships in list order; null and count 0
// when there is none.
KVO_API RelationshipRecord** kvoGetRelationshipList(HWND window, int32_t* out_count);
// Moves the relationship to sequence among its child's relationships, shifting the others;
// returns the new sequence.
KVO_API int RelSetSeq(RelationshipRecord* rel, int sequence);
// Recomputes and redraws the child's box; recomputes the current diagram and repaints it.
KVO_API void RelRedrawChild(RelationshipRecord* rel);
KVO_API void RelUpdateDiagram(void);
KVO_EXTERN_C_END

// ---- Lookups and entity lists ----
KVO_EXTERN_C_BEGIN
// find_entity_by_id in mode 6: the table with that name and owner, the id unused.
KVO_API EntityRecord* kvoFindEntityByID(HWND window, int id, const char* name, const char* owner);
// The diagram's geometry recomputed (on dc, or on a context of the window when dc is null),
// then the union of every shown box, text and relationship label, (0, 0, 1, 1) for an
// empty diagram. Returns 1, 0 without out.
KVO_API int FindDiagramExtent(HWND window, HDC dc, RECT* out);
// Adds one entry for the entity to a list box or combo box and returns its index; -2 when
// the box is out of space.
KVO_API int EntityAddToCombo(EntityRecord* entity, HWND window, HWND box, int level,
                             int is_combo_box, int show_owner, int compare_user, int dbms,
                             int select, const char* user);
// Fills control with the entities of the list mode and selects selected when it is there.
KVO_API void EntityListFillDlgWindow(HWND dialog, int control, EntityRecord* selected, int mode,
                                     int include_views, int only_views, int is_combo_box,
                                     int display_only, EntityRecord* except,
                                     EntityRecord* related_to, int include_not_generated,
                                     int show_owner, int compare_user, int include_auxiliary);
// Display membership becomes 1 on the list's entities and 0 on every other real entity.
KVO_API void EntListUseToSetReportFlag(UdsTable* list);
// New arrays (mem_free) of entity or attribute records; null and count 0 when none.
KVO_API EntityRecord** kvoGetEntityList(HWND window, int32_t* out_count, int display_only,
                                        int include_views, int only_views,
                                        int include_not_generated, int include_auxiliary,
                                        int include_logical_only);
KVO_API void kvoResetEntReportFlags(HWND window, EntityRecord** array, int32_t count);
KVO_API AttributeRecord** kvoGetEAList(HWND window, EntityRecord* entity, int32_t* out_count,
                                       int physical_only);
// The relationship and parent attribute a foreign key came through; 1 when found.
KVO_API int kvoGetFKInfo(HWND window, AttributeRecord* attribute,
                         AttributeRecord** out_parent_attribute,
                         RelationshipRecord** out_relationship, int physical_check);
KVO_EXTERN_C_END

// ---- Building a model without drawing it ----
#ifdef __cplusplus
struct ColDom;
#else
typedef struct ColDom ColDom;
#endif
KVO_EXTERN_C_BEGIN
// Creates an entity of kind and returns it (0 when the allocation fails). With a rectangle
// a subtype symbol takes its top-left corner as position and any other kind its centre;
// without one the next grid slot is used. A name refused by the name check leaves the
// default name "E/n". The box is sized for its final name.
KVO_API EntityRecord* kvoInsertEntity(HWND window, const char* name, int32_t kind, const RECT* rect,
                                      int set_physical_name);
// Moves the box's top-left corner to (x, y), keeping its computed size.
KVO_API void kvoMoveEntity(HWND window, EntityRecord* entity, LONG x, LONG y);
// The name stored (checked), or 0 when it was refused.
KVO_API const char* kvoNameEntity(HWND window, EntityRecord* entity, const char* name);
KVO_API void kvoDeleteEntity(HWND window, EntityRecord* entity);
// Creates a relationship when the relationship rules allow it (interactive lets them ask
// the user); no key migrates. 0 when refused.
KVO_API RelationshipRecord* kvoInsertRelationship(HWND window, int32_t kind, EntityRecord* parent,
                                                  EntityRecord* child, int interactive,
                                                  int auto_transform);
// Migrates the parent's primary key as a relationship of the kind would. 1, or 0 for a
// missing parent.
KVO_API int kvoMigrateKeys(int32_t kind, EntityRecord* parent, EntityRecord* child);
KVO_API void kvoDeleteRelationship(HWND window, RelationshipRecord* rel);

// The entity's name (borrowed), 0 when it has none; a new copy of the text naming its kind
// ("Independent entity", ...), 0 for other kinds.
KVO_API const char* EntGetName(const EntityRecord* entity);
KVO_API hstring EntTypeStrCopy(const EntityRecord* entity);

// ---- Entity attributes ----
// Inserts an attribute by name (0 without entity, after message 8514, or when the name is
// refused); a given property set is installed as kvoSetEAProperty id 4 does; a key
// migrates at once.
KVO_API AttributeRecord* kvoInsertEA(HWND window, int32_t persistent_id, const char* name,
                                     EntityRecord* entity, int position, int16_t key_kind,
                                     intptr_t unused, ColDom* domain, ColDom* property_set,
                                     int validate);
// Id 1 the name (*must_free tells whether to free it), 3 a new column name for the current
// DBMS, 4 the property set; 0 for other ids.
KVO_API intptr_t kvoGetEAProperty(HWND window, EntityRecord* entity, AttributeRecord* attribute,
                                  int id, int* must_free);
// Id 3 the local column name (text), 4 the property set, 5 the logical and 6 the physical
// position; other ids change nothing.
KVO_API void kvoSetEAProperty(HWND window, EntityRecord* entity, AttributeRecord* attribute, int id,
                              intptr_t value);
// Gives a copy a role name; 0 when it already had exactly that name, else 1.
KVO_API int kvoRoleNameEA(HWND window, const char* name, EntityRecord* entity,
                          AttributeRecord* attribute, int propagate);
// With unique, renames through the name check from the attribute the name comes from;
// else stores a copy of the name. 1 when the name was stored.
KVO_API int kvoUpdateEAName(HWND window, EntityRecord* entity, AttributeRecord* attribute,
                            const char* name, int unique);
// The first attribute whose column name for the current DBMS (its name when it has none)
// equals text exactly; 0 when none.
KVO_API AttributeRecord* kvoFindEAByPhysName(EntityRecord* entity, const char* text);
KVO_API int kvoIsPrimaryEA(HWND window, EntityRecord* entity, AttributeRecord* attribute);
KVO_API void kvoPromoteEA(HWND window, EntityRecord* entity, AttributeRecord* attribute);
KVO_API void kvoDemoteEA(HWND window, EntityRecord* entity, AttributeRecord* attribute);
KVO_API ColDom* kvoAttGetLocalDomain(AttributeRecord* attribute, EntityRecord* entity);
KVO_API ColDom* kvoAttGetNonLocalColDom(AttributeRecord* attribute);
// Takes the text over as the definition.
KVO_API void kvoAttSetDef(AttributeRecord* attribute, hstring text);
// A new string: the column name for the DBMS, or the name when it has none; 0 for a null
// attribute.
KVO_API hstring kvoAttGetFieldName(const AttributeRecord* attribute, int dbms,
                                   const EntityRecord* entity);
// Sorts every entity's attributes (sort) and clears their key-changed bit (clear); 0.
KVO_API void* kvoShowDiagram(HWND window, int sort, int clear);
// Asks the host to show the attribute property editor (message 1047); its answer.
KVO_API LRESULT AttPropertyFunction(HWND window, EntityRecord* entity, AttributeRecord* attribute,
                                    int page);
// pair: {entity, attribute}. 25000 when the entity has no attributes.
KVO_API LRESULT EntAttPropertyPage(HWND window, void* const* pair);
// The attribute list as two new texts (key part, non-key part), one line per attribute;
// 1, or 0 for a missing entity or output.
KVO_API int kvoGetEntityAttributes(HWND window, EntityRecord* entity, hstring* key_text,
                                   hstring* non_key_text);
// Rebuilds the attribute list from the two texts; 1, or 0 for a missing entity.
KVO_API int kvoUpdateEntityAttributes(HWND window, EntityRecord* entity, const char* key_text,
                                      const char* non_key_text);

// ---- Column/domain property sets ----
// A new set in the entity's table (the diagram's without entity); kinds 3 and 4 reuse a
// set of that kind; any other kind becomes 1 with a name and 2 without. 0 on failure.
KVO_API ColDom* kvoInsertDomain(HWND window, int32_t external_id, const char* name, int kind,
                                EntityRecord* entity);
KVO_API void kvoSetDomainId(HWND window, ColDom* set, int32_t id);
KVO_API int32_t kvoGetDomainId(HWND window, ColDom* set);
// Removes the set from the entity's or the diagram's table; 1, 0 when it is not there.
KVO_API int kvoDomainDelete(HWND window, ColDom* set, EntityRecord* entity);
KVO_API intptr_t kvoGetDomainProperty(HWND window, ColDom* set, int id, int* out_flag, int physical,
                                      int* must_free, AttributeRecord* attribute,
                                      EntityRecord* entity, int dbms);
KVO_API void kvoSetDomainProperty(HWND window, ColDom* set, int id, intptr_t value, int physical);

// ---- Migrate features and property resets ----
KVO_API void kvoSetMigrateFeature(HWND window, int32_t id, int on);
KVO_API int kvoGetMigrateFeature(HWND window, int32_t id);
// Whether column properties migrate to existing copies (the inverse of bit 0x200000 of
// window property 116).
KVO_API void kvoSetMigrateColdom(HWND window, int on);
KVO_API int kvoGetMigrateColdom(HWND window);
KVO_API int prefs_get_migrate_attribute_def(HWND window);
KVO_API void prefs_set_migrate_attribute_def(HWND window, int on);
// Asks the host to run its property-reset dialog (message 1037) for the mode (0 and 5 an
// attribute, 1 a domain, 2 domains, 3 client, 4 client tool, 6 table); the host's answer.
KVO_API int ResetFunction(HWND window, UdsTable* resets, intptr_t object, void* property_set,
                          int mode, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                          int dbms, int logical);

// ---- Role names ----
// A new table {role name, base name, attribute}, one row per distinct attribute of the
// child that migrated through the relationship.
KVO_API UdsTable* SetupRolename(RelationshipRecord* rel);
// Applies each row to the child; 1 when any attribute changed.
KVO_API int reled_fk_update_child(RelationshipRecord* rel, UdsTable* table);
// Selects row index in the list and shows its role name in the edit (empties the edit for
// a missing row); the row or 0.
KVO_API UdsRow RoleEditFKSelect(HWND dialog, int list_id, int edit_id, UdsTable* table, int index);
// Stores the edit's text as the selected row's role name: the selection index, -1 when
// nothing changed or nothing is selected, -2 for a refused name.
KVO_API int RoleEditUpdateRolename(HWND dialog, int list_id, int edit_id, UdsTable* table);
KVO_EXTERN_C_END
