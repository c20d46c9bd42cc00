// Field accessors of entity records: names and texts, the owned tables created on demand,
// the level tests, and the many-to-many link of an associative table.
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

// The name string of the name text, null when the entity has none.
const char* EntGetName(const EntityRecord* entity);
// Stores string itself as the name (the record takes it), creating the name text.
void EntSetName(EntityRecord* entity, hstring string);
// The definition, null when there is none or it is blank.
const char* EntGetDef(const EntityRecord* entity);
// Stores string itself as the definition (the record takes it).
void EntSetDef(EntityRecord* entity, hstring string);

// A new string: the explicit table name, else the name derived from the entity. Until
// the template expander provides the diagram's table-name macro, the derived name is the
// entity name.
hstring TableGetName(const EntityRecord* entity);
// The table name for the current DBMS (a new string).
hstring TableGetNameForDBMS(const EntityRecord* entity, int dbms);
// Stores a copy of name as the explicit table name (null clears it); returns it.
hstring TableSetName(EntityRecord* entity, const char* name);

// The table's property-set table, created on first use; null for a null entity.
ColDoms* TableGetColDoms(EntityRecord* entity);
ColDoms* TableGetColDomsIfAny(const EntityRecord* entity);

RelationshipRecord* TableGetManyToMany(const EntityRecord* entity);
void TableSetManyToMany(EntityRecord* entity, RelationshipRecord* rel);

bool EntGetFlag(const EntityRecord* entity, uint32_t bits);
void EntSetFlag(EntityRecord* entity, uint32_t bits, bool on);

// False for views, physical-only and auxiliary records and associative tables.
bool EntityIsLogical(const EntityRecord* entity);
// False for logical-only records and for an associative table whose many-to-many
// relationship is logical only.
bool TableIsPhysical(const EntityRecord* entity);
