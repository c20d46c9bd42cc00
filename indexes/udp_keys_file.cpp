// The model-file form of the key registry: the next key id, then each class id (never 0)
// followed by its key list in the table stream form (nine columns in the key list's
// order), then a 0 class id. A short or inconsistent form shows its message and gives no
// registry, so that the load fails as a damaged file instead of going on from a misplaced
// position.
#include <cstring>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_keys.h"
#include "indexes/udp_list.h"
#include "kelvo/win_msgbox.h"

namespace {

void say(const char* text) { MessageBox(nullptr, text, "Kelvo UDP", MB_OK); }

bool is_number_type(uint16_t type) {
  return type == UDS_INT || type == UDS_LONG || type == UDS_BYTE;
}
bool is_text_type(uint16_t type) {
  return type == UDS_STRING || type == UDS_STRING_REF || type == UDS_TEXT || type == UDS_TEXT_REF;
}

// The key list as a table of the stream form.
UdsTable* to_stream_table(const UdpKeyList* list) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  uds_set_name(t, kvoRtTableName(list));
  int ncols = kvoRtColumnCount(list);
  for (int c = 0; c < ncols; ++c) {
    uint16_t type = kvoRtColumnType(list, c) == KVO_RT_TEXT ? UDS_STRING : UDS_INT;
    if (kvoRtColumnType(list, c) == KVO_RT_OBJECT ||
        !uds_add_col(t, type, kvostr_dup(kvoRtColumnName(list, c)), 0, nullptr, 0)) {
      uds_delete(t);
      return nullptr;
    }
  }
  for (int r = 0; r < kvoRtRowCount(list); ++r) {
    UdsRow row = uds_add_new_row(t);
    if (!row) {
      uds_delete(t);
      return nullptr;
    }
    for (int c = 0; c < ncols; ++c) {
      intptr_t v = kvoRtGetValue(list, r, c);
      if (kvoRtColumnType(list, c) == KVO_RT_TEXT)
        udsrow_set_val(
            row, c, reinterpret_cast<UdsValue>(kvostr_dup_opt(reinterpret_cast<const char*>(v))));
      else
        udsrow_set_val(row, c, static_cast<UdsValue>(static_cast<int32_t>(v)));
    }
  }
  return t;
}

// A key list from a table read: the nine columns by position, of the right kinds; null
// when the table is not a key list.
UdpKeyList* from_stream_table(UdsTable* t) {
  UdpKeyList* list = CreateUdpKeyList();
  if (!list) return nullptr;
  if (!t) return list;  // an absent table: no keys
  if (uds_get_ncols(t) < UDPK_NCOLS) {
    DestroyUdpKeyList(list);
    return nullptr;
  }
  for (int c = 0; c < UDPK_NCOLS; ++c) {
    uint16_t type = uds_get_col_type(t, c);
    bool text = kvoRtColumnType(list, c) == KVO_RT_TEXT;
    if (text ? !is_text_type(type) : !is_number_type(type)) {
      DestroyUdpKeyList(list);
      return nullptr;
    }
  }
  int nslots = uds_get_nslots(t);
  for (int i = 0; i < nslots; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (!row) continue;
    int r = kvoRtAddRow(list);
    if (r < 0) {
      DestroyUdpKeyList(list);
      return nullptr;
    }
    for (int c = 0; c < UDPK_NCOLS; ++c) {
      UdsValue v = row[c];
      if (kvoRtColumnType(list, c) == KVO_RT_TEXT)
        kvoRtSetValue(list, r, c, static_cast<intptr_t>(v));
      else
        kvoRtSetValue(list, r, c, static_cast<int32_t>(v));
    }
  }
  return list;
}

}  // namespace

int UdpKeysStreamWrite(const UdpKeys* keys, UdsStream* s) {
  uint32_t next_id = keys ? keys->next_id : 1;
  if (!udsio_write_int32(s, static_cast<int32_t>(next_id))) {
    say("UDPKeys Write Error(1)");
    return 0;
  }
  for (int r = 0; keys && r < kvoRtRowCount(keys->table); ++r) {
    auto udp_class = static_cast<int32_t>(kvoRtGetValue(keys->table, r, 0));
    auto* list = reinterpret_cast<const UdpKeyList*>(kvoRtGetValue(keys->table, r, 1));
    if (udp_class == 0 || !list) continue;  // nothing a reader could take back
    if (!udsio_write_int32(s, udp_class)) {
      say("UDPKeys Write Error(2)");
      return 0;
    }
    UdsTable* t = to_stream_table(list);
    int written = t && uds_write(t, s, nullptr);
    uds_delete(t);
    if (!written) {
      say("UDPKeys Write Error(3)");
      return 0;
    }
  }
  if (!udsio_write_int32(s, 0)) {
    say("UDPKeys Write Error(4)");
    return 0;
  }
  return 1;
}

UdpKeys* UdpKeysStreamRead(UdsStream* s, bool* short_read) {
  if (short_read) *short_read = false;
  UdpKeys* keys = kvoUdpKeysCreate();
  if (!keys) {
    udsio_fail(s);
    return nullptr;
  }
  const char* problem = nullptr;
  int32_t next_id = 0, udp_class = 0;
  if (!udsio_read_int32(s, &next_id)) {
    problem = "UDPKeys Read Error(1)";
  } else if (!udsio_read_int32(s, &udp_class)) {
    problem = "UDPKeys Read Error(2)";
  }
  keys->next_id = static_cast<uint32_t>(next_id);
  while (!problem && udp_class != 0) {
    UdsTable* t = uds_read(s, nullptr);
    UdpKeyList* list = udsio_failed(s) ? nullptr : from_stream_table(t);
    uds_delete(t);
    int row = list ? kvoRtAddRow(keys->table) : -1;
    if (row < 0) {
      DestroyUdpKeyList(list);
      problem = "UDPKeys Read Error(3)";
      break;
    }
    kvoRtSetValue(keys->table, row, 0, udp_class);
    kvoRtSetValue(keys->table, row, 1, reinterpret_cast<intptr_t>(list));
    if (!udsio_read_int32(s, &udp_class)) problem = "UDPKeys Read Error(4)";
  }
  if (!problem) return keys;
  if (short_read && udsio_failed(s))
    *short_read = true;
  else
    say(problem);
  UdpKeysDelete(keys);
  udsio_fail(s);
  return nullptr;
}

UdpKeys* UdpKeysFileRead(intptr_t file) {
  UdsStream s;
  udsio_init_file(&s, file, UDP_VERSION_LISTS);
  return UdpKeysStreamRead(&s);
}

int UdpKeysFileWrite(const UdpKeys* keys, intptr_t file) {
  UdsStream s;
  udsio_init_file(&s, file, UDP_VERSION_LISTS);
  return UdpKeysStreamWrite(keys, &s) && !udsio_failed(&s);
}
