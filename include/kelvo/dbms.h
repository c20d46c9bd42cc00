// The target DBMS family as the host and other callers see it: the 24 target database
// systems (ids 170 to 193), their names and versions, the target of a diagram window,
// naming rules, per-DBMS SQL words and switches, and datatype lookups and conversion.
// Every function that takes a DbmsId answers from a default row ("DB2" 2.3) for an id
// outside 170..193 unless its comment says otherwise; none of them fails.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

typedef int32_t DbmsId;

enum : DbmsId {
  DBMS_DB2 = 170,
  DBMS_SMARTSTAR = 171,
  DBMS_SQLSERVER = 172,
  DBMS_SYBASE = 173,
  DBMS_ORACLE = 174,
  DBMS_INGRES = 175,
  DBMS_SQLBASE = 176,
  DBMS_DBASE4 = 177,
  DBMS_NETWARESQL = 178,
  DBMS_INFORMIX = 179,
  DBMS_DBASE3 = 180,
  DBMS_FOXPRO = 181,
  DBMS_CLIPPER = 182,
  DBMS_RDB = 183,
  DBMS_ADABAS = 184,
  DBMS_WATCOM = 185,
  DBMS_ACCESS = 186,
  DBMS_PARADOX = 187,
  DBMS_PROGRESS = 188,
  DBMS_AS400 = 189,
  DBMS_TERADATA = 190,
  DBMS_REDBRICK = 191,
  DBMS_DB2CS = 192,
  DBMS_INTERBASE = 193,
};

// Kinds of names whose maximum length dbms_type_length answers.
enum : int {
  DBMS_NAME_CONSTRAINT = 0,  // check constraints, defaults, rules, synonyms, domains
  DBMS_NAME_RELATIONSHIP = 1,
  DBMS_NAME_INDEX = 2,
  DBMS_NAME_INDEX_FILE = 3,  // index files of dBASE III and Clipper
  DBMS_NAME_INDEX_TAG = 4,   // index tags of dBASE IV and FoxPro
  DBMS_NAME_TABLE = 5,
  DBMS_NAME_COLUMN = 6,
  DBMS_NAME_DATATYPE = 7,
  DBMS_NAME_KIND8 = 8,
  DBMS_NAME_KIND9 = 9,
  DBMS_NAME_TRIGGER = 10,
  DBMS_NAME_COMMENT = 11,
};

// The physical-property definition tables of a DBMS (defined with the physical
// properties); dbms_epps only hands their address on.
struct EppDefinition;

#ifdef __cplusplus
struct EntityRecord;
#else
typedef struct EntityRecord EntityRecord;
#endif

// Called by DBMSValidateName on the finished name; its result is returned instead.
typedef char* (*DbmsNameCallback)(char* name, DbmsId dbms);

KVO_EXTERN_C_BEGIN

// --- Descriptors, names and versions ---------------------------------------------------
KVO_API const char* dbms_get_internal_name(DbmsId dbms);
KVO_API const char* DbmsGetLegalLeadingChars(DbmsId dbms);
KVO_API const char* DbmsGetLegalChars(DbmsId dbms);
KVO_API const EppDefinition* dbms_epps(DbmsId dbms);
// Display name: "SQL Anywhere" for WATCOM above 4, "OpenIngres" for Ingres above 0,
// "DB2/UDB" for DB2/CS above 10, else the row's name.
KVO_API const char* dbms_get_name(DbmsId dbms, int32_t version);
// dbms_get_name with the current diagram's version, whatever DBMS is asked for.
KVO_API const char* get_dbms_name(DbmsId dbms);
// -1: the current diagram's DBMS; a DbmsId: its name; else the client tool's name.
KVO_API const char* kvoGetSysName(int32_t id);
// First id (skipping 171, 178, 184) whose name at its default version equals text,
// ignoring case; 0 when none.
KVO_API DbmsId dbms_type_from_name(const char* text);
// Fills a combo box with the selectable DBMSs (item data: the id).
KVO_API LRESULT dbms_fill_combo(HWND combo);
KVO_API int32_t dbms_default_version(DbmsId dbms);
// Version number of the built-in version row with exactly this text; -1 when none.
KVO_API int32_t dbchoice_get_dbms_version(DbmsId dbms, const char* text, int32_t* minor);

