// Subject areas and stored displays as the library sees them: the stored forms of owner
// information and display options that the view manager writes with the library's stream
// services, the transfers of the view manager's state to and from the model file and
// memory, the default subject area of a model that brings none, and the queries over the
// areas and displays of the current window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/view_manager_state.h"
#include "foundation/hstring.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/print.h"
#include "kelvo/render.h"
#include "kelvo/udp.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "render/units.h"
#include "state/current_window.h"

namespace {

// A definition in the previous form fills a fixed block of this size. Up to 1024 characters leave
// at least one zero byte in it; a text of 1025 or more leaves none, and that absence tells
// kvoLoadOwnerInfo that a counted remainder follows.
constexpr int kPreviousBlock = 1025;
// Counts are stored in a signed 16-bit field and the loader rejects negative ones, so 32767 is the
// longest run that can be written and still be read back.
constexpr size_t kMaxCounted = 32767;
enum : int { kPropViewFilter = 118 };
enum : int { kMainAreaName = 2687, kMainAreaAuthor = 2688, kMainAreaDefinition = 2689 };

bool put(ViewMgrStream* s, const void* bytes, uint32_t n) { return kvo_lwrite(s, bytes, n) != 0; }
bool get(ViewMgrStream* s, void* bytes, uint32_t n) { return kvo_lread(s, bytes, n) != 0; }

// Stores the low byte first whatever the byte order of the machine, so 300 (0x012C) goes out as 2C
// 01. Bits above the low sixteen are dropped, so callers must bring the value into range first.
bool put16(ViewMgrStream* s, int32_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  return put(s, b, 2);
}
bool put32(ViewMgrStream* s, int32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i)
    b[i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
  return put(s, b, 4);
}
bool get16(ViewMgrStream* s, int16_t* v) {
  unsigned char b[2];
  if (!get(s, b, 2)) return false;
  *v = static_cast<int16_t>(b[0] | (b[1] << 8));
  return true;
}
bool get32(ViewMgrStream* s, int32_t* v) {
  unsigned char b[4];
  if (!get(s, b, 4)) return false;
  *v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// The 16-bit fields of a display-options record.
int16_t field(const DisplayOptions* r, int offset) {
  // The fields are put together from single bytes because many sit at odd offsets, such as 33 or
  // 199, where a direct 16-bit access would be unaligned. The cast restores the sign: FF FF reads
  // as -1.
  return static_cast<int16_t>(r->bytes[offset] | (r->bytes[offset + 1] << 8));
}
void set_field(DisplayOptions* r, int offset, int32_t v) {
  r->bytes[offset] = static_cast<uint8_t>(v);
  r->bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}
bool put_field(ViewMgrStream* s, const DisplayOptions* r, int offset) {
  return put(s, &r->bytes[offset], 2);
}
bool get_field(ViewMgrStream* s, DisplayOptions* r, int offset) {
  return get(s, &r->bytes[offset], 2);
}

// Start of the print block within the record. The block's last word begins at 39 + 156 = 195 and
// ends at 198, directly before the 16-bit field at 199, so its size cannot grow without moving the
// later fields.
constexpr int kPrintOffset = 39;

// The print information of a display: its fixed fields as the record holds them, the
// printer-settings word stored as 0.
void pack_print_info(DisplayOptions* r, const PrintInfo& info) {
  unsigned char* p = &r->bytes[kPrintOffset];
  auto le = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  le(0, kPrintInfoSize);
  le(4, static_cast<uint32_t>(info.page_width));
  le(8, static_cast<uint32_t>(info.page_height));
  le(12, static_cast<uint32_t>(info.margin_left));
  le(16, static_cast<uint32_t>(info.margin_right));
  le(20, static_cast<uint32_t>(info.margin_top));
  le(24, static_cast<uint32_t>(info.margin_bottom));
  std::memcpy(p + 28, info.header, kPrintInfoTextSize);
  std::memcpy(p + 28 + kPrintInfoTextSize, info.footer, kPrintInfoTextSize);
  le(156, 0);
}

// DefaultPrintInfo fills a temporary structure, which is packed into the record's print bytes and
// then released. Only the print block is touched; the other display options keep their values.
void default_print_info(DisplayOptions* r) {
  PrintInfo info{};
  DefaultPrintInfo(&info);
  pack_print_info(r, info);
  FreePrintInfo(&info);
}

// The stored print information: its size, then the rest of the record (a shorter, older
// record leaves the later fields at their defaults).
bool write_print_info(ViewMgrStream* s, const DisplayOptions* r) {
  // The block is copied first so that the size word and the zeroed settings word can be forced in
  // the stored bytes while the caller's record stays unchanged.
  unsigned char block[kPrintInfoSize];
  std::memcpy(block, &r->bytes[kPrintOffset], sizeof block);
  block[0] = static_cast<unsigned char>(kPrintInfoSize);
  block[1] = block[2] = block[3] = 0;
  std::memset(block + 156, 0, 4);
  return put(s, block, sizeof block);
}

bool read_print_info(ViewMgrStream* s, DisplayOptions* r) {
  // The defaults go in before anything is read, so whatever a shorter stored record does not cover
  // keeps a usable value, and a failed read still leaves a filled print block.
  default_print_info(r);
  int32_t size = 0;
  // The stored size counts its own four bytes, hence the lower limit of 4 and the subtraction
  // below. A size of exactly 4 means that nothing follows and the defaults stand.
  if (!get32(s, &size) || size < 4) return false;
  std::vector<unsigned char> rest(static_cast<size_t>(size) - 4);
  if (size > 0x10000 || (!rest.empty() && !get(s, rest.data(), static_cast<uint32_t>(rest.size()))))
    return false;
  // All bytes the size announces are consumed, but only those this record has room for are copied.
  // A longer record therefore leaves the stream at the right place for the next field, with its
  // surplus ignored.
  size_t n = std::min<size_t>(rest.size(), kPrintInfoSize - 8);  // the settings word stays 0
  std::memcpy(&r->bytes[kPrintOffset + 4], rest.data(), n);
  return true;
}

bool previous_form(const ViewMgrStream* s) { return s->save_previous != 0; }

HWND current() { return kvo_current_window(); }
intptr_t current_vm() { return kvoGetViewMgr(current()); }

hstring copy_text(const char* text, size_t limit) {
  // strnlen keeps the scan inside the fixed field even when its text fills it with no terminator.
  // A null text yields an empty string, not a null handle.
  size_t n = text ? strnlen(text, limit) : 0;
  return kvostr_dup_len(text ? text : "", n);
}

hstring date_text(int32_t when) {
  // The value passes through uint32_t so that a stamp with its top bit set counts as a large
  // positive time; a stored -1 becomes 4294967295 and not a moment before 1970.
  std::time_t t = static_cast<std::time_t>(static_cast<uint32_t>(when));
  char buffer[64] = "";
  // ctime returns a shared static buffer, so the text is copied out at once. It ends in a newline,
  // which is cut off below. If ctime returns null, the result is an empty string.
  if (const char* text = std::ctime(&t)) std::snprintf(buffer, sizeof buffer, "%s", text);
  size_t n = std::strlen(buffer);
  if (n && buffer[n - 1] == '\n') buffer[n - 1] = '\0';
  return kvostr_dup(buffer);
}

// Fills info through the current window's view manager. Clearing the record first leaves its
// definition null when the slot or the view manager is absent. After success the caller must
// release the definition with kvoFreeOwnerInfo.
bool area_info(intptr_t area, OwnerInfo* info) {
  std::memset(info, 0, sizeof *info);
  auto getter = vm_slot<KvoVmGetAreaInfo>(KVO_VM_GET_AREA_INFO);
  intptr_t vm = current_vm();
  return vm && getter && getter(vm, area, info) != 0;
}

bool display_info(int display, OwnerInfo* info, DisplayOptions* options) {
  std::memset(info, 0, sizeof *info);
  auto getter = vm_slot<KvoVmGetDisplayInfo>(KVO_VM_GET_DISPLAY_INFO);
  intptr_t vm = current_vm();
  return vm && getter && getter(vm, display, info, options) != 0;
}

// One text of an owner record, as a heap string the caller owns.
enum class Part { kName, kAuthor, kDefinition, kCreated, kModified };
hstring owner_text(const OwnerInfo& info, Part part) {
  switch (part) {
    case Part::kName:
      return copy_text(info.name, sizeof info.name);
    case Part::kAuthor:
      return copy_text(info.author, sizeof info.author);
    case Part::kDefinition:
      // A missing definition gives a null handle, whereas a missing name or author gives an empty
      // string, so callers have to allow for both.
      return info.definition ? kvostr_dup(info.definition) : nullptr;
    case Part::kCreated:
      return date_text(info.created);
    case Part::kModified:
      return date_text(info.modified);
  }
  return nullptr;
}

// Reads the whole owner record for one text. The wanted part is duplicated before the record's
// definition is freed, so the returned string does not depend on the record. Null means that the
// area could not be read, or that it has no definition when that part was asked for.
hstring area_text(intptr_t area, Part part) {
  OwnerInfo info;
  if (!area_info(area, &info)) return nullptr;
  hstring text = owner_text(info, part);
  kvoFreeOwnerInfo(&info);
  return text;
}

hstring display_text(int display, Part part) {
  OwnerInfo info;
  DisplayOptions options{};
  if (!display_info(display, &info, &options)) return nullptr;
  hstring text = owner_text(info, part);
  kvoFreeOwnerInfo(&info);
  return text;
}

HandleList* new_list() {
  auto* list = static_cast<HandleList*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(HandleList)));
  if (list) HandleListInit(list);
  return list;
}

}  // namespace

