// Cursors and icons: the system cursors and icons by IDC_ and IDI_ id, the resource
// library's named cursors, the current cursor and the display count. Shared cursors have
// fixed handles and are never freed; CopyIcon makes an own copy that DestroyIcon frees.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "kelvo/reset.h"
#include "platform/gdi/cursor_registry.h"
#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// DrawIcon reads rows 0 to 15 without checking that they exist, so a picture needs all sixteen; a
// short row only leaves its right side transparent. Several table rows below can share one
// picture.
const char* const kArrow[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
    "X.X X..X        ", "XX  X..X        ", "X    X..X       ", "     XXXX       "};
const char* const kCross[16] = {
    "       X        ", "       X        ", "       X        ", "       X        ",
    "       X        ", "       X        ", "       X        ", "XXXXXXXXXXXXXXX ",
    "       X        ", "       X        ", "       X        ", "       X        ",
    "       X        ", "       X        ", "       X        ", "                "};
const char* const kBeam[16] = {
    "   XXX XXX      ", "      X         ", "      X         ", "      X         ",
    "      X         ", "      X         ", "      X         ", "      X         ",
    "      X         ", "      X         ", "      X         ", "      X         ",
    "      X         ", "      X         ", "   XXX XXX      ", "                "};
const char* const kWait[16] = {
    "XXXXXXXXXXXX    ", "X..........X    ", " X........X     ", " X........X     ",
    "  X..XX..X      ", "   X.XX.X       ", "    X..X        ", "     XX         ",
    "    X..X        ", "   X....X       ", "  X..XX..X      ", " X..XXXX..X     ",
    " X.XXXXXX.X     ", "X..........X    ", "XXXXXXXXXXXX    ", "                "};
const char* const kNo[16] = {
    "     XXXXX      ", "   XX.....XX    ", "  X.........X   ", " X.XX.....XX.X  ",
    " X.XXX.....X.X  ", "X...XXX......X  ", "X....XXX.....X  ", "X.....XXX....X  ",
    "X......XXX...X  ", "X.......XXX..X  ", " X.X.....XXX.X  ", " X.XX.....XX.X  ",
    "  X.........X   ", "   XX.....XX    ", "     XXXXX      ", "                "};
const char* const kHand[16] = {
    "    XX          ", "   X..X         ", "   X..X         ", "   X..X         ",
    "   X..XXX       ", "   X..X..XXX    ", "XX X..X..X..XX  ", "X..X..X..X..X.X ",
    "X...X.........X ", " X............X ", "  X...........X ", "  X..........X  ",
    "   X.........X  ", "    X.......X   ", "    XXXXXXXXX   ", "                "};
const char* const kQuestion[16] = {
    "    XXXXXXX     ", "   X.......X    ", "  X..XXXXX..X   ", "  X..X   X..X   ",
    "       XX..X    ", "      X..XX     ", "     X..X       ", "     X..X       ",
    "     XXXX       ", "                ", "     XXXX       ", "     X..X       ",
    "     X..X       ", "     XXXX       ", "                ", "                "};
const char* const kExclamation[16] = {
    "       XX       ", "      X..X      ", "      X..X      ", "     X....X     ",
    "     X.XX.X     ", "    X..XX..X    ", "    X..XX..X    ", "   X...XX...X   ",
    "   X...XX...X   ", "  X....XX....X  ", "  X..........X  ", " X.....XX.....X ",
    " X.....XX.....X ", "X..............X", "XXXXXXXXXXXXXXXX", "                "};
const char* const kInfo[16] = {
    "     XXXXXX     ", "   XX......XX   ", "  X....XX....X  ", " X.....XX.....X ",
    " X............X ", "X.....XXX......X", "X......XX......X", "X......XX......X",
    "X......XX......X", "X......XX......X", " X....XXXX....X ", " X............X ",
    "  X..........X  ", "   XX......XX   ", "     XXXXXX     ", "                "};
