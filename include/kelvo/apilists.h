/* The model as named properties, for programs other than the host: lists of the
   relationships, tables and columns of a diagram's model, each item with its properties
   (section, key, and a number or a text), published as property sets that can be written to
   a buffer and read back.

   Every object is named by a KvoApiObj handle: 0 is never a handle, and a handle of an
   object freed since names nothing, whatever object was made after it. Calls that return a
   status give 0 done, 1 an item could not be allocated, 2 a bad handle (no live object of
   the kind the call takes, or a window that is no live diagram window, or an item whose
   model object has been deleted since), 3 a bad argument (a null out pointer, an index out
   of range, an attribute item with an entity item it does not belong to, a buffer too
   small). Calls that return a value give 0, null or -1 on failure and leave the status for
   kvoApiLastStatus; every call sets it.

   Texts are copied into the caller's buffers with their terminator; a buffer too small
   gets nothing but its first byte set to NUL (status 3), and the size needed is what the
   *_needed out argument or the return tells where a call has one.

   Items keep the id of their entity, attribute or relationship and find it again in the
   window's model before each use; the caller builds the lists again after the model
   changes. Property values never borrow model memory. */
#ifndef KELVO_APILISTS_H
#define KELVO_APILISTS_H

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"

#ifdef __cplusplus
#include "kelvo/win_types.h"
#else
struct HWND__;
typedef struct HWND__* HWND;
#endif

typedef uint64_t KvoApiObj;

enum { KVO_API_DONE = 0, KVO_API_NO_MEMORY = 1, KVO_API_BAD_HANDLE = 2, KVO_API_BAD_ARGUMENT = 3 };

/* A value as a 16-byte variant record: type, three reserved words, the value's bytes (a
   16-bit integer or boolean, a 32-bit integer or float, or a pointer to a text or to a
   count and its bytes). */
typedef struct KvoVariant {
  uint16_t type;
  uint16_t reserved[3];
  union {
    int16_t i2;
    uint16_t u2;
    int32_t i4;
    uint32_t u4;
    float r4;
    const void* pointer;
    uint8_t bytes[8];
  } value;
} KvoVariant;

KVO_EXTERN_C_BEGIN

KVO_API int kvoApiLastStatus(void);
/* The kind of the live object a handle names (1 diagram item, 2 entity item, 3 attribute
   item, 4 relation item, 5 shared item, 6 property, 7 array, 8 property set, 9 section,
   10 set property), 0 for none. */
KVO_API int kvoApiObjKind(KvoApiObj object);

/* ---- Arrays ---- */
KVO_API KvoApiObj ApiPtrArrayNew(void);
/* Frees the array, not its items (API_FreeEntityList frees both). */
KVO_API int ApiPtrArrayDelete(KvoApiObj array);
/* Slots in use, holes included; -1 for a bad handle. */
KVO_API int32_t ApiPtrArrayGetSize(KvoApiObj array);
/* The item at the index; 0 for a hole (status 0) or an index out of range (status 3). */
KVO_API KvoApiObj ApiPtrArrayGetAt(KvoApiObj array, int32_t index);

/* ---- Items ---- */
/* A diagram item for a live diagram window; the caller deletes it. */
KVO_API KvoApiObj ApiDiagramItemNew(HWND window);
/* Deletes the diagram item and its shared items; the lists built from it stay readable. */
KVO_API int ApiDiagramItemDelete(KvoApiObj diagram);
KVO_API HWND ApiDiagramItemGetWindow(KvoApiObj diagram);
/* The diagram item's entity array (borrowed: entity items in it are not deleted with the
   diagram item) and its shared items. */
KVO_API KvoApiObj ApiDiagramItemGetEntities(KvoApiObj diagram);
KVO_API KvoApiObj ApiDiagramItemGetSharedItems(KvoApiObj diagram);
KVO_API KvoApiObj ApiDiagramItemFindEntity(KvoApiObj diagram, int32_t entity_id);
/* The diagram item's text and second array, for the caller's own use (the library keeps
   them and reads neither). */
KVO_API int ApiDiagramItemGetText(KvoApiObj diagram, char* buffer, size_t size);
KVO_API int ApiDiagramItemSetText(KvoApiObj diagram, const char* text);
KVO_API KvoApiObj ApiDiagramItemGetSecondArray(KvoApiObj diagram);

