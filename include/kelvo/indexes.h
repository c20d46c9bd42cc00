// Exported functions of the indexes of a table: kind codes, the rows of the index table,
// their names and texts, the members, generation and clustering, the index property
// switches and the index lists. Rows are handed out as opaque UdsRow values of the table's
// index table.
#pragma once

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// 0 PK, 1 AK, 2 IE, 3 IF from the first two letters (either case); 2 for anything else.
KVO_API int KelvoIndexTypeFromStr(const char* code);
// "PK", "AK", "IE", "IF" for 0 to 3; null otherwise.
KVO_API const char* IndexKindCode(int kind);
// A new string: "NO" for a code beginning with 'I', else "YES".
KVO_API hstring index_unique(const char* code);

KVO_API UdsRow IndexesGetPKIndex(UdsTable* indexes);
// Rows of the member table whose code equals the index's (case-sensitive).
KVO_API int index_get_num_members(UdsRow index, UdsTable* members);
// A new list: with logical the member columns present at the logical level, otherwise
// the member rows whose columns are physical. Free with HandleListDelete and kvoFreeMem.
KVO_API HandleList* IndexGetIndexMembers(UdsRow index, EntityRecord* table, int logical);
// The comment, or with with_definition and no comment the definition; stored text.
KVO_API const char* IndexGetComment(UdsRow index, int with_definition);
// Without with_default the stored name (not a copy); with it a new string.
KVO_API char* IndexGetLogicalName(UdsRow index, int with_default);
// A new string: a copy of name, else the default name of the code ("Primary Key",
// "Alternate Key 2", "Inversion Entry 1", "Foreign Key 17"); null for other codes.
KVO_API hstring GetKeyGroupLogicalName(const char* name, const char* code);
KVO_API void IndexRowSetGenerate(UdsRow index, int generate);
// With on the given row becomes the only clustered index; without it is not clustered.
KVO_API void index_uds_update_clustered(UdsTable* indexes, UdsRow index, int ignored, int on);
// A new code "AK<n>" (alternate) or "IE<n>" one above the highest in use.
KVO_API hstring entindex_get_next_id(UdsTable* indexes, int alternate);
KVO_API void IndexesSort(UdsTable* indexes);
KVO_API void IndexOrdersSetPos(UdsTable* members);
// The index's name. Without expand the stored name (owned by the row; null when none).
// With expand a new string: a copy of the stored name or, without one, the diagram's
// index-name macro expanded for the index, table, subject area and the two name texts,
// legal for the DBMS as an index name and quoted when asked. A blank stored name is removed.
KVO_API hstring IndexGetExpandedName(UdsRow index, int expand, EntityRecord* table,
                                     const void* subject_area, DbmsId dbms, int quote,
                                     const char* key_type_text, const char* key_group_text);
KVO_API hstring IndexGetName(UdsRow index, int expand, EntityRecord* table, DbmsId dbms, int quote);
// 1 when the index is written as DDL.
KVO_API int IndexIsGenerated(UdsRow index, EntityRecord* table);
// 1 for a null row, 2 when the production-file flag is undecided, 1 for "Y...", else 0.
KVO_API int entindex_mdx_row_val(UdsRow index);

// ---- Index property switches (the index's physical properties, current DBMS) ----
KVO_API int IndexPPGetProp(UdsTable* props, const char* keyword, int default_on);
KVO_API void IndexPPSetYesNo(UdsTable* props, const char* keyword, int on);
KVO_API int IndexPPGetCompact(UdsTable* props);
KVO_API void IndexPPSetCompact(UdsTable* props, int on);
// A new string: the "SIZE ROWS" value; "100" is stored and returned when there is none.
KVO_API hstring IndexPPGetSizeRows(UdsTable* props);
KVO_API void IndexPPSetSizeRows(UdsTable* props, const char* value);
// Iterate the index property keywords; 0 after the last one.
KVO_API const char* IndexPPKeywordFirst(intptr_t* cursor);
KVO_API const char* IndexPPKeywordNext(intptr_t* cursor);

