// The view manager a host supplies: the subject areas and stored displays of a diagram,
// kept by the host. The host hands the library its table of entry points once and gives
// each diagram window its view-manager handle; the library calls the entries it needs and
// the view manager calls the services below to exchange box and line positions and to
// read and write its part of the model file through the stream record the library gives
// it with messages 1026 (save) and 1027 (load).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/model.h"
#include "kelvo/udp.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN

// The stream record of a view-manager save or load: write handle (the model file's
// handle, or the memory stream), file format version (241 for memory), kind (1 memory,
// 0 model file; a failed read of a model file marks it -1), read record (the file being
// read) and the save-as-previous-version flag.
typedef struct ViewMgrStream {
  intptr_t write_handle;
  int32_t version;
  int32_t kind;
  intptr_t read_record;
  int32_t save_previous;
} ViewMgrStream;

// The messages the library sends the diagram window: the view manager saves its state to
// the stream record of lParam, or loads it from there.
enum { KVO_VM_SAVE_MESSAGE = 1026, KVO_VM_LOAD_MESSAGE = 1027 };

// An entity's place in a display: the view manager reads and writes the entity's box
// and display-membership word through these pointers.
typedef struct EntViewRec {
  RECT* box;
  int32_t* membership;
} EntViewRec;

// A relationship's line in a display. The label point is read and written through the
// pointer; the rest is copied to and from the relationship record.
typedef struct RelViewRec {
  POINT* label_point;
  int16_t shown;    // 1 when the relationship is shown
  int16_t routing;  // 1 when the record holds the routing points of a user-shaped path
  POINT points[5];
  int32_t route_words[2];
  int32_t geometry1[2];
  int32_t geometry2[2];
  int32_t geometry5;
  int32_t geometry4;
  int32_t geometry3[2];
} RelViewRec;

// The view manager's entry points, by slot number. Each slot holds a function of the
// signature its slot type gives (cast to KvoVmSlot in the table); a null slot is skipped.
typedef void (*KvoVmSlot)(void);
enum { KVO_VM_SLOTS = 54 };
typedef struct ViewMgrApi {
  KvoVmSlot slots[KVO_VM_SLOTS];
} ViewMgrApi;

enum {
  KVO_VM_GET_ENTITY_VIEW = 22,
  KVO_VM_PUT_ENTITY_VIEW = 23,
  KVO_VM_GET_REL_VIEW = 27,
  KVO_VM_PUT_REL_VIEW = 28
};
// Slot 22: non-zero when the display holds the entity; writes its box and membership.
typedef intptr_t (*KvoVmGetEntityView)(intptr_t vm, intptr_t area, int display,
                                       EntityRecord* entity, EntViewRec* view);
// Slot 23: stores the entity's box and membership in the display.
typedef intptr_t (*KvoVmPutEntityView)(intptr_t vm, intptr_t area, int display,
                                       EntityRecord* entity, EntViewRec* view, int flag);
// Slot 27: non-zero when the display holds the relationship; fills the record.
typedef intptr_t (*KvoVmGetRelView)(intptr_t vm, intptr_t area, int display,
                                    RelationshipRecord* rel, RelViewRec* view);
// Slot 28: stores the relationship's line in the display.
typedef intptr_t (*KvoVmPutRelView)(intptr_t vm, intptr_t area, int display,
                                    RelationshipRecord* rel, RelViewRec* view, int flag);

enum { KVO_VM_CURRENT_VIEW = 20, KVO_VM_STORE_VIEW = 37, KVO_VM_SHOW_VIEW = 38 };
// Slot 20: the current stored view of the view manager (16 bits).
typedef int16_t (*KvoVmCurrentView)(intptr_t vm);
// Slot 37: stores the diagram's boxes and lines in the view.
typedef intptr_t (*KvoVmStoreView)(intptr_t vm, int view);
// Slot 38: shows the view again; the flag is 1 to redraw.
typedef intptr_t (*KvoVmShowView)(intptr_t vm, int view, int flag);

// Copies the host's table (a null table clears it).
KVO_API void kvoSetMultiViewAPI(const ViewMgrApi* table);
// Stores the window's view-manager handle (0: none) and returns it; kvoGetViewMgr reads it.
KVO_API intptr_t kvoSetViewMgr(HWND window, intptr_t handle);
KVO_API intptr_t kvoGetViewMgr(HWND window);

