// OleProperty, OlePropertySection and OlePropertySet, and their buffer form: little-endian
// integers, no padding; a set header of 28 bytes, 20 bytes per section in the section
// table, each section a header, an id/offset table whose first entry is the dictionary, the
// dictionary (oldest entry first) and the values (oldest property first).
#include "exchange/apilists/property_set.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "companions/resources/resources.h"
#include "kelvo/win_msgbox.h"

// Keeps typed values in a tree of sets, sections and properties, each level owning the one below,
// and turns a set into one flat byte buffer and back. A call on the set finds the section by its
// 16-byte id, then the property by number or, through the section's dictionary, by name. Each
// section keeps a running byte total that must equal what its writer emits, so a property already
// in a section is changed through the section or the set. Writing trusts those totals; reading
// checks offsets before following them and joins the sections to the set once they have all
// parsed.
const char kOleSectionName[] = "VB Control Standard Property Set";

namespace {

// The library's own string 1: a dictionary whose stored count differs from the entries read.
constexpr int kDictMismatchString = 1;

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Returns null both for a null name and when memory runs out; SetText tells the two apart by
// looking at its own argument again.
char* copy_name(const char* name) {
  if (!name) return nullptr;
  size_t n = std::strlen(name);
  char* copy = ApiHeapArray<char>(n + 1);
  if (copy) std::memcpy(copy, name, n + 1);
  return copy;
}

// True when [offset, offset + n) lies within size bytes.
bool within(uint64_t offset, uint64_t n, uint64_t size) {
  // Subtracting after the first test cannot wrap, whereas offset + n could: offset 24 and n 8 fit
  // a size of 32, n 9 does not.
  return offset <= size && n <= size - offset;
}

// True when the n bytes at p end with their only NUL.
bool one_terminated_text(const uint8_t* p, uint32_t n) {
  // An inner NUL is refused because the text is later measured with strlen: "a\0b\0" with n 4
  // would be kept as one character and no longer match its stored length.
  return n >= 1 && p[n - 1] == 0 && std::memchr(p, 0, n) == p + n - 1;
}

}  // namespace

// Zero means the type has no fixed size here. SetValue then refuses it unless it is the string or
// blob type, while a section read from a buffer keeps such a property without a value.
uint32_t OleTypeFixedSize(uint32_t type) {
  switch (type) {
    case 16:
    case 17:
      return 1;
    case 2:
    case 11:
    case 13:
    case 18:
    case 22:
    case 23:
      return 2;
    case 3:
    case 4:
    case 9:
    case 19:
    case 24:
    case 25:
    case 26:
      return 4;
    case 5:
    case 20:
    case 21:
      return 8;
    case 72:
      return 16;
    default:
      return 0;
  }
}

// Tells how the intptr_t argument of SetValue is read: types of 1, 2 and 4 bytes travel in the
// word itself, those of 8 and 16 bytes as a pointer to the bytes, even where a word could hold 8.
bool OleTypeByAddress(uint32_t type) { return OleTypeFixedSize(type) > 4; }

uint32_t OleSystemVersion(void) {
  // The release does not change while the process runs; every set asks for it.
  static const uint32_t version = [] {
    struct utsname names;
    if (uname(&names) != 0) return 0u;
    char* end = nullptr;
    unsigned long major = std::strtoul(names.release, &end, 10);
    unsigned long minor = end && *end == '.' ? std::strtoul(end + 1, nullptr, 10) : 0;
    // Major goes in the low byte and minor in the next: a release starting "5.15" gives 5 | 15 <<
    // 8, which is 0x0F05. When uname fails, the 0 is kept for the life of the process.
    return static_cast<uint32_t>((major & 0xFF) | (minor & 0xFF) << 8);
  }();
  return version;
}

// ---- OleProperty ----

OleProperty::OleProperty() = default;

KvoApiObj OleProperty::handle() const {
  // Registered on first use, so an object nobody asks a handle for never enters the handle table;
  // the destructor forgets the handle only if there is one.
  if (!handle_) handle_ = ApiHandleRegister(const_cast<OleProperty*>(this), kApiKindOleProperty);
  return handle_;
}

OleProperty::OleProperty(uint32_t id, intptr_t value, uint32_t type, const char* name)
    : OleProperty() {
  // Ids 0 and 1 are refused here and in Set, and the property then stays as the default
  // constructor left it, without name or value. In the buffer form, id 0 marks the dictionary's
  // entry in the offset table.
  if (id == 0 || id == 1) return;
  store_name(name);
  size_ = 0;
  Set(id, value, type);
}