KVO_API int32_t ApiRelationItemGetId(KvoApiObj relation);
/* Number of attributes the relationship migrated into its child; -1 for a bad handle. */
KVO_API int32_t ApiRelationItemGetFKCount(KvoApiObj relation);
KVO_API int ApiRelationItemGetFKName(KvoApiObj relation, int32_t index, char* buffer, size_t size);
KVO_API int ApiRelationItemGetFKBaseName(KvoApiObj relation, int32_t index, char* buffer,
                                         size_t size);
KVO_API int32_t ApiRelationItemGetFKNameId(KvoApiObj relation, int32_t index);
KVO_API HWND ApiRelationItemGetWindow(KvoApiObj relation);

KVO_API int32_t ApiEntityItemGetId(KvoApiObj entity);
KVO_API int ApiEntityItemGetName(KvoApiObj entity, char* buffer, size_t size);
/* The entity item's own attribute array: attribute items built into it are deleted with
   the entity item. */
KVO_API KvoApiObj ApiEntityItemGetAttributes(KvoApiObj entity);
KVO_API KvoApiObj ApiEntityItemFindAttribute(KvoApiObj entity, int32_t id);
KVO_API KvoApiObj ApiEntityItemFindAttributeByRoleName(KvoApiObj entity, const char* name);
/* The diagram item the entity item was built from; 0 (status 2) once it is deleted. */
KVO_API KvoApiObj ApiEntityItemGetDiagramItem(KvoApiObj entity);

KVO_API int32_t ApiAttributeItemGetId(KvoApiObj attribute);
KVO_API int ApiAttributeItemGetName(KvoApiObj attribute, char* buffer, size_t size);
KVO_API KvoApiObj ApiAttributeItemGetEntityItem(KvoApiObj attribute);
/* 1 once the column properties were added, 0 before; -1 for a bad handle. */
KVO_API int ApiAttributeItemGetBuilt(KvoApiObj attribute);

/* 1 edit style, 2 edit-style rule, 3 its valid values, 4 column rule, 5 its valid values,
   6 display format, 7 initial value; -1 for a bad handle. */
KVO_API int32_t ApiSharedItemGetKind(KvoApiObj shared);
/* The model object the shared item describes, as the column property's number names it. */
KVO_API intptr_t ApiSharedItemGetModelHandle(KvoApiObj shared);

/* ---- Builders ---- */
KVO_API int API_BuildRelationList(KvoApiObj diagram, KvoApiObj list);
KVO_API int API_BuildEntityList(KvoApiObj diagram, KvoApiObj list);
KVO_API int API_BuildAttributeList(HWND window, KvoApiObj entity, KvoApiObj list);
KVO_API int API_AddAttributeProps(HWND window, KvoApiObj entity, KvoApiObj attribute);
KVO_API int API_BuildAttributePropList(KvoApiObj entity, KvoApiObj attribute, int rebuild);
/* Deletes every item of both lists (either may be 0) and frees both arrays. */
KVO_API int API_FreeEntityList(KvoApiObj list, KvoApiObj second_list);

/* ---- Properties of an item (any of the five item kinds) ---- */
/* The first property, its position in *position; 0 at the end (status 0). */
KVO_API KvoApiObj ApiPropertyListGetFirst(KvoApiObj item, int32_t* position);
KVO_API KvoApiObj ApiPropertyListGetNext(KvoApiObj item, int32_t* position);
/* The item's own property with the section and key, 0 when none. */
KVO_API KvoApiObj ApiPropertyListFindOwn(KvoApiObj item, const char* section, const char* key);
/* The fields of a property: kind 'N' (78) with the number, or 'S' (83) with the text. Any
   buffer may be null with size 0 when the caller does not want it; *text_needed (when
   given) gets the size the text needs. */
KVO_API int ApiPropertyGetFields(KvoApiObj property, char* section, size_t section_size, char* key,
                                 size_t key_size, int* kind, int32_t* number, char* text,
                                 size_t text_size, size_t* text_needed);
/* The item's published property set (owned by the item), 0 before it was published. */
KVO_API KvoApiObj ApiItemGetPublished(KvoApiObj item);
/* The number of a section name (-1 when none) and the FMTID of a number. */
KVO_API int32_t ApiSectionNumberOf(const char* name);
KVO_API int ApiSectionGetFmtid(int32_t number, uint8_t fmtid[16]);

