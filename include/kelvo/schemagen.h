// The exported schema-generation option calls: the host's flat record of option words and
// its numbered single options, the bit-set helper, the key-clause and unique-option tests
// per DBMS, the choice of the options dialog template, the captions of the options dialog
// and the request that asks the host to run that dialog.
#pragma once

#include <stdint.h>

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"

// The host's option record: at least 91 signed 32-bit words (see KelvoGetGlobalFlags).
enum { KVO_GLOBAL_FLAG_WORDS = 91 };
// Buffer size of the two caption calls, terminator included.
enum { KVO_SCHEMA_CAPTION_SIZE = 256 };

KVO_EXTERN_C_BEGIN
// Fills words 0 to 90 of the record from the option words: each 16-bit option sign-extended
// into its word, each bit of a bit-set option as its masked value, words 72, 74 and 51 the
// negations of the PK-inside, FK-inside and SQL-mode options, word 41 1 when any index kind
// is on, word 75 the whole trigger word; unused words 0. Null is ignored.
// The writer a run for the DBMS in its current mode needs and the library does not have
// yet: kSchemaWriterAccessBasic (Access without SGO_SQL_MODE), or 0 when the script can be
// written.
enum { kSchemaWriterAccessBasic = 1 };
KVO_API int SchemaGenWriterMissing(DbmsId dbms);
KVO_API void KelvoGetGlobalFlags(int32_t* record);
// The reverse: bit-set options change bit by bit; the constraint-name option follows word
// 83 only when the current diagram is not Ingres or its version is 1 or more (else it is
// cleared); the negation words and word 41 are not read. Null is ignored.
KVO_API void KelvoSetGlobalFlags(const int32_t* record);
// Index 26 sets the drop-view, create-view and SQL-mode options, 27 create-view and SQL
// mode, 5 SQL mode; other indexes change nothing.
KVO_API void KelvoSetGblFlags(int32_t index, int32_t value);
// The option published at index, sign-extended; 16 is 1 when trigger bit 1 or 2 is set, 29
// and 30 the masked trigger bits 1 and 2, 17, 18 and 31 the procedure word, 32 the script
// word, 33 the view-script word; 0 for every index without an option (26 and 27 too).
KVO_API int32_t KVO_GetGlobalFlag(int32_t index);
// Sets bit in *word when value is non-zero; otherwise clears it together with bits 16 to
// 31. Returns value; a null word changes nothing.
KVO_API int32_t SetBitFlag(int32_t value, uint32_t bit, uint32_t* word);

// 1 when the DBMS, at the current diagram's version, writes primary (and foreign) keys as
// clauses of CREATE TABLE; the two tests are one.
KVO_API int DBMS_Has_Primary_Key_Clause(DbmsId dbms);
KVO_API int DBMS_Has_Foreign_Key_Clause(DbmsId dbms);
// 1 when the DBMS, at the current diagram's version, has the UNIQUE constraint clause.
KVO_API int DBMS_Has_Unique_Option(DbmsId dbms);
// 1 when the options dialog of the DBMS at that version is one of its own (its template is
// neither the common 6000 nor the xBase 5999).
KVO_API int dbms_has_custom_schema_gen_dlg(DbmsId dbms, int32_t version);
// The options dialog template of the DBMS at that version.
KVO_API int32_t dbms_schema_gen_dlg_template(DbmsId dbms, int32_t version);
// Without a database connection of the current diagram clears the SQL mode and the script
// bits the dialog cannot offer; 1 when there is a connection.
KVO_API int schemrep_enable_xbase_ctrls(void);
// The options dialog caption and report-group name of the DBMS into buffer, which holds
// at least KVO_SCHEMA_CAPTION_SIZE bytes: at most 255 bytes and a terminator are written,
// and a double-byte character is never cut in two. Returns buffer (null stays null).
KVO_API char* KelvoSetSchemaReportCaption(DbmsId dbms, char* buffer);
KVO_API char* KelvoSchemRepGroupName(DbmsId dbms, char* buffer);
// The options dialog procedure the host runs for message 1058 over the DBMS's template
// (dbms_schema_gen_dlg_template): request is the message's request, handed with every
// message. A command returns 0 after an option change and 1 after a button; OK, Cancel and
// Close (2002) return 1 for the host to end the dialog.
KVO_API INT_PTR SCHEMAREPORTEDITORDlgWndProc(HWND dialog, UINT message, WPARAM wparam,
                                             LPARAM request);
// Asks the host (message 1058) to run the options dialog from window for the whole model,
// with the diagram's connection and DBMS; the host's answer.
KVO_API LRESULT InvokeGenOptionsDialog(HWND window);
// Writes text, or else the generated script of the current diagram (mode 6000) or its
// schema report (mode 4002), into the named file: the text goes to a temporary file
// beside it, which replaces the file only when every write and the close succeeded. With
// an entity list (cells holding entity records) only those objects are generated, without
// the schema-level sections. 1 on success; 0 after message 47 named the file (it cannot
// be created, written or closed), the old file then being kept.
KVO_API int SchemaGenToFile(const char* file_name, int32_t mode, const char* text,
                            HandleList* entities);
// Sets the generation option named (the SGO_ names, e.g. "SGO_DROP_TABLE") to value: 1, or
// -1 for an unknown name.
KVO_API int SchemaGenSetOptionByName(const char* name, int32_t value);
// The option named, or 0 for an unknown name (with *found 0 when found is given).
KVO_API int32_t SchemaGenGetOptionByName(const char* name, int* found);
// Builds the generated model of n tables (1 to 100000) in the window's empty diagram:
// tables T00001 to Tn, each with comment "table n's comment", key Tnnnnn_ID INTEGER NOT
// NULL, C1 CHAR(18), C2 VARCHAR(20), C3 INTEGER, C4 DATE and C5 to C8 the same again,
// and from the second on a non-identifying relationship from the table before it whose
// key admits nulls (with the factory rules). 1 on success, 0 for a bad count, a window
// without an empty diagram, or a failed step.
KVO_API int KelvoBuildGeneratedModel(HWND window, int32_t tables);
// A new expression column at the end of the view: its own name (null or empty: none, the
// end of a reverse engineering names it after the column its text names) and its text.
KVO_API AttributeRecord* kvoViewAddExpression(EntityRecord* view, const char* name,
                                              const char* text);
// The view's whole CREATE VIEW statement as the database keeps it (null or empty: none):
// its DDL is then that statement rather than one made from its columns and sources. 1, or
// 0 for an entity that is no view.
KVO_API int kvoViewSetStatement(EntityRecord* view, const char* text);
// The SGO_ name of the index-th generation option (from 0, in slot order, then the
// options without a slot), or null past the last one.
KVO_API const char* SchemaGenOptionNameAt(int index);

KVO_EXTERN_C_END