// Does not unlink the property from its section, so an owned one must be taken off the list first,
// as RemoveProperty does.
OleProperty::~OleProperty() {
  if (handle_) ApiHandleForget(handle_);
  drop_value();
  if (name_ && name_ != name_inline_) ApiHeapFree(name_);
  if (text_) ApiHeapFree(text_);
}

void OleProperty::drop_value() {
  if (value_ && value_ != value_inline_) ApiHeapFree(value_);
  value_ = nullptr;
  size_ = 0;
}

bool OleProperty::store_value(const void* source, size_t n) {
  // The old heap block is freed only after the copy, so source may point into the present value,
  // and a failed allocation leaves that value untouched. Values of up to kInlineValue bytes go
  // into the object itself, where memmove copes with a source that overlaps.
  uint8_t* old = value_ != value_inline_ ? value_ : nullptr;
  uint8_t* target = n <= kInlineValue ? value_inline_ : ApiHeapArray<uint8_t>(n);
  if (!target) return false;
  std::memmove(target, source, n);
  value_ = target;
  ApiHeapFree(old);
  return true;
}

bool OleProperty::store_name(const char* name) {
  char* old = name_ != name_inline_ ? name_ : nullptr;
  if (!name) {
    name_ = nullptr;
    ApiHeapFree(old);
    return true;
  }
  size_t n = std::strlen(name);
  // The strict comparison leaves room for the NUL: a name of kInlineName - 1 characters is the
  // longest kept inline.
  char* target = n < kInlineName ? name_inline_ : ApiHeapArray<char>(n + 1);
  if (!target) return false;
  std::memmove(target, name, n + 1);
  name_ = target;
  ApiHeapFree(old);
  return true;
}

void OleProperty::SetCachedText(char* text) {
  if (text_) ApiHeapFree(text_);
  text_ = text;
}

// The new id and type are put in place first because SetValue reads type_ to interpret the value.
// A refusal restores both, but the old value is already gone by then.
int OleProperty::Set(uint32_t id, intptr_t value, uint32_t type) {
  if (id_ == 0 || id_ == 1 || id == 0 || id == 1) return 0;
  uint32_t old_id = id_, old_type = type_;
  id_ = id;
  type_ = type;
  if (SetValue(value)) return 1;
  id_ = old_id;
  type_ = old_type;
  return 0;
}

int OleProperty::Set(intptr_t value, uint32_t type) {
  uint32_t old_type = type_;
  type_ = type;
  if (SetValue(value)) return 1;
  type_ = old_type;
  return 0;
}

// Copies the value in the form type_ asks for, so type_ must be set beforehand. size_ counts the
// bytes after the type word in the buffer form, which for a string is more than the bytes stored.
int OleProperty::SetValue(intptr_t value) {
  SetCachedText(nullptr);
  // A value that cannot be taken leaves the property without one.
  if (type_ == kVtBstr) {
    const char* text = reinterpret_cast<const char*>(value);
    // A null string is taken as the empty one, while a null blob or a null address of an 8 or 16
    // byte value is refused.
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n > 0xFFFFFFFFu - 6 || !store_value(text, n + 1)) {
      drop_value();
      return 0;
    }
    // Four bytes for the length word and one for the NUL: "abc" stores 4 bytes but has size_ 8,
    // and takes 12 in the buffer with its type word.
    size_ = static_cast<uint32_t>(n + 5);
    return 1;
  }
  if (type_ == kVtBlob) {
    // A blob begins with its own 32-bit byte count, and the count is stored with the data, so
    // WriteToBuffer can copy the block as it is.
    const auto* blob = reinterpret_cast<const uint8_t*>(value);
    uint32_t count = blob ? get_u32(blob) : 0;
    if (!blob || count > 0xFFFFFFFFu - 8 || !store_value(blob, static_cast<size_t>(count) + 4)) {
      drop_value();
      return 0;
    }
    size_ = count + 4;
    return 1;
  }
  uint32_t n = OleTypeFixedSize(type_);
  const void* source = &value;
  if (OleTypeByAddress(type_)) source = reinterpret_cast<const void*>(value);
  // The value word's first bytes are its low bytes on a little-endian machine, as in the
  // buffer form.
  uint8_t word[sizeof(intptr_t)];
  // Shifting puts the low byte first whatever the machine's byte order: a 2-byte value 0x1234 is
  // stored as 34 12.
  if (!OleTypeByAddress(type_)) {
    uint64_t v = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof word; ++i) word[i] = static_cast<uint8_t>(v >> (8 * i));
    source = word;
  }
  if (!n || !source || !store_value(source, n)) {
    drop_value();
    return 0;
  }
  size_ = n;
  return 1;
}