// ---- Stored forms ----

void kvoFreeOwnerInfo(OwnerInfo* info) {
  // Releases only the definition, not the OwnerInfo itself, which is often a local variable.
  // Resetting the pointer allows the same record to be filled and released again, as
  // ViewMgrCurrentNames does.
  if (!info) return;
  mem_free(info->definition);
  info->definition = nullptr;
}

int kvoSaveOwnerInfo(ViewMgrStream* stream, const OwnerInfo* info) {
  if (!stream || !info) return 0;
  char name[65], author[65];
  // Name and author go out as full 65-byte fields with the last byte forced to zero, so the stored
  // layout has a fixed width and the caller's record is not modified.
  std::memcpy(name, info->name, sizeof name);
  std::memcpy(author, info->author, sizeof author);
  name[64] = author[64] = '\0';
  bool ok = put(stream, name, sizeof name) && put(stream, author, sizeof author);
  const char* text = info->definition;
  size_t length = text ? std::strlen(text) : 0;
  // The previous form always writes 1025 bytes, padded with zeros. A definition of 1024 characters
  // ends there. One of 1025 fills the block and is followed by a count of 0; one of 1500 is
  // followed by a count of 475 and its last 475 characters.
  if (previous_form(stream)) {
    char block[kPreviousBlock];
    std::memset(block, 0, sizeof block);
    std::memcpy(block, text ? text : "", std::min<size_t>(length, sizeof block));
    ok = ok && put(stream, block, sizeof block);
    if (ok && length >= sizeof block) {
      // The rest follows as a counted string, cut where the counted form ends.
      size_t rest = std::min(length - sizeof block, kMaxCounted);
      ok = put16(stream, static_cast<int32_t>(rest)) &&
           (rest == 0 || put(stream, text + sizeof block, static_cast<uint32_t>(rest)));
    }
  } else {
    size_t n = std::min(length, kMaxCounted);
    ok = ok && put16(stream, static_cast<int32_t>(n)) &&
         (n == 0 || put(stream, text, static_cast<uint32_t>(n)));
  }
  return ok && put32(stream, info->created) && put32(stream, info->modified) &&
                 put16(stream, info->flags) && put32(stream, info->repository_id)
             ? 1
             : 0;
}

