// Relationship accessors the model core needs: phrases and names, the parent as the
// model sees it (the supertype for a link below a subtype symbol), the category symbol's
// links, and the associative table of a many-to-many relationship.
#pragma once

#include "kelvo/model.h"
#include "model/model_records.h"

// The parent; for a subtype link whose parent is a subtype symbol, the supertype. A null
// relationship shows message 159 and gives null.
EntityRecord* RelGetParent(const RelationshipRecord* rel);
// For a subtype symbol the parent of the first relationship in its child list (null when
// it has none); any other entity itself.
EntityRecord* CategoryGetGenericParent(EntityRecord* entity);
// For a subtype symbol the id of the relationship in which it is the child; -1 otherwise.
int CategoryGetParentRelId(const EntityRecord* entity);
// True when the parent is a subtype symbol and the child a real entity.
bool rel_is_subcat_child(const RelationshipRecord* rel);
// True when parent and child are the same record.
bool RelIsRecursive(const RelationshipRecord* rel);
