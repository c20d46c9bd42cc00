// Data sources and lineage: the diagram's tree of outside sources (Kelvo property 89),
// their source tables and source columns, and the column-source lists (property 3008 of a
// column or domain property set) naming where a column's data comes from. All four are
// UDS tables without column names; references to source columns are stored as slot
// positions in the tree ("0.2.11"), so the tree is read before the property sets.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/warehouse.h"

struct UdsStream;

enum : int {
  kPropDataSources = 89,
  // Data-source table.
  VKS_SRC_NAME = 0,
  VKS_SRC_TABLES = 5,    // the source's table list, nested
  VKS_SRC_LINK = 6,      // the row a copy's row was copied from; not stored
  VKS_SRC_VERSION = 10,  // the DBMS version text
  VKS_SRC_NCOLS = 15,
  // Table list.
  VKS_TBL_NAME = 0,
  VKS_TBL_COLUMNS = 2,  // the table's column list, nested
  VKS_TBL_SOURCE = 3,   // the source row holding the table; not stored
  VKS_TBL_LINK = 4,
  VKS_TBL_OWNER = 5,
  VKS_TBL_NCOLS = 6,
  // Column list.
  VKS_COL_NAME = 0,
  VKS_COL_TEXT1 = 1,
  VKS_COL_TEXT2 = 2,
  VKS_COL_TABLE = 4,  // the table row holding the column; not stored
  VKS_COL_LINK = 5,
  VKS_COL_NCOLS = 6,
  // Column-source list.
  VKS_CS_COLUMN = 0,  // a source column row of the tree
  VKS_CS_NCOLS = 2,
};

// One level of the tree: its link column, parent-pointer column, parent level, child-list
// column, child level and the constructor of a list of the level (-1: none).
struct VksLevelDescriptor {
  int32_t link;
  int32_t parent_pointer;
  int32_t parent_level;
  int32_t child_list;
  int32_t child_level;
  UdsTable* (*make)(void);
};

UdsTable* VksSourcesNew(void);
UdsTable* vks_src_tables_new(void);
UdsTable* vks_src_columns_new(void);
UdsTable* vks_src_col_sources_new(void);
const VksLevelDescriptor* GetVksSrcType(int level);
// The set's own column-source list, made (and held by the set) when it has none.
struct ColDom;
UdsTable* VksColSourcesOf(ColDom* set);

void VksSrcParmInit(int32_t* block);
UdsTable* MakeTmpVksSrcCopy(UdsTable* sources);
void FixUpVksSrcRefs(UdsTable* sources);
// Merges the edited list into the target list at a level (recursively below it); the
// rows of deleted source columns go to removed (when given) and lose their references.
void MergeVksSrcTree(UdsTable* target, UdsTable* edited, UdsTable* removed, UdsRow parent,
                     const VksLevelDescriptor* level);
// Removes every reference to the source column from the column-source lists of the
// diagram's property sets (the diagram's and every table's own); a list left empty goes.
void VksSrcRemoveColumnRefs(HWND window, UdsRow column);

// The model file. The reader installs the layouts; a stored reference text resolves
// through the tree set as the stream tree (else the current diagram's).
int VksSourcesWrite(UdsTable* sources, UdsStream* s);
UdsTable* VksSourcesRead(UdsStream* s);
int VksColSourcesWrite(UdsTable* list, UdsStream* s);
UdsTable* VksColSourcesRead(UdsStream* s);
UdsTable* VksColSourcesCopy(UdsTable* list);
void VksSourcesSetStreamTable(UdsTable* sources);
// The reference text's column row in the tree: three slot indexes joined by "."; null
// when a piece is missing, not a number or out of range.
UdsRow VksSrcResolveRefText(UdsTable* sources, const char* text);

// The load's tree: kept from the read until the load ends, then the window's (a failed
// load drops it). A file before the tree was stored leaves an empty tree.
void VksSourcesLoadSet(UdsTable* sources);
void VksSourcesLoadApply(HWND window);
void VksSourcesLoadDrop(void);