// Reads the fields in the order kvoSaveOwnerInfo writes them, with the stream's version choosing
// the form of the definition. Every early return comes before the definition is allocated and the
// last step frees it on failure, so a result of 0 leaves the caller nothing to release.
int kvoLoadOwnerInfo(ViewMgrStream* stream, OwnerInfo* info) {
  if (!stream || !info) return 0;
  std::memset(info, 0, sizeof *info);
  bool ok =
      get(stream, info->name, sizeof info->name) && get(stream, info->author, sizeof info->author);
  info->name[64] = info->author[64] = '\0';
  if (!ok) return 0;
  if (stream->version < 241) {
    char block[kPreviousBlock + 1];
    if (!get(stream, block, kPreviousBlock)) return 0;
    block[kPreviousBlock] = '\0';
    // Without a zero byte in the block the text reached its end, and a count follows even if it is
    // 0. Skipping that count would shift every later field by two bytes.
    if (std::memchr(block, 0, kPreviousBlock) == nullptr) {
      int16_t rest = 0;
      if (!get16(stream, &rest) || rest < 0) return 0;
      std::string text(block, kPreviousBlock);
      std::string more(static_cast<size_t>(rest), '\0');
      if (rest && !get(stream, more.data(), static_cast<uint32_t>(rest))) return 0;
      text += more;
      info->definition = kvostr_dup_len(text.data(), text.size());
    } else if (block[0]) {
      info->definition = kvostr_dup(block);
    }
  } else {
    int16_t n = 0;
    // A negative count cannot come from the saver, which cuts at 32767. It is refused here before
    // it could be turned into a huge unsigned length.
    if (!get16(stream, &n) || n < 0) return 0;
    if (n > 0) {
      std::string text(static_cast<size_t>(n), '\0');
      if (!get(stream, text.data(), static_cast<uint32_t>(n))) return 0;
      info->definition = kvostr_dup_len(text.data(), text.size());
    }
  }
  ok = get32(stream, &info->created) && get32(stream, &info->modified) &&
       get16(stream, &info->flags);
  // Versions before 212 hold no id, so reading one would take bytes that belong to the next item.
  // From 212 on the four bytes must be consumed although the value is then discarded.
  if (ok && stream->version >= 212) ok = get32(stream, &info->repository_id);
  // No repository session is kept: an id read back names nothing.
  info->repository_id = 0;
  if (!ok) kvoFreeOwnerInfo(info);
  return ok ? 1 : 0;
}

