// User-defined property values: the lists of {key id, value text} that objects of the 26
// property classes keep, for hosts and outside callers. A null list means no values and
// is accepted everywhere; texts handed out belong to the list.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/foundation.h"

#ifdef __cplusplus
class UdpList;
#else
typedef struct UdpList UdpList;
#endif
struct UdpKeys;

KVO_EXTERN_C_BEGIN
KVO_API UdpList* CreateUdpList(void);
// A deep copy (every value duplicated); null for null.
KVO_API UdpList* CopyUdpList(const UdpList* list);
KVO_API void DestroyUdpList(UdpList* list);
// Stores a copy of text under the key; a null or empty text removes the key.
KVO_API void SetUdpListVal(UdpList* list, uint32_t key, const char* text);
// The text normalised by the key type first: 1 integer, 5 real; 2, 3, 4 and 6 as given;
// any other type removes the key.
KVO_API void SetUdpListValWithTypeValidation(UdpList* list, uint32_t key, const char* text,
                                             int32_t key_type);
KVO_API void SetUdpListValNumber(UdpList* list, uint32_t key, long number);
KVO_API const char* GetUdpListVal(const UdpList* list, uint32_t key);
// The value read as a decimal number after leading blanks; 0 when absent.
KVO_API long GetUdpListValNumber(const UdpList* list, uint32_t key);
// 1 when the list has an entry.
KVO_API int GetHeadUdpListVal(const UdpList* list);
// The key at the 1-based cursor, which then moves on (0 after the last entry); 0 and the
// cursor unchanged when it is out of range.
KVO_API uint32_t GetNextUdpListVal(const UdpList* list, int32_t* cursor);
// The value at a 1-based position; null when out of range.
KVO_API const char* GetUdpListValFromPos(const UdpList* list, int32_t position);
KVO_API void UdpListRemoveKey(UdpList* list, uint32_t key);
// Removes every entry whose key is not live in the model's key registry.
KVO_API void UdpListValidateWithKeys(UdpList* list, const UdpKeys* keys);
// The model-file form at the file's position. The reader answers null for an absent list,
// and for a cut or inconsistent form (count or length beyond the file).
KVO_API UdpList* kvoUdpListRead(intptr_t file, intptr_t unused);
KVO_API int kvoUdpListWrite(intptr_t file, const UdpList* list, intptr_t unused);
// Through a stream record: word 0 the memory stream or the file handle, word 2 the kind
// (1 for a memory stream), word 3 the address of the file handle (read only).
KVO_API UdpList* kvoUdpListReadEx(const intptr_t* record);
KVO_API int kvoUdpListWriteEx(const intptr_t* record, const UdpList* list);
// Values of the old table form are not converted: always null.
KVO_API UdpList* kvoUdpListConvertOld(HWND window, UdsTable* old_table, int32_t udp_class);
KVO_EXTERN_C_END