/* ---- Property sets ---- */
/* A new empty set the caller deletes (sets of items belong to their items). */
KVO_API KvoApiObj OlePropertySetNew(void);
KVO_API int OlePropertySetDelete(KvoApiObj set);
/* Bytes of the buffer form; -1 for a bad handle. */
KVO_API int64_t OlePropertySetGetSize(KvoApiObj set);
/* 1 when written into the buffer (status 3 and nothing written when size is below
   OlePropertySetGetSize). */
KVO_API int OlePropertySetWriteToBuffer(KvoApiObj set, void* buffer, size_t size);
/* 1 when the whole buffer read (its sections added); 0 for a malformed buffer, which leaves
   the set as it was. */
KVO_API int OlePropertySetReadFromBuffer(KvoApiObj set, const void* buffer, size_t size);
KVO_API int32_t OlePropertySetGetSectionCount(KvoApiObj set);
/* The section at an index (0 the head), or with the FMTID. */
KVO_API KvoApiObj OlePropertySetGetSectionAt(KvoApiObj set, int32_t index);
KVO_API KvoApiObj OlePropertySetGetSection(KvoApiObj set, const uint8_t fmtid[16]);
/* Adds an empty section, or gives the one with the FMTID. */
KVO_API KvoApiObj OlePropertySetAddSection(KvoApiObj set, const uint8_t fmtid[16]);

KVO_API int OlePropertySectionGetFmtid(KvoApiObj section, uint8_t fmtid[16]);
KVO_API int32_t OlePropertySectionGetCount(KvoApiObj section);
KVO_API int64_t OlePropertySectionGetSize(KvoApiObj section);
/* The property at an index (0 the newest). */
KVO_API KvoApiObj OlePropertySectionGetPropertyAt(KvoApiObj section, int32_t index);
KVO_API KvoApiObj OlePropertySectionGetProperty(KvoApiObj section, uint32_t id);
KVO_API KvoApiObj OlePropertySectionGetPropertyByName(KvoApiObj section, const char* name);
/* The id the dictionary gives the name (the newest entry), -1 when none. */
KVO_API int64_t OlePropertySectionFindName(KvoApiObj section, const char* name);
/* Adds a property of the id, type and value at the head, with its name in the dictionary:
   value as OlePropertySetValue takes it. */
KVO_API KvoApiObj OlePropertySectionAddProperty(KvoApiObj section, uint32_t id, uint32_t type,
                                                intptr_t value, const char* name);
KVO_API int OlePropertySectionRemoveProperty(KvoApiObj section, uint32_t id);

KVO_API int64_t OlePropertyGetType(KvoApiObj property);
KVO_API int64_t OlePropertyGetId(KvoApiObj property);
KVO_API int OlePropertyGetName(KvoApiObj property, char* buffer, size_t size);
/* Copies the stored value (for a text its bytes and NUL, for a blob the count and bytes)
   into the buffer; *needed (when given) gets its size. */
KVO_API int OlePropertyGetValue(KvoApiObj property, void* buffer, size_t size, size_t* needed);
/* The value by the property's type: 8 a text, 65 the address of a u32 count and its bytes,
   5, 20, 21 and 72 the address of their 8 or 16 bytes, any other the value itself. */
KVO_API int OlePropertySetValue(KvoApiObj property, uint32_t type, intptr_t value);

/* ---- Values as text ---- */
KVO_API const char* VariantTypeName(uint32_t type);
/* The constant's name ("VT_I4", "other"), at most 18 characters and its NUL. */
KVO_API int VariantTypeConstName(uint32_t type, char* buffer, size_t size);
KVO_API int VariantToText(const KvoVariant* record, char* buffer, size_t size);
/* 1 when the text converts into a record of the type (a text record points at the text). */
KVO_API int VariantFromText(const char* text, KvoVariant* record, uint16_t type);
KVO_API int VariantEqual(const KvoVariant* a, const KvoVariant* b);
/* 1 with the property's value in *record (a text or blob pointer borrows the property's
   buffer while it keeps that value), 0 for a type without a rule. */
KVO_API int OlePropertyToVariant(KvoApiObj property, KvoVariant* record);
/* The property's value as text, 0 for a type without a rule. */
KVO_API int OlePropertyGetText(KvoApiObj property, char* buffer, size_t size);
/* Name, text, type name, type and editable flag of a property's value: 1 with a value
   record, 0 (type 0xFFFF, empty texts) without. */
KVO_API int OlePropertyGetInfo(KvoApiObj property, char* name, size_t name_size, char* text,
                               size_t text_size, char* type_name, size_t type_name_size,
                               uint32_t* type, int* editable);

KVO_EXTERN_C_END

#endif
