// The host window protocol of a diagram window: how the host registers the diagram window
// class, sets up a window, forwards its paint, erase, key and command messages, asks
// whether it may close, empties it and destroys it.
//
// Host order for one window: fill a WNDCLASS with kvoWindowClass and add the procedure,
// instance, cursor, background and name; register it; create the window; make it current
// (kvoSetCurrentWindow); call kvoNewDiagram with a creation record whose first word points
// to the command text (option words such as "/A", then the model file name) and whose
// third word is the window menu; forward WM_PAINT to kvoPaint, WM_ERASEBKGND to
// kvoEraseBkGrnd, WM_KEYDOWN to kvoKey and WM_COMMAND to kvoCommand; on a close request
// call kvoCloseQuery and close only on a non-zero answer; on WM_DESTROY call
// kvoDeleteDiagram, then kvoDestroy. Results that are 16-bit count in their low 16 bits.
// WM_HSCROLL and WM_VSCROLL go to kvoScroll, WM_TIMER of timer 276 to EndCaching.
#pragma once

#include <cstdint>

#include "kelvo/commands.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

// ---- The model file dialogs ----
// Message 1032 to the host's top-level window: may the model be saved under the path in
// lParam? Nonzero accepts the name; 0 refuses it.
enum : UINT { KVO_MSG_SAVE_AS_NAME = 1032 };

// ---- Editors the host runs for the model core ----
// Message 1037: the library asks the host to run its property-reset dialog; lParam points
// to the block below. Message 1047: the attribute property editor; lParam points to a
// KvoAttPropertyRequest. The host answers 1, 412 or 2002 when something changed.
enum : UINT { KVO_MSG_RESET_PROPERTIES = 1037, KVO_MSG_ATTRIBUTE_PROPERTIES = 1047 };

// The property-reset request, one pointer-sized word per field in this order.
struct KvoResetRequest {
  intptr_t object;        // the entity of an attribute's set (modes 0 and 5)
  intptr_t zero;          // always 0
  UdsTable* resets;       // the resets table the dialog edits
  void* property_set;     // the attribute's set or the domain
  intptr_t mode;          // 0 to 6
  HWND window;            // the window that asked
  intptr_t extra[4];      // passed through for the host
  const char* texts[5];   // title and four labels, owned by the library during the call
  const char* copies[5];  // the same texts again, for the host to keep
  intptr_t extra2;        // passed through for the host
  intptr_t dbms;
  intptr_t logical;      // 1 for the logical level
  intptr_t dimensional;  // 1 while the dimensional notation is shown
};

// The attribute property request: {entity, attribute, 0, 0, window, 0, 1, level flag}.
struct KvoAttPropertyRequest {
  EntityRecord* entity;
  AttributeRecord* attribute;
  intptr_t reserved[2];
  HWND window;
  intptr_t reserved2;
  intptr_t one;
  intptr_t logical;  // 0 when the physical level is shown at display level 6, else 1
};

KVO_EXTERN_C_BEGIN
// Clears the template and fills the class style (0x202B) and one pointer-sized window
// extra word, which holds the window's property arrays. Returns the template.
KVO_API WNDCLASS* kvoWindowClass(WNDCLASS* wc);
// Sets up the current diagram window (which must be window) with its property arrays,
// file record, option defaults, target DBMS 174, repository target 50 and client tool 3;
// the creation text may name a model file to open. The window is counted once.
KVO_API void kvoNewDiagram(HWND frame, HWND window, const CREATESTRUCT* creation, uint32_t prefs,
                           intptr_t unused);
// kvoInitDiagram with keep-fonts 0.
KVO_API void kvoCreate(HWND window, const CREATESTRUCT* creation);
// Gives the current diagram window an empty model and its file binding.
KVO_API void kvoInitDiagram(HWND window, const CREATESTRUCT* creation, int keep_fonts);
// WM_PAINT with the DC of the paint; erase nonzero first erases the background.
KVO_API void kvoPaint(HWND window, HDC dc, const RECT* clip, uint16_t erase);
// WM_ERASEBKGND: fills the DC's clip box with the diagram background; nonzero.
KVO_API LRESULT kvoEraseBkGrnd(HWND window, HDC dc, const RECT* rect);
// WM_KEYDOWN: 1 when the key was used (Enter, the arrow and page keys, Delete), else 0.
KVO_API int kvoKey(HWND window, int virtual_key);
// WM_COMMAND: runs the command of id on the current diagram window (the window argument
// does not choose it). Every id is recorded as the current command id.
KVO_API void kvoCommand(HWND window, UINT id);
// Non-zero when the window may close (1, or the file form chosen in the save-as dialog);
// 0 when the user cancelled. An unmodified window answers 1 without asking.
KVO_API int kvoCloseQuery(HWND window, const char* proposed_name);
// Frees the window's model; the property arrays stay.
KVO_API int kvoDeleteDiagram(HWND window);
// Replaces the window's model by an empty one with the default options; 1.
KVO_API int kvoSetEmpty(HWND window, intptr_t unused);
// WM_DESTROY, after kvoDeleteDiagram: frees the file record and the property arrays and
// stops counting the window.
KVO_API void kvoDestroy(HWND window);