// ---- Lists ----
// A new list of the index rows that pass the filter, after refreshing the indexes; 0 for a
// null table or one without index table.
KVO_API HandleList* TableCreateIndexList(EntityRecord* table, int logical, int pk, int ak, int ie,
                                         int fk);
// Reference lists {index, table}, sorted by table and index name; 0 for a null window.
KVO_API UdsTable* GetIndicesWithNoCols(HWND window, int logical, int ignored);
KVO_API UdsTable* GetRedundantIndices(HWND window, int logical, int ignored);

// ---- Keys and relationships inferred after an import ----
// Appends to text the report lines of the keys and relationships the last import inferred
// (label, then a tab before each of four counters, then a line feed; none for a zero
// count) and returns it, possibly moved.
KVO_API hstring ImportInferAppendCounts(hstring text);
// Notes a column pair of a foreign key the import made a relationship of without a copy of
// the parent's key (the parent had none yet): the key inferred for the parent later
// migrates into the child column paired with each key column, whatever its name. The notes
// last until the next inference run ends.
KVO_API void ImportNoteForeignKeyPair(RelationshipRecord* rel, const char* parent_column,
                                      const char* child_column);
// ---- Index lists for outside callers (runtime tables, columns found by name) ----
// Appends an index to the table from the first row of index_list ("AttGroup Name" is its
// kind code) with a member per row of key_list ("EA Kv1 Handle", "Position", "Sort
// Order"); the new index row, or 0 (nothing added) when the list has no row or no kind code.
KVO_API UdsRow kvoInsertIndex(HWND window, EntityRecord* table, struct KvoRtTable* index_list,
                              struct KvoRtTable* key_list, int comment_to_definition);
// Deletes the indexes of the kind code (empty: "PK"); a PK or IF index is only no longer
// generated (state 2).
KVO_API void kvoIndexDelete(HWND window, EntityRecord* table, const char* code);
// One runtime row per index of the table, in table order (with generated_only, those
// generated and not logical only); 1 when the list has rows.
KVO_API int kvoGetIndexList(HWND window, EntityRecord* table, struct KvoRtTable* list,
                            int generated_only, int for_keys);
// Updates every index of each runtime row's kind code ("AttGroup Name"; with
// comment_to_definition and a code list, the code list's first one) from that row, only the
// named column when only is given; then, when an index changed or no list is given, the
// indexes are rebuilt from the keys. Nothing for a table without indexes.
KVO_API void kvoUpdateIndexes(HWND window, EntityRecord* table, struct KvoRtTable* index_list,
                              struct KvoRtTable* code_list, const char* only,
                              int comment_to_definition);
// Appends a member of the column to the kind code's members (empty code: "PK"): sort order
// "ASC", position 0. The new member row.
KVO_API UdsRow kvoInsertIndexMember(HWND window, EntityRecord* table, AttributeRecord* column,
                                    const char* code);
// Fills the code's members of the column from the key list's first row.
KVO_API void kvoUpdateIndexMember(HWND window, EntityRecord* table, AttributeRecord* column,
                                  const char* code, struct KvoRtTable* key_list);
// Deletes the code's members of the column, then rebuilds the indexes; TableHasIndexes.
KVO_API int kvoDeleteIndexMember(HWND window, EntityRecord* table, AttributeRecord* column,
                                 const char* code);
// One runtime row per member of the code ("EA Kv1 Handle", "Position", "Sort Order"),
// numbered from 1 (the numbers are stored in the members); with prefix_match every code
// beginning with it, with physical_only only physical columns. 1 when the list has rows.
KVO_API int kvoGetKeyList(HWND window, EntityRecord* table, const char* code,
                          struct KvoRtTable* key_list, int prefix_match, int physical_only);
// Appends the physical properties of the last index of the code to the value list; the
// list's row count.
KVO_API int kvoGetIndexPhysicalProps(HWND window, EntityRecord* table, const char* code,
                                     struct KvoRtTable* values, int prefix_match, int ignored);