// The write order is the stream format and differs from the offset order: the print block comes
// between the fields at 35 and 37, and 237 comes straight after 227. Any change here needs the
// same change in kvoLoadDispInfo. After the first failed write nothing more is written.
int kvoSaveDispInfo(ViewMgrStream* stream, const DisplayOptions* r) {
  if (!stream || !r) return 0;
  bool ok = true;
  for (int offset = 0; offset <= 30 && ok; offset += 2) ok = put_field(stream, r, offset);
  ok = ok && put(stream, &r->bytes[32], 1) && put_field(stream, r, 33) && put_field(stream, r, 35);
  ok = ok && write_print_info(stream, r) && put_field(stream, r, 37);
  for (int offset = 199; offset <= 211 && ok; offset += 2) ok = put_field(stream, r, offset);
  int16_t level = field(r, 213);
  // The previous form stores levels 9 and 11 as 1, the same value the loader assumes for records
  // older than 232. Only the stored value changes; the record in memory keeps its level.
  if (previous_form(stream) && (level == 9 || level == 11)) level = 1;
  ok = ok && put16(stream, level);
  for (int offset = 215; offset <= 225 && ok; offset += 2) ok = put_field(stream, r, offset);
  if (!previous_form(stream))
    for (int offset : {227, 237, 229, 231, 233, 235}) ok = ok && put_field(stream, r, offset);
  return ok ? 1 : 0;
}

// Each version test either reads a field or gives it a default, so the record is complete whatever
// the stream's age. A failed read stops all later reads, though defaults may still be set, and the
// result is 0; the record must then not be relied on.
int kvoLoadDispInfo(ViewMgrStream* stream, DisplayOptions* r) {
  if (!stream || !r) return 0;
  const int32_t v = stream->version;
  bool ok = true;
  for (int offset = 0; offset <= 12 && ok; offset += 2) ok = get_field(stream, r, offset);
  // The field at 12 is read even for versions below 214 and only then cleared. Its two bytes are
  // in the stream and have to be passed over.
  if (v < 214) set_field(r, 12, 0);
  ok = ok && get_field(stream, r, 14) && get_field(stream, r, 16);
  if (v >= 183)
    ok = ok && get_field(stream, r, 18);
  else
    set_field(r, 18, 0);
  for (int offset = 20; offset <= 26 && ok; offset += 2) ok = get_field(stream, r, offset);
  if (v >= 189) {
    ok =
        ok && get_field(stream, r, 28) && get_field(stream, r, 30) && get(stream, &r->bytes[32], 1);
    // Versions 189 to 213 hold this offset in other units, so both parts go through ConvertUnits.
    // Earlier versions hold no offset and get the default one; 214 and later are used as read.
    if (v < 214) {
      set_field(r, 28, ConvertUnits(field(r, 28)));
      set_field(r, 30, ConvertUnits(field(r, 30)));
    }
  } else {
    POINT offset = UnitsDefaultOffset();
    set_field(r, 28, offset.x);
    set_field(r, 30, offset.y);
    r->bytes[32] = 1;
  }
  // Versions 210, 211 and 212 lack these two fields although 193 to 209 and 213 onward have them,
  // so a plain lower limit would misread those three.
  if (v >= 193 && v != 210 && v != 211 && v != 212) {
    ok = ok && get_field(stream, r, 33) && get_field(stream, r, 35);
  } else {
    set_field(r, 33, 0);
    set_field(r, 35, 0);
  }
  if (v >= 214)
    ok = ok && read_print_info(stream, r);
  else
    default_print_info(r);
  set_field(r, 37, 0);
  if (v >= 222) ok = ok && get_field(stream, r, 37);
  if (v >= 231) {
    for (int offset = 199; offset <= 209 && ok; offset += 2) ok = get_field(stream, r, offset);
  } else {
    set_field(r, 199, 1);
    set_field(r, 201, 1);
  }
  if (v >= 232) {
    for (int offset = 211; offset <= 225 && ok; offset += 2) ok = get_field(stream, r, offset);
  } else {
    set_field(r, 211, 1);
    set_field(r, 213, 1);
    for (int offset = 215; offset <= 223; offset += 2) set_field(r, offset, 0);
    set_field(r, 225, 1);
  }
  // The two tests are separate because version 238 holds the four fields from 229 to 235 but not
  // 227 and 237. The later addition comes earlier in the stream, so the order of the two blocks
  // matters.
  if (v >= 239) {
    ok = ok && get_field(stream, r, 227) && get_field(stream, r, 237);
  } else {
    set_field(r, 227, 0);
    set_field(r, 237, 0);
  }
  if (v >= 238) {
    for (int offset : {229, 231, 233, 235}) ok = ok && get_field(stream, r, offset);
  } else {
    for (int offset : {229, 231, 233, 235}) set_field(r, offset, 0);
  }
  return ok ? 1 : 0;
}

