// Where each object keeps its user-defined property values, and the accessors that get
// and set them. A getter with create set makes, stores and returns an empty list when the
// object has none; otherwise it answers what is stored (null for none). A setter stores
// the list as given: the object owns it from then on, and the list it replaces is not
// released (the caller releases or reuses it).
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "kelvo/udp.h"

KVO_EXTERN_C_BEGIN
KVO_API UdpList* kvoEntityGetUdpHandle(EntityRecord* entity, HWND window, int create);
KVO_API void kvoEntitySetUdpHandle(EntityRecord* entity, HWND window, UdpList* list);
KVO_API UdpList* kvoTableGetUdpHandle(EntityRecord* table, HWND window, int create);
KVO_API void kvoTableSetUdpHandle(EntityRecord* table, HWND window, UdpList* list);
KVO_API UdpList* kvoTextBlockGetUdpHandle(EntityRecord* block, HWND window, int create);
KVO_API void kvoTextBlockSetUdpHandle(EntityRecord* block, HWND window, UdpList* list);
KVO_API UdpList* kvoAttributeGetUdpHandle(AttributeRecord* att, HWND window, int create);
KVO_API void kvoAttributeSetUdpHandle(AttributeRecord* att, HWND window, UdpList* list);
KVO_API UdpList* kvoColumnGetUdpHandle(AttributeRecord* att, HWND window, int create);
KVO_API void kvoColumnSetUdpHandle(AttributeRecord* att, HWND window, UdpList* list);
// Levels 0 logical domain, 1 physical domain, 2 attribute, 3 column; other levels have no
// list. These lists are the set's own, never inherited.
KVO_API UdpList* kvoDomainGetUdpHandle(ColDom* set, HWND window, int create, int level);
KVO_API void kvoDomainSetUdpHandle(ColDom* set, UdpList* list, int level);
KVO_API UdpList* kvoRelGetUdpHandle(RelationshipRecord* rel, HWND window, int create);
KVO_API void kvoRelSetUdpHandle(RelationshipRecord* rel, HWND window, UdpList* list);
KVO_API UdpList* kvoRelPhysGetUdpHandle(RelationshipRecord* rel, HWND window, int create);
KVO_API void kvoRelPhysSetUdpHandle(RelationshipRecord* rel, HWND window, UdpList* list);
// The diagram's and the library's lists, kept in the window's file record.
KVO_API UdpList* kvoDiagramGetUdpHandle(HWND window, int create);
KVO_API void kvoDiagramSetUdpHandle(HWND window, UdpList* list);
KVO_API UdpList* kvoLibraryGetUdpHandle(HWND window, int create);
KVO_API void kvoLibrarySetUdpHandle(HWND window, UdpList* list);
// Stored displays and subject areas keep theirs in the view manager: kvoSDGetUdpHandle and
// kvoSAGetUdpHandle of kelvo/view_manager.h.
// Rows of the tables that keep a list in a column of theirs.
KVO_API UdpList* kvoIndexGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoIndexSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoKeyGroupGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoKeyGroupSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoPhysObjGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoPhysObjSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoDefaultGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoDefaultSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoDisplayFormatGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoDisplayFormatSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoEditStyleGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoEditStyleSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoPrePostGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoPrePostSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoStoredProcGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoStoredProcSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoTriggTmplGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoTriggTmplSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoValidRuleGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoValidRuleSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoValidValueGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoValidValueSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoSynonymGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoSynonymSetUdpHandle(UdsRow row, HWND window, UdpList* list);
KVO_API UdpList* kvoTriggerGetUdpHandle(UdsRow row, HWND window, int create);
KVO_API void kvoTriggerSetUdpHandle(UdsRow row, HWND window, UdpList* list);

// The value of a key for a property set at a level: the set's own, and at levels 2 and 3
// the nearest along its parent chain; null for key 0 or none.
KVO_API const char* kvoDomainGetUdpValue(ColDom* set, HWND window, uint32_t key, int level);
KVO_API const char* kvoDomainGetUdpValueByName(ColDom* set, HWND window, const char* name,
                                               int level);
// Removes the key's values from every object of the class in the diagram (no list is
// made); the key's definition stays.
KVO_API void UdpClassRemoveKey(HWND window, uint32_t udp_class, uint32_t key);
KVO_EXTERN_C_END

// For the host: objects named as the notes name them ("TABLE", "TABLE.COLUMN",
// "PARENT>CHILD"; "-" for the diagram and the library), by class: 1 and 2 tables, 3 and 4
// columns, 9 and 12 relationships, 5 the diagram, 14 the library.
KVO_EXTERN_C_BEGIN
// The object's list (made when create is set); *found says whether the object exists.
KVO_API UdpList* kvoUdpObjectValues(HWND window, uint32_t udp_class, const char* object, int create,
                                    int* found);
// One line "key CLASS ID NAME TYPE SEQ[ DEFAULT]" per live key, by class and then in display
// order, then one line "value CLASS OBJECT NAME VALUE" per value held by an object above
// (tables by name, each followed by its columns, then the relationships); null when there
// is neither (mem_free it).
KVO_API hstring kvoUdpLines(HWND window);
KVO_EXTERN_C_END