// The physical-property table of the index of the code (case ignored), created empty when
// missing; 0 when no index has the code.
KVO_API struct UdsTable* kvoGetIndexPhysPropsHandle(EntityRecord* table, const char* code);
// A new string: the plain summary of the table's indexes whose code begins with prefix, for
// the window's target (layout 2 lists the columns on one line).
KVO_API hstring kvoIndexSummaryText(HWND window, EntityRecord* table, const char* prefix,
                                    int layout);
// ---- Index editor support (controls of the host's index editor) ----
// Asks the host's physical-object editor (message 1030) for the DB2 index editor; the
// host's answer, 1 when the user confirmed.
KVO_API LRESULT entindex_invoke_dpo_db2(HWND dialog, int ignored, WPARAM wparam);
// Name box 564 := the index's stored name (empty without one); the buttons follow: 10006
// with a name, 10021 without, 10037 and the unique box 659 only for an index that is not
// a key's.
KVO_API void entindex_display_index_name(HWND dialog, UdsRow index, EntityRecord* table);
KVO_API void entindex_display_unique(HWND dialog, UdsRow index);
KVO_API void entindex_display_generate(HWND dialog, UdsRow index);
// 0 when the DBMS has no clustering (box 660 untouched).
KVO_API int entindex_draw_clustered(HWND dialog, UdsRow index, DbmsId dbms);
// SQLBase only: box 675 := the clustered index's SIZE ROWS, empty when not clustered.
KVO_API void entindex_display_size_rows(HWND dialog, UdsRow index, DbmsId dbms);
// Releases the previous selection and selects the index's members (release with
// uds_free_shell); 0 without an index.
KVO_API UdsTable* index_prop_get_index_mems(UdsRow index, UdsTable* previous, UdsTable* members);
// The control's text (trailing blanks cut, none when empty) into the index's string column;
// an empty text never replaces the name.
KVO_API void entindex_set_editstr(HWND dialog, int control, int column, int ignored1, int ignored2,
                                  UdsRow index, int ignored3);
// Makes an index unique (an AK) or not (an IE) under the next code of its new kind; the
// members follow, a default name follows the new code, and the higher numbers of the old
// kind close up. Key indexes stay as they are; without an index only box 659 is set.
KVO_API void entindex_update_unique(UdsRow index, HWND dialog, EntityRecord* table, int unique,
                                    UdsTable* indexes, UdsTable* selection, UdsTable* members);
KVO_API void entindex_update_propchk(int ignored1, int ignored2, int on, const char* keyword,
                                     UdsRow index);
// A clustered index's SIZE ROWS from box 675: 1 to 65535 as typed, anything else "100" (the
// box is corrected and the dialog beeps); none for an index that is not clustered.
KVO_API void entindex_set_size_rows(HWND dialog, UdsRow index);
KVO_API void entindex_mem_update_asc_desc(HWND dialog, UdsRow member, UdsTable* members,
                                          DbmsId dbms);
// A member's sort order: NetWare SQL's text box 682 quoted, else the text given with box A
// checked and box B cleared.
KVO_API void index_mem_set_asc_desc(HWND dialog, int control_a, int control_b, UdsTable* members,
                                    const char* text, UdsRow member);
KVO_API void entindex_set_asc_desc(int ignored, const char* text, UdsRow member);
// Refills the index list box 562 (physical name, code, unique, comment; at the logical level
// logical name, code, definition) keeping its scroll position and selecting the entry:
// foreign-key indexes only while box 569 is checked, no index of the other level only.
KVO_API void index_dlg_redraw_indexes(HWND dialog, UdsTable* indexes, int selection, DbmsId ignored,
                                      int fill, int logical);
// Red Brick before version 5: the controls of a major or another table, shown and enabled
// or hidden and disabled together.
KVO_API void indexdlg_display_redbrick_ctrls(HWND dialog, EntityRecord* table);
// ---- Table and index edit copies (the host's table editor) ----
// The table editor's column list (one row per column, first of each group of unified
// ones), a scratch property-set table with one set per listed column (each listed
// attribute reads its scratch set until the merge or the rollback) and, when asked, the
// column groups. The caller deletes all three after TableMergeTblCols or
// TableRollbackTblCols.
KVO_API void TableGetColsForEdit(EntityRecord* table, UdsTable** list, struct ColDoms** scratch,
                                 UdsTable** groups, int logical);
