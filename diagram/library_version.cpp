// The version the library reports to its hosts.
#include "kelvo/api.h"
#include "kelvo/startup.h"

const char* kvoLibraryVersion(void) { return "0.9.0"; }