// Refreshes the window's current stored view after the model changed under it (an import):
// slot 20 gives the view, slot 37 stores it, slot 38 shows it with 1. Nothing without a
// view manager or with a slot missing.
KVO_API void kvoRefreshCurrentView(HWND window);

// Calls back for every entity of the window's list, in order, with its view record; 0.
typedef void (*KvoEntIterateProc)(intptr_t a, intptr_t b, intptr_t c, EntityRecord* entity,
                                  EntViewRec* view);
KVO_API int kvoEntIterate(HWND window, intptr_t a, intptr_t b, intptr_t c,
                          KvoEntIterateProc callback);

// Every entity of the window's list, in order, to slot 23 (subtype symbols first get
// membership 1); every entity to slot 22, which writes its box and membership back.
// 1, or 0 without a model.
KVO_API int kvoPutAllEntViews(HWND window, intptr_t vm, intptr_t area, int display, int flag);
KVO_API int kvoGetAllEntViews(HWND window, intptr_t vm, intptr_t area, int display);
// Every relationship to slot 28; every relationship to slot 27, whose record is copied
// back when the display holds it (the routing points only when it holds routing). 1, or
// 0 without a model.
KVO_API int kvoPutAllRelViews(HWND window, intptr_t vm, intptr_t area, int display, int flag);
KVO_API int kvoGetAllRelViews(HWND window, intptr_t vm, intptr_t area, int display);

// Writes count bytes to the stream: appended to the memory stream, or written to the
// model file being saved, where a failed write fails the whole save. 1 when written.
KVO_API int kvo_lwrite(ViewMgrStream* stream, const void* buffer, uint32_t count);
// Reads count bytes from the stream; 1 only when all were read. A failed read of a model
// file marks the stream (kind -1) so that the load fails.
KVO_API int kvo_lread(ViewMgrStream* stream, void* buffer, uint32_t count);
// The next count bytes of the stream without moving past them; 0 when fewer are left.
KVO_API int kvo_lpeek(ViewMgrStream* stream, void* buffer, uint32_t count);
// The entity's id as the stored forms name it; 0 for a null entity.
KVO_API int32_t kvoGetEntId(const EntityRecord* entity);
// An entity's or relationship's id (32 bits, little-endian); 1 when written.
KVO_API int kvoSaveEnt(ViewMgrStream* stream, const EntityRecord* entity);
KVO_API int kvoSaveRel(ViewMgrStream* stream, const RelationshipRecord* rel);
// Reads an id and returns the window's entity or relationship with it; null when the read
// failed (the stream is then marked) or no object has that id.
KVO_API EntityRecord* kvoLoadEnt(ViewMgrStream* stream, HWND window);
KVO_API RelationshipRecord* kvoLoadRel(ViewMgrStream* stream, HWND window);

// ---- Display options of a stored display ----
// The 239-byte record, packed little-endian at the offsets the view manager relies on:
// display levels, zoom, option slots, shadow, scroll position, automatic routing, the print
// information (offsets 39 to 198, the page width and height at 43 and 47) and the bits of
// window property 140.
typedef struct DisplayOptions {
  uint8_t bytes[239];
} DisplayOptions;
// Fills every field from the window except the print information, which the caller
// provides; without shadow settings offset 32 becomes 0 and 28 and 30 stay as they are.
KVO_API void kvoGetDisplayOptions(HWND window, DisplayOptions* record);
// The record as kvoGetDisplayOptions fills it, with the default print information.
KVO_API void kvoDefaultDisplayOptions(HWND window, DisplayOptions* record);
// Applies the record to the window (the shadow settings made when missing); the result of
// the final menu update.
KVO_API int kvoSetDisplayOptions(HWND window, const DisplayOptions* record);

