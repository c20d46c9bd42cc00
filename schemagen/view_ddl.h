// Views: the accessors the view writers use, and the statements of a view (CREATE VIEW
// with its SELECT, DROP VIEW, COMMENT ON) as commands of types 54, 55 and 56.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct AttributeRecord;
struct EntityRecord;
struct RelationshipRecord;
struct SchemaCommand;
struct SchemaCommands;

// The clause texts of a view beside its WHERE text.
enum : int { kViewGroupBy = 0, kViewHaving = 1, kViewOrderBy = 2, kViewStatement = 3 };
// Check-option bits, and the entity flags of the distinct states.
enum : uint16_t { kViewCheck = 1, kViewReadOnly = 2, kViewCascaded = 4, kViewLocal = 8 };
enum : uint32_t { kViewDistinct = 1024, kViewDistinctRow = 2048 };
// View-column types.
enum : int32_t { kViewColReference = 1, kViewColExpression = 2 };

// 2 for Access with DISTINCTROW; 1 when either distinct flag is set; else 0.
int ViewGetDistinct(const EntityRecord* view);
void ViewSetDistinct(EntityRecord* view, int value);
int32_t ViewColGetType(const AttributeRecord* column);
// The expression of an expression column (the column's own text), else null.
const char* ViewColGetUserStr(const AttributeRecord* column);
// Makes the column an expression with the text (null removes it).
void ViewColSetUserStr(AttributeRecord* column, EntityRecord* view, const char* text);
// With reuse, the view's reference column with these three handles when there is one;
// else a new view column referring to the source column, placed after the others once
// the caller re-sorts the view's attributes.
AttributeRecord* ViewAddColRef(EntityRecord* view, EntityRecord* table, AttributeRecord* source,
                               RelationshipRecord* rel, bool reuse, int spare);
// A new expression column of the view named name with the text.
AttributeRecord* ViewAddExpression(EntityRecord* view, const char* name, const char* text);
// A view relationship from table to view with the alias (may be null), its order after
// the view's other sources, and a reference column for every physical column of table.
RelationshipRecord* ViewAddSource(EntityRecord* view, EntityRecord* table, const char* alias);
// The alias of a view relationship (empty when none).
const char* ViewRelGetAlias(const RelationshipRecord* rel);

// The CREATE VIEW statement (new string); with the terminator and a line break when asked.
hstring ViewGetCreateViewStr(EntityRecord* view, DbmsId dbms, bool with_terminator);
// The SELECT body (also the Access writer's).
hstring ViewAppendSelect(hstring text, EntityRecord* view, DbmsId dbms);
// The check-option clause, or null.
const char* ViewCheckGetStr(uint16_t flags, DbmsId dbms);
hstring ViewAppendPhysProps(EntityRecord* view, DbmsId dbms, hstring text);
SchemaCommand* ViewGenDrop(EntityRecord* view, DbmsId dbms, SchemaCommands* list);
SchemaCommand* ViewGenCreate(EntityRecord* view, DbmsId dbms, SchemaCommands* list);
SchemaCommand* ViewGenComment(EntityRecord* view, DbmsId dbms, SchemaCommands* list);
