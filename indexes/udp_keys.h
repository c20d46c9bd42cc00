// The user-defined property keys of a model: one registry per diagram (kept in its file
// record) mapping each property class to its key list, and handing out key ids unique in
// the model. Both are runtime tables (kelvo/table_runtime.h); the registry record owns its
// table and every key list it holds. Objects keep only key ids and value texts.
#pragma once

#include <cstdint>

#include "kelvo/table_runtime.h"
#include "kelvo/udp.h"
#include "state/file_record.h"

struct UdsStream;

struct UdpKeys {
  KvoRtTable* table;  // "UDPKeys": {"Key Class", "Key List"} per class with a key list
  uint32_t next_id;   // the id the next new key gets; 1 in a new registry
};

// The columns of a key list, in their stored order.
enum : int {
  UDPK_ID = 0,
  UDPK_NAME = 1,
  UDPK_FLAGS = 2,
  UDPK_DEF = 3,
  UDPK_TYPE = 4,
  UDPK_DEFAULT = 5,
  UDPK_SEQ = 6,
  UDPK_LIST = 7,
  UDPK_QBID = 8,
  UDPK_NCOLS = 9,
};

// Key flag bits: the key is defined, and the system defined it for its own use.
enum : uint32_t { UDPK_LIVE = 1, UDPK_SYSTEM = 2 };

// The key types, and the classes the system itself keeps keys for.
enum : uint32_t {
  UDP_TYPE_INTEGER = 1,
  UDP_TYPE_TEXT = 2,
  UDP_TYPE_DATE = 3,
  UDP_TYPE_COMMAND = 4,
  UDP_TYPE_REAL = 5,
  UDP_TYPE_LIST = 6,
};

// Frees a registry, its table and every key list in it (null ignored).
void UdpKeysDelete(UdpKeys* keys);
// The class's key list, made and registered when the class has none; null for a null
// registry.
UdpKeyList* UdpKeysGetClassList(UdpKeys* keys, uint32_t udp_class);
// Adds (or revives) the key of that name, new ids coming from the registry.
uint32_t UdpKeyListAddKey(UdpKeys* keys, UdpKeyList* list, const char* name);

// The stored form through a stream: the next id, then each class with its key list in the
// table stream form, ended by a 0 class. The reader answers null (the stream failed) for a
// short or inconsistent form, after it showed its message. Given short_read, a short read
// shows none and sets it (a model file's reader tells the user of the cut file itself).
UdpKeys* UdpKeysStreamRead(UdsStream* s, bool* short_read = nullptr);
int UdpKeysStreamWrite(const UdpKeys* keys, UdsStream* s);
