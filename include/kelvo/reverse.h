// Reverse engineering as a host drives it: the host's model-building table (KvooAPI), the
// import entry points, the user's stop flag and the catalogue-read settings.
#pragma once

#include <stdint.h>

#include "kelvo/connect.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_types.h"

// Every slot of the model-building table takes up to eight pointer-sized values (unused
// ones are passed as 0) and returns one; handles are opaque non-zero values of the host.
typedef intptr_t (*KvooFn)(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
                           intptr_t g, intptr_t h);

enum { KVOO_SLOT_COUNT = 127 };

typedef struct KvooAPI {
  KvooFn slot[KVOO_SLOT_COUNT];
} KvooAPI;

// Property value kinds of the by-kind property slots.
enum { KVOO_KIND_NUMBER = 1, KVOO_KIND_TEXT = 2, KVOO_KIND_OBJECT = 6 };
// The bytes of the buffer into which slot 89 writes an object's datatype text, with its
// terminator.
enum { KVOO_DATATYPE_TEXT_SIZE = 256 };

KVO_EXTERN_C_BEGIN
KVO_API void kvoSetKvooAPI(KvooAPI* table);
KVO_API KvooAPI* kvoGetKvooAPI(void);

KVO_API void sql_import_set_use_re_options(int flag);
KVO_API void sql_import_start_import(void);
// Opens the import model; 1.
KVO_API int sql_import_init(intptr_t* library_out, intptr_t* model_out, int model_import,
                            const char* dbms_name, int diagram_import);
KVO_API intptr_t sql_import_get_library(void);
// Lists the tables and imports each with its details (unless tables_only); 1, or 0
// without a connection or after a stop. A null connection or DBMS 0 is the diagram's.
KVO_API int sql_import_load_tables(int system_objects, int owner_filter, int tables_only,
                                   ServerRecord* connection, int32_t dbms);
KVO_API int sql_import_load_table_info(intptr_t table, const char* name, const char* owner,
                                       int32_t table_id, int foreign_keys, ServerRecord* connection,
                                       int32_t dbms);
KVO_API int sql_import_load_views(int system_objects, int owner_filter, int views_only);
KVO_API int sql_import_load_view_info(intptr_t view, const char* name, const char* owner,
                                      int32_t view_id);
// The database-level objects: user datatypes, rules, defaults (each list by its owner
// filter), stored procedures (with their texts unless names only), physical storage
// objects; one procedure's text. 1, or 0 without a connection or after a stop.
KVO_API int sql_import_load_all_udds(int owner_filter);
KVO_API int sql_import_load_all_rules(int owner_filter);
KVO_API int sql_import_load_all_defaults(int owner_filter);
KVO_API int sql_import_load_all_sps(int names_only);
KVO_API int sql_import_load_all_physobjs(void);
KVO_API int sql_import_load_sp_body(intptr_t procedure, const char* name);
// The foreign keys that reference the table (a list of one row per key: 0 name, 5 the
// referencing table, 6 its owner), or null when the reader fails; the column pairs of one
// of them (0 the table's column, 2 the referencing column). A null connection is the
// diagram's; the caller deletes the lists (uds_delete).
KVO_API UdsTable* GetAllReferencingFK(ServerRecord* connection, int32_t table_id, const char* table,
                                      const char* owner);
KVO_API UdsTable* GetReferencingFKMems(ServerRecord* connection, UdsRow fk_row, int32_t table_id,
                                       const char* table, const char* owner, int mode);
// The diagram's model file name.
KVO_API const char* GetCurrentFileName(void);
// The host reports each diagram entity made or updated from the import; an entity that
// existed before and was only updated carries entity flag 64.
KVO_API void sql_import_add_table_to_import_list(EntityRecord* entity, int no_duplicates);
// Gives the index of the table's key group `code` ("AK1", "IE2", ...) the name the database
// gave it, so that DDL writes that name; 1 when the index was found.
KVO_API int sql_import_set_index_name(EntityRecord* table, const char* code, const char* name);
// Keeps the index of the table's primary key (read as its own index from a script) in the
// DDL under the name; 1 when the table has a primary-key index.
KVO_API int sql_import_keep_pk_index(EntityRecord* table, const char* name);
KVO_API void sql_import_post_import(HWND window, int first, int second, intptr_t value);
KVO_API int sql_import_done(void);
KVO_API int sql_cancel_import(void);
// Copies the connection's user name (size bytes at most); 1, 0 without a connection.
KVO_API int GetCurrentUser(char* buffer, int size);