bool OleProperty::SetName(const char* name) { return store_name(name); }

// Writes without a bounds check, so the caller must have reserved the property's full size. A
// property without a value gives just its type word.
void OleProperty::WriteToBuffer(uint8_t* destination) const {
  put_u32(destination, type_);
  if (!value_) return;
  if (type_ == kVtBstr) {
    // size_ - 4 is the text with its NUL, since size_ includes the length word written here and
    // value_ does not.
    put_u32(destination + 4, size_ - 4);
    std::memcpy(destination + 8, value_, size_ - 4);
  } else {
    std::memcpy(destination + 4, value_, size_);
  }
}

// ---- OlePropertySection ----

OlePropertySection::OlePropertySection(const uint8_t* fmtid) {
  if (fmtid) std::memcpy(fmtid_, fmtid, 16);
}

KvoApiObj OlePropertySection::handle() const {
  if (!handle_) handle_ = ApiHandleRegister(const_cast<OlePropertySection*>(this), kApiKindSection);
  return handle_;
}

OlePropertySection::~OlePropertySection() {
  if (handle_) ApiHandleForget(handle_);
  for (ApiPtrNode* n = properties_.GetHeadPosition(); n; n = n->next)
    delete static_cast<OleProperty*>(n->data);
  for (ApiPtrNode* n = dictionary_.GetHeadPosition(); n; n = n->next) ApiHeapFree(n->data);
}

void OlePropertySection::change_size(int64_t delta) {
  // header_[0] is the section's byte total. The sum is made in signed 64 bits so that a shrinking
  // value can pass a negative delta.
  header_[0] = static_cast<uint32_t>(static_cast<int64_t>(header_[0]) + delta);
}

OleProperty* OlePropertySection::GetProperty(uint32_t id) const {
  for (ApiPtrNode* n = properties_.GetHeadPosition(); n; n = n->next) {
    auto* p = static_cast<OleProperty*>(n->data);
    if (p->GetId() == id) return p;
  }
  return nullptr;
}

// Goes from name to id to property through the dictionary; a name held just by the property itself
// is not found.
OleProperty* OlePropertySection::GetProperty(const char* name) const {
  const OleDictEntry* entry = FindName(name);
  return entry ? GetProperty(entry->id) : nullptr;
}

// Puts the property at the head (where 0) or the tail (where 1) and takes ownership, but on a 0
// return it stays with the caller. Ids are not compared, so with duplicates lookups return the one
// nearest the head.
int OlePropertySection::AddProperty(OleProperty* property, int where) {
  if (!property || (where != 0 && where != 1)) return 0;
  // A property belongs to one section at most; on two lists it would be deleted twice.
  if (property->owner_) return 0;
  if (!(where == 0 ? properties_.AddHead(property) : properties_.AddTail(property))) return 0;
  property->owner_ = this;
  // The extra 8 bytes are the property's id and offset in the section's table.
  change_size(property->BufferSize() + 8);
  ++header_[1];
  return 1;
}

// Changes a property reached by pointer and keeps its owner's total in step; calling Set on an
// owned property directly would leave that total stale. A property without an owner is just set.
int OlePropertySection::SetPropertyValue(OleProperty* p, intptr_t value, uint32_t type) {
  OlePropertySection* s = p->owner_;
  uint32_t before = p->BufferSize();
  int done = p->Set(value, type);
  if (s) s->change_size(static_cast<int64_t>(p->BufferSize()) - before);
  return done;
}

int OlePropertySection::Set(uint32_t id, intptr_t value, uint32_t type, const char* name) {
  OleProperty* p = GetProperty(id);
  if (!p) return 0;
  uint32_t before = p->BufferSize();
  int done = p->Set(value, type);
  // Adjusted even when the set failed, because a refused value leaves the property smaller.
  // Replacing "abc" by "hello" takes it from 12 to 14 bytes, a delta of 2.
  change_size(static_cast<int64_t>(p->BufferSize()) - before);
  if (done && name) SetName(id, name);
  return done;
}