// --- The target of a diagram window -----------------------------------------------------
KVO_API DbmsId KelvoGetDBMS(HWND window);
// Stores the new target (174 while the repository kind is 51), resets the version to the
// DBMS's default and lets the diagram follow; returns the previously stored id.
KVO_API DbmsId KelvoSetDBMS(HWND window, DbmsId dbms);
KVO_API int32_t KelvoGetDBMSVersion(HWND window);
KVO_API int32_t KelvoSetDBMSVersion(HWND window, int32_t version);
KVO_API int32_t KelvoGetDBMSMinorVersion(HWND window);
KVO_API int32_t KelvoSetDBMSMinorVersion(HWND window, int32_t minor);
KVO_API const char* KelvoGetDBMSType(HWND window);

// --- Naming rules -------------------------------------------------------------------------
// Maximum length of a name of the kind; negative means no limit.
KVO_API int32_t dbms_type_length(DbmsId dbms, int kind);
// Makes a heap-string name legal for the DBMS (see dbms/dbms_naming.h). The call takes
// the name over; the caller owns the result.
KVO_API char* DBMSValidateName(DbmsId dbms, char* name, int kind, uint16_t pad, uint16_t quote,
                               DbmsNameCallback callback);
// Validates a buffer in place as a table name of the current diagram's DBMS, never making
// it longer.
KVO_API void kvoValidatePhysName(char* buffer);
// The table's physical name for the window's target DBMS (a new heap string).
KVO_API char* kvoGetTableName(HWND window, const EntityRecord* table);
KVO_API int dbms_index_name_is_generated_by_system(DbmsId dbms, const char* name,
                                                   const char* table_name);
KVO_API int kvoDBMSFKNameIsSystemGenerated(DbmsId dbms, const char* name, const char* table_name);

// --- SQL words and switches ---------------------------------------------------------------
KVO_API int dbms_gen_refinteg_rule(DbmsId dbms);
KVO_API int dbms_has_cluster(DbmsId dbms);
KVO_API const char* dbms_cluster_option(DbmsId dbms);
KVO_API const char* dbms_udd_str(DbmsId dbms, int physical);
KVO_API const char* dbms_sp_name(DbmsId dbms);
KVO_API void dbms_validate_dbsynch_options(DbmsId dbms);
KVO_API void dbms_validate_schemgen_gen_options(DbmsId dbms);
KVO_API int dbms_get_max_index_cols(DbmsId dbms);
KVO_API int dbms_get_max_index_col_length(DbmsId dbms);
KVO_API const char* dbms_table_qualifier_name(DbmsId dbms);
KVO_API const char* dbms_synonym_name(DbmsId dbms, int mixed_case, const void* synonym,
                                      int short_form);
KVO_API int dbms_datatype_allows_null_option(DbmsId dbms, const char* datatype);
KVO_API int kvoDBMSDatatypesAreEquivalent(DbmsId dbms, const char* datatype_a,
                                          const char* datatype_b);
KVO_API int kvoDBMSDefaultsAreEquivalent(DbmsId dbms, const char* default_a, const char* default_b);
KVO_API int kvoDBMSChecksAreEquivalent(DbmsId dbms, const char* name_a, const char* check_a,
                                       const char* name_b, const char* check_b);

// --- Datatypes ----------------------------------------------------------------------------
// Unit width, default width and flag test of the current diagram's datatype entry.
KVO_API int DataTypeGetUnitWidth(const char* datatype);
KVO_API int DataTypeGetDefaultWidth(const char* datatype);
KVO_API int DataTypeCheckFlag(const char* datatype, uint32_t mask);
// The library's single datatype conversion session. from and to are each a DbmsId, a
// client tool id 0..3 or a repository kind 50..53.
KVO_API int DTMapPBStart(int32_t from, int32_t from_version, int32_t to, int32_t to_version);
// Converts text into out (at most size bytes with the terminator; a longer result is
// refused with 0 and an empty out). 0 when no session is open or nothing converts.
KVO_API int DTMapPBDatatype(const char* text, char* out, size_t size);
KVO_API void DTMapPBEnd(void);
// Converts the datatypes of the window's model from one target's datatype table to
// another's (from and to as for DTMapPBStart): the datatype every column's own property set
// holds (columns of hidden tables skipped with visible_only), the datatypes of all property
// sets when bit 0x2 of Kelvo property 19 asks for it (the bit is then cleared), and the
// default datatype. A column whose datatype does not map keeps it and gets bit 0x1 of its
// flag word (cleared on every other column). Clears the pending target (Kelvo property
// 18); 0.
KVO_API int DTMap_MapDatatypes(HWND window, int32_t from, int32_t from_version, int32_t to,
                               int32_t to_version, int visible_only, int from_is_dbms,
                               int to_is_dbms);
