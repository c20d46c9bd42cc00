// User-defined property value lists: one object's values as {key id, value text} pairs in
// insertion order, a key at most once, never an empty value. The list owns its array and
// every text. Three stored forms: the model file (absent and empty lists both written as
// a single 0), the memory stream (an empty list stays an empty list) and the UDS column
// of the tables whose rows hold a list.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/udp.h"

struct UdsStream;

struct UdpListEntry {
  uint32_t key;
  char* value;  // owned, never null or empty
};

class UdpList {
 public:
  // Lists grow by this many entries when full; the array never shrinks.
  static constexpr int32_t kGrowStep = 4;

  explicit UdpList(int32_t capacity = 0);
  UdpList(const UdpList& source);
  UdpList& operator=(const UdpList&) = delete;
  ~UdpList();

  void set(uint32_t key, const char* text);
  const char* get(uint32_t key) const;
  void remove(uint32_t key);
  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  uint32_t key_at(int32_t p) const { return entries_[p].key; }
  const char* value_at(int32_t p) const { return entries_[p].value; }

  // Stream forms. The readers answer null for an absent list and for anything the bytes
  // cannot hold (the stream is then failed); entries with an empty value or a key seen
  // before are dropped.
  static int write_file(const UdpList* list, UdsStream* s);
  static UdpList* read_file(UdsStream* s);
  static int write_memory(const UdpList* list, UdsStream* s);
  static UdpList* read_memory(UdsStream* s);

 private:
  // The present word and the count of a stored list: a new list sized for it, or null.
  static UdpList* read_header(UdsStream* s, uint32_t* total);
  int32_t find(uint32_t key) const;
  bool append(uint32_t key, char* owned);  // grows first when full

  UdpListEntry* entries_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

// First file format version whose lists are stored in the current form; files of 230 to
// 235 hold an old-form table in their place.
constexpr int32_t UDP_VERSION_LISTS = 236;

// The column operations of a UDS column holding a list. The copy operation gives every
// copied row its own list, so that a copied table never shares (and twice frees) one.
void UdpListColumnWrite(UdsValue value, UdsStream* s, UdsRow row);
void UdpListColumnRead(UdsValue* out, UdsStream* s, UdsRow row);
void UdpListColumnFree(UdsValue value, UdsRow row);
UdsValue UdpListColumnCopy(int col, UdsRow source);
// Installs the four operations on column col of t.
void UdpListInstallColumn(UdsTable* t, int col);

// Reads and discards an old-form table (the stream form of a physical-property table).
void UdpOldTableSkip(UdsStream* s);
// Reads an old-form table for a conversion; null when the stream holds none or fails.
UdsTable* UdpOldTableRead(UdsStream* s);
