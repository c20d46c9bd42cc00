// The life of one diagram window as the library sees it: set-up of a new window (property
// arrays, file record, option defaults, default target DBMS, repository and client tool,
// tool cursors, the model file named in the creation text), the file binding, the pause
// option, and the library-wide values every window set-up changes.
#pragma once

#include <cstdint>

#include "kelvo/host_protocol.h"
#include "state/diagram_services.h"
#include "state/file_record.h"

// Window and Kelvo property slots the lifecycle sets.
enum : int {
  kPropOptionsLoaded = 23,  // K23: the model file supplied display options
  kPropFileName = 24,       // W24: the model's full file name (heap string), 0 without file
};

// Runs the set-up on the current diagram window; 1. A window that already has property
// arrays was counted when it was first set up and is not counted again.
int DiagramSetUpWindow(HINSTANCE instance, const CREATESTRUCT* creation, int show, uint32_t prefs,
                       intptr_t unused);
// Re-runs the set-up on the current window with a creation record naming file (or none),
// then, with reset, prepares the window for a new model.
int DiagramSetUpCurrent(const char* file_name, int reset);
int DiagramSetOptionDefaults(HWND window, uint32_t prefs, intptr_t unused);
int DiagramResetDisplayOptions(HWND window, uint32_t prefs, intptr_t unused);
void DiagramClearSelection(HWND window);
// Stores window property 116 from the initial preference word (bits 0x1, 0x10, 0x8 set,
// 0x20 and 0x4 cleared).
void DiagramInitPrefs(HWND window, uint32_t prefs);

// The model's full file name (W24), null while the model has no file.
const char* KelvoHasFile(HWND window);

// The pause option ("/A"): painting pauses after each background erase while it is set.
uint16_t DiagramPauseOption(void);
// The number of pauses painting has made (each counts to 100000 after an erase).
int DiagramPaintPauseCount(void);
// The host's frame window and the window named in the last kvoNewDiagram (also the window
// being initialised while only one window is counted).
HWND DiagramFrameWindow(void);
HWND DiagramNewWindowHandle(void);

// The tool cursors: the cursor of a tool id (50017 to 50028) in the first and in the
// alternate (second-notation) table, and the toolbox position of its entry. Null and
// (0, 0) for any other id.
HCURSOR KelvoGetToolCursor(uint32_t tool);
HCURSOR KelvoGetAltToolCursor(uint32_t tool);
POINT KelvoGetToolPosition(uint32_t tool);
void DiagramLoadToolCursors(void);
