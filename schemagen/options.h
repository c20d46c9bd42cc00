// The library-wide schema-generation option words: one set shared by every diagram window,
// read directly by the DDL writers, shown by the options dialog, stored in a report
// definition by slot (slots 0 to 58) and reached by the host through its flat record and
// its numbered single options (kelvo/schemagen.h). Five further words have no slot. Every
// word is a signed 16-bit value except the four bit sets (triggers, procedures, scripts,
// view scripts), which are 32-bit. Beside them: four flags kept outside the slot table
// (the generate-to-file flag first), the run flags the string library reads, the host
// request for the options dialog and writing a script or model text into a file.
#pragma once

#include <cstdint>

#include "kelvo/dbms.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_window.h"

struct HandleList;
struct ServerRecord;

enum : int {
  SGO_PK_IN_CREATE = 0,
  SGO_FK_IN_CREATE = 1,
  SGO_SP_FOREIGNKEY = 2,
  SGO_SP_PRIMARYKEY = 3,
  SGO_AK_UNIQUE = 4,
  SGO_FK_INDEX = 5,
  SGO_IE_INDEX = 6,
  SGO_FK = 7,
  SGO_PK = 8,
  SGO_PK_INDEX = 9,
  SGO_AK_INDEX = 10,
  SGO_XBASE_INDEX_FILES = 11,
  SGO_XBASE_INDEX_TAGS = 12,
  SGO_COMMENTS = 13,
  SGO_CREATE_TABLE = 14,
  SGO_DROP_TABLE = 15,
  SGO_DROP_INDEX = 16,
  SGO_PHYSICAL_ORDER = 17,
  SGO_CHECKS = 18,
  SGO_TABLE_CHECKS = 19,
  SGO_CONSTRAINT_NAMES = 20,
  SGO_DEFAULTS = 21,
  SGO_USE_UDD = 22,
  SGO_ON_DELETE = 23,
  SGO_FOXPRO_RI_FLAG = 24,
  SGO_CLUSTERED = 25,
  SGO_QUOTE_NAMES = 26,
  SGO_TRIGGERS = 27,
  SGO_PROCEDURES = 28,
  SGO_CREATE_UDD = 29,
  SGO_CREATE_RULE = 30,
  SGO_CREATE_DEFAULT = 31,
  SGO_INDEX_PHYSICAL = 32,
  SGO_TABLE_PHYSICAL = 33,
  SGO_CREATE_TABLESPACE = 34,
  SGO_CREATE_ROLLBACK_SEGMENT = 35,
  SGO_SLOT_36 = 36,
  SGO_CREATE_DATABASE = 37,
  SGO_SCRIPTS = 38,
  SGO_ACCESS_RELATIONS = 39,
  SGO_RDB_SPLIT = 40,
  SGO_RDB_ONE_LINE = 41,
  SGO_AS400_COLUMN_TEXT = 42,
  SGO_AS400_COLUMN_HEADING = 43,
  SGO_SYSTEM_PK_INDEX_NAME = 44,
  SGO_CREATE_SYNONYM = 45,
  SGO_SLOT_46 = 46,
  SGO_DROP_SYNONYM = 47,
  SGO_CREATE_SEGMENT = 48,
  SGO_CREATE_VIEW = 49,
  SGO_DROP_VIEW = 50,
  SGO_OWNER_PREFIX = 51,
  SGO_VIEW_SCRIPTS = 52,
  SGO_TRIGGER_PRELUDE = 53,
  SGO_SQL_MODE = 54,
  SGO_DROP_PK_INDEX = 55,
  SGO_DROP_AK_INDEX = 56,
  SGO_DROP_FK_INDEX = 57,
  SGO_DROP_IE_INDEX = 58,
  // The words without a slot; a report definition does not store them.
  SGO_ON_UPDATE = 59,
  SGO_CREATE_STOGROUP = 60,
  SGO_ORACLE_PARTITIONS = 61,
  SGO_AS400_TABLE_LABEL = 62,
  SGO_SPARE_INDEX = 63,
  kSchemaGenOptionCount = 64,
};

enum : int { kSchemaOptionSlots = 59, kSchemaExtraFlags = 4 };

// The option words, read inline: a generation run asks for options many times a table.
extern int32_t g_schema_option_words[kSchemaGenOptionCount];

// The whole word of an option (sign-extended for the 16-bit ones); 0 for an unknown one.
inline int32_t SchemaGenOption(int option) {
  return option >= 0 && option < kSchemaGenOptionCount ? g_schema_option_words[option] : 0;
}
// True when the option is not 0.
inline bool SchemaGenOptionOn(int option) { return SchemaGenOption(option) != 0; }
// Stores the value, cut to 16 bits (signed) unless the option is a bit set.
void SchemaGenSetOption(int option, int32_t value);
// Every option word back to its default (the state of a new library).
void SchemaGenOptionsSetDefaults(void);
// The words without a slot back to their defaults; a diagram window set-up runs it after
// it has reset the slots.
void SchemaGenResetUnslottedOptions(void);

// Slot access as a report definition and the window set-up use it: the low 16 bits.
inline uint16_t SchemaGenSlotGet(int slot) {
  return slot >= 0 && slot < kSchemaOptionSlots ? static_cast<uint16_t>(SchemaGenOption(slot)) : 0;
}
inline void SchemaGenSlotSet(int slot, uint16_t value) {
  if (slot >= 0 && slot < kSchemaOptionSlots) SchemaGenSetOption(slot, value);
}

// The four flags outside the slot table; flag 0 is generate-to-file.
uint16_t SchemaGenGetFlag(int index);
void SchemaGenSetFlag(int index, uint16_t value);

// The run flags of the generator: generating (set for a whole run; the name-length rules
// read it), script-to-file (continuation blanks of SQL Server and SYBASE statements), the
// LF flag (bare line feeds), and the outside-generation flag of the DDL-fragment calls.
int SchemaGenIsGenerating(void);
void SchemaGenSetGenerating(int on);
int SchemaGenScriptToFile(void);
void SchemaGenSetScriptToFile(int on);
int SchemaGenLfFlag(void);
void SchemaGenSetLfFlag(int on);
int SchemaGenOutsideGeneration(void);
void SchemaGenSetOutsideGeneration(int on);

// The DBMS's option bits for a null-option choice (see column_ddl.h).
uint32_t NullOptionToFlags(DbmsId dbms, int null_option, int spare, int identity);

// Appends text to a caption buffer of KVO_SCHEMA_CAPTION_SIZE bytes: at most 255 bytes in
// all, and a double-byte character only whole. Returns the buffer.
char* SchemaCaptionAppend(char* buffer, const char* text);

// The request of message 1058, zero-filled before use. The options dialog sets changed to
// 1 after every option command.
struct GenOptionsRequest {
  int32_t mode;  // 0 from the menu command, 1 from InvokeGenOptionsDialog and the sync
  int32_t first_flag;
  int32_t second_flag;
  HandleList* entities;  // the entities to generate, null for all
  int32_t changed;
  ServerRecord* connection;
  DbmsId dbms;
};
void GenOptionsRequestInit(GenOptionsRequest* request);
// Sends message 1058 (wParam the window, lParam the request) to the current diagram window
// and returns the host's answer; 0 without a current window.
LRESULT GenOptionsRequestSend(HWND window, GenOptionsRequest* request);
