// Services of the diagram window that the subsystems below it call: the selection list of
// a window (W20, W22, W104), going to a box, the logical extent of the page geometry and
// its page size, the drawing situations of a DC, and font caching.
// The diagram window implements them; the model core and the others reach them only
// through this header.
#pragma once

#include <cstdint>

#include "kelvo/diagram.h"
#include "kelvo/win_types.h"

struct EntityRecord;

// One node of the selection list: {object, next}, newest at the head.
struct SelListNode {
  void* object;
  SelListNode* next;
};

// Makes object the selection: kind -1 the marked attributes of entity object, an
// entity-like kind a box (Shift or Ctrl toggles), any other kind the single object.
void DiagramSelectObject(HWND window, void* object, int32_t kind);
// The list primitive (see the selection module).
void SelListToggle(HWND window, void* object, int32_t kind, int stop_when_removed, int toggle,
                   int add);
// Frees every node and clears W104; W20 and W22 are left as they are.
void SelListClear(HWND window);
// Removes the object's node from the selection list, when it has one.
void SelListRemoveObject(HWND window, const void* object);

// Adds the context-help item (and for an editor, the popup of the other editors) to a
// dialog's system menu, once; the system menu.
HMENU KelvoDlgAddSysMenuItems(HWND dialog);

// Centres the current diagram window on the top left corner of an entity-like box,
// selecting it first when select is set.
void DiagramGoToBox(EntityRecord* record, int select);

// The diagram's logical width and height (the page counts times the page size); false while
// no page geometry is known.
bool DiagramLogicalExtent(HWND window, SIZE* extent);
// Puts the DC in one of the library's drawing situations (1 to 8); the result of the last
// DC call made, or the mode itself when the mode makes no call (3, unknown modes).
intptr_t DCSetMode(HDC dc, int mode);
// Page geometry from a page size (its absolute values), then the scroll ranges.
void DiagramSetPageExtent(HWND window, LONG page_width, LONG page_height);

// The flag word of the diagram's repository client context; 0 when there is none. No
// repository client is kept yet.
// stand-in: diagram
inline int JtrContextFlag(HWND window) {
  (void)window;
  return 0;
}

// Font caching (window property 142): drawing starts caching before it draws and pauses it
// after, so that the fonts created for drawing are kept while the user redraws.
enum : int { kPropFontCaching = 142 };
KVO_EXTERN_C_BEGIN
// Caching on: kills a waiting timer, or switches caching on.
KVO_API void StartCaching(HWND window);
// While caching is on, arms timer 276; when it cannot be armed, caching goes off at once.
KVO_API void PauseCaching(HWND window);
KVO_EXTERN_C_END

// The file name of the file record: cut to fit its field; nothing without a record.
void KelvoSetFileName(HWND window, const char* path);
// The file-name field, or a static empty string when the window has no file record.
const char* KelvoGetFileName(HWND window);

// Sets the window text from the file binding.
void DiagramSetCaption(HWND window, const char* file_name);
