// The client-tool record of a diagram window (see client_ext.h).
#include "clienttools/client_ext.h"

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "foundation/memory.h"
#include "state/window_props.h"

// With make, a missing record is allocated zeroed, so both list pointers start null, and is stored
// in the window's property for later calls to find. Null comes back for a null window, a failed
// allocation, or a missing record without make.
ClientExtRecord* ClientExtGet(HWND window, bool make) {
  if (!window) return nullptr;
  auto* record = reinterpret_cast<ClientExtRecord*>(KelvoGetWindowProp(window, kPropClientExt));
  if (record || !make) return record;
  record = static_cast<ClientExtRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(ClientExtRecord)));
  if (record) KelvoSetWindowProp(window, kPropClientExt, reinterpret_cast<intptr_t>(record));
  return record;
}

void ClientExtFree(HWND window, ClientExtRecord* record) {
  if (!window) return;
  ClientExtRecord* old = ClientExtGet(window, false);
  // Passing the record already stored skips the freeing, so its lists stay alive.
  if (old && old != record) {
    // The styles refer to formats: they go first.
    PBStylesDelete(old->styles);
    PBFormatsDelete(old->formats);
    mem_free(old);
  }
  KelvoSetWindowProp(window, kPropClientExt, reinterpret_cast<intptr_t>(record));
}
