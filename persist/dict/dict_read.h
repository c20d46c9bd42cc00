// Reading a dictionary image: every table's rows into its staging table, from the tables
// of a stored diagram in a database or from the KVX text file, before the model build
// turns them into objects. A staging table keeps the values as the source gave them, as
// text, with absent values apart; the build decodes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvo/win_types.h"
#include "persist/dict/dict_tables.h"

struct ServerRecord;

struct DictStagingRow {
  std::vector<std::optional<std::string>> values;
  int32_t line = 0;  // the source line of a text file, 0 for a database row
};

struct DictStagingTable {
  int index = -1;  // the descriptor row
  int columns = 0;
  std::vector<DictStagingRow> rows;

  // The value as text (empty when absent or beyond the row), and as a number.
  const std::string& text(const DictStagingRow& row, int column) const;
  bool present(const DictStagingRow& row, int column) const;
  int32_t number(const DictStagingRow& row, int column) const;
};

// The staging holder of descriptor row index (null when the table was not read).
DictStagingTable* DictStaging(int index);
// The index of the descriptor row with that table number, -1 when none.
int DictTableByNumber(uint32_t number);
// Sets every holder to null without freeing anything, and frees every held table.
void DictStagingClearHolders(void);
void DictStagingFreeAll(void);
// Keeps table in the holder of its descriptor row (the holder's old table is freed).
void DictStagingHold(std::unique_ptr<DictStagingTable> table);

// Reads the rows of the connection's diagram id (a bound parameter) of every table into
// its staging table: 0 on success, 2 on failure, with the reason in *why.
int DictReadTables(ServerRecord* c, std::string* why);

// Lets the pending window messages run between tables and rows.
void DictYield(HWND progress);

// The stored diagram of a name and version (0: the latest) in the dictionary: its id, or
// -1 when there is none (and -2 when the dictionary cannot be read).
int32_t DictFindStored(ServerRecord* c, const std::string& name, int32_t version,
                       int32_t* version_found);
// Makes the user the lock holder of the stored diagram: false when it cannot be recorded.
bool DictTakeLock(ServerRecord* c, int32_t diagram_id, const std::string& user);
// Clears the stored diagram's lock holder; records its description (at most 254 bytes).
bool DictReleaseLock(ServerRecord* c, int32_t diagram_id);
bool DictStoreDescription(ServerRecord* c, int32_t diagram_id, const std::string& description);
// Runs statement once with its parameters bound: text (when given, a string of at most
// 254 bytes) and then the diagram id. False when it fails.
bool DictExecForDiagram(ServerRecord* c, const char* statement, const char* text,
                        int32_t diagram_id);

// Reads the tables of the connection's diagram id and builds them into window (a window
// holding a new, empty model): 0, or 2 with the reason in open's message.
struct KvoDictOpen;
int DictReadStoredInto(ServerRecord* c, HWND window, KvoDictOpen* open);
