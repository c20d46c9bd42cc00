// The C-callable interface of the user-defined property value lists: thin wrappers over
// the list class that accept a null list everywhere.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_keys.h"
#include "indexes/udp_list.h"

namespace {

// Key types of the key registry whose values are normalised before they are stored.
enum : int32_t {
  kUdpInteger = 1,
  kUdpText = 2,
  kUdpDate = 3,
  kUdpCommand = 4,
  kUdpReal = 5,
  kUdpChoice = 6,
};

// The stream of a file handle for the stored forms. Lists are read in their current form;
// the version only says that integers are four bytes.
UdsStream file_stream(intptr_t file) {
  UdsStream s;
  udsio_init_file(&s, file, UDP_VERSION_LISTS);
  return s;
}

}  // namespace

UdpList* CreateUdpList(void) { return new (std::nothrow) UdpList(); }

// Null comes back for a null list, a failed allocation and a partial copy alike; the partial copy
// is told by its smaller count and freed here, so a returned list holds as many values as the
// original.
UdpList* CopyUdpList(const UdpList* list) {
  if (!list) return nullptr;
  auto* copy = new (std::nothrow) UdpList(*list);
  if (copy && copy->count() != list->count()) {  // a value could not be copied
    delete copy;
    return nullptr;
  }
  return copy;
}

void DestroyUdpList(UdpList* list) { delete list; }

void SetUdpListVal(UdpList* list, uint32_t key, const char* text) {
  if (list) list->set(key, text);
}

// Integers and reals are parsed and written back as number text, so what is stored may differ from
// what was passed; the other four known types are stored as given.
void SetUdpListValWithTypeValidation(UdpList* list, uint32_t key, const char* text,
                                     int32_t key_type) {
  if (!list) return;
  char buffer[64];
  switch (key_type) {
    case kUdpInteger:
      std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(kvostr_atol_trim(text)));
      list->set(key, buffer);
      break;
    case kUdpReal:
      // %g keeps six significant digits: "2.50" is stored as "2.5" and "3.14159265" as "3.14159".
      // A null text is stored as "0".
      std::snprintf(buffer, sizeof buffer, "%g", text ? std::strtod(text, nullptr) : 0.0);
      list->set(key, buffer);
      break;
    case kUdpText:
    case kUdpDate:
    case kUdpCommand:
    case kUdpChoice:
      list->set(key, text);
      break;
    default:
      // A type outside the six does not leave the old value standing: the key loses it.
      list->remove(key);
  }
}

void SetUdpListValNumber(UdpList* list, uint32_t key, long number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%li", number);
  SetUdpListVal(list, key, buffer);
}

const char* GetUdpListVal(const UdpList* list, uint32_t key) {
  return list ? list->get(key) : nullptr;
}

// A missing key and a stored 0 both give 0; GetUdpListVal tells them apart, as it returns null for
// a null list.
long GetUdpListValNumber(const UdpList* list, uint32_t key) {
  const char* text = GetUdpListVal(list, key);
  return text ? kvostr_atol_trim(text) : 0;
}

int GetHeadUdpListVal(const UdpList* list) { return list && list->count() > 0 ? 1 : 0; }

// The cursor is a position counted from 1, started by GetHeadUdpListVal, and 0 means the end. With
// three values it goes 1, 2, 3, 0: the call that returns the last key already sets it to 0, so a
// loop must use that key before testing the cursor.
uint32_t GetNextUdpListVal(const UdpList* list, int32_t* cursor) {
  // A cursor outside 1 to count gives key 0 and is left unchanged.
  if (!list || !cursor || *cursor < 1 || *cursor > list->count()) return 0;
  uint32_t key = list->key_at(*cursor - 1);
  *cursor = *cursor < list->count() ? *cursor + 1 : 0;
  return key;
}

const char* GetUdpListValFromPos(const UdpList* list, int32_t position) {
  if (!list || position < 1 || position > list->count()) return nullptr;
  return list->value_at(position - 1);
}

void UdpListRemoveKey(UdpList* list, uint32_t key) {
  if (list) list->remove(key);
}

void UdpListValidateWithKeys(UdpList* list, const UdpKeyList* keys) {
  if (!list) return;
  // Going from the last position down keeps p within the list after a removal has shortened it.
  for (int32_t p = list->count() - 1; p >= 0; --p) {
    uint32_t key = list->key_at(p);
    if (!GetUdpKeyFlag(keys, key, 0)) list->remove(key);
  }
}

UdpList* kvoUdpListRead(intptr_t file, intptr_t) {
  UdsStream s = file_stream(file);
  return UdpList::read_file(&s);
}

int kvoUdpListWrite(intptr_t file, const UdpList* list, intptr_t) {
  UdsStream s = file_stream(file);
  return UdpList::write_file(list, &s);
}

// record[2] selects the kind of stream. For memory, record[0] is the stream's address; otherwise
// record[3] points at the file handle, and a null there gives a null list.
UdpList* kvoUdpListReadEx(const intptr_t* record) {
  if (!record) return nullptr;
  if (record[2] == UDS_STREAM_MEMORY) {
    UdsStream s;
    udsio_init_mem(&s, reinterpret_cast<KvoMemStream*>(record[0]), UDP_VERSION_LISTS);
    return UdpList::read_memory(&s);
  }
  const auto* file = reinterpret_cast<const intptr_t*>(record[3]);
  return file ? kvoUdpListRead(*file, 0) : nullptr;
}

int kvoUdpListWriteEx(const intptr_t* record, const UdpList* list) {
  if (!record) return 0;
  if (record[2] == UDS_STREAM_MEMORY) {
    UdsStream s;
    udsio_init_mem(&s, reinterpret_cast<KvoMemStream*>(record[0]), UDP_VERSION_LISTS);
    return UdpList::write_memory(list, &s);
  }
  // Here the file handle is record[0] itself, not reached through record[3] as in
  // kvoUdpListReadEx.
  return kvoUdpListWrite(record[0], list, 0);
}

// stand-in: indexes
UdpList* kvoUdpListConvertOld(HWND, UdsTable*, int32_t) { return nullptr; }