// ---- Services for the view manager ----
// Zero-filled blocks of the library's allocator (grown, never shrunk), and heap strings:
// a copy of the text, locked and unlocked as themselves, freed. kvoValidateString is 1
// for a null text or one of white space only.
KVO_API void* kvoAlloc(size_t size);
KVO_API void* kvoReAlloc(void* block, size_t size);
KVO_API void kvoFree(void* block);
KVO_API hstring kvoNewString(const char* text);
KVO_API char* kvoLockString(hstring string);
KVO_API void kvoUnlockString(hstring string);
KVO_API void kvoFreeString(hstring string);
KVO_API int kvoValidateString(const char* text);
// Marks the current diagram modified (window property 46 = 1).
KVO_API void kvoSetSaveFlag(void);
// The view manager's own word of an entity or relationship; a null record reads 0 and is
// not written.
KVO_API intptr_t kvoGetEntHViews(const EntityRecord* entity);
KVO_API void kvoSetEntHViews(EntityRecord* entity, intptr_t value);
KVO_API intptr_t kvoGetRelHViews(const RelationshipRecord* rel);
KVO_API void kvoSetRelHViews(RelationshipRecord* rel, intptr_t value);
// Sets (non-zero) or clears the dangling-relationship display switch, bit 4 of window
// property 118 of the current window.
KVO_API void kvoESEL_set_dangl_rel_flag(int value);
// The library's system-menu items on a dialog of the view manager.
KVO_API void kvoAppendUserMenu(HWND dialog);
// 1 for the dialog and menu ids of the editors.
KVO_API int kvo_isEditorMenuItem(UINT id);
// Bit value 2 of the current subject area's option word (slot 41): while set only the
// entities of the display count. 0, and nothing set, without a view manager or a current
// subject area.
KVO_API int ViewMgrGetViewFlag(HWND window);
KVO_API void ViewMgrSetViewFlag(HWND window, int value);

// The entity or relationship when it is in the window's list, else null.
KVO_API EntityRecord* kvoFindEnt(HWND window, const EntityRecord* entity);
KVO_API RelationshipRecord* kvoFindRel(HWND window, const RelationshipRecord* rel);
// Calls back for every relationship of the window's list, in order, with a pointer to its
// label point and whether it is shown; 0.
typedef struct KvoRelIterateView {
  POINT* label_point;
  int32_t shown;
} KvoRelIterateView;
typedef void (*KvoRelIterateProc)(intptr_t a, intptr_t b, intptr_t c, RelationshipRecord* rel,
                                  KvoRelIterateView* view);
KVO_API int kvoRelIterate(HWND window, intptr_t a, intptr_t b, intptr_t c,
                          KvoRelIterateProc callback);

// A memory stream record for a view manager that gathers a part before writing it (so
// that its length can go first) or reads a part held in memory: version and form as given.
// kvoVmStreamData gives its bytes and size; rewinding reads from the start again.
KVO_API ViewMgrStream* kvoVmMemoryStream(int32_t version, int32_t save_previous);
KVO_API const void* kvoVmStreamData(const ViewMgrStream* stream, uint32_t* size);
KVO_API void kvoVmStreamRewind(ViewMgrStream* stream);
KVO_API void kvoVmStreamFree(ViewMgrStream* stream);

// ---- Subject areas and stored displays ----
// The owner information of a subject area or stored display: name and author (65 bytes
// each, NUL-terminated), the definition (a heap string the record owns, may be null), a
// spare word, the dates created and modified (32-bit time values), a flag word and the
// repository id.
typedef struct OwnerInfo {
  char name[65];
  char author[65];
  hstring definition;
  int32_t spare;
  int32_t created;
  int32_t modified;
  int16_t flags;
  int32_t repository_id;
} OwnerInfo;

