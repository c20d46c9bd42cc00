// The host's view manager: one stored display per diagram window, holding each entity's
// box and membership and each relationship's line. It answers the library's view-manager
// entries and writes its displays into the model file on message 1026 and reads them
// back on message 1027, behind its own tag and length.
#pragma once

#include <cstdint>

#include "kelvo/platform.h"
#include "kelvo/view_manager.h"

namespace kvo_host {

// The tag in front of the stored displays of a window ("KVSD" in the file).
constexpr uint32_t kStoredDisplayTag = 0x4453564B;

// Installs the view manager's table in the library.
void ViewManagerInstall();
// Gives the window a view manager with an empty stored display; its handle.
intptr_t ViewManagerCreate(HWND window);
// Drops the window's view manager.
void ViewManagerDestroy(HWND window);
// Drops every view manager.
void ViewManagerDestroyAll();
// The window's view-manager handle, 0 when it has none.
intptr_t ViewManagerOf(HWND window);
// Message 1026: takes the window's boxes and lines in and writes them to the stream.
// 1 when written, 0 when a write failed (the save then fails).
LRESULT ViewManagerSave(HWND window, ViewMgrStream* stream);
// Message 1027: reads the stored display and puts the boxes and lines back into the
// window. 1 when read; 0 (the stream marked failed) when the data are cut short or
// are not this view manager's.
LRESULT ViewManagerLoad(HWND window, ViewMgrStream* stream);

}  // namespace kvo_host
