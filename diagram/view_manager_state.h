// The view manager's whole state saved to memory and loaded back, as the dialog framework
// does around the dialogs that edit subject areas and stored displays. The view manager
// belongs to the host: the library asks it by sending message 1026 (save) or 1027 (load)
// with a stream record to the diagram window, whose procedure is the host's. Until the
// subject-area module is present these stand-ins do exactly that and nothing more (no
// view manager of the library's own is told to refresh its display).
#pragma once

#include <cstdint>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_window.h"

enum : UINT { kViewMgrSaveMessage = 1026, kViewMgrLoadMessage = 1027 };

// A new memory stream record; the window's view manager is asked to save into it.
// stand-in: diagram
inline ViewMgrStream* kvoMemSaveViewMgr(HWND window) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return nullptr;
  auto* stream =
      static_cast<ViewMgrStream*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ViewMgrStream)));
  if (!stream) {
    kvoMemStreamFree(ms);
    return nullptr;
  }
  stream->write_handle = reinterpret_cast<intptr_t>(ms);
  stream->version = 241;
  stream->kind = 1;
  if (window) SendMessage(window, kViewMgrSaveMessage, 0, reinterpret_cast<LPARAM>(stream));
  return stream;
}

// With a window, rewinds the stream and asks the window's view manager to load from it
// (the stream stays the caller's); without a window, frees the stream when free is set.
// A null stream asks nothing.
// stand-in: diagram
inline void kvoMemLoadViewMgr(HWND window, ViewMgrStream* stream, int free) {
  if (!stream) return;
  auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle);
  if (window) {
    if (ms) kvoMemStreamRewind(ms);
    SendMessage(window, kViewMgrLoadMessage, 0, reinterpret_cast<LPARAM>(stream));
  } else if (free) {
    if (ms) kvoMemStreamFree(ms);
    mem_free(stream);
  }
}