// ---- Transfers ----

LRESULT ViewMgrSaveToModelFile(HWND window, intptr_t file, int32_t version) {
  // The record can live on the stack because SendMessage returns only after the window has handled
  // the message. The handler must not keep the pointer.
  ViewMgrStream record{file, version, 0, 0, kvoGetSaveAsPrevVers(window)};
  return SendMessage(window, KVO_VM_SAVE_MESSAGE, 0, reinterpret_cast<LPARAM>(&record));
}

LRESULT ViewMgrLoadFromModelFile(HWND window, intptr_t file_record, int32_t version,
                                 ViewMgrStream* result) {
  ViewMgrStream record{0, version, 0, file_record, 0};
  LRESULT answer = 0;
  // Below version 182 no load message is sent and the answer stays 0. The caller's result is still
  // filled, with the record as it was set up.
  if (version >= 182)
    answer = SendMessage(window, KVO_VM_LOAD_MESSAGE, 0, reinterpret_cast<LPARAM>(&record));
  if (result) *result = record;
  return answer;
}

void ViewMgrCreateDefault(HWND window) {
  OwnerInfo info{};
  std::snprintf(info.name, sizeof info.name, "%s",
                res_string(kMainAreaName) ? res_string(kMainAreaName) : "");
  std::snprintf(info.author, sizeof info.author, "%s",
                res_string(kMainAreaAuthor) ? res_string(kMainAreaAuthor) : "");
  info.definition =
      kvostr_dup(res_string(kMainAreaDefinition) ? res_string(kMainAreaDefinition) : "");
  info.created = info.modified = static_cast<int32_t>(std::time(nullptr));
  // Clears only the bit of value 2 in the filter property and keeps the others, so 7 becomes 5.
  // This happens before the new area is created and made current.
  SetWindowProp(window, kPropViewFilter,
                GetWindowProp(window, kPropViewFilter) & ~static_cast<intptr_t>(2));
  intptr_t vm = kvoGetViewMgr(window);
  auto create = vm_slot<KvoVmCreateArea>(KVO_VM_CREATE_AREA);
  auto set_current = vm_slot<KvoVmSetCurrentArea>(KVO_VM_SET_CURRENT_AREA);
  auto main_area = vm_slot<KvoVmMainArea>(KVO_VM_MAIN_AREA);
  if (vm && create) create(vm, &info, 1);
  if (vm && set_current && main_area) set_current(vm, main_area(vm, 1), 0);
  kvoFreeOwnerInfo(&info);
  EntityRecord* root = window ? DiagramEntityRoot(window) : nullptr;
  // The walk begins after the root, which serves only as the head of the chain. Every entity is
  // marked as a member, to agree with a default area that shows the whole model.
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next) e->display_membership = 1;
}

