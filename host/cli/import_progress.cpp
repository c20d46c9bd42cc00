#include "import_progress.h"

#include <atomic>

#include "progress.h"

namespace kvo_cli {

namespace {

// The slots that add a table (the table list is read first) and a column (argument b its
// table: the details of one table are read together).
constexpr int kAddTableSlot = 21;
constexpr int kAddColumnSlot = 52;

std::atomic<KvooFn> g_add_table{nullptr};
std::atomic<KvooFn> g_add_column{nullptr};
std::atomic<intptr_t> g_last_table{0};

intptr_t add_table_counted(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
                           intptr_t g, intptr_t h) {
  intptr_t table = g_add_table.load()(a, b, c, d, e, f, g, h);
  if (table)
    if (Progress* progress = current_progress()) progress->expect();
  return table;
}

intptr_t add_column_counted(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
                            intptr_t g, intptr_t h) {
  intptr_t column = g_add_column.load()(a, b, c, d, e, f, g, h);
  if (column && g_last_table.exchange(b) != b)
    if (Progress* progress = current_progress()) progress->step();
  return column;
}

void wrap(KvooAPI* api, int slot, std::atomic<KvooFn>* original, KvooFn counted) {
  KvooFn current = api->slot[slot];
  if (!current || current == counted) return;
  original->store(current);
  api->slot[slot] = counted;
}

}  // namespace

void count_imported_tables(KvooAPI* api) {
  g_last_table.store(0);
  wrap(api, kAddTableSlot, &g_add_table, &add_table_counted);
  wrap(api, kAddColumnSlot, &g_add_column, &add_column_counted);
}

}  // namespace kvo_cli