int OlePropertySection::Set(uint32_t id, intptr_t value, const char* name) {
  OleProperty* p = GetProperty(id);
  if (!p) return 0;
  uint32_t before = p->BufferSize();
  int done = p->SetValue(value);
  change_size(static_cast<int64_t>(p->BufferSize()) - before);
  if (done && name) SetName(id, name);
  return done;
}

const void* OlePropertySection::GetValue(uint32_t id, uint32_t* size) const {
  OleProperty* p = GetProperty(id);
  return p ? p->GetValue(size) : nullptr;
}

// Leaves the dictionary entry of the id in place; the set's RemoveProperty removes that as well.
int OlePropertySection::RemoveProperty(uint32_t id) {
  for (ApiPtrNode* n = properties_.GetHeadPosition(); n; n = n->next) {
    auto* p = static_cast<OleProperty*>(n->data);
    if (p->GetId() != id) continue;
    change_size(-static_cast<int64_t>(p->BufferSize() + 8));
    --header_[1];
    properties_.RemoveAt(n);
    delete p;
    return 1;
  }
  return 0;
}

int OlePropertySection::RemoveProperty(const char* name) {
  const OleDictEntry* entry = FindName(name);
  return entry ? RemoveProperty(entry->id) : 0;
}

int OlePropertySection::SetName(uint32_t id, const char* name) {
  return name ? SetName(id, name, std::strlen(name)) : 0;
}

// Adds an entry without replacing an earlier one for the same id; FindName searches from the head,
// so the newest wins. name must have its NUL at position n, because n + 1 bytes are copied.
int OlePropertySection::SetName(uint32_t id, const char* name, size_t n) {
  if (!name) return 0;
  // The first named id brings in the section's own name under id 0, which makes it the oldest
  // entry and so the first written. The inner call passes id 0 and therefore goes no deeper.
  if (id != 0 && dictionary_count_ == 0 && !SetName(0, kOleSectionName, sizeof kOleSectionName - 1))
    return 0;
  if (n >= 0x7FFFFFFF) return 0;
  // The entry and its name in one block: the name follows the entry.
  void* block = ApiHeapAlloc(sizeof(OleDictEntry) + n + 1);
  if (!block) return 0;
  char* text = static_cast<char*>(block) + sizeof(OleDictEntry);
  std::memcpy(text, name, n + 1);
  // length includes the NUL, as in the buffer. Since entry and name share the block, freeing the
  // entry frees both.
  auto* entry = ::new (block) OleDictEntry{id, static_cast<uint32_t>(n + 1), text};
  if (!dictionary_.AddHead(entry)) {
    ApiHeapFree(block);
    return 0;
  }
  ++dictionary_count_;
  dictionary_size_ += 8 + entry->length;
  change_size(8 + entry->length);
  return 1;
}

const OleDictEntry* OlePropertySection::FindName(uint32_t id) const {
  for (ApiPtrNode* n = dictionary_.GetHeadPosition(); n; n = n->next) {
    auto* e = static_cast<const OleDictEntry*>(n->data);
    if (e->id == id) return e;
  }
  return nullptr;
}

const OleDictEntry* OlePropertySection::FindName(const char* name) const {
  if (!name) return nullptr;
  for (ApiPtrNode* n = dictionary_.GetHeadPosition(); n; n = n->next) {
    auto* e = static_cast<const OleDictEntry*>(n->data);
    if (std::strcmp(e->name, name) == 0) return e;
  }
  return nullptr;
}

void OlePropertySection::RemoveName(uint32_t id) {
  for (ApiPtrNode* n = dictionary_.GetHeadPosition(); n;) {
    // Taken before the node is removed, as the loop goes on to drop all entries of this id, not
    // just the first.
    ApiPtrNode* next = n->next;
    auto* e = static_cast<OleDictEntry*>(n->data);
    if (e->id == id) {
      --dictionary_count_;
      dictionary_size_ -= 8 + e->length;
      change_size(-static_cast<int64_t>(8 + e->length));
      dictionary_.RemoveAt(n);
      ApiHeapFree(e);
    }
    n = next;
  }
}

void OlePropertySection::RemoveName(const char* name) {
  const OleDictEntry* e = FindName(name);
  // Removes by id, so other names given to the same id go too.
  if (e) RemoveName(e->id);
}