const char* const kApplication[16] = {
    "XXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXX", "X..............X", "X..............X",
    "X..............X", "X..............X", "X..............X", "X..............X",
    "X..............X", "X..............X", "X..............X", "X..............X",
    "X..............X", "X..............X", "XXXXXXXXXXXXXXXX", "                "};

// The hot spot counts picture cells, not the doubled pixels: IDC_CROSS has (7, 7), the cell where
// the arms of its picture meet.
struct SystemEntry {
  int id;
  const char* name;
  int hot_x, hot_y;
  const char* const* picture;
};
// A row's place is part of its handle: load gives kCursorBase + 16 * index, so IDC_CROSS in row 3
// is 0x50030. The arrow must stay in row 0, because CursorState starts with kCursorBase as the
// current cursor.
const SystemEntry kSystemCursors[] = {{32512, "IDC_ARROW", 0, 0, kArrow},
                                      {32513, "IDC_IBEAM", 6, 7, kBeam},
                                      {32514, "IDC_WAIT", 6, 7, kWait},
                                      {32515, "IDC_CROSS", 7, 7, kCross},
                                      {32516, "IDC_UPARROW", 7, 0, kArrow},
                                      {32640, "IDC_SIZE", 7, 7, kCross},
                                      {32641, "IDC_ICON", 0, 0, kApplication},
                                      {32642, "IDC_SIZENWSE", 7, 7, kCross},
                                      {32643, "IDC_SIZENESW", 7, 7, kCross},
                                      {32644, "IDC_SIZEWE", 7, 7, kCross},
                                      {32645, "IDC_SIZENS", 7, 7, kCross},
                                      {32646, "IDC_SIZEALL", 7, 7, kCross},
                                      {32648, "IDC_NO", 7, 7, kNo},
                                      {32649, "IDC_HAND", 4, 0, kHand},
                                      {32650, "IDC_APPSTARTING", 0, 0, kWait},
                                      {32651, "IDC_HELP", 0, 0, kQuestion}};
// These ids overlap the cursor ids (32512 is also IDC_ARROW), so the table and base passed to load
// decide what an id means.
const SystemEntry kSystemIcons[] = {
    {32512, "IDI_APPLICATION", 0, 0, kApplication}, {32513, "IDI_HAND", 0, 0, kNo},
    {32514, "IDI_QUESTION", 0, 0, kQuestion},       {32515, "IDI_EXCLAMATION", 0, 0, kExclamation},
    {32516, "IDI_ASTERISK", 0, 0, kInfo},           {32517, "IDI_WINLOGO", 0, 0, kApplication}};

// Handles are numbers spaced by 16 in four ranges, and the range tells which table holds the
// entry. Each system range has room for 256 entries and the named one for 3584 (0xE000 / 16)
// before the next range begins.
constexpr uintptr_t kCursorBase = 0x50000;
constexpr uintptr_t kIconBase = 0x51000;
constexpr uintptr_t kNamedBase = 0x52000;
constexpr uintptr_t kCopyBase = 0x60000;
constexpr size_t kSystemCursorCount = sizeof kSystemCursors / sizeof kSystemCursors[0];
constexpr size_t kSystemIconCount = sizeof kSystemIcons / sizeof kSystemIcons[0];

struct CursorInfo {
  std::string name;
  int hot_x = 0, hot_y = 0;
  const char* const* picture = nullptr;
};

// Built on first use, because tables in other files may register before the static objects of this
// one are constructed. Row order gives the handles, so rows may be added at the end but not moved
// or removed.
std::vector<KvoNamedCursor>& named() {
  static std::vector<KvoNamedCursor> rows;
  return rows;
}

// Folds only A to Z by adding 32 ('A' 65 becomes 'a' 97), so the result does not depend on the
// locale.
std::string lower(const char* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s >= 'A' && *s <= 'Z' ? *s + 32 : *s);
  return out;
}

