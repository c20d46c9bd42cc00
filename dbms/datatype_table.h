// Datatype tables: the datatypes a DBMS, client tool or repository kind knows, with width
// unit, default width and flags that say how arguments are written. Tables are loaded
// from the template library's resources; all of them list their entries in one common
// order, so that conversion between two tables goes by position.
#pragma once

#include <cstdint>

#include "companions/templates/templates.h"
#include "foundation/hstring.h"
#include "kelvo/dbms.h"

struct DatatypeTableEntry {
  const char* name;  // null in the entry that ends the table
  uint16_t unit_width;
  uint16_t default_width;
  uint32_t flags;
};

enum : uint32_t {
  DT_NEVER_FOUND = 0x1,        // never found by a lookup, never a conversion source
  DT_TAKES_ARGS = 0x2,         // the datatype takes arguments
  DT_DEFAULT_ARG_CODE = 0x1C,  // default-argument code, the bits taken together
  DT_APPEND_DEFAULT = 0x20,    // append the code's default arguments when a source had none
  DT_KEEP_SCALE = 0x40,        // keep the scale of carried-over arguments
  DT_ZERO_SCALE = 0x80,        // the name holds "(0)", which receives the source's scale
  DT_PER_DBMS = 0x100,         // the name lists variants per source DBMS
  DT_AVERAGE_WIDTH = 0x200,    // the "Average Width" column property applies
  DT_STRING_DOMAIN = 0x1000,
  DT_NUMBER_DOMAIN = 0x2000,
  DT_DATETIME_DOMAIN = 0x4000,
  DT_BLOB_DOMAIN = 0x8000,
};

// Loads the table of a resource: one entry per record until the empty name, ended by
// an entry with a null name. The table is one heap block that owns its names; free it
// with DataTypeTableFree. The locked resource is handed back in handle for the caller
// to release. Null (and a null handle) when the resource is missing or malformed; any
// number of records fits.
DatatypeTableEntry* DataTypeTableLoad(uint32_t resource_id, HTMPLRES* handle);
void DataTypeTableFree(DatatypeTableEntry* table);
// Number of entries before the end entry; 0 for null.
int DataTypeTableCount(const DatatypeTableEntry* table);

// Matches a datatype text against an entry name, ignoring case: 0 on a match, 1 when
// the name is a whole first word of the text, -1 otherwise. On a match with arguments,
// arguments (when given) points at the text's '('; else it is left alone.
int DataTypeMatch(const char* text, const char* name, const char** arguments, bool exact);
// The first entry (in table order, skipping DT_NEVER_FOUND) that text matches; with
// exact_first a loose pass follows an exact one that finds nothing. Null for none.
const DatatypeTableEntry* DataTypeTableFind(const char* text, const DatatypeTableEntry* table,
                                            bool exact_first);
// 5, 6, 7 or 8 for the string, number, datetime or blob domain flag (first in that
// order), else 0.
int DataTypeDomainKind(const DatatypeTableEntry* entry);

// Converts a datatype text from the source table to the entry at the same position of
// the target table. On success (1) out holds a new heap string that the caller owns;
// on 0 out is null.
int DataTypeMapText(const char* text, hstring* out, const DatatypeTableEntry* source,
                    const DatatypeTableEntry* target, DbmsId source_dbms, bool exact_first);

// The resource id of the datatype table of a DbmsId, a client tool (0..3) or a
// repository kind (50..53); 0 when there is none.
uint32_t DataTypeTableIdFor(int32_t system, int32_t version);

// The conversion of a loaded model whose target could not be kept: from the pending target
// (Kelvo property 18) at its default version to the current one at its default version;
// then flags without bit 0x1 go into Kelvo property 19.
void DTMap_MapPendingDatatypes(uint16_t flags);
// The target a model file stores: the pending one while a conversion waits, else dbms.
int32_t DTMap_FileDbms(int32_t dbms);