// The slots of the view manager's table the library calls, by number, with their types.
enum {
  KVO_VM_CREATE_AREA = 2,
  KVO_VM_GET_AREA_INFO = 4,
  KVO_VM_SET_AREA_INFO = 5,
  KVO_VM_CURRENT_AREA = 6,
  KVO_VM_SET_CURRENT_AREA = 7,
  KVO_VM_MAIN_AREA = 8,
  KVO_VM_FIRST_AREA = 9,
  KVO_VM_NEXT_AREA = 10,
  KVO_VM_ADD_ENTITY = 12,
  KVO_VM_REMOVE_ENTITY = 14,
  KVO_VM_CREATE_DISPLAY = 16,
  KVO_VM_GET_DISPLAY_INFO = 18,
  KVO_VM_SET_DISPLAY_INFO = 19,
  KVO_VM_SET_CURRENT_DISPLAY = 21,
  KVO_VM_FIRST_DISPLAY = 34,
  KVO_VM_NEXT_DISPLAY = 36,
  KVO_VM_DISPLAY_HAS_ENTITY = 40,
  KVO_VM_AREA_FLAGS = 41,
  KVO_VM_SET_AREA_FLAGS = 43,
  KVO_VM_FIXUP_SUBTYPE = 48,
  KVO_VM_FIXUP_REL = 49,
  KVO_VM_AREA_UDPS = 50,
  KVO_VM_SET_AREA_UDPS = 51,
  KVO_VM_DISPLAY_UDPS = 52,
  KVO_VM_SET_DISPLAY_UDPS = 53
};
typedef intptr_t (*KvoVmAreaUdps)(intptr_t area);
typedef intptr_t (*KvoVmSetAreaUdps)(intptr_t area, intptr_t list);
typedef intptr_t (*KvoVmDisplayUdps)(intptr_t vm, int display);
typedef intptr_t (*KvoVmSetDisplayUdps)(intptr_t vm, int display, intptr_t list);
typedef intptr_t (*KvoVmCreateArea)(intptr_t vm, const OwnerInfo* info, int flag);
typedef intptr_t (*KvoVmGetAreaInfo)(intptr_t vm, intptr_t area, OwnerInfo* info);
typedef intptr_t (*KvoVmSetAreaInfo)(intptr_t vm, intptr_t area, const OwnerInfo* info);
typedef intptr_t (*KvoVmCurrentArea)(intptr_t vm);
typedef intptr_t (*KvoVmSetCurrentArea)(intptr_t vm, intptr_t area, int flag);
typedef intptr_t (*KvoVmMainArea)(intptr_t vm, int one);
typedef intptr_t (*KvoVmFirstArea)(intptr_t vm);
typedef intptr_t (*KvoVmNextArea)(intptr_t vm, intptr_t area);
typedef intptr_t (*KvoVmAddEntity)(intptr_t vm, intptr_t area, EntityRecord* entity,
                                   const RECT* box, int one);
typedef intptr_t (*KvoVmRemoveEntity)(intptr_t vm, intptr_t area, EntityRecord* entity);
typedef int16_t (*KvoVmCreateDisplay)(intptr_t vm, intptr_t area, const OwnerInfo* info,
                                      const DisplayOptions* options, int zero);
typedef intptr_t (*KvoVmGetDisplayInfo)(intptr_t vm, int display, OwnerInfo* info,
                                        DisplayOptions* options);
typedef intptr_t (*KvoVmSetDisplayInfo)(intptr_t vm, int display, const OwnerInfo* info,
                                        const DisplayOptions* options);
typedef intptr_t (*KvoVmSetCurrentDisplay)(intptr_t vm, int display, int one);
typedef int16_t (*KvoVmFirstDisplay)(intptr_t vm, intptr_t area);
typedef int16_t (*KvoVmNextDisplay)(intptr_t vm, intptr_t area, int display);
typedef intptr_t (*KvoVmDisplayHasEntity)(intptr_t vm, int display, const EntityRecord* entity);
typedef uint32_t (*KvoVmAreaFlags)(intptr_t area);
typedef intptr_t (*KvoVmSetAreaFlags)(intptr_t area, uint32_t word);

// The stored form of owner information: name and author blocks, the definition (a 16-bit
// length and its bytes; in the previous version's form a 1025-byte block, continued by a
// counted string when the text fills it), the dates, the flag word and the repository id.
// A definition past 32,767 bytes is stored cut to that length. 1 when written or read.
KVO_API int kvoSaveOwnerInfo(ViewMgrStream* stream, const OwnerInfo* info);
KVO_API int kvoLoadOwnerInfo(ViewMgrStream* stream, OwnerInfo* info);
// The stored form of a display-options record; a stream written in the previous version's
// form leaves out the newest fields and stores a physical level of 9 or 11 as 1. Reading
// follows the stream's version. 1 when written or read.
KVO_API int kvoSaveDispInfo(ViewMgrStream* stream, const DisplayOptions* record);
KVO_API int kvoLoadDispInfo(ViewMgrStream* stream, DisplayOptions* record);
// Frees the definition an owner record holds.
KVO_API void kvoFreeOwnerInfo(OwnerInfo* info);

// The view manager's part of a model file: message 1026 with a stream record over the file
// being written (1 when the view manager wrote it), message 1027 over the file being read
// (files before version 182 hold none: nothing is asked). The record's kind is -1 after a
// failed read.
KVO_API LRESULT ViewMgrSaveToModelFile(HWND window, intptr_t file, int32_t version);
KVO_API LRESULT ViewMgrLoadFromModelFile(HWND window, intptr_t file_record, int32_t version,
                                         ViewMgrStream* result);
