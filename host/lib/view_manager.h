// The host's view manager: the subject areas of each diagram window (the main one holds
// every entity), each with its stored displays of boxes, lines and display options. It
// answers the library's view-manager entries and writes its areas into the model file on
// message 1026 and reads them back on message 1027, behind its own tag and length.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kelvo/platform.h"
#include "kelvo/view_manager.h"

namespace kvo_host {

// The tags in front of the view manager's part of a model file: "KVSA" for subject areas
// with their displays, and "KVSD" for the one display that files held before.
constexpr uint32_t kSubjectAreaTag = 0x4153564B;
constexpr uint32_t kStoredDisplayTag = 0x4453564B;

// Installs the view manager's table in the library.
void ViewManagerInstall();
// Gives the window a view manager without subject areas yet (the main one is made when
// first asked for); its handle.
intptr_t ViewManagerCreate(HWND window);
// Drops the window's view manager.
void ViewManagerDestroy(HWND window);
// Drops every view manager.
void ViewManagerDestroyAll();
// The window's view-manager handle, 0 when it has none.
intptr_t ViewManagerOf(HWND window);
// Message 1026: the display shown takes the window's boxes and lines, and every area is
// written to the stream. 1 when written, 0 when a write failed (the save then fails).
LRESULT ViewManagerSave(HWND window, ViewMgrStream* stream);
// Message 1027: reads the areas and shows the current display. 1 when read, also when the
// section is damaged (the main area is then made afresh and the user told); 0 (the stream
// marked failed) when the stream ends inside the section.
LRESULT ViewManagerLoad(HWND window, ViewMgrStream* stream);

// One subject area as the kelvo commands list it.
struct AreaSummary {
  intptr_t handle = 0;
  std::string name;
  bool main = false;
  bool current = false;
  int entities = 0;
  struct Display {
    int number;
    std::string name;
    int level;  // the display level of the level shown (logical or physical)
    int zoom;
  };
  std::vector<Display> displays;  // in order
};
// The window's areas in order (the main one made when there is none).
std::vector<AreaSummary> ViewManagerAreas(HWND window);
// The area or display of that name; 0 when none.
intptr_t ViewManagerFindArea(HWND window, const std::string& name);
int ViewManagerFindDisplay(HWND window, intptr_t area, const std::string& name);
// A new area without displays; its handle, 0 on failure.
intptr_t ViewManagerAddArea(HWND window, const std::string& name);
// Gives the area its definition (a new copy).
bool ViewManagerSetDefinition(HWND window, intptr_t area, const std::string& text);
// Makes the entities members of the area (and of each of its displays at their boxes).
bool ViewManagerAddMembers(HWND window, intptr_t area, const std::vector<EntityRecord*>& entities);
// A new display of the area with its members at their boxes and the window's display
// options; its number, 0 on failure.
int ViewManagerAddDisplay(HWND window, intptr_t area, const std::string& name);
// Shows the display in the window (the one shown before keeps the window's arrangement).
bool ViewManagerShow(HWND window, int display);
// Removes an area other than the main one; the main area is shown when it was current.
bool ViewManagerRemoveArea(HWND window, intptr_t area);
// The display shown, 0 when none.
int ViewManagerCurrentDisplay(HWND window);

}  // namespace kvo_host
