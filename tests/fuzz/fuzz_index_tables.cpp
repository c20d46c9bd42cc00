// The index-table reader over outside bytes: each input is read as a table's index and
// member tables in the versions whose forms differ (old physical-property lists before
// 184, old index columns before 230, old property lists before 236, current). What was
// read is listed through every column's string form, copied, written again and read
// back, and deleted with the table, so that no stored value is trusted as a pointer and
// nothing is leaked.
#include <cstdlib>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "model/model_hooks.h"
#include "support.h"

namespace {

constexpr int32_t kVersions[] = {183, 229, 235, 239};

void show_all(UdsTable* t) {
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i))
      for (int c = 0; c < uds_get_ncols(t); ++c) mem_free(uds_col_to_string(t, c, row[c], row));
}

void round_trip(EntityRecord* table) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  bool wrote = uds_write(EntIndexTable(table), &out, nullptr) &&
               IndexMembersWrite(table, EntIndexMemberTable(table), &out);
  if (wrote) {
    kvoMemStreamRewind(ms);
    UdsStream in;
    udsio_init_mem(&in, ms, 239);
    if (!TableIndexesRead(table, &in)) std::abort();  // our own bytes must read back
  }
  kvoMemStreamFree(ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  for (int32_t version : kVersions) {
    KvoMemStream* ms = kvoMemStreamNew();
    if (!ms) continue;
    if (size == 0 || kvoMemStreamWrite(ms, data, size)) {
      kvoMemStreamRewind(ms);
      UdsStream s;
      udsio_init_mem(&s, ms, version);
      EntityRecord table{};
      if (TableIndexesRead(&table, &s)) {
        show_all(EntIndexTable(&table));
        show_all(EntIndexMemberTable(&table));
        UdsTable* copy = uds_copy(EntIndexTable(&table));
        show_all(copy);
        uds_delete(copy);
        round_trip(&table);
      }
      EntFreeForeignTables(&table);
    }
    kvoMemStreamFree(ms);
  }
  return 0;
}