// The default (main) subject area of a model that brings none: every entity a member.
KVO_API void ViewMgrCreateDefault(HWND window);
// The view manager's state in memory (a new stream the caller frees with
// kvoMemLoadViewMgr (nullptr, stream, 1)); loaded back into the window, the stream stays
// the caller's. A null stream asks the view manager to refresh its display.
KVO_API ViewMgrStream* kvoMemSaveViewMgr(HWND window);
KVO_API void kvoMemLoadViewMgr(HWND window, ViewMgrStream* stream, int free);
KVO_API ViewMgrStream* kvoMemSaveMviewObject(HWND window, UINT message);
KVO_API void kvoMemLoadMviewObject(HWND window, ViewMgrStream* stream, int free, UINT message);

// The names of the window's current subject area and stored display, cut to size bytes;
// empty without a view manager or when none is current. 1 when a display is current.
KVO_API int ViewMgrCurrentNames(HWND window, char* area, char* display, int size);

// The user-defined property lists of a subject area (class 11) and of a stored display
// (class 10), kept by the view manager, which owns them: null when none, made empty on
// request with create. Setting one hands it to the view manager (the list it held goes).
KVO_API UdpList* kvoSAGetUdpHandle(intptr_t area, HWND window, int create);
KVO_API void kvoSASetUdpHandle(intptr_t area, HWND window, UdpList* list);
KVO_API UdpList* kvoSDGetUdpHandle(int display, HWND window, int create);
KVO_API void kvoSDSetUdpHandle(int display, HWND window, UdpList* list);

// Queries over the current diagram window's view manager. The texts are heap strings the
// caller frees (the definition may be null); the dates are ctime texts without the line end.
KVO_API hstring SubjectAreaGetName(intptr_t area, intptr_t unused);
KVO_API hstring SubjectAreaGetAuthor(intptr_t area, intptr_t unused);
KVO_API hstring SubjectAreaGetDefinition(intptr_t area, intptr_t unused);
KVO_API hstring SubjectAreaGetDateCreated(intptr_t area, intptr_t unused);
KVO_API hstring SubjectAreaGetDateModified(intptr_t area, intptr_t unused);
KVO_API hstring StoredDisplayGetName(int display, intptr_t unused);
KVO_API hstring StoredDisplayGetAuthor(int display, intptr_t unused);
KVO_API hstring StoredDisplayGetDefinition(int display, intptr_t unused);
// Handle lists (free with the handle-list functions): the area's display numbers; the
// current subject area alone (current_only) or all areas in order; the real entities of
// the area's first display that pass the entity-list filter, sorted by name (logical) or
// table name.
KVO_API HandleList* SubjectAreaGetStoredDisplays(intptr_t area);
KVO_API HandleList* KelvoDiagramGetSubjectAreas(HWND diagram, int current_only);
KVO_API HandleList* SubjectAreaGetEntities(intptr_t area, intptr_t unused, int logical, int32_t a,
                                           int32_t b, int32_t c);
// One entry per real entity and text block of the current window: {entity, member, changed};
// display 0 makes every entry a member. The number of entries.
typedef struct KvoEntityInView {
  intptr_t entity;
  int32_t member;
  int32_t changed;
} KvoEntityInView;
KVO_API int kvoHandlesOfEntitiesInView(intptr_t vm, int display, KvoEntityInView* array);
// Adds to or removes from the area every entry marked changed, as its member word says, and
// sets the entity's display membership to it.
KVO_API void kvoUpdateEntitiesInSubset(intptr_t vm, intptr_t area, KvoEntityInView* array,
                                       int count);

// After the members of the display changed: the window current for the call, the hidden-object
// rule applied again (with keep, as if it were off for the pass), the diagram recomputed
// (without keep) and repainted.
KVO_API void kvoESEL_Update(HWND window, int keep);

// Repairs of stored displays: every subtype symbol and relationship of the window goes to
// the view manager (slots 48 and 49), which calls the two workers for each display holding
// it: a symbol left far from its supertype and subtypes moves under the supertype; a
// relationship's stored path is laid out again to meet its boxes.
KVO_API void kvoFixupDanglingSubtypesAndRels(HWND window);
KVO_API void kvoFixupDanglingSubtype(HWND window, intptr_t vm, intptr_t area, EntityRecord* symbol,
                                     EntityRecord* parent, int display);
KVO_API void kvoFixupDanglingRel(HWND window, intptr_t vm, intptr_t area, RelationshipRecord* rel,
                                 EntityRecord* parent, EntityRecord* child, int display);

KVO_EXTERN_C_END
