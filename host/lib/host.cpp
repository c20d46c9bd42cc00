// The headless host: stands where the host application of the library stands, creating
// its frame and diagram windows and forwarding their messages to the library.
#include "host.h"