struct CursorState {
  std::unordered_map<uintptr_t, CursorInfo> copies;
  uintptr_t next_copy = kCopyBase;
  HCURSOR current = reinterpret_cast<HCURSOR>(kCursorBase);
  int show_count = 0;
};
CursorState& cursors() {
  static CursorState s;
  return s;
}
// Brings back the arrow and a count of 0 and drops the copies. The named cursors stay, since they
// register only once, at load.
void reset_cursors() { cursors() = CursorState{}; }
const KvoResetRegistrar kReset(&reset_cursors);

// Fills out from the range the handle falls in; on false, out is untouched. Callers also use it to
// test that a handle is live: null, a destroyed copy or a number between two entries, such as
// 0x50008, is refused.
bool info_of(HCURSOR h, CursorInfo* out) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v >= kCursorBase && v < kCursorBase + kSystemCursorCount * 16 &&
      (v - kCursorBase) % 16 == 0) {
    const SystemEntry& e = kSystemCursors[(v - kCursorBase) / 16];
    *out = CursorInfo{e.name, e.hot_x, e.hot_y, e.picture};
    return true;
  }
  if (v >= kIconBase && v < kIconBase + kSystemIconCount * 16 && (v - kIconBase) % 16 == 0) {
    const SystemEntry& e = kSystemIcons[(v - kIconBase) / 16];
    *out = CursorInfo{e.name, e.hot_x, e.hot_y, e.picture};
    return true;
  }
  if (v >= kNamedBase && v < kNamedBase + named().size() * 16 && (v - kNamedBase) % 16 == 0) {
    const KvoNamedCursor& e = named()[(v - kNamedBase) / 16];
    *out = CursorInfo{e.name, e.hot_x, e.hot_y, e.picture};
    return true;
  }
  auto it = cursors().copies.find(v);
  if (it == cursors().copies.end()) return false;
  *out = it->second;
  return true;
}

bool shared(HCURSOR h) { return reinterpret_cast<uintptr_t>(h) < kCopyBase; }

// Serves cursors and icons alike. An id needs a null instance and a string name a non-null one; a
// mismatch gives null. IDC_HAND (32649) is row 13 and so becomes 0x500D0.
HCURSOR load(HINSTANCE instance, LPCSTR name, const SystemEntry* system, size_t count,
             uintptr_t base) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    if (instance) return nullptr;  // the resource library has no cursors by number
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    for (size_t i = 0; i < count; ++i)
      if (system[i].id == id) return reinterpret_cast<HCURSOR>(base + i * 16);
    return nullptr;
  }
  if (!instance) return nullptr;
  std::string key = lower(name);
  const auto& rows = named();
  for (size_t i = 0; i < rows.size(); ++i)
    if (lower(rows[i].name) == key) return reinterpret_cast<HCURSOR>(kNamedBase + i * 16);
  return nullptr;
}

}  // namespace
}  // namespace kgdi

using namespace kgdi;

// Copies the rows but not what they point at, so names and pictures must last as long as the
// program.
KvoNamedCursorTable::KvoNamedCursorTable(const KvoNamedCursor* rows, size_t count) {
  auto& table = named();
  for (size_t i = 0; i < count; ++i) {
    // The list already holds the earlier rows of this table, so a repeat within one table is
    // caught as well as one between two tables.
    for (const KvoNamedCursor& r : table)
      if (lower(r.name) == lower(rows[i].name)) {
        std::fprintf(stderr, "cursor %s is defined twice\n", rows[i].name);
        std::abort();
      }
    table.push_back(rows[i]);
  }
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  return load(instance, name, kSystemCursors, kSystemCursorCount, kCursorBase);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  // Without this test load would find a named cursor and return it as an icon.
  if (name && !IS_INTRESOURCE(name)) return nullptr;  // the library loads no named icons
  return load(instance, name, kSystemIcons, kSystemIconCount, kIconBase);
}

