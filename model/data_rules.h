// Data rules: the named maintenance procedures of data-warehouse tables (refresh, append,
// backup, recovery, archive, purge), kept in the diagram's rule table (Kelvo property
// 87), and each table's block that points to at most one rule per type and carries the
// table's dimension type. The rule table and the blocks are stored in the model file:
// the table whole, a block as six 16-bit slot references and the 32-bit dimension type.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/warehouse.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

enum : int {
  kDataRulesProp = 87,  // Kelvo property of the diagram window
  kDataRuleName = 0,
  kDataRuleType = 1,
  kDataRuleText = 2,
  kDataRuleKept = 3,
  kDataRuleOrigin = 4,
  kDataRuleColumns = 5,
};

// Rule types 1 to 6; 0 for none. The exported functions are in kelvo/warehouse.h; a
// rule deleted is first cleared from every table holding it, so no block keeps a freed row.
enum : int32_t {
  DR_REFRESH = 1,
  DR_APPEND = 2,
  DR_BACKUP = 3,
  DR_RECOVERY = 4,
  DR_ARCHIVE = 5,
  DR_PURGE = 6,
};

// A table's block: the rule of each type 1 to 6 (a row of the rule table or null) and the
// dimension type. Zero-filled when made.
struct DataRuleBlock {
  UdsRow rules[6];
  uint32_t dimension_type;
};

UdsTable* DataRulesNew(void);
// Deletes the diagram's table (its rows) and stores table (null allowed).
void DataRulesSet(HWND window, UdsTable* table);
// The row of a copy whose link column holds rule; 0 when none.
UdsRow DataRulesFindOrigRow(UdsTable* copy, UdsRow rule);

// The block, made zero-filled when missing.
DataRuleBlock* DataRuleBlockEnsure(EntityRecord* entity);
void DataRuleBlockFree(EntityRecord* entity);

// The stored forms.
int DataRulesWrite(UdsTable* rules, UdsStream* s);
// The table read; null for an absent one and on failure (a table with fewer than two
// columns fails the stream).
UdsTable* DataRulesRead(UdsStream* s);
// A rule reference: its 16-bit slot in rules, -1 for none (or a rule not in rules).
int DataRuleRefWrite(UdsRow rule, UdsStream* s, UdsTable* rules);
UdsRow DataRuleRefRead(UdsStream* s, UdsTable* rules);
// A table's block after the entity record's other fields: a 16-bit presence word, then
// when present the six references and the dimension type.
int DataRuleBlockWrite(const EntityRecord* entity, UdsStream* s, UdsTable* rules);
// Reads the block after its presence word (present: the word was 1).
bool DataRuleBlockRead(EntityRecord* entity, bool present, UdsStream* s, UdsTable* rules);

// The rule table of a load in progress: read with the header, the blocks of the records
// read resolve against it, and it becomes the window's when the load succeeds.
void DataRulesLoadSet(UdsTable* rules);
UdsTable* DataRulesLoading(void);
void DataRulesLoadApply(HWND window);
void DataRulesLoadDrop(void);
