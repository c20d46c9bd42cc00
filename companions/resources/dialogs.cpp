// Dialog templates of the resource library layer. It holds the registry of template tables, the
// builder and reader of the Windows binary layout, the code-page 1252 conversion of texts, and the
// Windows resource calls over every registered resource kind.
#include "companions/resources/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"

namespace {

// ---------------------------------------------------------------------------------------
// Code page 1252: 0x80-0x9F are the only bytes that are not their own code point.
const char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The parameter is unsigned so that bytes from 0x80 up index the table correctly. Byte 0x80 gives
// k1252High[0], the euro sign U+20AC, while 0xE9 stays U+00E9.
char16_t from_1252(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? k1252High[c - 0x80] : static_cast<char16_t>(c);
}

// Code points 0x80 to 0x9F are not passed through but searched in the table, where only the five
// that stand for themselves are found: U+0081 gives 0x81, U+0085 gives '?'. A surrogate pair is
// two units and so becomes two question marks.
char to_1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// ---------------------------------------------------------------------------------------
// Writing the layout, little-endian.
struct Writer {
  // Alignment is computed from the size of this vector, so a writer has to start at the first byte
  // of the template.
  std::vector<BYTE> out;
  void u16(WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
  }
  void u32(DWORD v) {
    u16(static_cast<WORD>(v & 0xFFFF));
    u16(static_cast<WORD>(v >> 16));
  }
  // Null and the empty string both write just the terminating zero word.
  void text(const char* s) {
    for (char16_t c : res_to_utf16(s ? s : "")) u16(c);
    u16(0);
  }
  // A field that is absent (0), an ordinal ("#123": 0xFFFF, 123) or a string.
  void name_or_ordinal(const char* s) {
    if (!s) {
      u16(0);
      return;
    }
    // Ids end at 0xFFFF, so the cast below loses nothing. An empty string is no id and writes a
    // single zero word, which reads back as an absent field.
    int id = res_name_id(s);
    if (id >= 0) {
      u16(0xFFFF);
      u16(static_cast<WORD>(id));
    } else {
      text(s);
    }
  }
  void align4() {
    while (out.size() % 4) out.push_back(0);
  }
};

// The position in the list gives the atom, so the order is fixed: EDIT is at index 1 and becomes
// 0x81. A result of 0 tells the builder to write the class as a string.
WORD class_atom(const char* cls) {
  static const char* const kNames[] = {"BUTTON",  "EDIT",      "STATIC",
                                       "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  if (!cls) return 0;
  for (int i = 0; i < 6; ++i)
    if (res_names_equal(cls, kNames[i])) return static_cast<WORD>(0x80 + i);
  return 0;
}

// The order must match the list in class_atom. Other ordinals give null, and the parser then keeps
// the "#n" form of the name.
const char* atom_class_name(WORD atom) {
  static const char* const kNames[] = {"Button",  "Edit",      "Static",
                                       "ListBox", "ScrollBar", "ComboBox"};
  return atom >= 0x80 && atom <= 0x85 ? kNames[atom - 0x80] : nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading the layout: every read is checked against the bytes that are left.
struct Reader {
  const BYTE* base;
  size_t size;
  // Never passes size; the subtraction size - pos in the checks relies on that, as it would wrap
  // around otherwise.
  size_t pos = 0;
  bool u16(WORD* v) {
    if (size - pos < 2) return false;
    *v = static_cast<WORD>(base[pos] | (base[pos + 1] << 8));
    pos += 2;
    return true;
  }
  bool u32(DWORD* v) {
    WORD lo, hi;
    if (!u16(&lo) || !u16(&hi)) return false;
    *v = lo | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool s16(short* v) {
    WORD w;
    if (!u16(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  // Stops at the zero word, and fails if the bytes run out first; out is written only once the
  // terminator has been seen.
  bool text(std::string* out) {
    std::u16string s;
    for (;;) {
      WORD c;
      if (!u16(&c)) return false;
      if (!c) break;
      s.push_back(static_cast<char16_t>(c));
    }
    *out = res_from_utf16(s.data(), s.size());
    return true;
  }
  // An absent field, an ordinal or a string; an ordinal is also given as "#n".
  bool name_or_ordinal(WORD* ordinal, std::string* name) {
    WORD first;
    if (!u16(&first)) return false;
    *ordinal = 0;
    name->clear();
    if (first == 0) return true;
    if (first == 0xFFFF) {
      if (!u16(ordinal)) return false;
      *name = "#" + std::to_string(*ordinal);
      return true;
    }
    // The word just read was the first character of a string, so it is handed back before the
    // string is read whole.
    pos -= 2;
    return text(name);
  }
  // Rounds up to a multiple of four counted from the start of the template: 45 becomes 48, and 48
  // stays.
  bool align4() {
    size_t aligned = (pos + 3) & ~static_cast<size_t>(3);
    if (aligned > size) {
      // The last item may end without padding.
      pos = size;
      return true;
    }
    pos = aligned;
    return true;
  }
};

// ---------------------------------------------------------------------------------------
// The registry. Static tables are built on first use and kept; templates added while the
// program runs are dropped on reset. A template's bytes never move once built.
struct Entry {
  const ResDialog* row = nullptr;  // static tables: built lazily from the row
  std::unique_ptr<std::vector<BYTE>> bytes;
};

// Two maps, so that an added template can hide a fixed one with the same id, and the fixed one
// shows again after a reset.
struct Registry {
  std::map<int, Entry> fixed;
  std::map<int, Entry> added;
};

// The tables of other files register while statics are being initialised, in no fixed order
// between files. A static inside the function exists at the first call, whichever file comes
// first.
Registry& registry() {
  static Registry r;
  return r;
}

// This frees the bytes of added templates, so pointers to them do not outlast a reset. Fixed
// templates keep theirs.
void reset_added_dialogs() { registry().added.clear(); }
const KvoResetRegistrar kReset(&reset_added_dialogs);

// A row that cannot be built leaves an empty vector behind, so the build is not tried again and
// each later call gives null.
const std::vector<BYTE>* entry_bytes(Entry& e) {
  if (!e.bytes && e.row) e.bytes = std::make_unique<std::vector<BYTE>>(res_build_dialog(*e.row));
  return e.bytes && !e.bytes->empty() ? e.bytes.get() : nullptr;
}

// Resource kinds and the records that HRSRC handles point to.
struct ResourceRecord {
  WORD type;
  const void* bytes;
  size_t size;
};

std::map<WORD, ResLookupFn>& kinds() {
  static std::map<WORD, ResLookupFn> k;
  return k;
}

// Keyed by the address of the bytes, so finding a resource again gives the same handle. Records
// are not removed, which keeps a handle's record alive.
std::map<const void*, std::unique_ptr<ResourceRecord>>& records() {
  static std::map<const void*, std::unique_ptr<ResourceRecord>> r;
  return r;
}

const void* lookup_dialog(LPCSTR name, size_t* size) {
  return res_dialog_template_named(name, size);
}

// The variable exists for its initialiser, which registers the dialog lookup under type 5, the
// number of RT_DIALOG, before FindResource needs it.
const bool kDialogKind = [] {
  res_register_resource_kind(5, &lookup_dialog);
  return true;
}();

}  // namespace

std::u16string res_to_utf16(const char* text) {
  std::u16string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    out.push_back(from_1252(*p));
  return out;
}

std::string res_from_utf16(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out.push_back(to_1252(text[i]));
  return out;
}

int res_name_id(LPCSTR name) {
  if (!name) return -1;
  // This test has to come before any character is read: such a name is a number in a pointer's
  // place and must not be dereferenced.
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != '#' || !name[1]) return -1;
  long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
    // Checked after each digit, so v cannot overflow however long the text is. "#22790" gives
    // 22790; "#70000", "#12a" and a lone "#" give -1.
    if (v > 0xFFFF) return -1;
  }
  return static_cast<int>(v);
}

bool res_names_equal(LPCSTR a, LPCSTR b) {
  int ia = res_name_id(a), ib = res_name_id(b);
  // As soon as one side is an id, only ids count: "#5" equals MAKEINTRESOURCE(5), but an id never
  // equals a string name. Two null names are not equal.
  if (ia >= 0 || ib >= 0) return ia == ib;
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  // The loop ends at the shorter string; both must end there, or "EDIT" would match "EDITOR".
  return *a == *b;
}

std::vector<BYTE> res_build_dialog(const ResDialog& d) {
  if (d.count > 0xFFFF || (d.count && !d.items)) return {};
  Writer w;
  // The flag follows the font, whatever the row's style says, because the parser reads a point
  // size and font name exactly when DS_SETFONT is set. A mismatch would shift everything after the
  // caption.
  DWORD style = d.style;
  if (d.font)
    style |= DS_SETFONT;
  else
    style &= ~static_cast<DWORD>(DS_SETFONT);
  w.u32(style);
  w.u32(d.ex_style);
  w.u16(static_cast<WORD>(d.count));
  w.u16(static_cast<WORD>(d.x));
  w.u16(static_cast<WORD>(d.y));
  w.u16(static_cast<WORD>(d.cx));
  w.u16(static_cast<WORD>(d.cy));
  w.name_or_ordinal(d.menu);
  w.name_or_ordinal(d.cls);
  w.text(d.caption);
  if (d.font) {
    w.u16(d.point_size);
    w.text(d.font);
  }
  for (size_t i = 0; i < d.count; ++i) {
    const ResDlgItem& item = d.items[i];
    // Each item starts on a four-byte boundary, and the parser aligns at the same point. The
    // strings and creation data before it can end anywhere.
    w.align4();
    // hidden only withholds WS_VISIBLE; a row that has the flag in its own style stays visible.
    DWORD item_style = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
    w.u32(item_style);
    w.u32(item.ex_style);
    w.u16(static_cast<WORD>(item.x));
    w.u16(static_cast<WORD>(item.y));
    w.u16(static_cast<WORD>(item.cx));
    w.u16(static_cast<WORD>(item.cy));
    w.u16(static_cast<WORD>(item.id));
    if (WORD atom = class_atom(item.cls)) {
      w.u16(0xFFFF);
      w.u16(atom);
    } else {
      w.text(item.cls ? item.cls : "");
    }
    if (res_name_id(item.text) >= 0) {
      w.name_or_ordinal(item.text);
    } else {
      w.text(item.text);
    }
    if (item.data && item.data_size) {
      // The size word counts itself.
      if (item.data_size > 0xFFFF - 2) return {};
      // Four bytes of data are stored with the size word 6, and the parser takes the 2 off again.
      w.u16(static_cast<WORD>(item.data_size + 2));
      w.out.insert(w.out.end(), item.data, item.data + item.data_size);
    } else {
      w.u16(0);
    }
  }
  // out is a member, not a local variable, so without the move the vector would be copied.
  return std::move(w.out);
}

bool res_parse_dialog(const void* bytes, size_t size, ResDialogView* out) {
  if (!bytes || !out) return false;
  Reader r{static_cast<const BYTE*>(bytes), size};
  // Filled locally and moved to out after the last item, so a failure halfway leaves the caller's
  // view as it was.
  ResDialogView v;
  WORD count;
  if (!r.u32(&v.style) || !r.u32(&v.ex_style)) return false;
  // An extended template starts with version 1 and the signature 0xFFFF.
  if ((v.style & 0xFFFF) == 1 && (v.style >> 16) == 0xFFFF) return false;
  if (!r.u16(&count) || !r.s16(&v.x) || !r.s16(&v.y) || !r.s16(&v.cx) || !r.s16(&v.cy))
    return false;
  if (!r.name_or_ordinal(&v.menu_ordinal, &v.menu)) return false;
  if (!r.name_or_ordinal(&v.cls_atom, &v.cls)) return false;
  if (!r.text(&v.caption)) return false;
  if (v.style & DS_SETFONT) {
    v.has_font = true;
    if (!r.u16(&v.point_size) || !r.text(&v.font)) return false;
  }
  // An item takes at least 24 bytes: never reserve more than the bytes can hold.
  if (count > (size - r.pos) / 22 + 1) return false;
  v.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    r.align4();
    ResDlgItemView item;
    if (!r.u32(&item.style) || !r.u32(&item.ex_style) || !r.s16(&item.x) || !r.s16(&item.y) ||
        !r.s16(&item.cx) || !r.s16(&item.cy) || !r.u16(&item.id))
      return false;
    WORD cls_ordinal;
    if (!r.name_or_ordinal(&cls_ordinal, &item.cls)) return false;
    // A known atom replaces the "#128" kind of name with the class name, here "Button"; an unknown
    // ordinal keeps its "#n" text.
    if (cls_ordinal) {
      item.cls_atom = cls_ordinal;
      if (const char* name = atom_class_name(cls_ordinal)) item.cls = name;
    }
    if (!r.name_or_ordinal(&item.text_ordinal, &item.text)) return false;
    WORD data_size;
    if (!r.u16(&data_size)) return false;
    if (data_size) {
      // A size of 1 must be refused first, since 1 - 2 would turn into a huge count. A size of 2
      // is valid and means no data.
      if (data_size < 2 || static_cast<size_t>(data_size - 2) > r.size - r.pos) return false;
      item.data.assign(r.base + r.pos, r.base + r.pos + (data_size - 2));
      r.pos += data_size - 2;
    }
    v.items.push_back(std::move(item));
  }
  *out = std::move(v);
  return true;
}

// Only the row's address is stored here; the bytes are built when the template is first asked for.
ResDialogTable::ResDialogTable(const ResDialog* rows, size_t count) {
  auto& fixed = registry().fixed;
  for (size_t i = 0; i < count; ++i) {
    Entry e;
    e.row = &rows[i];
    if (!fixed.emplace(rows[i].id, std::move(e)).second) {
      std::fprintf(stderr, "dialog template %d is defined twice\n", rows[i].id);
      std::abort();
    }
  }
}

const void* res_dialog_template(int id, size_t* size) {
  Registry& reg = registry();
  const std::vector<BYTE>* bytes = nullptr;
  auto a = reg.added.find(id);
  // Added templates are searched first, so they win over a fixed template with the same id. When
  // nothing is found, size is left as it was.
  if (a != reg.added.end()) bytes = entry_bytes(a->second);
  if (!bytes) {
    auto f = reg.fixed.find(id);
    if (f != reg.fixed.end()) bytes = entry_bytes(f->second);
  }
  if (!bytes) return nullptr;
  if (size) *size = bytes->size();
  return bytes->data();
}

const void* res_dialog_template_named(LPCSTR name, size_t* size) {
  int id = res_name_id(name);
  return id >= 0 ? res_dialog_template(id, size) : nullptr;
}

int res_dialog_id_of(const void* tmpl, size_t* size) {
  if (!tmpl) return 0;
  Registry& reg = registry();
  for (auto* map : {&reg.added, &reg.fixed}) {
    for (auto& [id, e] : *map) {
      // Compares addresses, so only templates already built can match. Since 0 means no match, a
      // template with id 0 could not be told from a miss.
      if (e.bytes && !e.bytes->empty() && e.bytes->data() == tmpl) {
        if (size) *size = e.bytes->size();
        return id;
      }
    }
  }
  return 0;
}

bool res_add_dialog(const ResDialog& dialog) {
  std::vector<BYTE> bytes = res_build_dialog(dialog);
  if (bytes.empty()) return false;
  return res_add_dialog_bytes(dialog.id, std::move(bytes));
}

bool res_add_dialog_bytes(int id, std::vector<BYTE> bytes) {
  ResDialogView view;
  // The parse serves as a check only; the view is dropped and the original bytes are stored.
  if (!res_parse_dialog(bytes.data(), bytes.size(), &view)) return false;
  Entry e;
  e.bytes = std::make_unique<std::vector<BYTE>>(std::move(bytes));
  // Replacing an added template frees its former bytes, so pointers to them end here.
  registry().added[id] = std::move(e);
  return true;
}

// A second registration for a type replaces the first.
void res_register_resource_kind(WORD type, ResLookupFn lookup) { kinds()[type] = lookup; }

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
  int kind = res_name_id(type);
  if (kind < 0 || !name) return nullptr;
  // A type given as a string name has no id and was turned away above; kinds are known by number
  // only.
  auto it = kinds().find(static_cast<WORD>(kind));
  if (it == kinds().end() || !it->second) return nullptr;
  size_t size = 0;
  const void* bytes = it->second(name, &size);
  if (!bytes) return nullptr;
  // The record is filled in anew on each find, because an address freed by a reset may later hold
  // a different template.
  auto& rec = records()[bytes];
  if (!rec) rec = std::make_unique<ResourceRecord>();
  *rec = ResourceRecord{static_cast<WORD>(kind), bytes, size};
  return reinterpret_cast<HRSRC>(rec.get());
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  // The handle is the address of the bytes itself, which is why LockResource can return it
  // unchanged. The const is cast away only for the signature; callers must not write to the bytes.
  return const_cast<void*>(reinterpret_cast<ResourceRecord*>(resource)->bytes);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(reinterpret_cast<ResourceRecord*>(resource)->size) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
