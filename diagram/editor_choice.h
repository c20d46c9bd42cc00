// Editor choices and opening the editor of the selected object, as the command table and
// the key handler reach them. Until the editor-choice module is present no choice is
// recorded and no editor opens (every call answers 0).
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// Records an editor choice of the current window (its check mark in the editor menu, the
// slot of its object class) and opens that editor when the selection is of the class; 1
// when the id belongs to an editor group. The display levels go through the display
// module; until it takes them they are not recorded (0).
int ChooseEditorOrLevel(uint32_t id);
// Opens the remembered editor of the window's selected object: the editor's result, 1
// after a change, 0 when nothing was opened (message 2681 when nothing is selected).
int EditSelectedObject(HWND window);
// EditSelectedObject on the current window.
uint16_t CmdEditSelectedObject(void);
// The edit-first commands: pick the selected or first object of a class, then edit it;
// nothing when there is none. For entities the current level's entity choice becomes
// logical_choice or physical_choice first; the relationship choice becomes 49846.
uint16_t EditFirstEntity(uint32_t logical_choice, uint32_t physical_choice);
uint16_t EditFirstRelationship(void);
uint16_t EditFirstEntityIndexes(void);
uint16_t EditFirstView(void);
// The RI trigger viewer of the selected or first entity.
uint16_t EditFirstEntityTriggers(void);
