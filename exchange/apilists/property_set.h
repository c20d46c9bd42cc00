// Property sets: the form in which the properties of each list object are published to
// outside callers. A set holds sections, each known by a 16-byte format identifier (FMTID)
// and holding typed values keyed by 32-bit property ids, with a dictionary that names the
// ids. The set writes itself into a caller's buffer and reads such a buffer back; the
// reader checks every count, offset, length and terminator against the buffer's size and
// adds nothing to the set unless the whole buffer reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exchange/apilists/api_containers.h"

// Value types (the codes of the OLE variant type list).
enum : uint32_t {
  kVtEmpty = 0,
  kVtNull = 1,
  kVtI2 = 2,
  kVtI4 = 3,
  kVtR4 = 4,
  kVtR8 = 5,
  kVtDispatch = 9,
  kVtBool = 11,
  kVtUnknown = 13,
  kVtI1 = 16,
  kVtUI1 = 17,
  kVtUI2 = 18,
  kVtUI4 = 19,
  kVtI8 = 20,
  kVtUI8 = 21,
  kVtInt = 22,
  kVtUint = 23,
  kVtVoid = 24,
  kVtHresult = 25,
  kVtPtr = 26,
  kVtBstr = 8,
  kVtBlob = 65,
  kVtClsid = 72,
};

// The stored size of a fixed-size type, 0 for a type that cannot hold a value (8 and 65
// are sized by their value).
uint32_t OleTypeFixedSize(uint32_t type);
// Whether a fixed-size value of the type is wider than the value word of 4 bytes and so is
// handed over by the address of its bytes (types 5, 20, 21 and 72).
bool OleTypeByAddress(uint32_t type);

// The section name entered under id 0 with the first name of a section.
extern const char kOleSectionName[];  // "VB Control Standard Property Set"

class OleProperty {
 public:
  KVO_API_HEAP_OBJECT
  OleProperty();
  // The name copied; with id 0 or 1 the property stays as a default one.
  OleProperty(uint32_t id, intptr_t value, uint32_t type, const char* name);
  ~OleProperty();
  OleProperty(const OleProperty&) = delete;
  OleProperty& operator=(const OleProperty&) = delete;

  int Set(uint32_t id, intptr_t value, uint32_t type);
  int Set(intptr_t value, uint32_t type);
  // By the current type: 8 a NUL-terminated text; 65 the address of a u32 count and its
  // bytes; 5, 20, 21, 72 the address of the value's bytes; any other the value word's
  // first bytes. Drops the cached text.
  int SetValue(intptr_t value);
  const void* GetValue() const { return type_ ? value_ : nullptr; }
  const void* GetValue(uint32_t* size) const {
    if (size) *size = size_;
    return GetValue();
  }
  const void* GetRawValue() const { return value_; }
  uint32_t GetType() const { return type_; }
  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  uint32_t GetSize() const { return size_; }
  const char* GetName() const { return name_; }
  bool SetName(const char* name);
  // The cached text form (owned by the property), null when none is kept.
  const char* CachedText() const { return text_; }
  void SetCachedText(char* text);  // takes the text (ApiHeapArray) over
  // Writes type and value as in the buffer form: 4 + size bytes (a value of a type that
  // holds none writes the type alone).
  void WriteToBuffer(uint8_t* destination) const;
  // Bytes WriteToBuffer writes.
  uint32_t BufferSize() const { return 4 + (value_ ? size_ : 0); }
  // Registered when first asked (0 when the table cannot grow).
  KvoApiObj handle() const;

 private:
  // Values and names short enough live in the property's own buffers, so that the many
  // numbers, keys and short texts of a published list cost no blocks of their own.
  static constexpr size_t kInlineValue = 16;
  static constexpr size_t kInlineName = 24;
  void drop_value();
  // Copies n bytes as the value: the old value goes only after the copy, so the bytes may be
  // the property's own. False (the value unchanged) when no block could be had.
  bool store_value(const void* source, size_t n);
  bool store_name(const char* name);
  uint32_t type_ = 0;
  uint32_t id_ = 0xFFFFFFFFu;
  uint8_t* value_ = nullptr;
  uint32_t size_ = 0xFFFFFFFFu;
  char* name_ = nullptr;
  char* text_ = nullptr;
  mutable KvoApiObj handle_ = 0;
  class OlePropertySection* owner_ = nullptr;  // the section that holds it, if any
  alignas(8) uint8_t value_inline_[kInlineValue];
  char name_inline_[kInlineName];
  friend class OlePropertySection;
};

// A name of the dictionary, kept in one block with its text, which follows it.
struct OleDictEntry {
  uint32_t id;
  uint32_t length;  // bytes of the name with its terminator
  char* name;
};

class OlePropertySection {
 public:
  KVO_API_HEAP_OBJECT
  explicit OlePropertySection(const uint8_t* fmtid = nullptr);
  ~OlePropertySection();
  OlePropertySection(const OlePropertySection&) = delete;
  OlePropertySection& operator=(const OlePropertySection&) = delete;