// The number of columns whose own datatype the last conversion converted, and of those it
// could not convert (marked).
KVO_API void DTMap_LastCounts(int32_t* converted, int32_t* unconverted);
// A new table of the marked columns of the window's real tables, hidden ones included: three
// text columns "Table Name", "Column Name", "Unmapped Datatype" (names and datatype for the
// current target). Delete it with kvoUdsDelete.
KVO_API struct UdsTable* DTMap_UnmappedReportTable(HWND window);
// Shows that table in the text preview when it has rows.
KVO_API void DTMap_ShowUnmappedReport(HWND window);
// The conversion question (template 1650): the message up to its first line feed, the
// domains box set from *check; Yes stores the box in *check and clears *second. The button
// that ended it: 6 Yes, 7 No, 2 Cancel.
KVO_API int DTMapAskDialog(HWND window, const char* message, int16_t* check, int16_t* second);
// Changes the window's target to new_dbms at new_version and new_minor. When the target
// differs and ask is set, asks first whether to convert the datatypes (converting them on
// Yes, from the model's waiting source target when the user picks it). The answer: 2
// cancelled (nothing changed), 6 converted, 7 not converted, 1 nothing asked.
KVO_API int DBChoiceSetNewDBMS(HWND window, int ask, DbmsId new_dbms, int32_t new_version,
                               int32_t new_minor, DbmsId old_dbms, int32_t old_version);
// The target DBMS dialog: template 208 for the restricted file-target form without compact,
// else 169. With a dbms pointer the choice is only reported (nothing applied); the given
// pointers receive the file-target form's check boxes, the chosen DbmsId and version. The
// dialog's end code: 1 applied, 2 cancelled, the chosen DbmsId for the title-only use.
KVO_API int DBChoiceFunction(HWND window, int restricted, int compact, int file_targets, int ask,
                             int keep_title, int no_buttons, int32_t* check227, int32_t* check229,
                             int32_t* check230, int32_t* dbms, int32_t* version);
// Fills the version combo of a dialog with the DBMS's versions (item data: the number) and
// selects the diagram's version when it is that DBMS, else the default one; sets the label
// (0: none) and shows the SYBASE library controls 214 to 216 for SYBASE. Without a version
// list the combo and its label are hidden.
KVO_API void dbmschoice_update_version_ctrls(HWND dialog, DbmsId dbms, int combo_id, int label_id);
// The built-in datatype names of a DBMS (null-terminated), with its version variants;
// null for an id outside 170..193.
KVO_API const char* const* dbms_builtin_field_types(DbmsId dbms, int32_t version);
// Fills the datatype combo box control of dialog with the built-in names of dbms (-1:
// the current diagram's) at the current version; returns the number of names added.
KVO_API int kvoInitBuiltinDtype(HWND dialog, int control, DbmsId dbms, intptr_t extra);
// The selection-change notification of a built-in datatype combo: selects the text
// between '(' and ')' of its edit field (1), or, on the next call, posts the command to
// the dialog again (0). Other commands answer 0.
KVO_API int kvoHandleBuiltinDtype(HWND dialog, int control, WPARAM command, HWND control_window);

// The index-th version (from 0, in the version table's order) offered for the DBMS: its
// number and display text; 0 past the last one. A DBMS without a version list offers its
// default version alone, with the descriptor's default version text.
KVO_API int kvoDbmsVersionAt(DbmsId dbms, int index, int32_t* version, const char** text);

// ---- Editor pages and DBMS-named menu items ----
// The synonym editor page template of the DBMS: 7325 DB2, 7322 ORACLE, 7326 SQLBase, 7323
// INFORMIX, 7327 Red Brick, 7324 DB2/CS, 7321 any other.
KVO_API int dbms_synonym_editor(DbmsId dbms);
// The physical-object editor page of the current diagram's DBMS: 440 for SQL Server and
// SYBASE, else 400.
KVO_API int kvoGetDBMSDPOEditor(void);
// The extended attribute page: 21950 Access, 21870 Progress, 21871 AS/400, 22010
// TERADATA, 0 any other DBMS.
KVO_API int dbms_extended_atts_page(DbmsId dbms);
// The physical-parameter dialog of the DBMS (at the current diagram's version): 1 with its
// template id, dialog procedure (null when the host supplies none) and the template from
// the resource library (null when the library has none) stored; 0, storing nothing, for a
// DBMS without one.
KVO_API int DBMSGetPhysParam(DbmsId dbms, int32_t* template_id, DLGPROC* proc, const void** dialog);
// Sets the item's text (by command) to [prefix and a blank] [the DBMS name, and a blank
// with with_blank, when with_name] text; the menu call's result.
KVO_API BOOL MenuSetDBMSItemText(const char* dbms_name, int with_name, const char* text, HMENU menu,
                                 UINT id, const char* prefix, int with_blank);
KVO_EXTERN_C_END
