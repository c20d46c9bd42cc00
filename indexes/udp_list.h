// User-defined property value lists: one object's values as {key id, value text} pairs in
// insertion order, a key at most once, never an empty value. The list owns its array and
// every text; a list of a few short values (nearly every one) holds them in its own block,
// so that a model with a value on every object allocates one block per list. Three stored
// forms: the model file (absent and empty lists both written as
// a single 0), the memory stream (an empty list stays an empty list) and the UDS column
// of the tables whose rows hold a list.
#pragma once

#include <cstddef>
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
  // The entries and the text bytes a list holds in its own block; beyond them the array
  // and the texts take blocks of their own.
  static constexpr int32_t kOwnEntries = 4;
  static constexpr uint32_t kOwnText = 64;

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
  // The model-file form in one piece, for writers and readers that gather a record's
  // bytes: the size write_file writes, those bytes put at `at` (the end given back); and a
  // list taken from the `room` bytes at p into *list (null for an absent list), giving the
  // bytes taken, or 0 with nothing made when the stored list is not whole there (the
  // stream reader then takes it and says what is wrong).
  static size_t file_size(const UdpList* list);
  static unsigned char* put_file(const UdpList* list, unsigned char* at);
  static size_t take_file(const unsigned char* p, size_t room, UdpList** list);

 private:
  // The present word and the count of a stored list: a new list sized for it, or null.
  static UdpList* read_header(UdsStream* s, uint32_t* total);
  int32_t find(uint32_t key) const;
  bool append(uint32_t key, char* owned);  // grows first when full
  // Room for a text of n bytes and its NUL (put there): in the list's own bytes while they
  // last, else a block of its own; null when none can be had.
  char* text_room(size_t n);
  char* copy_text(const char* text);
  void free_text(char* text);
  bool own_text(const char* text) const { return text >= text_ && text < text_ + kOwnText; }

  UdpListEntry* entries_ = own_entries_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  uint32_t text_used_ = 0;  // bytes of text_ handed out
  uint32_t text_last_ = 0;  // where the last of them starts, given back when it goes first
  UdpListEntry own_entries_[kOwnEntries];
  char text_[kOwnText];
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
