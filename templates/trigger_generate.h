// Trigger statements: table triggers expanded from their bodies, referential-integrity
// triggers assembled from the action templates of every relationship of a table between
// the header and footer of their event, the schema prelude, and the emission of each
// statement into the generation's command list or a text.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/triggers.h"
#include "model/model_records.h"

struct SchemaCommands;

// The statement type of trigger statements in the command list.
enum : uint32_t { kTrgStatementType = 15 };

// With a context the statement goes to its list (type 15); without one it is appended to
// text. A null statement changes nothing and a blank one is dropped; statement is freed.
hstring TrgEmitStatement(hstring text, hstring statement, SchemaCommands* context);
hstring TrgRITriggerName(EntityRecord* table, int32_t event, DbmsId dbms);
hstring TrgRIDisplayName(EntityRecord* table, int32_t event, DbmsId dbms);
// The relationships whose rules an RI trigger of the table reads: those it is the parent
// of (through a subtype symbol to its subtypes, views left out), then those it is the
// child of; only relationships with a foreign-key constraint. Fills at most max; returns
// the count of all.
int TrgTableRelationships(EntityRecord* table, RelationshipRecord** out, int max);
hstring TrgRIActionsText(hstring text, EntityRecord* table, DbmsId dbms, UdsRow trigger);
hstring TrgHeaderAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms);
hstring TrgFooterAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms);
hstring TrgPurposeExpand(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                         int32_t purpose, AttributeRecord* att, void* vars, void* context);
hstring TriggerAppendDDL(hstring text, EntityRecord* table, DbmsId dbms, int32_t event,
                         SchemaCommands* context);
hstring TrgAppendRIAll(hstring text, EntityRecord* table, DbmsId dbms, SchemaCommands* context);
hstring TriggersGenerateTable(hstring text, EntityRecord* table, DbmsId dbms,
                              SchemaCommands* context);
hstring TrgSchemaPrelude(hstring text, DbmsId dbms, SchemaCommands* context);
