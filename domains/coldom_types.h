// The property-type catalogue of column and domain property sets: every id a set can
// hold, with its stored name, six-character code, value type, the groups it belongs to,
// the target DBMSs and user datatypes that use it, the orders in which editor pages,
// client-tool pages and resets visit the ids, the editor control of each type and the
// texts of numeric values. Pure lookups, except where the current diagram's DBMS version
// decides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelvo/domains.h"

// Property ids the library names in code.
enum : int32_t {
  CDT_FIELD_NAME = 1,
  CDT_DATATYPE = 2,
  CDT_VALIDATION = 3,
  CDT_DEFAULT = 4,
  CDT_NULL_OPTION = 5,
  CDT_ALLOW_ZERO = 6,
  CDT_DISPLAY_FORMAT = 7,
  CDT_COMPRESS = 8,
  CDT_SERVER_CASE = 9,
  CDT_ORDER = 10,
  CDT_INPUT_MASK = 12,
  CDT_DECIMALS = 14,
  CDT_EXTENT = 15,
  CDT_CHARTYPE = 16,
  CDT_ALLOCATE = 17,
  CDT_IDENTITY_SEED = 18,
  CDT_COLUMN_IN = 19,
  CDT_COMMENT = 25,
  CDT_PHYSICAL_ONLY = 27,
  CDT_DOMAIN_COMMENT = 29,
  CDT_DOMAIN_PHYS_NAME = 30,
  CDT_DOMAIN_ICON = 31,
  CDT_INHERITED_ICON = 32,
  CDT_DOMAIN_NAME = 33,
  CDT_DOMAIN_DEFINITION = 34,
  CDT_DOMAIN_NOTE = 35,
  CDT_DOMAIN_FLAGS = 36,
  CDT_UDP_DOMAIN_13 = 37,
  CDT_UDP_DOMAIN_8 = 38,
  CDT_UDP_LIST = 39,  // attribute values (class 3)
  CDT_UDP_COLUMN = 40,
  CDT_LABEL = 1002,
  CDT_LABEL_POSITION = 1003,
  CDT_HEADER = 1004,
  CDT_HEADER_POSITION = 1005,
  CDT_JUSTIFICATION = 1006,
  CDT_CLIENT_FORMAT = 1007,
  CDT_CLIENT_CASE = 1008,
  CDT_CLIENT_VALIDATION = 1011,
  CDT_BITMAP = 1012,
  CDT_CLIENT_INITIAL = 1013,
  CDT_CLIENT_COMMENT = 1014,
  CDT_VISIBILITY = 1506,
  CDT_ATT_NAME = 3000,
  CDT_DEFINITION = 3001,
  CDT_NOTE = 3002,
  CDT_LOGICAL_ONLY = 3003,
  CDT_LOGICAL_NULL = 3004,
  CDT_ATT_ICON = 3005,
  CDT_AVERAGE_WIDTH = 3007,
  CDT_DATA_SOURCES = 3008,
};

// Value types.
enum : int32_t { CDT_INTEGER = 0, CDT_STRING = 1, CDT_HANDLE = 2, CDT_LONG_TEXT = 5 };

// A catalogue record as outside-caller lists walk it; the table ends with id -1.
struct ColDomTypeRecord {
  int32_t id;
  char name[42];
};

const ColDomTypeRecord* ColDomTypeCatalogue(void);
const ColDomTypeRecord* ColDomTypeFindEntry(int32_t id);
int32_t ColDomTypeIdFromName(const char* name);
const char* ColDomTypeGetCode(int32_t id);
int32_t ColDomTypeUdsType(int32_t id);

int ColDomTypeIsInheritable(int32_t id);
// Whether coldom_type_iterator visits the id.
bool coldom_type_visited(int32_t id);
// The same answer, for the lookups of the domains themselves.
inline bool coldom_type_inheritable(int32_t id) {
  return !(id == 29 || id == 30 || id == 31 || (id >= 33 && id <= 40));
}
int ColDomTypeIsServerType(int32_t id);
int ColDomTypeIsForCompareOnly(int32_t id);
int ColDomTypeIsForViewsOnly(int32_t id);
int ColDomTypeIsForViewColumns(int32_t id);
int ColDomTypeIsForDomainsOnly(int32_t id);
int ColDomTypeIsUsedByAllDBMSs(int32_t id, DbmsId dbms);
int ColDomTypeDependsOnDatatype(int32_t id);
// An id whose value is an owned list: freed and copied with its row.
int ColDomTypeIsOwnedList(int32_t id);

// The fixed visiting orders besides the exported iterators; count receives the length.
const int32_t* ColDomTypeDatatypeOrder(size_t* count);
const int32_t* ColDomTypeLogicalResetOrder(size_t* count);
// The order of an editor page; client 1 PowerBuilder, 3 Visual Basic (pages 2 and 3
// differ by client tool). Null (count 0) for a page without one.
const int32_t* ColDomTypePageOrder(int page, int32_t client, size_t* count);

// The control of the null-option group box for the DBMS.
int NullOptionGroupCtrl(DbmsId dbms);
