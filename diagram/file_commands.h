// The file commands of a diagram window: New, Open, Save and Save As, and the product
// information window, as the command table and the close question reach them.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

uint16_t CmdFileNew(void);
uint16_t CmdFileOpen(void);
// 1 when the model was written.
uint16_t CmdFileSave(void);
// The chosen file form id 4012 to 4016, 0 when its dialog was cancelled.
uint16_t CmdFileSaveAs(void);
// The product window (template 330): the first time a modeless splash screen shown
// without activation, every later time the modal about box; 1 when it was shown.
uint16_t CmdAbout(void);

// Puts a remembered name back into the window: the part after the last "\\" or "/" as the
// file record's name, the full path as the window's path (W24); a null name empties both.
// The folder stays in the path: the process's current directory is not changed.
void RestoreFileName(HWND window, const char* name);

// Keeps a copy of the model file under the name with the extension ext before it is
// replaced: 1 to go on with the save, 0 to stop.
int BackupModelFile(const char* path, const char* ext);

// Connects the current window to a dictionary database: the DBMS chosen, the connection
// made (a file database opened at once), the dictionary's tables and version checked, and
// the connection kept as the window's (window property 138). 1 on success.
struct ServerRecord;
int DictConnect(void);
// The check of a dictionary connection: its tables must be there (message 1815) and its
// version the library's (message 1816 asks whether to go on with another). 1 to use it.
int DictConnectionCheck(HWND window, ServerRecord* c);