// Needs GetSize() bytes at d. With the section name (41 bytes), a one-letter name (10) and one
// 4-byte value (8), the table ends at 24, the dictionary entries start at 28, the value lies at 79
// and the section ends at 87.
void OlePropertySection::WriteToBuffer(uint8_t* d) const {
  put_u32(d, header_[0]);
  put_u32(d + 4, header_[1]);
  uint8_t* table = d + 8;
  uint32_t at = 8 + 8 * (header_[1] + 1);
  put_u32(table, 0);
  put_u32(table + 4, at);
  put_u32(d + at, dictionary_count_);
  at += 4;
  // Tail to head is oldest first for entries added at the head; ReadFromBuffer adds at the head
  // again, so the order survives a round trip.
  for (ApiPtrNode* n = dictionary_.GetTailPosition(); n; n = n->prev) {
    auto* e = static_cast<const OleDictEntry*>(n->data);
    put_u32(d + at, e->id);
    put_u32(d + at + 4, e->length);
    std::memcpy(d + at + 8, e->name, e->length);
    at += 8 + e->length;
  }
  uint32_t entry = 1;
  for (ApiPtrNode* n = properties_.GetTailPosition(); n; n = n->prev, ++entry) {
    auto* p = static_cast<const OleProperty*>(n->data);
    put_u32(table + 8 * entry, p->GetId());
    put_u32(table + 8 * entry + 4, at);
    p->WriteToBuffer(d + at);
    at += p->BufferSize();
  }
}

// Meant for a fresh section: entries and properties are added to what is there, and the totals
// grow through SetName and AddProperty instead of being copied from the bytes. On a 0 return the
// section may be partly filled, and the set's reader deletes it.
int OlePropertySection::ReadFromBuffer(const uint8_t* bytes, size_t size) {
  if (!within(0, 8, size)) return 0;
  uint64_t section_size = get_u32(bytes);
  uint64_t count = get_u32(bytes + 4);
  // From here on section_size is the limit for offsets. The 64-bit count keeps 8 * (count + 1)
  // from wrapping.
  if (section_size > size || !within(8, 8 * (count + 1), section_size)) return 0;
  if (get_u32(bytes + 8) != 0) return 0;
  uint64_t at = get_u32(bytes + 12);
  if (!within(at, 4, section_size)) return 0;
  uint32_t entries = get_u32(bytes + at);
  at += 4;
  for (uint32_t i = 0; i < entries; ++i) {
    if (!within(at, 8, section_size)) return 0;
    uint32_t id = get_u32(bytes + at), length = get_u32(bytes + at + 4);
    if (!within(at + 8, length, section_size) || !one_terminated_text(bytes + at + 8, length))
      return 0;
    if (!SetName(id, reinterpret_cast<const char*>(bytes + at + 8))) return 0;
    at += 8 + static_cast<uint64_t>(length);
  }
  // The counts differ when the first stored entry has an id other than 0, since SetName then adds
  // the section name itself. The user is told and reading continues.
  if (dictionary_count_ != entries) {
    const char* text = res_string(kDictMismatchString);
    MessageBox(nullptr, text ? text : "", "", MB_OK);
  }
  for (uint64_t i = 1; i <= count; ++i) {
    // Entry 0 of the table at byte 8 is the dictionary, so property i has its id at 8 + 8 * i and
    // its offset 4 bytes later.
    uint32_t id = get_u32(bytes + 8 * i + 8);
    uint64_t offset = get_u32(bytes + 8 * i + 12);
    if (!within(offset, 4, section_size)) return 0;
    uint32_t type = get_u32(bytes + offset);
    auto* p = new (std::nothrow) OleProperty;
    if (!p) return 0;
    p->SetId(id);
    p->type_ = type;
    p->size_ = 0;
    bool read = true;
    if (type == kVtBstr || type == kVtBlob) {
      read = within(offset + 4, 4, section_size);
      uint32_t c = read ? get_u32(bytes + offset + 4) : 0;
      read = read && within(offset + 8, c, section_size);
      if (read && type == kVtBstr) {
        // The text starts after the length word, while the blob below is passed from its count on,
        // as SetValue expects for each.
        read = one_terminated_text(bytes + offset + 8, c) &&
               p->SetValue(reinterpret_cast<intptr_t>(bytes + offset + 8));
      } else if (read) {
        read = p->SetValue(reinterpret_cast<intptr_t>(bytes + offset + 4));
      }
    } else if (uint32_t n = OleTypeFixedSize(type)) {
      read = within(offset + 4, n, section_size);
      if (read) {
        // Stored directly because the bytes are already in buffer form; SetValue would want a
        // value word or an address, depending on the size.
        read = p->store_value(bytes + offset + 4, n);
        if (read) p->size_ = n;
      }
    }
    if (!read) {
      delete p;
      return 0;
    }
    // Only the property's own copy of the name is set, as the dictionary already holds the entry.
    if (const OleDictEntry* e = FindName(id)) p->SetName(e->name);
    if (!AddProperty(p, 0)) {
      delete p;
      return 0;
    }
  }
  return 1;
}

