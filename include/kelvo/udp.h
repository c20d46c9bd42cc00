// User-defined property values: the lists of {key id, value text} that objects of the 26
// property classes keep, for hosts and outside callers. A null list means no values and
// is accepted everywhere; texts handed out belong to the list.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/table_runtime.h"

#ifdef __cplusplus
class UdpList;
#else
typedef struct UdpList UdpList;
#endif
// A key list is a runtime table of one class's keys (kelvo/table_runtime.h); the registry
// maps the classes to their lists.
typedef KvoRtTable UdpKeyList;
#ifdef __cplusplus
struct UdpKeys;
#else
typedef struct UdpKeys UdpKeys;
#endif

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
KVO_API void UdpListValidateWithKeys(UdpList* list, const UdpKeyList* keys);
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

// ---- Key registry and key lists ----
// Classes: 1 Entity, 2 Table, 3 Attribute, 4 Column, 5 Diagram, 6 Index, 7 Key Group,
// 8 Domain (physical), 9 Relationship (logical), 10 Stored Display, 11 Subject Area,
// 12 Relationship (physical), 13 Domain (logical), 14 Library, 15 Physical Object,
// 16 Default, 17 Display Format, 18 Edit Style, 19 Pre/Post, 20 Stored Procedure,
// 21 Trigger Template, 22 Valid Rule, 23 Valid Value, 24 Synonym, 25 Text Block, 26 Trigger.
// Types: 1 Integer, 2 Text, 3 Date, 4 Command, 5 Real, 6 List.
KVO_API UdpKeys* kvoUdpKeysCreate(void);
KVO_API UdpKeys* kvoUdpKeysGet(HWND window);
// Stores the registry in the window's file record; the previous one is not released.
KVO_API void kvoUdpKeysSet(HWND window, UdpKeys* keys);
KVO_API KvoRtTable* kvoUdpKeysGetRtm(HWND window);
// Frees the window's registry with every key list and clears the field.
KVO_API void kvoUdpKeysDestroy(HWND window);
KVO_API uint32_t kvoUdpCurrIDGet(HWND window);
KVO_API void kvoUdpCurrIDSet(HWND window, uint32_t id);
// The next key id, which then grows by one; 0 for a null registry.
KVO_API uint32_t kvoUdpKeysGetNextID(UdpKeys* keys);
KVO_API const char* kvoUdpKeysGetTypeText(uint32_t type);
KVO_API const char* kvoUdpKeysGetClassText(uint32_t udp_class, int grouped);
// 1 logical, 2 physical, 3 both, 0 neither.
KVO_API int kvoUdpKeysGetLogicalPhysical(uint32_t udp_class);
KVO_API int kvoUdpKeysGetClassIsLogical(uint32_t udp_class);
// The class of a name as the class table lists it, the two sides of relationships and
// domains told apart as "Relationship (logical)", "Relationship (physical)", "Domain
// (logical)" and "Domain (physical)"; 0 for none. UdpClassName gives that name back
// ("<Internal Error>" for no class).
KVO_API uint32_t UdpClassFromName(const char* name);
KVO_API const char* UdpClassName(uint32_t udp_class);
KVO_API UdpKeyList* GetUdpKeyList(HWND window, uint32_t udp_class);
// The class's row gets the list; the list it replaces is not deleted.
KVO_API void SetUdpKeyList(HWND window, uint32_t udp_class, UdpKeyList* list);
KVO_API UdpKeyList* CreateUdpKeyList(void);
KVO_API void DestroyUdpKeyList(UdpKeyList* list);
KVO_API UdpKeyList* CopyUdpKeyList(const UdpKeyList* list);
// Adds or revives the key of that name (ids from the current diagram's registry).
KVO_API uint32_t AddKeyToUdpKeyList(UdpKeyList* list, const char* name);
KVO_API void RemoveKeyFromUdpKeyList(UdpKeyList* list, uint32_t key);
KVO_API uint32_t AddUdpKeyRecord(HWND window, UdpKeyList* list, const char* name, uint32_t type,
                                 const char* definition, const char* default_value,
                                 const char* choices, int system);
KVO_API void SetUdpKeyName(UdpKeyList* list, uint32_t key, const char* text);
KVO_API const char* GetUdpKeyName(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyDef(UdpKeyList* list, uint32_t key, const char* text);
KVO_API const char* GetUdpKeyDef(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyDefault(UdpKeyList* list, uint32_t key, const char* text);
KVO_API const char* GetUdpKeyDefault(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyChoiceList(UdpKeyList* list, uint32_t key, const char* text);
KVO_API const char* GetUdpKeyChoiceList(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyType(UdpKeyList* list, uint32_t key, uint32_t type);
KVO_API uint32_t GetUdpKeyType(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeySeq(UdpKeyList* list, uint32_t key, int32_t seq);
KVO_API int32_t GetUdpKeySeq(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyFlags(UdpKeyList* list, uint32_t key, uint32_t flags);
KVO_API uint32_t GetUdpKeyFlags(const UdpKeyList* list, uint32_t key);
KVO_API void SetUdpKeyQBId(UdpKeyList* list, uint32_t key, int32_t id);
KVO_API int32_t GetUdpKeyQBId(const UdpKeyList* list, uint32_t key);
// Bit bit_index (0 live, 1 system) of the key's flags.
KVO_API void SetUdpKeyFlag(UdpKeyList* list, uint32_t key, int bit_index, int on);
KVO_API int GetUdpKeyFlag(const UdpKeyList* list, uint32_t key, int bit_index);
KVO_API void SwapUdpKeySeq(UdpKeyList* list, uint32_t a, uint32_t b);
// Walks the live keys in display order: the cursor starts at 1 and ends at 0.
KVO_API int GetHeadUdpKey(const UdpKeyList* list);
KVO_API uint32_t GetNextUdpKey(const UdpKeyList* list, int32_t* cursor);
// The id of the live key of that name, 0 when none.
KVO_API uint32_t UdpKeyListLookupID(const UdpKeyList* list, const char* name);
KVO_API uint32_t UdpClassLookupID(HWND window, uint32_t udp_class, const char* name);
// The live key's value in the list, else its default; null without such a key.
KVO_API const char* UdpKeyListLookupVal(const UdpKeyList* list, const UdpList* values,
                                        const char* name);
KVO_API void UdpKeyListEnsureId(UdpKeyList* list, uint32_t key);
// A copy of a value list for another model, its keys matched by name.
KVO_API UdpList* ClipCopyUDPList(UdpKeys* from, UdpKeys* to, const UdpList* list,
                                 uint32_t udp_class);
// The model-file form at the file's position; the reader answers null after its message
// when the form is cut or inconsistent.
KVO_API UdpKeys* UdpKeysFileRead(intptr_t file);
KVO_API int UdpKeysFileWrite(const UdpKeys* keys, intptr_t file);
KVO_EXTERN_C_END
