// The template library layer: resources of the template library found by numeric id.
// Here it serves the datatype tables (ids 4000 to 4029): each is a resource of packed
// records {name bytes up to and including a NUL; unit width u16 LE; default width u16 LE;
// flags u32 LE}, ended by an empty name. The tables themselves are written once as rows
// (datatype_tables.cpp) and encoded into that byte form when the library loads.
#pragma once

#include <cstddef>
#include <cstdint>

// One datatype record as authored.
struct TmplDatatypeRow {
  const char* name;
  uint16_t unit_width;
  uint16_t default_width;
  uint32_t flags;
};

// Registers the rows of one datatype table under a resource id at load time; a second
// table under the same id aborts the program, since that is a build fault.
struct TmplDatatypeTable {
  TmplDatatypeTable(uint32_t id, const TmplDatatypeRow* rows, size_t count);
};

// Every datatype table lists the same datatypes in one common order, so that entry i of
// one table and entry i of another name the same datatype; this is their length.
enum : size_t { kTmplDatatypePositions = 36 };

typedef struct TmplResource* HTMPLRES;

// The template macros as authored: one row per macro id, 0 to 164 in order. Each is served
// in the macro-table record form {name NUL; id i16 LE; list text NUL; description NUL;
// paste text NUL}, ended by an empty name, under kTmplMacroNamesId, and every macro root
// of kTmplMacroRoots holds that id as its first 16-bit word. The list text is the name,
// the paste text the name after a percent sign; scope is the picker-list bit set.
struct TmplMacroRow {
  int16_t id;
  const char* name;
  uint16_t scope;
  const char* description;
};
enum : uint32_t {
  kTmplMacroNamesId = 5000,
  kTmplMacroScopesId = 2000,
  kTmplScopeTextsId = 3000,
  kTmplMacroCount = 165,
};
extern const TmplMacroRow kTmplMacroRows[kTmplMacroCount];
// The macro-root resource ids of the target DBMSs (each DBMS names one of them).
extern const uint32_t kTmplMacroRoots[];
extern const size_t kTmplMacroRootCount;

// Registers raw bytes under a resource id at load time; a second resource under the same
// id aborts the program, since that is a build fault.
void tmpl_register_resource(uint32_t id, const uint8_t* bytes, size_t size);

// The resource of that id, or null when the library has none.
HTMPLRES tmpl_find_resource(uint32_t id);
// The resource's bytes and size; each lock is ended by one release. Null for null.
const uint8_t* tmpl_lock_resource(HTMPLRES resource, size_t* size);
void tmpl_release_resource(HTMPLRES resource);
// Locks not yet released (for tests that check every loader releases what it locked).
int tmpl_outstanding_locks(void);

// The ids of every registered datatype table, in ascending order; returns the count
// and fills at most max ids.
size_t tmpl_datatype_table_ids(uint32_t* ids, size_t max);

// Test hook: serves the given bytes (copied) under id in place of what is registered,
// until the library state is reset.
void tmpl_set_test_resource(uint32_t id, const uint8_t* bytes, size_t size);
