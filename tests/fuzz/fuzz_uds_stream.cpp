// The table stream reader over outside bytes: each input is read as a model-file stream
// and as a memory stream, in 2-byte and 4-byte integer versions, with and without the old
// index-table switch, with and without an owner's install callback. Every table read is shown
// through each column's string form, copied, written again and read back, and deleted, so that a
// value the bytes declared is never trusted as a pointer and nothing read is leaked.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "support.h"

namespace {

// The whole input is read as a stream in each of these modes: 2-byte integers, the old
// index-table columns (switch on below version 230), and the current format.
struct Mode {
  int32_t version;
  int index_switch;
};
constexpr Mode kModes[] = {{177, 0}, {178, 1}, {229, 1}, {230, 0}};
constexpr int kMaxTables = 4;

UdsValue copy_nested(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(uds_copy(reinterpret_cast<UdsTable*>(source[col])));
}

// An owner's layout as the model readers install it: handle columns hold nested tables.
void nested_install(UdsTable* t) {
  for (int32_t c = 0; c < t->ncols; ++c)
    if (t->cols[c].type == UDS_HANDLE) {
      uds_set_col_read(t, c, uds_read_nested);
      uds_set_col_write(t, c, uds_write_nested);
      uds_set_col_free(t, c, uds_delete_checked);
      uds_set_col_copy(t, c, copy_nested);
    }
}

// Writes the table to a memory stream and reads it back with the same layout.
void round_trip(UdsTable* t, UdsInstallFn install) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  UdsStream out;
  udsio_init_mem(&out, ms, UDS_VERSION_INDEX_COLUMNS);
  if (uds_write(t, &out, nullptr)) {
    kvoMemStreamRewind(ms);
    UdsStream in;
    udsio_init_mem(&in, ms, UDS_VERSION_INDEX_COLUMNS);
    UdsTable* back = uds_read(&in, install);
    if (!back || back->ncols != t->ncols) std::abort();  // our own bytes must read back
    fuzz::show_all(back);
    uds_delete(back);
  }
  kvoMemStreamFree(ms);
}

void read_tables(UdsStream* s, UdsInstallFn install) {
  for (int n = 0; n < kMaxTables && !udsio_failed(s); ++n) {
    UdsTable* t = uds_read(s, install);
    if (!t) continue;
    fuzz::show_all(t);
    UdsTable* copy = uds_copy(t);
    if (copy) {
      fuzz::show_all(copy);
      uds_delete(copy);
    }
    round_trip(t, install);
    uds_delete(t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string path = fuzz::write_file("model.uds", data, size);
  for (const Mode& mode : kModes)
    for (UdsInstallFn install : {static_cast<UdsInstallFn>(nullptr), nested_install}) {
      uds_set_index_switch(mode.index_switch);
      // The bytes as a section of a model file.
      int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        UdsStream s;
        udsio_init_file(&s, fd, mode.version);
        read_tables(&s, install);
        close(fd);
      }
      // The same bytes in a memory stream.
      KvoMemStream* ms = kvoMemStreamNew();
      if (!ms) continue;
      if (size == 0 || kvoMemStreamWrite(ms, data, size)) {
        kvoMemStreamRewind(ms);
        UdsStream s;
        udsio_init_mem(&s, ms, mode.version);
        read_tables(&s, install);
      }
      kvoMemStreamFree(ms);
    }
  uds_set_index_switch(0);
  return 0;
}
