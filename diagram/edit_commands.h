// The edit commands of a diagram window as the command table and the key handler reach
// them. Until the edit-command module is present nothing is deleted, created, copied,
// pasted or dissolved; CreateToolObject still answers 1 as it always does.
#pragma once

#include <cstdint>

// stand-in: diagram
inline uint16_t CmdDelete(void) { return 0; }
// stand-in: diagram
inline uint16_t CreateToolObject(void) { return 1; }
// The copy dialog 14000.
// stand-in: diagram
inline uint16_t CmdCopySpecial(void) { return 0; }
// Pastes the clipboard store at offset (0, 0).
// stand-in: diagram
inline uint16_t CmdPaste(void) { return 0; }
// Recomputes the geometry of the whole diagram and repaints it.
// stand-in: diagram
inline uint16_t CmdRedraw(void) { return 0; }
// stand-in: diagram
inline uint16_t CmdDissolveManyToMany(void) { return 0; }
// The insert command's word, cleared by every set-up of option defaults.
// stand-in: diagram
inline void InsertCommandReset(void) {}
