// Extended physical properties: the definition tables that each DBMS module (and the
// PowerBuilder client tool) supplies as static data, and the columns and kinds of the
// value table (`EppUds`) that tables, indexes, synonyms and physical storage objects own.
// The records keep the field order of the modules' tables; no operation reads the three
// spare words, the applicability flags or the label.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

struct EppPropDesc;
struct EppPropName;

// The kind of a property row (column 5) and of a property of the definition.
enum EppKind : int32_t {
  EPP_UNTYPED = -1,      // stored by keyword from outside; typed on first resolution
  EPP_FLAG = 0,          // flag, or choice when the property has value entries
  EPP_TEXT = 1,          // keyword and value
  EPP_QUOTED = 2,        // keyword and the value as one double-quoted literal
  EPP_GROUP_OPEN = 3,    // "STORAGE (": written before the first member present
  EPP_GROUP_CLOSE = 4,   // ")": written after the members of a non-empty group
  EPP_OBJECT = 5,        // reference to a physical storage object by id
  EPP_FREE_KEYWORD = 6,  // free keyword row: no DDL text
  EPP_READ_ONLY = 7,     // read-only value
  EPP_NESTED_PAGE = 8,   // nested EppUds read from nested controls
  EPP_NESTED_TABLE = 9,  // nested EppUds without page handling
};
constexpr int32_t kEppKindCount = 10;
inline bool epp_kind_is_valid(int32_t kind) { return kind >= EPP_UNTYPED && kind < kEppKindCount; }
inline bool epp_kind_is_nested(int32_t kind) {
  return kind == EPP_NESTED_PAGE || kind == EPP_NESTED_TABLE;
}

// The nine columns of an EppUds.
enum : int {
  EPP_COL_KEYWORD = 0,
  EPP_COL_SYSTEM = 1,  // DbmsId 170..193 or client tool 0..3; 172 compares equal to 173
  EPP_COL_VALUE = 2,   // text, object id or nested EppUds, by the row's kind
  EPP_COL_PROP_ID = 3,
  EPP_COL_ENTRY = 4,  // value entry (keyword-table index) holding the value; -1 none
  EPP_COL_KIND = 5,
  EPP_COL_ORDER = 6,  // negative: never written into DDL
  EPP_COL_MARK = 7,
  EPP_COL_CLASS = 8,  // object class of a kind-5 value; -1 otherwise
  EPP_COL_COUNT = 9,
};

// Override operations of a property row; null selects the kind's handler. Page
// operations take the page dialog; resolve and write are those of the value table and the
// clause text.
typedef int (*EppReadFn)(UdsTable* epps, UdsRow row, HWND dialog, int32_t system,
                         const EppPropDesc* prop, const EppPropName* names);
typedef void (*EppResetFn)(HWND dialog, const EppPropDesc* prop, const EppPropName* names);
typedef void (*EppShowFn)(const EppPropDesc* prop, HWND dialog, int control, UdsValue value,
                          UdsRow row);
typedef int (*EppResolveFn)(UdsTable* epps, UdsRow row, int32_t system, const EppPropDesc* prop,
                            const EppPropName* names);
typedef void (*EppEnableFn)(HWND dialog, const EppPropDesc* prop, const EppPropName* names);
typedef hstring (*EppWriteFn)(const EppPropDesc* prop, const EppPropName* names, hstring text,
                              UdsTable* epps, UdsRow row, const char* prefix, int32_t system);
typedef int (*EppHasValueFn)(HWND dialog, const EppPropDesc* prop, const EppPropName* names);

// One keyword-table entry; control id 0 with an empty keyword ends the table.
struct EppPropName {
  int32_t control_id;
  char keyword[30];
};

// One value entry: a keyword index and the nested property rows of a kind-8 page; an
// index of -1 ends the list.
struct EppValueEntry {
  int32_t keyword_index;
  const EppPropDesc* nested;
};

// One property row; a negative id ends the array.
struct EppPropDesc {
  int32_t id;
  int32_t order;
  int32_t kind;
  const EppValueEntry* entries;  // null or ended by index -1
  int32_t dpo_class;             // class of a kind-5 property; -1 otherwise
  int32_t list_control;
  int32_t spare[3];
  EppReadFn read;
  EppResetFn reset;
  EppShowFn show;
  EppResolveFn resolve;
  EppEnableFn enable;
  EppWriteFn write;
  EppHasValueFn has_value;
  int32_t applies[8];  // table, index, synonym, key constraint, object classes 0 to 3
  char label[15];
  int16_t min_version;  // 0: any; else not written below this DBMS version
};

// One class of physical storage object; a class id of -1 ends the array.
struct DpoClassRow {
  int32_t id;
  char name[20];
  int32_t string_id;
  int32_t template_id;  // built-in CREATE template; -1 none
  int32_t command_type;
  const uint16_t* generate_switch;
  const void* sync_descriptors;
  int32_t comment_prop;  // 0: none
  char comment_keyword[10];
  uint16_t spare[4];
};

struct EppDefinition {
  const EppPropName* names;
  const EppPropDesc* props;
  const DpoClassRow* classes;  // null when the system has no physical objects
};

// A DBMS's physical-property handlers (DB2 and TERADATA have them): rows ended by an id
// below 1, whose name stands for the property's keyword in the lists for outside callers
// and whose operations replace the standard list rows.
struct PhysPropHandlerRow {
  int32_t id;
  void (*list_type)(void);
  void (*value_list)(void);
  char name[30];
};
struct PhysHandlerTable {
  const PhysPropHandlerRow* rows;
};
