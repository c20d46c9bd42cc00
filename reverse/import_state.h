// The state of the one import that runs at a time: the host's model-building table, the
// library and model objects, the current objects, the counters, the flags and the problem
// text; and the calls of the table's slots.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/reverse.h"

struct EntityRecord;

// The fourteen current objects, in the order of their slots.
enum ImportCurrentSlot : int {
  IC_TABLE = 0,
  IC_COLUMN,
  IC_RELATIONSHIP,
  IC_KEY_GROUP,
  IC_KEY_MEMBER,
  IC_UDD,
  IC_RULE,
  IC_VALID_VALUE,
  IC_DEFAULT,
  IC_TRIGGER,
  IC_PHYS_OBJECT,
  IC_DISPLAY_FORMAT,
  IC_PROCEDURE,
  IC_SYNONYM,
  IC_COUNT
};

struct ImportState {
  KvooAPI* api;
  intptr_t library;
  intptr_t model;
  intptr_t current[IC_COUNT];
  hstring problems;           // the import problem text
  int useReOptions;           // 1 after loading and after every reset
  int recordProblems;         // 0 until sql_import_start_import
  int modelImport;            // 1
  int domainsEnabled;         // the builder's copy of the diagram import flag
  int diagramImport;          // the copy the readers test, cleared by the reset
  intptr_t defaultDomain[5];  // base, string, number, datetime, blob
  int32_t dbms;               // the DBMS of the builder's DBMS-specific setters
  const char* dbmsName;       // its internal name
  int32_t position;           // the column position counter
  int32_t memberSequence;     // the member sequence counter of the current key group
  int32_t pkSequence;         // the primary-key sequence counter
  int statusOperation;        // 4021 or 4017
};

ImportState& import_state();

// Calls a slot with up to eight values (the rest 0); 0 when the host gave no table or no
// entry for the slot.
intptr_t kvoo(int slot, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
              intptr_t e = 0, intptr_t f = 0, intptr_t g = 0, intptr_t h = 0);
inline intptr_t kvoo_text(const char* text) { return reinterpret_cast<intptr_t>(text); }

// The numbered option: on when option use is off, else what slot 96 answers.
bool ReOption(int number);
// Slot 96 whatever the option use.
int sql_import_option(int number);
// The same question for the DDL parser.
int sql_import_option_test(int number);
// The DBMS name for DBMS-specific properties (the import's internal DBMS name).
intptr_t import_dbms_name();

void sql_import_load_physobj_kind(int option);
// Shows the import's problem text (when not blank) and forgets it.
void SyncReportPreview(HWND owner, int32_t dbms);
// The status window the progress texts go to (SetStatusWindow), or null.
HWND ImportGetStatusWindow();
// The end-of-import reset.
void sql_import_reset();
// True for an entity that only joins its two parents (Chinook's PlaylistTrack): it ends the
// import as their many-to-many relationship's table.
bool sql_import_is_associative(const EntityRecord* entity);
