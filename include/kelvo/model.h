// Exported functions of the model core: entities, relationships and attributes of the
// current diagram, handed to the host as opaque record pointers.
#pragma once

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
KVO_EXTERN_C_END