ViewMgrStream* kvoMemSaveMviewObject(HWND window, UINT message) {
  // 241 is the lowest version for which kvoLoadOwnerInfo expects the counted definition, and it
  // lies above every version test in kvoLoadDispInfo. The stream is returned even when the window
  // is null, in which case no message was sent.
  ViewMgrStream* stream = kvoVmMemoryStream(241, 0);
  if (stream && window) SendMessage(window, message, 0, reinterpret_cast<LPARAM>(stream));
  return stream;
}

void kvoMemLoadMviewObject(HWND window, ViewMgrStream* stream, int free, UINT message) {
  if (!stream) return;
  if (window) {
    // The stream is rewound before the message goes out, so that loading starts at the first byte
    // and not where the last write or read stopped.
    if (auto* ms = reinterpret_cast<KvoMemStream*>(stream->write_handle)) kvoMemStreamRewind(ms);
    SendMessage(window, message, 0, reinterpret_cast<LPARAM>(stream));
  } else if (free) {
    kvoVmStreamFree(stream);
  }
}

ViewMgrStream* kvoMemSaveViewMgr(HWND window) {
  return kvoMemSaveMviewObject(window, KVO_VM_SAVE_MESSAGE);
}

void kvoMemLoadViewMgr(HWND window, ViewMgrStream* stream, int free) {
  if (!stream) {
    // Nothing saved: the view manager shows its display again.
    auto update = vm_slot<KvoVmStoreView>(KVO_VM_STORE_VIEW);
    intptr_t vm = kvoGetViewMgr(window);
    if (vm && update) update(vm, 1);
    return;
  }
  kvoMemLoadMviewObject(window, stream, free, KVO_VM_LOAD_MESSAGE);
}

// ---- Queries ----

hstring SubjectAreaGetName(intptr_t area, intptr_t) { return area_text(area, Part::kName); }
hstring SubjectAreaGetAuthor(intptr_t area, intptr_t) { return area_text(area, Part::kAuthor); }
hstring SubjectAreaGetDefinition(intptr_t area, intptr_t) {
  return area_text(area, Part::kDefinition);
}
hstring SubjectAreaGetDateCreated(intptr_t area, intptr_t) {
  return area_text(area, Part::kCreated);
}
hstring SubjectAreaGetDateModified(intptr_t area, intptr_t) {
  return area_text(area, Part::kModified);
}
hstring StoredDisplayGetName(int display, intptr_t) { return display_text(display, Part::kName); }
hstring StoredDisplayGetAuthor(int display, intptr_t) {
  return display_text(display, Part::kAuthor);
}
hstring StoredDisplayGetDefinition(int display, intptr_t) {
  return display_text(display, Part::kDefinition);
}

HandleList* SubjectAreaGetStoredDisplays(intptr_t area) {
  HandleList* list = new_list();
  intptr_t vm = current_vm();
  auto first = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  auto next = vm_slot<KvoVmNextDisplay>(KVO_VM_NEXT_DISPLAY);
  if (!list || !vm || !first || !next) return list;
  // Display numbers are 16-bit and 0 ends the walk. An area without displays therefore gives an
  // empty list; null is returned only when the list could not be allocated.
  for (int16_t d = first(vm, area); d; d = next(vm, area, d)) HandleListAddHandle(list, d);
  return list;
}

HandleList* KelvoDiagramGetSubjectAreas(HWND, int current_only) {
  HandleList* list = new_list();
  intptr_t vm = current_vm();
  if (!list || !vm) return list;
  auto current_display = vm_slot<KvoVmCurrentView>(KVO_VM_CURRENT_VIEW);
  auto update = vm_slot<KvoVmStoreView>(KVO_VM_STORE_VIEW);
  if (current_display && update)
    if (int16_t d = current_display(vm)) update(vm, d);
  // With current_only the list holds at most one handle, and none when there is no current area.
  // The window argument is not used: the areas are those of the current window.
  if (current_only) {
    auto area = vm_slot<KvoVmCurrentArea>(KVO_VM_CURRENT_AREA);
    if (intptr_t a = area ? area(vm) : 0) HandleListAddHandle(list, a);
    return list;
  }
  auto first = vm_slot<KvoVmFirstArea>(KVO_VM_FIRST_AREA);
  auto next = vm_slot<KvoVmNextArea>(KVO_VM_NEXT_AREA);
  if (first && next)
    for (intptr_t a = first(vm); a; a = next(vm, a)) HandleListAddHandle(list, a);
  return list;
}

