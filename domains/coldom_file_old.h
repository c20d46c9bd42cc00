// Property sets of models older than version 187: the old property-set table, the
// per-attribute domain table of versions 175 and 177 to 186, and the user datatypes of
// the old datatype table, converted into domains of the current kind.
//
// The old user-datatype table is the one the old datatype reader gives: cell 0 name,
// 1 datatype text, 2 null flag, 5 rule index, 6 default index, 7 the set made for it.
#pragma once

#include <vector>

#include "domains/coldom.h"

struct UdsStream;

// Cells of an attribute-domain row.
enum : int {
  ATTDOM_NAME = 0,
  ATTDOM_UDD = 1,   // index into the old user-datatype table, -1 none
  ATTDOM_SET = 2,   // index into the property-set table, the set once converted
  ATTDOM_LINK = 3,  // index of another row of this table, -1 none
  ATTDOM_WORD = 4,
  ATTDOM_NCOLS = 5,
};
// Cells of an old user-datatype row.
enum : int {
  OLDUDD_NAME = 0,
  OLDUDD_DATATYPE = 1,
  OLDUDD_NULL_FLAG = 2,
  OLDUDD_RULE = 5,
  OLDUDD_DEFAULT = 6,
  OLDUDD_SET = 7
};

// Reads the old four-column table and installs the converted one as the window's table
// (an empty one when nothing could be read); the installed table, null on a failed stream.
ColDoms* ColDomsReadOld(UdsStream* s, HWND window);
// The same table without installing it: the caller installs it once the whole model has
// been read. Null on a failed stream.
ColDoms* ColDomsReadOldTable(UdsStream* s);
// The rows {name, parent index, value list, word} as a new property-set table.
ColDoms* ColDomsConvertOld(UdsTable* old_table);

// Reads the attribute-domain table; null on failure.
UdsTable* AttDomainsReadOld(UdsStream* s);
// Resolves the table's set indexes and turns user datatypes into domains; a row link or
// parent that would close a parent cycle is refused (the set keeps "<default>").
void AttDomainsConvertOld(UdsTable* att_domains, ColDoms* table, UdsTable* udds);
// Every user datatype no row refers to becomes a user domain under "<default>".
void ColDomsAddUnusedOldUdds(UdsTable* att_domains, ColDoms* table, UdsTable* udds);
// Models before 175 and of version 176: an empty table is installed and every user
// datatype becomes a user domain, recorded in the datatype row's cell 7.
void ColDomsFromOldUdds(HWND window, UdsTable* udds);
// Adds a user domain per user datatype to table, recorded in the datatype row's cell 7.
void ColDomsAddOldUdds(ColDoms* table, UdsTable* udds);
// The properties of an old user datatype on a set. Its rule and default name slots of the
// diagram's rule and default tables: a set given either is listed, for the file reader to
// resolve in the tables it read (ColDomsTakeOldUddRefs).
void ColDomFromOldUdd(ColDom* set, UdsRow udd);
struct ColDomOldUddRefs {
  ColDom* set;
  int32_t rule, default_value;  // slots, -1 none
};
// The sets listed since the last call, in the order they were given their datatypes; the
// list is emptied.
std::vector<ColDomOldUddRefs> ColDomsTakeOldUddRefs();

// Models before version 228, for every set holding its own null option, in every real table
// record's table and in the diagram's table: with Ingres as target, option 1 gets Ingres's
// "not default" as server default; option 2 becomes 1, and for DB2, DB2/CS, AS/400,
// TERADATA, Ingres and SQLBase the set gets the "with default" built-in default. Both come
// from the diagram's default table; while it keeps none, option 2 of those DBMSs stays.
void ColDomsConvertOldNullOptions(HWND window);
// Models before version 232: every user domain of the diagram's table, and every set of a
// non-view table record's table, under "<default>" with a datatype of its own gets as
// parent the built-in domain of that datatype in the diagram's datatype table.
void ColDomsAssignBuiltinParents(HWND window);
