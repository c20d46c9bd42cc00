// UDS tables at 100,000 rows: adding rows, looking rows up by value, sorting, and writing
// and reading the table through a memory stream, each beside a plain std::vector of the
// same rows doing the same work in the same run.
//
// Rows have three integer columns {key, value, flags}. Added tables use the growth step
// and block limit of the dictionary staging tables (2030 and 2030); the sorted table is
// one block, since a sort orders the first block only.
#include "foundation/uds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 100;

using Row = std::array<intptr_t, 3>;

// Keys 0..kRows-1 in a fixed shuffled order.
const std::vector<int>& shuffled_keys() {
  static const std::vector<int> keys = [] {
    std::vector<int> k(kRows);
    std::iota(k.begin(), k.end(), 0);
    std::shuffle(k.begin(), k.end(), std::mt19937(42));
    return k;
  }();
  return keys;
}

UdsTable* make_table(bool staging) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  if (staging) {
    uds_set_grow_by(t, 2030);
    uds_set_block_limit(t, 2030);
  }
  for (int key : shuffled_keys()) {
    UdsRow row = uds_add_new_row(t);
    row[0] = key;
    row[1] = key * 7;
    row[2] = key & 1;
  }
  return t;
}

std::vector<Row> make_vector() {
  std::vector<Row> v;
  for (int key : shuffled_keys()) v.push_back({key, key * 7, key & 1});
  return v;
}

void BM_UdsAdd(benchmark::State& state) {
  for (auto _ : state) {
    UdsTable* t = make_table(true);
    benchmark::DoNotOptimize(t);
    uds_delete(t);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_VectorAdd(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Row> v = make_vector();
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Keys to look up, spread over the whole table.
std::vector<int> lookup_keys() {
  std::vector<int> keys;
  for (int i = 0; i < kLookups; ++i) keys.push_back(shuffled_keys()[(i * 997) % kRows]);
  return keys;
}

void BM_UdsLookUp(benchmark::State& state) {
  UdsTable* t = make_table(true);
  std::vector<int> keys = lookup_keys();
  for (auto _ : state) {
    for (int key : keys) {
      UdsRow row;
      uds_col_has_value(t, 0, key, nullptr, &row);
      benchmark::DoNotOptimize(row);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  uds_delete(t);
}

void BM_VectorLookUp(benchmark::State& state) {
  std::vector<Row> v = make_vector();
  std::vector<int> keys = lookup_keys();
  for (auto _ : state) {
    for (int key : keys) {
      auto it = std::find_if(v.begin(), v.end(), [key](const Row& r) { return r[0] == key; });
      benchmark::DoNotOptimize(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_UdsSort(benchmark::State& state) {
  UdsTable* t = make_table(false);
  std::vector<UdsRow> shuffled(t->slots, t->slots + t->nslots);
  static const int kByKey[] = {0, -1};
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(shuffled.begin(), shuffled.end(), t->slots);
    state.ResumeTiming();
    uds_sort(t, kByKey);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  uds_delete(t);
}

void BM_VectorSort(benchmark::State& state) {
  const std::vector<Row> shuffled = make_vector();
  std::vector<Row> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = shuffled;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_UdsStream(benchmark::State& state) {
  UdsTable* t = make_table(true);
  for (auto _ : state) {
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, UDS_VERSION_INDEX_COLUMNS);
    uds_write(t, &s, nullptr);
    kvoMemStreamRewind(ms);
    UdsTable* back = uds_read(&s, nullptr);
    benchmark::DoNotOptimize(back);
    uds_delete(back);
    kvoMemStreamFree(ms);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  uds_delete(t);
}

// The same stream form written and parsed by hand from and into a vector.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                  static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  out.insert(out.end(), b, b + 4);
}
uint32_t get32(const uint8_t*& p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  p += 4;
  return v;
}

void BM_VectorStream(benchmark::State& state) {
  std::vector<Row> v = make_vector();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    put32(bytes, static_cast<uint32_t>(v.size()));
    for (const Row& r : v) {
      put32(bytes, 3);
      for (intptr_t x : r) put32(bytes, static_cast<uint32_t>(x));
    }
    const uint8_t* p = bytes.data();
    std::vector<Row> back(get32(p));
    for (Row& r : back) {
      uint32_t n = get32(p);
      for (uint32_t c = 0; c < n; ++c) r[c] = static_cast<int32_t>(get32(p));
    }
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_UdsAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdsLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UdsSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdsStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorStream)->Unit(benchmark::kMillisecond);