// WM_HSCROLL and WM_VSCROLL: scrolls the view by the scroll code (SB_ values) on the
// message's axis; position is the 16-bit thumb position of SB_THUMBPOSITION. Positions
// stay inside the scroll ranges. Nothing for a null window.
KVO_API void kvoScroll(HWND window, UINT message, UINT code, uint16_t position);
// The host calls this when timer 276 of a diagram window fires (WM_TIMER): font caching
// ends and the fonts kept for painting are released. Nothing while caching is off.
KVO_API void EndCaching(HWND window);

// Skips the option words at the start of a command text: each is "/" and one letter,
// ended by blanks or the end of the text ("/A" or "/a" sets the pause option, any other
// letter has no effect). Returns where the file name begins (the rest of the text, kept
// whole); an empty text when the text holds only options. Null gives null.
KVO_API const char* KelvoCommandOptions(const char* text);

// The model file name of the window's file record: its full path, "" while the window
// holds no file (or has no file record).
KVO_API const char* kvoGetFileName(HWND window);
// The number of diagram windows set up and not yet destroyed.
KVO_API int32_t kvoGetDiagramWindowCount(void);
// The id of the command being (or last) dispatched.
KVO_API uint32_t kvoGetCurrentCommandId(void);

// ---- Mouse tracking ----
// WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN and
// WM_RBUTTONUP of a diagram window: keys are the message's key flags (MK_SHIFT, MK_CONTROL;
// 23940 for the drop of attributes carried from another window), x and y its client
// coordinates. list carries those attributes (a HandleList of property sets); null
// otherwise. Other messages are ignored.
KVO_API void kvoTrackMouse(HWND window, UINT message, WPARAM keys, int x, int y, HandleList* list);
KVO_EXTERN_C_END

// ---- In-place editing ----
// The record of the item the host's edit control works on; the host owns it and passes it
// to every call. text is a heap string the library replaces (freeing the old one) when it
// fills the record and reads the edited text from.
typedef struct InplaceEditInfo {
  int32_t kind;         // 0, 20, 100 an attribute (its key kind); 1, 6, 17 a name; 5 a text
                        // block; 12 a definition; 2, 4, 7, 9, 16 a relationship's text
  void* object;         // the attribute, entity or relationship
  EntityRecord* owner;  // the entity of an attribute, else null
  hstring text;
  int32_t max_length;  // 254 for names, 1024 for definitions and texts
  RECT rect;           // the edit rectangle, device coordinates
  LOGFONT font;
  int32_t index;  // attributes: 1-based shown position; relationships: 0 or 1 (phrase)
  int32_t width;
  int16_t free_text;
  int16_t default_text;
} InplaceEditInfo;

KVO_EXTERN_C_BEGIN
// Fills info for the selected item (use_selection) or the item under the logical point;
// 1 when there is one, else 0 with info untouched.
KVO_API int GetSelObjectInfo(HWND window, int use_selection, int x, int y, InplaceEditInfo* info);
// Applies the current text and moves to the next item (Tab; backwards for Shift+Tab;
// insert makes a new attribute); 1 while editing goes on, 0 when it ends.
KVO_API int GetNextObjectInfo(HWND window, InplaceEditInfo* info, int insert, int backwards,
                              int create_when_empty, int after);
// Applies info's text to its item: attributes always, other items when commit is set.
KVO_API int ChangeObjProp(HWND window, InplaceEditInfo* info, int commit);
// 1 when the edit rectangle of the selected item lies wholly inside the client area.
KVO_API int IsSelObjVisible(HWND window);
// 1 when the item under the logical point is the one already selected.
KVO_API int IsObjectReselected(HWND window, int x, int y);
KVO_EXTERN_C_END
