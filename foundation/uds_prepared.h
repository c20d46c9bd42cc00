// The model-file bytes of a table written unchanged many times per save (the empty tables
// that stand for "none"), prepared once and copied in.
#pragma once

#include <cstddef>

#include "foundation/uds.h"
#include "foundation/uds_stream.h"

// What uds_write writes of a table without rows to a model-file stream: the column count,
// the definitions and a row count of 0.
struct UdsPreparedEmpty {
  unsigned char bytes[2048];
  size_t length;  // 0: not prepared
};

// The bytes of t prepared; not prepared when t has rows, has no columns, has a long column
// text or its bytes would not fit.
UdsPreparedEmpty uds_prepare_empty(const UdsTable* t);

// Writes t, which has no rows, as uds_write would: from the prepared bytes when s is a
// model-file stream and they were prepared, else through uds_write.
int uds_write_prepared_empty(UdsTable* t, const UdsPreparedEmpty& prepared, UdsStream* s);

// Writes the empty table that make() gives, as uds_write would. Most records have none of
// what such a table holds, so the table is made once and kept and its bytes prepared once,
// rather than made and freed for every record of every save.
template <UdsTable* (*make)()>
int uds_write_kept_empty(UdsStream* s) {
  static UdsTable* const kEmpty = make();
  static const UdsPreparedEmpty kPrepared = uds_prepare_empty(kEmpty);
  if (kEmpty) return uds_write_prepared_empty(kEmpty, kPrepared, s);
  UdsTable* empty = make();
  if (!empty) return udsio_fail(s);
  int ok = uds_write(empty, s, nullptr);
  uds_delete(empty);
  return ok;
}