  const uint8_t* GetFmtid() const { return fmtid_; }
  uint32_t GetSize() const { return header_[0]; }
  uint32_t GetCount() const { return header_[1]; }
  OleProperty* GetProperty(uint32_t id) const;
  OleProperty* GetProperty(const char* name) const;
  // where 0 the head, 1 the tail; anything else adds nothing (0).
  int AddProperty(OleProperty* property, int where);
  int Set(uint32_t id, intptr_t value, uint32_t type, const char* name);
  int Set(uint32_t id, intptr_t value, const char* name);
  // Sets the value and type of a property the section holds, keeping the section's size.
  static int SetPropertyValue(OleProperty* property, intptr_t value, uint32_t type);
  const void* GetValue(uint32_t id, uint32_t* size = nullptr) const;
  int RemoveProperty(uint32_t id);
  int RemoveProperty(const char* name);
  int SetName(uint32_t id, const char* name);
  // The same for a name whose length (without its terminator) the caller knows.
  int SetName(uint32_t id, const char* name, size_t length);
  const OleDictEntry* FindName(uint32_t id) const;
  const OleDictEntry* FindName(const char* name) const;
  void RemoveName(uint32_t id);
  void RemoveName(const char* name);
  uint32_t DictionaryCount() const { return dictionary_count_; }
  uint32_t DictionarySize() const { return dictionary_size_; }
  // Writes the section (GetSize bytes).
  void WriteToBuffer(uint8_t* destination) const;
  // Reads a section of the buffer form from bytes [0, size): 1 when every offset, count,
  // length and terminator lies within them, else 0 (the section may then hold part of what
  // it read: the caller drops it).
  int ReadFromBuffer(const uint8_t* bytes, size_t size);
  const ApiPtrList& Properties() const { return properties_; }
  const ApiPtrList& Dictionary() const { return dictionary_; }
  // Registered when first asked (0 when the table cannot grow).
  KvoApiObj handle() const;

 private:
  void change_size(int64_t delta);
  uint32_t header_[2] = {20, 0};  // section size, property count
  ApiPtrList dictionary_;         // OleDictEntry, newest at the head
  ApiPtrList properties_;         // OleProperty, newest at the head
  uint8_t fmtid_[16] = {};
  uint32_t dictionary_count_ = 0;
  uint32_t dictionary_size_ = 4;
  mutable KvoApiObj handle_ = 0;
};

class OlePropertySet {
 public:
  KVO_API_HEAP_OBJECT
  explicit OlePropertySet(const uint8_t* class_id = nullptr);
  ~OlePropertySet();
  OlePropertySet(const OlePropertySet&) = delete;
  OlePropertySet& operator=(const OlePropertySet&) = delete;

  bool SetText(const char* text);
  const char* GetText() const { return text_; }
  OlePropertySection* GetSection(const uint8_t* fmtid) const;
  OlePropertySection* AddSection(const uint8_t* fmtid);
  bool AddSection(OlePropertySection* section);
  void RemoveSection(const uint8_t* fmtid, int delete_it);
  void RemoveAllSections();
  uint32_t SectionCount() const { return section_count_; }
  uint32_t GetVersion() const { return version_; }
  uint16_t GetByteOrder() const { return byte_order_; }
  const uint8_t* GetClassId() const { return class_id_; }
  const ApiPtrList& Sections() const { return sections_; }

  int Set(const uint8_t* fmtid, uint32_t id, intptr_t value, uint32_t type, const char* name);
  const void* GetValue(const uint8_t* fmtid, uint32_t id, uint32_t* size = nullptr) const;
  OleProperty* GetProperty(const uint8_t* fmtid, uint32_t id) const;
  OleProperty* GetProperty(const uint8_t* fmtid, const char* name) const;
  int RemoveProperty(const uint8_t* fmtid, uint32_t id);
  int RemoveProperty(const uint8_t* fmtid, const char* name);
  int AddProperty(const uint8_t* fmtid, OleProperty* property, int where);

  // Set size as in the buffer form; 0 when it would not fit 32 bits.
  uint32_t GetSize() const;
  // 1 when the set was written into [buffer, buffer + size); 0 (nothing written) when
  // size is below GetSize.
  int WriteToBuffer(uint8_t* buffer, size_t size) const;
  // 1 when the whole buffer read: its sections are added at the head and the header taken
  // over; 0 when anything in it is out of bounds or malformed, the set left as it was.
  int ReadFromBuffer(const uint8_t* buffer, size_t size);
  // Registered when first asked (0 when the table cannot grow).
  KvoApiObj handle() const;

 private:
  char* text_ = nullptr;
  uint16_t byte_order_ = 0xFFFE;
  uint16_t format_ = 0;
  uint32_t version_ = 0;
  uint8_t class_id_[16] = {};
  uint32_t section_count_ = 0;
  ApiPtrList sections_;  // OlePropertySection, newest at the head
  mutable KvoApiObj handle_ = 0;
};

// The running system's version word: major release in the low byte, minor in the high
// byte of the low 16 bits.
uint32_t OleSystemVersion(void);
