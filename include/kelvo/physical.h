// Extended physical properties and physical storage objects, for hosts and outside
// callers. A property table (`EppUds`) holds per-DBMS rows {keyword, system, value, id,
// value entry, kind, order, mark, object class}; the physical-object table holds the
// model's named storage objects {DBMS, class, id, name, last synchronised name, own
// property table, repository id, user-defined properties}. Functions that take no DBMS
// work on the current diagram's target. Null tables and rows are accepted everywhere and
// find or change nothing.
#pragma once

#include <stdint.h>

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/table_runtime.h"

typedef struct UdsStream UdsStream;
#ifdef __cplusplus
struct DpoClassRow;
#else
typedef struct DpoClassRow DpoClassRow;
#endif

// Called for each physical-object class of the current DBMS, in class order.
typedef void (*KvoDpoClassFn)(intptr_t a, intptr_t b, const char* name, int32_t string_id);

KVO_EXTERN_C_BEGIN

// ---- Property tables ----
// Reads a table into *out (null when the stream holds none); 1 on success, 0 when the
// stream is short or malformed (then *out is null and the stream failed).
KVO_API int kvoEppUdsRead(UdsTable** out, UdsStream* s);
// Writes the table (an empty one for null); 1 when every byte was written.
KVO_API int kvoEppUdsWrite(UdsTable* epps, UdsStream* s);
// Stores a row of the keyword with a copy of value (a row of that keyword is reused);
// object references and nested tables are stored untyped and typed on resolution.
KVO_API UdsRow kvoEppNew(UdsTable* epps, const char* keyword, const char* value, int32_t kind);
KVO_API UdsRow kvoEppUpdate(UdsTable* epps, const char* keyword, const char* value, int32_t kind,
                            UdsRow row);
// 1 when the row was found and deleted.
KVO_API int kvoEppDelete(UdsTable* epps, UdsRow row);
// The row's stored value (a text, or a nested table for kinds 8 and 9); 0 for an object
// reference.
KVO_API UdsValue kvoEppGetVal(UdsRow row);
KVO_API const char* kvoEppGetPropName(UdsRow row);
// Stores an untyped row of the DBMS named by its display name and types it at once (1
// when its definition accepts it, else 0); for a client tool name the untyped row itself.
KVO_API intptr_t kvoSetPhysProp(UdsTable* epps, const char* system_name, const char* keyword,
                                const char* value);
KVO_API void kvoClearPhysProp(UdsTable* epps, const char* system_name, const char* keyword);
// The table's property table, created when missing.
KVO_API UdsTable* kvoGetTablePhysPropsHandle(HWND window, EntityRecord* table);
KVO_API void kvoClearTablePhysicalProps(HWND window, EntityRecord* table);
// Appends the clause text of the current DBMS's properties to text (a heap string).
KVO_API hstring kvoEppAppend(hstring text, UdsTable* epps);

// ---- Physical storage objects ----
KVO_API UdsTable* kvoGetDpoUds(void);
KVO_API void kvoSetDpoUds(UdsTable* objects);
// A new object of the class at class_index of the current DBMS's class table; null when
// the DBMS has no such class.
KVO_API UdsRow kvoEppNewDpo(HWND dialog, UdsTable* objects, const char* name, int class_index,
                            int read_page);
KVO_API void kvoEppUpdateDpo(HWND dialog, UdsTable* objects, const char* name, int class_index,
                             UdsRow row, int read_page);
// Deletes every reference to the object in the model, then the object.
KVO_API void kvoEppDeleteDpo(intptr_t ignored, UdsTable* objects, intptr_t ignored2, UdsRow row);
KVO_API void kvoEppShowDpo(HWND dialog, intptr_t ignored, intptr_t ignored2, UdsRow row);
// Fills the control with the names of the objects of the class; returns the index of
// row's item (-1 when it is not listed).
KVO_API int kvoEppShowDpoUdsCombo(HWND dialog, UdsTable* objects, int control, int class_index,
                                  UdsRow row, int combo);
KVO_API int kvoEppShowDpoUds(HWND dialog, UdsTable* objects, int control, int class_index,
                             UdsRow row);
