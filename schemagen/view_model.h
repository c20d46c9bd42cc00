// The working tables of the view editor (view columns, candidate columns, FROM sources)
// and the merges of the edited tables back into the model.
#pragma once

#include "foundation/uds.h"
#include "kelvo/dbms.h"

struct AttributeRecord;
struct ColDom;
struct EntityRecord;

// ViewFroms: 0 source table, 1 view relationship (0 for a new source), 2 order, 3 alias.
enum : int { kFromTable = 0, kFromRel = 1, kFromOrder = 2, kFromAlias = 3 };
// ViewCandidates: 0 column name, 1 ViewFroms row, 2 source column, 3 already in the view.
enum : int { kCandName = 0, kCandFrom = 1, kCandColumn = 2, kCandInView = 3 };
// ViewCols: 0 kind (1 reference, 2 expression), 1 name, 2 expression, 3 candidate row, 4
// view column (0 for a new row), 5 name changed.
enum : int {
  kColKind = 0,
  kColName = 1,
  kColExpression = 2,
  kColCandidate = 3,
  kColColumn = 4,
  kColNameChanged = 5,
};

// A new ViewFroms table with a row per view relationship, sorted by order.
UdsTable* ViewGetViewFroms(EntityRecord* view);
// Appends a source row (relationship 0 for a new source); the row.
UdsRow ViewFromsAddFrom(UdsTable* froms, EntityRecord* table, void* relationship);
// A new ViewCandidates table: every physical column of each source once, in attribute
// order, marked when the view already refers to it through that source.
UdsTable* ViewCreateViewCandidates(EntityRecord* view, UdsTable* froms);
void ViewCandidatesAddFromCandidates(UdsTable* candidates, UdsRow from, EntityRecord* view);
// The candidate whose source has the relationship and whose column is the source column.
UdsRow ViewCandidatesFindRow(UdsTable* candidates, EntityRecord* table, void* source_column,
                             void* relationship);
// A new ViewCols table with a row per view column in attribute order.
UdsTable* ViewCreateViewCols(EntityRecord* view, UdsTable* candidates);
UdsRow ViewColsAddUserExpr(UdsTable* view_cols, const char* expression);
UdsRow ViewColsAddCandidate(UdsTable* view_cols, UdsRow candidate);
// Merges the edited tables back: columns matched, created, renamed, placed or deleted;
// sources matched, created, ordered, given their aliases or deleted with their columns.
void ViewMergeViewCols(EntityRecord* view, UdsTable* view_cols);
void ViewMergeFromList(EntityRecord* view, UdsTable* froms);

// The display text of a view column: with_name its name and ": "; a reference (kind 1)
// as its qualifier (the source's alias, else the source table's name), "." and the source
// column's name, with details followed by ": " and its datatype and by its null option as
// window property 140 bits 4096 and 8192 ask; an expression (kind 2) with details as
// "<" the expression on one line, cut to Kelvo property 74's width with "..." ">" ("<"
// "expression" ">" without a width or an expression), else the expression with the line
// ends of its first 50 characters turned into blanks. A new string.
hstring ViewMakeColDisplayStr(EntityRecord* view, AttributeRecord* column, DbmsId dbms,
                              int with_name, int with_details, ColDom* set, int kind);

// After a reverse engineering: an imported expression column of the form
// [[owner.]table.]column becomes a reference to that column of the first matching source
// that has it (a source view still waiting is finished first); with no matching source a
// column without a name of its own is named after the expression's column.
void ImportViewCol(EntityRecord* view, AttributeRecord* column, DbmsId dbms);
// The views of an import's entity list: every new view is marked waiting (flag 8) and then
// finished column by column; the views fed by an entity with flag 512 are finished again
// and the flag is cleared.
void ViewsFinishImport(UdsTable* entities, DbmsId dbms);
