// Column and domain property sets for hosts and outside callers: the property-type
// catalogue, the diagram's and each table's property-set tables, inherited lookups and
// stores, typed accessors, the built-in domains, and names and datatype texts. A set is a
// row of a property-set table; texts are heap strings.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"

typedef struct ColDom ColDom;
typedef struct ColDoms ColDoms;
typedef struct ColDomExpandCtx ColDomExpandCtx;

KVO_EXTERN_C_BEGIN
// ---- Property-type catalogue ----
KVO_API const char* ColDomTypeGetName(int32_t id);
KVO_API const char* kvoGetPropNameFromId(int32_t id, DbmsId dbms);
KVO_API int32_t kvoColDomTypeUdsType(int32_t id);
KVO_API int ColDomTypeIsPB(int32_t id);
KVO_API int ColDomTypeIsVB(int32_t id);
KVO_API int ColDomTypeIsSW(int32_t id);
KVO_API int ColDomTypeIsUsedByDBMS(int32_t id, DbmsId dbms);
KVO_API int ColDomTypeIsUsedByUdds(int32_t id, DbmsId dbms);
KVO_API int ColDomTypeIsOnPage(int32_t id, int variant, DbmsId dbms);
KVO_API int kvoUsePropInCompareDlg(const char* name, int32_t* id);
// Iterators: the next id after the given one, the first for 0, 0 after the last.
KVO_API int32_t coldom_type_iterator(int32_t id);
KVO_API int32_t db_coldom_type_iterator(int32_t id);
KVO_API int32_t pb_coldom_type_iterator(int32_t id);
KVO_API int32_t vb_coldom_type_iterator(int32_t id);
KVO_API int32_t sw_coldom_type_iterator(int32_t id);
KVO_API int ColDomTypeWindowID(int32_t id);
KVO_API int ColDomTypeOverrideID(int32_t id);
KVO_API int32_t ColDomWindowIdToType(int control);
// Writes the text of an integer value of the type into buffer (size bytes, cut to fit);
// returns buffer, or null when there is no room at all.
KVO_API char* ColDomTranslateNumToString(int32_t id, DbmsId dbms, int32_t value, char* buffer,
                                         size_t size);
KVO_EXTERN_C_END

KVO_EXTERN_C_BEGIN
// ---- Property-set tables ----
// The diagram's table (created empty on first use); null for a null window.
KVO_API ColDoms* ColDomsGet(HWND window);
// A new set, or the existing one of that logical name (the name is then freed and
// created is 0). created: two bytes, the flag and 0; may be null.
KVO_API ColDom* ColDomNew(ColDoms* table, hstring name, uint8_t* created, int sort, int32_t kind,
                          intptr_t unused, ColDom* parent);
KVO_API ColDom* ColDomsAddNamedColDom(ColDoms* table, hstring name, uint16_t* created);
KVO_API int ColDomsHasNamedColDom(ColDoms* table, const char* name, int32_t* index, ColDom** set,
                                  int logical, const ColDom* skip);
KVO_API int ColDomsHasOrigColDom(ColDoms* table, intptr_t value, int32_t* index, ColDom** set);
// The "<default>" domain, created with the built-in domains when missing.
KVO_API ColDom* ColDomsDefault(ColDoms* table);
KVO_API void ColDomsRemoveViewColRef(ColDoms* table);

// ---- Values of a set ----
// Removes the set's own value; never Domain Physical Name from "<default>".
KVO_API int ColDomValueDetach(ColDom* set, int32_t id);
KVO_API hstring ColDomGetStringValue(ColDom* set, int32_t id, const ColDomExpandCtx* context,
                                     ColDom** holder, ColDom** udd, int* is_copy);
// text is owned by the call.
KVO_API void ColDomSetStringValue(ColDom* set, hstring text, int32_t id,
                                  const ColDomExpandCtx* context, int force, int allow_empty);
KVO_API int ColDomGetIntValue(ColDom* set, int32_t id, ColDom** holder, int32_t* value,
                              ColDom** udd);
KVO_API int32_t ColDomGetInt(ColDom* set, int32_t id);
KVO_API void ColDomSetIntValue(ColDom* set, int32_t id, int32_t value, int force);
KVO_API intptr_t ColDomGetHandle(ColDom* set, int32_t id, ColDom** holder, uint16_t* found,
                                 ColDom** udd);
KVO_API int ColDomGetBool(ColDom* set, int32_t id, ColDom** holder);
KVO_API void ColDomSetBool(ColDom* set, int32_t id, int flag);
KVO_API void ColDomSetFlagBit(ColDom* set, int on, int32_t mask);
KVO_API int ColDomIsDefault(const ColDom* set);
KVO_API ColDom* ColDomGetNonLocalColDom(ColDom* set);
KVO_API ColDom* ColDomGetLogicalDomain(ColDom* set);
KVO_API void ColDomSetLogicalDomain(ColDom* set, ColDom* domain);
KVO_API void ColDomExpandInit(ColDomExpandCtx* context);
KVO_API void ColDomSetNullOption(ColDom* set, int32_t code, int force);
KVO_API intptr_t ColDomGetDomainBitmap(ColDom* set);

// ---- Names, comments and column text ----
KVO_API hstring ColDomGetFieldName(ColDom* set, ColDomExpandCtx* context, ColDom** holder);
KVO_API void ColDomSetFieldName(ColDom* set, hstring text, const ColDomExpandCtx* context);
KVO_API hstring ColDomGetAttName(ColDom* set, const ColDomExpandCtx* context);
KVO_API void ColDomSetAttName(ColDom* set, hstring text);
KVO_API hstring ColDomGetDomainComment(ColDom* set, DbmsId dbms);
KVO_API hstring ColDomGetDomainPhysicalName(ColDom* set, DbmsId dbms, ColDom** holder,
                                            int* is_copy);
KVO_API hstring ColDomAppendDatatypeOrDomain(ColDom* set, hstring text, DbmsId dbms);
KVO_API hstring ColDomAppendNullOption(ColDom* set, DbmsId dbms, hstring text, int compare_udd,
                                       const char* separator);
KVO_EXTERN_C_END