// The row takes name over.
KVO_API void kvoEppSetItemName(UdsRow row, hstring name);
KVO_API const char* kvoEppGetItemName(UdsRow row);
// The row takes name over.
KVO_API void kvoUpdateDpoLastName(hstring name, UdsRow row);
KVO_API UdsTable* kvoGetEppUds(UdsRow row);
// Stores the table in the object (its old table is deleted).
KVO_API void kvoSetEppUds(UdsRow row, UdsTable* epps);
KVO_API const DpoClassRow* kvoEppDPOByClass(DbmsId dbms, int32_t dpo_class);
KVO_API void kvoEppIterateDpoClass(intptr_t a, intptr_t b, KvoDpoClassFn callback);
KVO_API UdsRow kvoInsertPhysicalObj(HWND window, const char* name, const char* dbms_name,
                                    const char* class_name, int32_t jtr_id);
KVO_API void kvoDeletePhysicalObj(HWND window, UdsRow row);
KVO_API void kvoSetPhysicalObjId(HWND window, UdsRow row, int32_t id);
KVO_API void kvoSetPhysicalObjName(HWND window, UdsRow row, const char* name);
// Deletes the window's physical-object table (when its model is freed); ids are not
// reused afterwards.
KVO_API void dpo_uds_free(HWND window);
// Gives the window a new default-value table with the current DBMS's built-in defaults
// and a new empty validation-rule table; the physical objects stay.
KVO_API void kvoClearPhysicalObjects(HWND window);

// ---- Physical-property pages (the current diagram's DBMS and its definition) ----
// The request of message 1030 to the diagram window: the selected object row of each
// class id 0 to 9 (the host leaves its choice there and answers 1 when confirmed), the
// page and the mode.
enum { KVO_DPO_EDITOR_SLOTS = 10 };
typedef struct KvoDpoEditorRequest {
  UdsRow objects[KVO_DPO_EDITOR_SLOTS];
  HWND dialog;
  int16_t mode;
} KvoDpoEditorRequest;
KVO_API void kvoEppInitCtrls(HWND dialog, UdsTable* epps);
// Reads the page into *epps (created when null).
KVO_API void kvoEppReadCtrls(HWND dialog, UdsTable** epps);
// 1 when control is a property control of the page.
KVO_API int kvoEppHandleControl(HWND dialog, int control);
// Enables the dependants of the property at index of the DBMS's definition.
KVO_API void kvoEppCallFocusProp(DbmsId dbms, int index, HWND dialog);
// Fills the list box with "keyword value" of the current DBMS's rows of that kind and
// selects row's item; its index, -1 when row is not listed.
KVO_API int kvoEppShowUds(HWND dialog, UdsTable* epps, int list_control, int32_t kind, UdsRow row);

// ---- Lists for outside callers (runtime tables the caller deletes) ----
// "Physical Object List": Name, Type (class name), System, Kelvo Id, JTR Id, Kelvo Handle;
// one row per object of the current diagram.
KVO_API KvoRtTable* kvoGetPhysicalObjList(HWND window);
// "Physical Properties": Name, System, Class, Is String, Is Number, Is List, Value Obj
// Class; one row per property the system knows. Nonzero reduced leaves out the
// client-side rows.
KVO_API KvoRtTable* kvoGetPhysPropList(int reduced);
// The object's property table (created when missing); null for a null row.
KVO_API UdsTable* kvoGetPhysObjPhysPropsHandle(HWND window, UdsRow object, intptr_t ignored,
                                               intptr_t ignored2);
// Append one row per property value to the caller's table (columns "Name", "System Name",
// "String", "Number", "Value Object", found by name) and return its row count.
KVO_API int kvoGetPhysObjPhysicalProps(HWND window, UdsRow object, intptr_t ignored,
                                       intptr_t ignored2, KvoRtTable* rt);
KVO_API int kvoGetTablePhysicalProps(HWND window, EntityRecord* table, KvoRtTable* rt,
                                     intptr_t ignored);

// Starts the synchronisation of the objects of the class at class_index of the current
// DBMS's class table with the live database ("STOGROUP", "DATABASE", "TABLESPACE",
// "ROLLBACK SEGMENT", "SEGMENT", "DBSPACE") and returns the host's answer; 0 for another
// class, an index outside the table or a DBMS without classes.
KVO_API intptr_t kvoDoDPOSynch(int class_index, intptr_t argument);

// The property id of the DBMS's main storage-object property and of its size property:
// DB2 30 and 6, ORACLE 4 and 6, INFORMIX and WATCOM 0 and 6, SQL Server and SYBASE 0 and
// -1, any other DBMS -1 and -1.
KVO_API int32_t dbms_get_phys_ob_epp_id(DbmsId dbms);
KVO_API int32_t dbms_get_phys_ob_size_epp_id(DbmsId dbms);
KVO_EXTERN_C_END
