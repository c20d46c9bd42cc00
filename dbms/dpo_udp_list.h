// The user-defined property list of a physical storage object (column 7 of the object
// table), as the object table reads, writes, copies and frees it. Until the user-defined
// property lists are present an object has none: a null list is written as a count of 0
// and a count of 0 reads back as null; any other count cannot be read and fails the
// stream.
#pragma once

#include "foundation/uds_stream.h"

class UdpList;

// stand-in: indexes
inline void dpo_udp_write(UdsValue value, UdsStream* s, UdsRow) {
  (void)value;
  udsio_write_int32(s, 0);
}
// stand-in: indexes
inline void dpo_udp_read(UdsValue* out, UdsStream* s, UdsRow) {
  *out = 0;
  int32_t count = 0;
  if (udsio_read_int32(s, &count) && count != 0) udsio_fail(s);
}
// stand-in: indexes
inline void dpo_udp_free(UdsValue value, UdsRow) { (void)value; }
// stand-in: indexes
inline UdsValue dpo_udp_copy(int, UdsRow) { return 0; }