// The stop flag and its test.
KVO_API int import_allow_abort(const char* text);
KVO_API int HasUserAborted(void);
KVO_API void SetUserAborted(void);
KVO_API void SetStatusWindow(HWND window);
// The two inference options of the import dialog, kept between imports: keys from unique
// indexes (first) and relationships (second); both 0 at the start.
KVO_API void GetInferOptions(int* first, int* second);
KVO_API void SetInferOptions(int first, int second);

// How many connections the catalogue reads of one import may use at once: with more than
// one, the per-table key, index and foreign-key calls of the ODBC data sources are asked
// ahead over that many extra connections and the import answers from what they read,
// giving the same model as one connection. 1 reads everything on the model's connection.
KVO_API void serverSetCatalogConnections(int count);
KVO_API int serverGetCatalogConnections(void);
// 1 when a catalogue reader serves the connection's target (the list of its tables can be
// read), 0 when none does: an import would then read nothing.
KVO_API int serverCanReadCatalog(ServerRecord* connection);
// The status operation record: the callback (its argument, the status dialog) whose result
// ends the dialog; the window title; the operation code the stop question names (4021 a
// database, 4017 a script); a window hidden while the callback runs when the hide flag is set.
typedef int (*StatusOpCallback)(intptr_t argument, HWND dialog);
typedef struct StatusOp {
  StatusOpCallback callback;
  intptr_t argument;
  const char* title;
  int32_t operation;
  HWND hide_window;
  uint32_t hide;
} StatusOp;
// Runs callback (argument, dialog) under the status dialog titled title: the owner receives
// the connection layer's messages meanwhile, Cancel asks whether to stop and sets the stop
// flag on Yes. The callback's result (the dialog's end code, 16 bits).
KVO_API int16_t InvokeStatusDialog(HWND owner, intptr_t argument, StatusOpCallback callback,
                                   int synchronisation, int hide, const char* title);

// Runs the import status dialog of a reverse engineering from the diagram's connection for
// its options; the operation's result (0 when nothing ran), -1 when it cannot be shown.
KVO_API int InvokeREOptionsDialog(HWND window);

// Splits a qualified name [[first.]second.]third in place at the dots outside quotes
// (trimmed, one pair of enclosing parentheses and the quotes of each part removed); the
// parts given are right-aligned, the missing ones null. 1, or 0 for more than three parts.
KVO_API int sqlimpor_parse_owner_table_column(char* text, int32_t dbms, char** first, char** second,
                                              char** third);
// Imports the DDL script file (.SQL and the other script types) into the open import
// model under the status dialog; 1 when it was read, 2 for a file type that is not a
// script, otherwise what the run gave (-1 when the file cannot be read).
KVO_API int sql_import_load_from_file(const char* path, intptr_t* library_out, intptr_t* model_out,
                                      HWND status_window, int finish);
// Whether the user may cancel the running parse, and setting it.
KVO_API int sqlimpor_canwecancel(void);
KVO_API void sqlimpor_allowcancel(int flag);
// An unattended script import (flag 1) skips every statement in error without asking, as
// the prompt's "skip all" does; 0 asks again.
KVO_API void sql_import_script_unattended(int flag);
// The statements the last script import skipped, in script order: the token at which each
// failed (empty at the end of the input), its line and column, and the skipped text. 1
// when the row exists.
KVO_API int sql_import_script_error_count(void);
KVO_API int sql_import_script_error(int index, const char** token, int32_t* line, int32_t* column,
                                    const char** skipped);
// Whether the last script import read its input to the end (1) or was stopped (0); where
// the input ended inside a quoted text (open 1), a comment (2) or a body (3), else 0.
KVO_API int sql_import_script_outcome(int* open, int32_t* line, int32_t* column);
KVO_EXTERN_C_END
