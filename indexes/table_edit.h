// The edit lists of the host's table editor: one row per column of a table or view
// (`TblCols`), a scratch property set per column and the groups of attributes that stand
// for one column, applied to the model in one pass on OK or given back on Cancel; and the
// scratch copies of the table's index and member tables that the same editor changes with
// the columns, installed after them.
//
// TblCols columns (TC_*): a row of the scratch property-set table, the attribute (0 for a
// column made in the editor), shown at the edited level, in the primary key, the view-column
// type and source table (views at the physical level), migrated, must stay in the key, the
// comment follows the definition, the key column's name when listed (owned), the table,
// required, foreign key mandatory, and the row a recursive copy migrated from.
#pragma once

#include "foundation/uds.h"
#include "kelvo/indexes.h"
#include "model/model_records.h"

struct ColDoms;

enum : int {
  TC_SET = 0,
  TC_ATT = 1,
  TC_SHOWN = 2,
  TC_IN_KEY = 3,
  TC_VIEW_TYPE = 4,
  TC_VIEW_SOURCE = 5,
  TC_MIGRATED = 6,
  TC_MUST_BE_KEY = 7,
  TC_COMMENT_IS_DEF = 8,
  TC_KEY_NAME = 9,
  TC_TABLE = 10,
  TC_REQUIRED = 11,
  TC_FK_MANDATORY = 12,
  TC_RECURSIVE_SOURCE = 13,
  TC_NCOLS = 14,
};

// ---- Table-column lists ----
UdsTable* TblColsCreate(void);
// Appends the row of one column with its scratch set and group; the attribute's property
// set is the scratch row from then on. The new row, null when out of memory.
UdsRow TblColsAddColumn(EntityRecord* table, AttributeRecord* att, UdsTable* list, ColDoms* scratch,
                        DbmsId dbms, int logical, UdsTable* groups);
// Sets the box-changed bit of the table and of every view made from it, down the views of
// views.
void TableMarkDependentViews(EntityRecord* table);
// Gives the attribute its saved property set back holding what its scratch row holds now
// (a new set of the table's own when it had none); the scratch row keeps nothing.
void ColumnEditCommit(AttributeRecord* att, EntityRecord* table);

// ---- Column groups ----
UdsTable* ColGroupsCreate(void);
UdsTable* ColGroupCreate(void);
void ColGroupAddAtt(UdsTable* group, AttributeRecord* att);
UdsRow ColGroupsAddGroup(UdsTable* groups, AttributeRecord* att);
UdsRow ColGroupsAddColumn(UdsTable* groups, AttributeRecord* att, EntityRecord* table);
AttributeRecord* ColGroupNthAtt(UdsRow group_row, int n);
UdsRow ColGroupsFindByFirstAtt(UdsTable* groups, AttributeRecord* att);
UdsRow ColGroupsFindByAtt(UdsTable* groups, AttributeRecord* att);
void ColGroupCopyToUnified(UdsTable* groups, AttributeRecord* att, EntityRecord* table,
                           int logical);
