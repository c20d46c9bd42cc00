// The file commands of a diagram window as the command table and the close question reach
// them. Until the file-command module is present no model is created, opened or saved:
// New and Open leave the window as it is, Save fails (0) and Save As is cancelled (0).
#pragma once

#include <cstdint>

// stand-in: diagram
inline uint16_t CmdFileNew(void) { return 0; }
// stand-in: diagram
inline uint16_t CmdFileOpen(void) { return 0; }
// 1 when the model was written.
// stand-in: diagram
inline uint16_t CmdFileSave(void) { return 0; }
// The chosen file form id 4012 to 4016, 0 when its dialog was cancelled.
// stand-in: diagram
inline uint16_t CmdFileSaveAs(void) { return 0; }
// The product information window (template 330).
// stand-in: diagram
inline uint16_t CmdAbout(void) { return 0; }
