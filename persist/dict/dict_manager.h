// The dictionary manager's dialog and what it is built from: the listing of stored
// diagrams (one line per name), the line and date texts, and the read of a stored diagram
// into the manager's diagram window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/win_types.h"

struct ServerRecord;
struct DictStoredDiagram;

// Runs the manager on the connection for the diagram window: 1 when a stored diagram was
// read into it, else 0. The manager can leave the connection and connect anew: *in_use
// (when given) receives the connection the read used; one made in the manager is closed
// when nothing was read, and c is never closed here.
int DictManagerRun(HWND window, ServerRecord* c, ServerRecord** in_use = nullptr);
// How the manager connects anew for the window (a log-in with the dictionary's checks): the
// new connection, or null when none was made. Without one, Connect does nothing.
using DictConnector = ServerRecord* (*)(HWND window);
void DictManagerSetConnector(DictConnector connect);
// Keeps, of consecutive rows of one name, the first.
void DictListKeepFirstPerName(std::vector<DictStoredDiagram>* listing);
// The manager's line of a stored diagram: name, version, lock holder, date, entity count,
// tab-separated; the date is the local month/day/year, two digits each.
std::string DictManagerLine(const DictStoredDiagram& d);
std::string DictManagerDate(int32_t seconds);
// The versions dialog's line of a stored version: version, date, the user who saved it,
// lock holder, tab-separated.
std::string DictVersionLine(const DictStoredDiagram& d);
// Reads the stored diagram into window (a window holding a new, empty model), the user
// becoming its lock holder when lock is set; tells the outcome in a message box over
// caller. 0, or 2 when the read failed (nothing is locked then).
int DictReadFromDatabase(HWND caller, ServerRecord* c, int32_t diagram_id, HWND window, bool lock,
                         const std::string& user);