void ViewMgrRemoveUdpKey(HWND window, uint32_t udp_class, uint32_t key) {
  intptr_t vm = kvoGetViewMgr(window);
  auto first = vm_slot<KvoVmFirstArea>(KVO_VM_FIRST_AREA);
  auto next = vm_slot<KvoVmNextArea>(KVO_VM_NEXT_AREA);
  auto first_display = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  auto next_display = vm_slot<KvoVmNextDisplay>(KVO_VM_NEXT_DISPLAY);
  if (!vm || !first || !next) return;
  for (intptr_t a = first(vm); a; a = next(vm, a)) {
    if (udp_class == 11) {
      // Class 11 addresses the lists of the areas and class 10 those of their displays; other
      // classes change nothing. The 0 for create keeps a removal from making lists for items that
      // have none.
      UdpListRemoveKey(kvoSAGetUdpHandle(a, window, 0), key);
    } else if (udp_class == 10 && first_display && next_display) {
      for (int16_t d = first_display(vm, a); d; d = next_display(vm, a, d))
        UdpListRemoveKey(kvoSDGetUdpHandle(d, window, 0), key);
    }
  }
}

// Lists the real entities that belong to the area's first display and pass the a, b and c filters.
// Membership is asked of that display alone, so an area without a display gives an empty list.
HandleList* SubjectAreaGetEntities(intptr_t area, intptr_t, int logical, int32_t a, int32_t b,
                                   int32_t c) {
  HandleList* list = new_list();
  HWND window = current();
  intptr_t vm = current_vm();
  auto first = vm_slot<KvoVmFirstDisplay>(KVO_VM_FIRST_DISPLAY);
  auto has = vm_slot<KvoVmDisplayHasEntity>(KVO_VM_DISPLAY_HAS_ENTITY);
  if (!list || !vm || !first || !has || !window) return list;
  int16_t display = first(vm, area);
  std::vector<EntityRecord*> found;
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next)
    if (EntIsRealEntity(e) && display && has(vm, display, e) &&
        EntIsSelectableForList(e, a != 0, b != 0, c != 0, !logical, false))
      found.push_back(e);
  auto key = [logical](EntityRecord* e) -> const char* {
    // At the physical level entities sort by table name, or by entity name when they have none:
    // "Customer" with table "CUST" sorts under CUST. The stable sort keeps equal names in diagram
    // order.
    return logical || !e->table_name ? EntGetName(e) : e->table_name;
  };
  std::stable_sort(found.begin(), found.end(), [&](EntityRecord* x, EntityRecord* y) {
    return kvostr_cmp(key(x), key(y), 1) < 0;
  });
  for (EntityRecord* e : found) HandleListAddHandle(list, reinterpret_cast<intptr_t>(e));
  return list;
}

// Fills one element for each real entity and text block and returns their number. No capacity is
// passed, so the array must have room for all of them. Display 0 stands for the whole model and
// marks each one a member.
int kvoHandlesOfEntitiesInView(intptr_t vm, int display, KvoEntityInView* array) {
  HWND window = current();
  if (!window || !array) return 0;
  auto has = vm_slot<KvoVmDisplayHasEntity>(KVO_VM_DISPLAY_HAS_ENTITY);
  int n = 0;
  EntityRecord* root = DiagramEntityRoot(window);
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next) {
    if (!EntIsRealEntity(e) && e->kind != ENT_TEXT_BLOCK) continue;
    int member = display == 0 ? 1 : (has && has(vm, display, e) ? 1 : 0);
    array[n++] = KvoEntityInView{reinterpret_cast<intptr_t>(e), member, 0};
  }
  return n;
}

void kvoUpdateEntitiesInSubset(intptr_t vm, intptr_t area, KvoEntityInView* array, int count) {
  auto add = vm_slot<KvoVmAddEntity>(KVO_VM_ADD_ENTITY);
  auto remove = vm_slot<KvoVmRemoveEntity>(KVO_VM_REMOVE_ENTITY);
  for (int i = 0; array && i < count; ++i) {
    // Only entries flagged as changed are applied. An array fresh from kvoHandlesOfEntitiesInView
    // has every flag at 0, so the caller must edit member and set changed for an entry to take
    // effect.
    if (!array[i].changed) continue;
    auto* e = reinterpret_cast<EntityRecord*>(array[i].entity);
    if (!e) continue;
    if (array[i].member) {
      if (add) add(vm, area, e, &e->box, 1);
    } else if (remove) {
      remove(vm, area, e);
    }
    e->display_membership = array[i].member;
  }
}

