// The clipboard, held in the process: one owner and one opener, data by format in the
// order set, the text formats standing in for each other, promised data rendered by the
// owner on demand, and the freeing rules of kelvo/win_clipboard.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/resources/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_window.h"

namespace {

struct Format {
  UINT format;
  HANDLE data;       // null: promised, rendered on demand
  bool synthesized;  // made from another text format; freed with the clipboard
};

// One shared record behind the whole API. The opener is the window that holds the clipboard open
// at the moment; the owner is the window that last emptied it, and it stays owner after the
// clipboard is closed.
struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::vector<Format> formats;
  DWORD sequence = 0;
  std::unordered_map<UINT, std::string> names;  // registered formats
};

Clipboard& clip() {
  static Clipboard c;
  return c;
}

// Frees a handle by the rule for its format: GDI objects through DeleteObject, plain memory
// through GlobalFree. A null handle is a promise not yet rendered and holds nothing to free.
void free_data(UINT format, HANDLE data) {
  if (!data) return;
  if (format == CF_BITMAP || format == CF_DSPBITMAP || format == CF_PALETTE ||
      (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST)) {
    DeleteObject(data);
    return;
  }
  if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) return;  // the owner's own
  if (format == CF_ENHMETAFILE || format == CF_DSPENHMETAFILE || format == CF_OWNERDISPLAY) return;
  if (format == CF_METAFILEPICT || format == CF_DSPMETAFILEPICT) {
    if (auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(data))) {
      // The picture's metafile is a separate object, so it goes before the block that names it.
      // The size test keeps a block too small for the struct from being read for hMF.
      if (GlobalSize(data) >= sizeof(METAFILEPICT) && mfp->hMF) DeleteMetaFile(mfp->hMF);
      GlobalUnlock(data);
    }
  }
  GlobalFree(data);
}

void free_all(Clipboard& c) {
  for (const Format& f : c.formats) free_data(f.format, f.data);
  c.formats.clear();
}

// Drops the data without sending WM_DESTROYCLIPBOARD. The sequence number and the registered names
// are kept.
void reset_clipboard() {
  Clipboard& c = clip();
  free_all(c);
  c.open = false;
  c.opener = c.owner = nullptr;
}
const KvoResetRegistrar kReset(&reset_clipboard);

// The pointer leads into the vector, so it is good only until a format is added or erased.
Format* find(Clipboard& c, UINT format) {
  for (Format& f : c.formats)
    if (f.format == format) return &f;
  return nullptr;
}

HGLOBAL copy_block(const void* bytes, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}

// CF_TEXT from CF_UNICODETEXT and back, code page 1252.
HANDLE synthesize(Clipboard& c, UINT format) {
  UINT from = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
  Format* source = from ? find(c, from) : nullptr;
  // A promised source has no bytes to convert, so nothing is made from it.
  if (!source || !source->data) return nullptr;
  HANDLE made = nullptr;
  const void* p = GlobalLock(source->data);
  size_t size = GlobalSize(source->data);
  if (p && format == CF_TEXT) {
    const char16_t* w = static_cast<const char16_t*>(p);
    // Counts up to the terminator or the end of the block, whichever comes first, so text without
    // a terminator is not read past its end: a 10-byte block gives at most 5 units.
    size_t n = 0;
    while (n < size / 2 && w[n]) ++n;
    std::string text = res_from_utf16(w, n);
    made = copy_block(text.c_str(), text.size() + 1);
  } else if (p) {
    std::string text(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), size));
    std::u16string w = res_to_utf16(text.c_str());
    made = copy_block(w.c_str(), (w.size() + 1) * sizeof(char16_t));
  }
  if (p) GlobalUnlock(source->data);
  // The result is kept as a format of its own, so the next request finds it and converts nothing,
  // and the clipboard frees it later. The sequence number does not move here.
  if (made) c.formats.push_back({format, made, true});
  return made;
}

bool text_pair_available(Clipboard& c, UINT format) {
  if (format == CF_TEXT) return find(c, CF_UNICODETEXT) != nullptr;
  if (format == CF_UNICODETEXT) return find(c, CF_TEXT) != nullptr;
  return false;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = clip();
  // The window that already has the clipboard open may open it again. Opens are not counted, so a
  // single CloseClipboard ends them.
  if (c.open && c.opener != owner) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.opener = owner;
  return TRUE;
}

