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
  fuzz::read_in_versions(data, size, {183, 229, 235, 239}, [](UdsStream* s) {
    EntityRecord table{};
    if (TableIndexesRead(&table, s)) {
      fuzz::show_all(EntIndexTable(&table));
      fuzz::show_all(EntIndexMemberTable(&table));
      UdsTable* copy = uds_copy(EntIndexTable(&table));
      fuzz::show_all(copy);
      uds_delete(copy);
      round_trip(&table);
    }
    EntFreeForeignTables(&table);
  });
  return 0;
}
