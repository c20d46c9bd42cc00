// The library-wide schema-generation options as the window set-up and the commands reach
// them: the 59 16-bit option slots (kept with the DBMS module's view of the same slots),
// the four flags kept outside the slot table (generate-to-file first), the null-option
// bits of a DBMS, the host request for the options dialog, and writing to a file. Until
// the schema generator is present no DBMS has null-option bits and nothing is written.
#pragma once

#include <cstdint>

#include "dbms/dbms_neighbours.h"
#include "kelvo/reset.h"
#include "kelvo/win_window.h"

enum : int { kSchemaOptionSlots = 59, kSchemaExtraFlags = 4 };

inline uint16_t SchemaReportGetOption(int slot) { return dbms_schema_option(slot); }
inline void SchemaReportSetOption(int slot, uint16_t value) { dbms_set_schema_option(slot, value); }

inline uint16_t g_schema_extra_flags[kSchemaExtraFlags] = {};
inline void schema_extra_flags_reset() {
  for (uint16_t& flag : g_schema_extra_flags) flag = 0;
}
inline const KvoResetRegistrar kSchemaExtraFlagsReset(&schema_extra_flags_reset);
// Flag 0 is generate-to-file.
inline uint16_t SchemaGenGetFlag(int index) {
  return index >= 0 && index < kSchemaExtraFlags ? g_schema_extra_flags[index] : 0;
}
inline void SchemaGenSetFlag(int index, uint16_t value) {
  if (index >= 0 && index < kSchemaExtraFlags) g_schema_extra_flags[index] = value;
}

// The DBMS's option bits for a null-option choice.
inline uint32_t NullOptionToFlags(DbmsId dbms, int null_option, int spare1, int spare2) {
  (void)dbms;
  (void)null_option;
  (void)spare1;
  (void)spare2;
  return 0;
}

// The request of message 1058: {mode, flags, connection, DBMS, three more words}.
struct GenOptionsRequest {
  intptr_t words[7];
};
inline void GenOptionsRequestInit(GenOptionsRequest* request) { *request = GenOptionsRequest{}; }
// Asks the host to run the schema generation options dialog; the host's answer.
inline LRESULT GenOptionsRequestSend(HWND window, GenOptionsRequest* request) {
  return SendMessage(window, 1058, 0, reinterpret_cast<LPARAM>(request));
}

// Writes the text, or runs the generator in the mode (4002 the model text form), into the
// named file; 1 on success.
inline int SchemaGenToFile(const char* file_name, int mode, const char* text, void* commands) {
  (void)file_name;
  (void)mode;
  (void)text;
  (void)commands;
  return 0;
}