BOOL CloseClipboard(void) {
  Clipboard& c = clip();
  if (!c.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  c.open = false;
  c.opener = nullptr;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  Clipboard& c = clip();
  if (!c.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  HWND previous = c.owner;
  // The old owner is told while its data is still in place, before free_all drops the handles.
  if (previous && IsWindow(previous)) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
  free_all(c);
  // Ownership passes to the window given to OpenClipboard. If that was null there is no owner, and
  // no window to ask for promised data.
  c.owner = c.opener;
  ++c.sequence;
  return TRUE;
}

// Takes over the handle, which free_data later disposes of by format. Null data records a promise
// that GetClipboardData asks the owner to keep.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = clip();
  if (!c.open || !format) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // A text format set anew replaces what was made from the other one.
  UINT pair = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
  // This runs before the lookup of the format itself, because the erase shifts the later entries
  // and would leave an earlier pointer wrong. Text the caller set itself is not marked synthesized
  // and stays.
  if (pair) {
    Format* made = find(c, pair);
    if (made && made->synthesized) {
      free_data(made->format, made->data);
      c.formats.erase(c.formats.begin() + (made - c.formats.data()));
    }
  }
  if (Format* f = find(c, format)) {
    // Setting the same handle again must not free it, since it remains the stored data.
    if (f->data != data) free_data(f->format, f->data);
    f->data = data;
    f->synthesized = false;
  } else {
    c.formats.push_back({format, data, false});
  }
  ++c.sequence;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = clip();
  if (!c.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  Format* f = find(c, format);
  if (f && !f->data && c.owner && IsWindow(c.owner)) {
    // The owner answers by calling SetClipboardData, which works because the clipboard is still
    // open. That call can change the vector, so the entry is looked up afresh; if the owner did
    // not render, the result is null.
    SendMessage(c.owner, WM_RENDERFORMAT, format, 0);
    f = find(c, format);
  }
  if (f) return f->data;
  return synthesize(c, format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = clip();
  return find(c, format) || text_pair_available(c, format) ? TRUE : FALSE;
}

int CountClipboardFormats(void) { return static_cast<int>(clip().formats.size()); }

// Walks the formats in the order they were set: 0 asks for the first, and each returned format is
// passed back to get the next.
UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = clip();
  if (!c.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  size_t i = 0;
  if (format) {
    while (i < c.formats.size() && c.formats[i].format != format) ++i;
    if (i == c.formats.size()) return 0;
    ++i;
  }
  // Clears the last error, so that the 0 returned at the end of the list can be told from the 0 of
  // a failure.
  SetLastError(ERROR_SUCCESS);
  return i < c.formats.size() ? c.formats[i].format : 0;
}

// The caller's order decides, not the clipboard's. 0 means the clipboard is empty, -1 that it
// holds none of the listed formats.
int GetPriorityClipboardFormat(UINT* formats, int count) {
  Clipboard& c = clip();
  if (c.formats.empty()) return 0;
  for (int i = 0; formats && i < count; ++i)
    if (find(c, formats[i])) return static_cast<int>(formats[i]);
  return -1;
}

UINT RegisterClipboardFormat(LPCSTR name) {
  UINT format = RegisterWindowMessage(name);
  if (format) clip().names.emplace(format, name);  // the first spelling stays
  return format;
}

int GetClipboardFormatName(UINT format, LPSTR name, int max) {
  if (!name || max <= 0) return 0;
  name[0] = '\0';
  auto& names = clip().names;
  auto it = names.find(format);
  if (it == names.end()) return 0;
  // One place is kept for the terminator: with max 5, a nine-letter name is cut to 4 characters
  // and 4 is returned.
  size_t n = std::min(it->second.size(), static_cast<size_t>(max - 1));
  std::memcpy(name, it->second.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

HWND GetClipboardOwner(void) { return clip().owner; }
HWND GetOpenClipboardWindow(void) { return clip().open ? clip().opener : nullptr; }
DWORD GetClipboardSequenceNumber(void) { return clip().sequence; }