// Returns the previous cursor. Null is stored as it is; an unknown handle changes nothing and the
// current cursor is returned.
HCURSOR SetCursor(HCURSOR cursor) {
  CursorInfo info;
  if (cursor && !info_of(cursor, &info)) return cursors().current;
  HCURSOR old = cursors().current;
  cursors().current = cursor;
  return old;
}

HCURSOR GetCursor(void) { return cursors().current; }

// Returns the new count, not the old one: from 0, a hide gives -1 and a show after it gives 0.
int ShowCursor(BOOL show) { return show ? ++cursors().show_count : --cursors().show_count; }

// A shared handle reports success and stays usable. A copy can be destroyed once; after that
// info_of no longer knows it and the answer is FALSE.
BOOL DestroyCursor(HCURSOR cursor) {
  CursorInfo info;
  if (!cursor || !info_of(cursor, &info)) return FALSE;
  if (shared(cursor)) return TRUE;
  // Without this, GetCursor would go on returning the handle of a copy that is gone.
  if (cursors().current == cursor) cursors().current = nullptr;
  cursors().copies.erase(reinterpret_cast<uintptr_t>(cursor));
  return TRUE;
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

// Takes any live handle, a copy included. The first copy gets 0x60000 and the next 0x60010;
// destroying a copy does not free its number for reuse.
HICON CopyIcon(HICON icon) {
  CursorInfo info;
  if (!icon || !info_of(icon, &info)) return nullptr;
  CursorState& s = cursors();
  uintptr_t h = s.next_copy;
  s.next_copy += 16;
  s.copies.emplace(h, info);
  return reinterpret_cast<HICON>(h);
}

// Repeats the range tests instead of calling info_of, because the name in a local CursorInfo would
// be gone on return. The pointer for a copy is good until that copy is destroyed or the state is
// reset.
LPCSTR kvoCursorName(HCURSOR cursor) {
  uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
  if (v >= kCursorBase && v < kCursorBase + kSystemCursorCount * 16 && (v - kCursorBase) % 16 == 0)
    return kSystemCursors[(v - kCursorBase) / 16].name;
  if (v >= kIconBase && v < kIconBase + kSystemIconCount * 16 && (v - kIconBase) % 16 == 0)
    return kSystemIcons[(v - kIconBase) / 16].name;
  if (v >= kNamedBase && v < kNamedBase + named().size() * 16 && (v - kNamedBase) % 16 == 0)
    return named()[(v - kNamedBase) / 16].name;
  auto it = cursors().copies.find(v);
  return it == cursors().copies.end() ? nullptr : it->second.name.c_str();
}

// Only the corner goes through the mapping: the icon covers 32 x 32 device pixels at any scale,
// and the hot spot plays no part.
BOOL DrawIcon(HDC h, int x, int y, HICON icon) {
  Dc* dc = dc_of(h);
  CursorInfo info;
  if (!dc || !icon || !info_of(icon, &info)) return FALSE;
  POINT d = lp_to_dp(dc, x, y);
  // Done before the canvas is asked for, since a context without pixels has none but must still
  // note the call.
  if (recording(dc)) {
    RECT b{d.x, d.y, d.x + 32, d.y + 32};
    record(dc, "DrawIcon", {x, y}, {d.x, d.y}, &b, info.name.c_str(),
           static_cast<int>(info.name.size()));
  }
  Canvas* c = dc_canvas(dc);
  if (!c || !info.picture) return TRUE;
  Clip clip = dc_clip(dc);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16 && info.picture[row][col]; ++col) {
      char ch = info.picture[row][col];
      if (ch != 'X' && ch != '.') continue;
      Paint p;
      p.visible = true;
      p.color = ch == 'X' ? 0x000000u : 0xFFFFFFu;
      // One cell becomes a 2 x 2 block: with the corner at (100, 50), row 3 and column 5 give left
      // 110, top 56, right 112 and bottom 58.
      c->fill(RECT{d.x + 2 * col, d.y + 2 * row, d.x + 2 * col + 2, d.y + 2 * row + 2}, PATCOPY, p,
              clip);
    }
  return TRUE;
}
