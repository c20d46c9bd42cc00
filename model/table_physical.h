// What a table owns for the physical model and the client tools: its physical-property
// table, the client table-property slots with their form in the model file, the DDL
// storage and partition clauses made from its physical properties, and its logical icon.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

struct UdsTable;
struct UdsStream;

// The physical-property table, created when asked and missing; null for a null table.
UdsTable* TableGetEpps(EntityRecord* table, bool create);
// Deletes the old table and keeps the new one.
void TableSetEpps(EntityRecord* table, UdsTable* epps);
// The client table-property object of slot 0 to 2: created (with its holder) when missing;
// without creating anything; stored in the slot.
void* TableGetClientExt(EntityRecord* table, int slot);
void* TableGetClientExtIfAny(const EntityRecord* table, int slot);
void TableSetClientExt(EntityRecord* table, int slot, void* object);
// The client table properties in the model file: a 16-bit presence word, then for slot 2
// and slot 1 a 16-bit word telling whether an object follows, and the object. 1 on success.
int TableWriteClientExt(const EntityRecord* table, UdsStream* stream);
int TableReadClientExt(EntityRecord* table, UdsStream* stream);
// A new string with the physical-property clause of the table for the DBMS, or null.
hstring TableGetStorageClause(EntityRecord* table, int dbms);
// Append that clause (after a line break; TERADATA directly, then a line break), and the
// partition clause (property 72), to text.
hstring TableAppendStorageClause(EntityRecord* table, int dbms, hstring text);
hstring TableAppendPartitionClause(EntityRecord* table, int dbms, hstring text);
// The bitmap of the entity's logical icon, or the shared default icon.
HBITMAP EntGetLogicalIcon(const EntityRecord* entity);