// Applies the edited list: new columns made, removed ones deleted with their copies, key
// membership, positions, null options and properties carried over, key columns migrated
// again; members of the scratch member table follow their columns. Nothing for a null
// table or list.
KVO_API void TableMergeTblCols(EntityRecord* table, UdsTable* list, struct ColDoms* scratch,
                               UdsTable* members, UdsTable* groups, int logical);
// Gives every listed column its saved property set back.
KVO_API void TableRollbackTblCols(EntityRecord* table, UdsTable* list, struct ColDoms* scratch,
                                  UdsTable* groups);
// The first row of the attribute or one unified with it; 0 when none.
KVO_API UdsRow TblColsFindOrigTblCol(UdsTable* list, AttributeRecord* att);
// 1 when a row other than skip has the name (case ignored): the attribute name at the logical
// level, the column name at the physical one.
KVO_API int TblColsHasNamedColumn(UdsTable* list, const char* name, EntityRecord* table,
                                  DbmsId dbms, int logical, UdsRow skip);
// The ordinal of the last key row (0 when none); with stop the ordinal before the first
// non-key row (-1 when the first is not a key). -1 for no list.
KVO_API int TblColsFindLastPKAttIndex(UdsTable* list, int stop_at_first_non_key);
// Scratch copies of the table's index table (returned; a "PK" row added when it has none)
// and member table, after the derived indexes were refreshed; with atts a list of the
// table's columns (the first of each group of unified ones).
KVO_API UdsTable* TableGetIndexesForEdit(EntityRecord* table, UdsTable** members, UdsTable** atts,
                                         int ignored);
// Installs the edited copies (the table takes them over): the alternate keys and inversion
// entries become key groups, the primary-key index the key columns (with set_positions
// also their positions). Returns the table.
KVO_API EntityRecord* TableMergeIndexes(EntityRecord* table, UdsTable* indexes, UdsTable* members,
                                        int set_positions, int ignored);
// Links every member whose column has a row of the list to that row.
KVO_API void IndexOrdersAddTblColRefs(UdsTable* members, UdsTable* list);
// Deletes the members linked to the list row.
KVO_API void IndexOrdersRemoveScratchRowRef(UdsTable* members, UdsRow list_row);
// With add a new last member of the index for the column (0 for one only in the editor)
// and list row; without, the index's members linked to the list row go.
KVO_API UdsRow IndexUpdateMemberFromScratch(UdsRow index, UdsTable* members, int add,
                                            AttributeRecord* att, UdsRow list_row);
KVO_API UdsRow IndexContainsScratchRow(UdsRow index, UdsTable* members, UdsRow list_row);
// The index's member for the attribute or one unified with it; 0 when none.
KVO_API UdsRow AttIsInIndex(AttributeRecord* att, UdsRow index, UdsTable* members);
// ---- Editor system-menu items ----
// Appends a separator and the context-help item 2003 to the dialog's system menu and,
// for an editor dialog id, the popup of the selected object's editors; then records the
// dialog id as the dialog's help context. The result of recording it.
KVO_API int kvoAppendHelpMenu(HWND dialog, UINT dialog_id);
// Appends the editors popup when the dialog has a system menu and the frame is its
// parent; 1 when appended.
KVO_API int kvoAppendEditorMenu(HWND dialog);
// Posts the editor command to the current diagram window and closes the dialog through
// its closing button (2002, OK, Cancel or No, the first it has).
KVO_API LRESULT kvoRunEditorMenu(HWND dialog, UINT command);
KVO_API int kvoResetHelpPropID(HWND dialog, UINT id);
KVO_API void kvoRemoveHelpPropID(HWND dialog);

KVO_EXTERN_C_END