void kvoDefaultDisplayOptions(HWND window, DisplayOptions* record) {
  if (!record) return;
  // The print defaults must come first: written afterwards, they would overwrite any print bytes
  // that kvoGetDisplayOptions had stored.
  default_print_info(record);
  kvoGetDisplayOptions(window, record);
}

// Both texts are emptied first, so they are valid strings on every later return. The result is 1
// only when the display's name was found; with 0 the area name may still be filled in. Names are
// cut to size - 1 characters.
int ViewMgrCurrentNames(HWND window, char* area, char* display, int size) {
  if (!area || !display || size <= 0) return 0;
  area[0] = display[0] = '\0';
  intptr_t vm = kvoGetViewMgr(window);
  auto current_area = vm_slot<KvoVmCurrentArea>(KVO_VM_CURRENT_AREA);
  auto current_display = vm_slot<KvoVmCurrentView>(KVO_VM_CURRENT_VIEW);
  // These locals hide the helpers of the same names, which would ask the current window's view
  // manager instead of the one belonging to the given window.
  auto area_info = vm_slot<KvoVmGetAreaInfo>(KVO_VM_GET_AREA_INFO);
  auto display_info = vm_slot<KvoVmGetDisplayInfo>(KVO_VM_GET_DISPLAY_INFO);
  if (!vm || !current_area || !current_display || !area_info || !display_info) return 0;
  OwnerInfo info{};
  if (intptr_t a = current_area(vm); a && area_info(vm, a, &info)) {
    std::snprintf(area, static_cast<size_t>(size), "%s", info.name);
    kvoFreeOwnerInfo(&info);
  }
  int16_t d = current_display(vm);
  DisplayOptions options{};
  if (!d || !display_info(vm, d, &info, &options)) return 0;
  std::snprintf(display, static_cast<size_t>(size), "%s", info.name);
  kvoFreeOwnerInfo(&info);
  return 1;
}

UdpList* kvoSAGetUdpHandle(intptr_t area, HWND, int create) {
  auto get = vm_slot<KvoVmAreaUdps>(KVO_VM_AREA_UDPS);
  auto set = vm_slot<KvoVmSetAreaUdps>(KVO_VM_SET_AREA_UDPS);
  auto* list = get ? reinterpret_cast<UdpList*>(get(area)) : nullptr;
  if (!list && create && set) {
    list = CreateUdpList();
    // If the area does not accept the new list, nothing else refers to it, so it is destroyed and
    // null is returned. The list therefore either belongs to the area or does not exist.
    if (!set(area, reinterpret_cast<intptr_t>(list))) {
      DestroyUdpList(list);
      list = nullptr;
    }
  }
  return list;
}

void kvoSASetUdpHandle(intptr_t area, HWND, UdpList* list) {
  if (auto set = vm_slot<KvoVmSetAreaUdps>(KVO_VM_SET_AREA_UDPS))
    set(area, reinterpret_cast<intptr_t>(list));
}

// Works like kvoSAGetUdpHandle, but a display is only a number within its view manager, so the
// window is needed to find that manager first. Without one the result is null, even with create
// set.
UdpList* kvoSDGetUdpHandle(int display, HWND window, int create) {
  intptr_t vm = kvoGetViewMgr(window);
  auto get = vm_slot<KvoVmDisplayUdps>(KVO_VM_DISPLAY_UDPS);
  auto set = vm_slot<KvoVmSetDisplayUdps>(KVO_VM_SET_DISPLAY_UDPS);
  auto* list = vm && get ? reinterpret_cast<UdpList*>(get(vm, display)) : nullptr;
  if (!list && create && vm && set) {
    list = CreateUdpList();
    if (!set(vm, display, reinterpret_cast<intptr_t>(list))) {
      DestroyUdpList(list);
      list = nullptr;
    }
  }
  return list;
}

void kvoSDSetUdpHandle(int display, HWND window, UdpList* list) {
  intptr_t vm = kvoGetViewMgr(window);
  // Only the stored handle is replaced. A list that was attached before is not destroyed here, so
  // a caller replacing one must deal with it.
  if (auto set = vm_slot<KvoVmSetDisplayUdps>(KVO_VM_SET_DISPLAY_UDPS); vm && set)
    set(vm, display, reinterpret_cast<intptr_t>(list));
}