// ---- OlePropertySet ----

OlePropertySet::OlePropertySet(const uint8_t* class_id) : version_(OleSystemVersion()) {
  if (class_id) std::memcpy(class_id_, class_id, 16);
}

KvoApiObj OlePropertySet::handle() const {
  if (!handle_) handle_ = ApiHandleRegister(const_cast<OlePropertySet*>(this), kApiKindPropertySet);
  return handle_;
}

OlePropertySet::~OlePropertySet() {
  if (handle_) ApiHandleForget(handle_);
  RemoveAllSections();
  ApiHeapFree(text_);
}

bool OlePropertySet::SetText(const char* text) {
  char* copy = copy_name(text);
  if (text && !copy) return false;
  ApiHeapFree(text_);
  text_ = copy;
  return true;
}

OlePropertySection* OlePropertySet::GetSection(const uint8_t* fmtid) const {
  if (!fmtid) return nullptr;
  for (ApiPtrNode* n = sections_.GetHeadPosition(); n; n = n->next) {
    auto* s = static_cast<OlePropertySection*>(n->data);
    if (std::memcmp(s->GetFmtid(), fmtid, 16) == 0) return s;
  }
  return nullptr;
}

OlePropertySection* OlePropertySet::AddSection(const uint8_t* fmtid) {
  // A section already present is returned as it is. A null fmtid matches nothing, so each such
  // call makes another section.
  if (OlePropertySection* s = GetSection(fmtid)) return s;
  auto* s = new (std::nothrow) OlePropertySection(fmtid);
  if (!s) return nullptr;
  if (!AddSection(s)) {
    delete s;
    return nullptr;
  }
  return s;
}

// The set owns the section once this returns true; on false it stays with the caller. The format
// id is not checked against the sections present.
bool OlePropertySet::AddSection(OlePropertySection* section) {
  if (!section || !sections_.AddHead(section)) return false;
  ++section_count_;
  return true;
}

// With delete_it 0 the section is only unlinked and passes to the caller. fmtid must not be null,
// since it goes straight to memcmp.
void OlePropertySet::RemoveSection(const uint8_t* fmtid, int delete_it) {
  for (ApiPtrNode* n = sections_.GetHeadPosition(); n; n = n->next) {
    auto* s = static_cast<OlePropertySection*>(n->data);
    if (std::memcmp(s->GetFmtid(), fmtid, 16) != 0) continue;
    sections_.RemoveAt(n);
    --section_count_;
    if (delete_it) delete s;
    return;
  }
}

void OlePropertySet::RemoveAllSections() {
  for (ApiPtrNode* n = sections_.GetHeadPosition(); n; n = n->next)
    delete static_cast<OlePropertySection*>(n->data);
  sections_.RemoveAll();
  section_count_ = 0;
}

// Changes a property that exists: a missing section or id gives 0 and nothing is created.
int OlePropertySet::Set(const uint8_t* fmtid, uint32_t id, intptr_t value, uint32_t type,
                        const char* name) {
  OlePropertySection* s = GetSection(fmtid);
  return s ? s->Set(id, value, type, name) : 0;
}

const void* OlePropertySet::GetValue(const uint8_t* fmtid, uint32_t id, uint32_t* size) const {
  OlePropertySection* s = GetSection(fmtid);
  return s ? s->GetValue(id, size) : nullptr;
}

OleProperty* OlePropertySet::GetProperty(const uint8_t* fmtid, uint32_t id) const {
  OlePropertySection* s = GetSection(fmtid);
  return s ? s->GetProperty(id) : nullptr;
}

OleProperty* OlePropertySet::GetProperty(const uint8_t* fmtid, const char* name) const {
  OlePropertySection* s = GetSection(fmtid);
  return s ? s->GetProperty(name) : nullptr;
}

