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
KVO_EXTERN_C_END

// ---- Lookups and entity lists ----
KVO_EXTERN_C_BEGIN
// find_entity_by_id in mode 6: the table with that name and owner, the id unused.
KVO_API EntityRecord* kvoFindEntityByID(HWND window, int id, const char* name, const char* owner);
// The union of every shown box, text and relationship label, (0, 0, 1, 1) for an empty
// diagram. Returns 1, 0 without out.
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
