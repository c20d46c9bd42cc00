// The user-defined property keys of a model as the window lifecycle asks for them. Until
// the user-defined property subsystem is present a model defines no keys: a new key
// record is none, and storing none leaves the file record's field empty.
#pragma once

#include "state/file_record.h"

struct UdpKeys;

// stand-in: indexes
inline UdpKeys* kvoUdpKeysCreate(void) { return nullptr; }
// Stores the keys in the window's file record; nothing without a record.
inline void kvoUdpKeysSet(HWND window, UdpKeys* keys) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->udp_keys = keys;
}
inline UdpKeys* kvoUdpKeysGet(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? static_cast<UdpKeys*>(record->udp_keys) : nullptr;
}

// Bit bit_index of the flags of the key with that id (bit 0: the key is live). Without
// the key registry no key is defined, so no key is live.
// stand-in: indexes
inline int GetUdpKeyFlag(const UdpKeys* keys, uint32_t key, int bit_index) {
  (void)keys;
  (void)key;
  (void)bit_index;
  return 0;
}

class UdpList;
// The key list of a property class (5 the diagram class); none until the key registry is
// present.
// stand-in: indexes
inline UdpKeys* GetUdpKeyList(HWND window, uint32_t udp_class) {
  (void)window;
  (void)udp_class;
  return nullptr;
}
// Finds or adds the key of that name and returns its id; 0 (no key) without the registry.
// stand-in: indexes
inline uint32_t AddUdpKeyRecord(HWND window, UdpKeys* keys, const char* name, uint32_t type,
                                const char* definition, const char* default_value,
                                const char* choices, int live) {
  (void)window;
  (void)keys;
  (void)name;
  (void)type;
  (void)definition;
  (void)default_value;
  (void)choices;
  (void)live;
  return 0;
}
// The diagram's own property values, created on request; none without the registry.
// stand-in: indexes
inline UdpList* kvoDiagramGetUdpHandle(HWND window, int create) {
  (void)window;
  (void)create;
  return nullptr;
}