int OlePropertySet::RemoveProperty(const uint8_t* fmtid, uint32_t id) {
  OlePropertySection* s = GetSection(fmtid);
  if (!s) return 0;
  int done = s->RemoveProperty(id);
  s->RemoveName(id);
  return done;
}

int OlePropertySet::RemoveProperty(const uint8_t* fmtid, const char* name) {
  OlePropertySection* s = GetSection(fmtid);
  const OleDictEntry* e = s ? s->FindName(name) : nullptr;
  return e ? RemoveProperty(fmtid, e->id) : 0;
}

int OlePropertySet::AddProperty(const uint8_t* fmtid, OleProperty* property, int where) {
  OlePropertySection* s = GetSection(fmtid);
  if (!s || !s->AddProperty(property, where)) return 0;
  // The name also goes into the dictionary, or lookups by name would miss the property. The result
  // is not checked, so the property stays added even if its name could not be.
  if (property->GetName()) s->SetName(property->GetId(), property->GetName());
  return 1;
}

// The sum is made in 64 bits, and 0 stands for a set too large for 32-bit offsets, which
// WriteToBuffer refuses. One section of 87 bytes gives 28 + 20 + 87 = 135.
uint32_t OlePropertySet::GetSize() const {
  uint64_t size = 28 + 20ull * section_count_;
  for (ApiPtrNode* n = sections_.GetHeadPosition(); n; n = n->next)
    size += static_cast<const OlePropertySection*>(n->data)->GetSize();
  return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
}

int OlePropertySet::WriteToBuffer(uint8_t* buffer, size_t size) const {
  uint32_t need = GetSize();
  if (!buffer || need == 0 || size < need) return 0;
  put_u16(buffer, byte_order_);
  put_u16(buffer + 2, format_);
  put_u32(buffer + 4, version_);
  std::memcpy(buffer + 8, class_id_, 16);
  put_u32(buffer + 24, section_count_);
  uint32_t at = 28 + 20 * section_count_;
  uint32_t i = 0;
  for (ApiPtrNode* n = sections_.GetHeadPosition(); n; n = n->next, ++i) {
    auto* s = static_cast<const OlePropertySection*>(n->data);
    std::memcpy(buffer + 28 + 20 * i, s->GetFmtid(), 16);
    // Section offsets count from the start of the set's buffer, whereas those inside a section
    // count from the section's start.
    put_u32(buffer + 28 + 20 * i + 16, at);
    s->WriteToBuffer(buffer + at);
    at += s->GetSize();
  }
  return 1;
}

int OlePropertySet::ReadFromBuffer(const uint8_t* buffer, size_t size) {
  if (!buffer || size < 28 || get_u16(buffer) != 0xFFFE) return 0;
  uint64_t n = get_u32(buffer + 24);
  if (!within(28, 20 * n, size)) return 0;
  // Parsed sections wait here, so a malformed one later in the buffer leaves the set's list
  // untouched.
  std::vector<OlePropertySection*> read;
  bool ok = true;
  for (uint64_t i = 0; ok && i < n; ++i) {
    const uint8_t* entry = buffer + 28 + 20 * i;
    uint64_t offset = get_u32(entry + 16);
    auto* s = new (std::nothrow) OlePropertySection(entry);
    // The offset is tested before it is added to the pointer, and the section gets just the bytes
    // that remain after it.
    ok = s && offset < size && s->ReadFromBuffer(buffer + offset, size - offset);
    if (s) {
      try {
        read.push_back(s);
      } catch (const std::bad_alloc&) {
        delete s;
        ok = false;
      }
    }
  }
  // Every section is added, or none: the list nodes are made first.
  size_t added = 0;
  for (; ok && added < read.size(); ++added)
    if (!sections_.AddHead(read[added])) ok = false;
  if (!ok) {
    for (size_t i = 0; i < added; ++i) sections_.RemoveAt(sections_.GetHeadPosition());
    for (OlePropertySection* s : read) delete s;
    return 0;
  }
  // Sections already in the set stay beside the new ones, but the header fields and class id are
  // replaced, and only after success.
  section_count_ += static_cast<uint32_t>(read.size());
  byte_order_ = get_u16(buffer);
  format_ = get_u16(buffer + 2);
  version_ = get_u32(buffer + 4);
  std::memcpy(class_id_, buffer + 8, 16);
  return 1;
}
