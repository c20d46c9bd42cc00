// Writing a model's dictionary image into a database over a connection: the per-table
// step, the bookkeeping row of each stored diagram, creating the tables, listing and
// deleting stored diagrams. Every outside value (names, descriptions, logins) travels as a
// bound parameter; a save runs in one transaction, so that a failed or cancelled save,
// a replace included, leaves nothing of itself and the stored version as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/win_types.h"
#include "persist/dict/dict_tables.h"

struct ServerRecord;

// What a save stores about its diagram, and what it found.
struct DictSaveContext {
  std::string name;
  std::string description;
  std::string user;
  int32_t version = 0;      // 0: one more than the latest stored version of the name
  int32_t created = 0;      // seconds
  int32_t diagram_id = -1;  // the stored diagram written (or replaced)
  int64_t rows = 0;         // rows written into the 43 tables
  bool replace = false;     // write over the stored diagram of this name and version
  bool ridd = false;        // add the xBase referential-integrity table
  std::string message;      // why the save failed, or the bookkeeping warning
  const volatile int32_t* cancel = nullptr;  // set by another thread: stop before the next table
};

// One stored diagram as the listing gives it.
struct DictStoredDiagram {
  std::string name;
  int32_t version = 0;
  int32_t id = 0;
  int32_t entities = 0;
  std::string lock;
  int32_t created = 0;
  std::string description;
  std::string saved_by;  // the user who saved it
};

enum : int { kDictOk = 0, kDictFailed = 2, kDictCancelled = 4 };

int DictWriteTable(ServerRecord* c, const char* name, const char* extension,
                   uint32_t database_layout, uint32_t text_layout, uint32_t number,
                   DictRowWriter writer, int delete_rows);
// The table of descriptor row index (0 to 42); 2 for any other index.
int DictSaveTable(ServerRecord* c, int index, int delete_rows);
int DictSaveRidd(ServerRecord* c);
// Removes the stored diagram's bookkeeping row and its rows of every table.
int DictDeleteDiagram(ServerRecord* c, int32_t diagram_id);
// The bookkeeping row of a new diagram: a diagram id unique among the stored ones (the
// current time when free, else the next free number), inside the open transaction.
int DictWriteDiagRow(ServerRecord* c, DictSaveContext* context, HWND window);
int DictVerWriter(ServerRecord* c);
// Saves the window's model as a new stored diagram (or over the one of its name and
// version in replace mode): kDictOk, kDictCancelled, or kDictFailed with the reason in
// context->message. Nothing of a failed or cancelled save stays.
int DictSaveToDatabase(ServerRecord* c, HWND window, DictSaveContext* context);
// Creates the 43 tables, the xBase referential-integrity table and the two bookkeeping
// tables (the diagram row keyed by its id, the version row "3.5"); false with the reason.
bool DictCreateTables(ServerRecord* c, std::string* message);
// Every stored version, by name and then by version, newest first.
bool DictListDiagrams(ServerRecord* c, std::vector<DictStoredDiagram>* out);
