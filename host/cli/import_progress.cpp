#include "import_progress.h"

#include <atomic>

#include "progress.h"

namespace kvo_cli {

namespace {

// The slot that adds a table to the import model.
constexpr int kAddTableSlot = 21;

std::atomic<KvooFn> g_add_table{nullptr};

intptr_t add_table_counted(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
                           intptr_t g, intptr_t h) {
  intptr_t table = g_add_table.load()(a, b, c, d, e, f, g, h);
  if (table)
    if (Progress* progress = current_progress()) progress->step();
  return table;
}

}  // namespace

void count_imported_tables(KvooAPI* api) {
  KvooFn original = api->slot[kAddTableSlot];
  if (!original || original == &add_table_counted) return;
  g_add_table.store(original);
  api->slot[kAddTableSlot] = &add_table_counted;
}

}  // namespace kvo_cli
