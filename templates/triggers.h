// Table triggers: the rows of a table's trigger table, their defaults, the update columns
// of a trigger, the stored form in the model file and in memory streams, copies, and the
// resolution of a trigger's body.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/templates.h"
#include "model/model_records.h"

struct UdsStream;

enum : int {
  kTrgName = 0,
  kTrgEvents = 1,
  kTrgDisabled = 2,
  kTrgFire = 3,
  kTrgScope = 4,
  kTrgOldAlias = 5,
  kTrgNewAlias = 6,
  kTrgReserved = 7,
  kTrgBody = 8,
  kTrgUpdateColumns = 9,
  kTrgUdps = 10,
  kTrgColumns = 11,
};
enum : int32_t { kTrgDelete = 4, kTrgInsert = 2, kTrgUpdate = 1 };
enum : int { kTrgUpdOrder = 0, kTrgUpdName = 1, kTrgUpdUnifier = 2 };
// The file format version of the copies made through memory streams.
enum : int32_t { kTriggersCopyVersion = 241 };

// Writes the table (a null one as an empty trigger table); 1 when every byte was written.
int TriggersWrite(UdsTable* table, UdsStream* stream);
// The table read back; null for an absent table and on a failed stream.
UdsTable* TriggersRead(UdsStream* stream);
// A copy through a memory stream that shares nothing with table; null for null.
UdsTable* TriggersCopy(UdsTable* table);
void TriggerSetDefaults(UdsRow row, DbmsId dbms);
// The body code (borrowed) or null: column 8 when not blank, else the built-in body.
const char* trigger_get_body_code(UdsRow row);
void TrgUpdColSet(UdsTable* columns, UdsRow row, AttributeRecord* att, DbmsId dbms);
UdsRow TrgUpdColFind(UdsTable* columns, AttributeRecord* att);
// Refreshes every row from the table's attributes; rows whose attribute is gone go.
void TrgUpdColsResolve(UdsTable* columns, EntityRecord* table, DbmsId dbms);
