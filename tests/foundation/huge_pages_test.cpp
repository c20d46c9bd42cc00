// Large regions offered to the kernel as huge pages: the pool's chunks carry the advice,
// as does any 2 MB region offered; the kernel's own page flags are read back from smaps.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/memory.h"

namespace {

// The VmFlags line of the mapping that holds the address, or "" when none does.
std::string vm_flags_of(const void* address) {
  auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

bool advised(const void* address) {
  std::istringstream flags(vm_flags_of(address));
  std::string flag;
  while (flags >> flag)
    if (flag == "hg") return true;
  return false;
}

// A 2 MB region aligned to 2 MB, mapped for the test.
struct AlignedRegion {
  static constexpr size_t kLength = size_t{2} << 20;
  void* mapped = nullptr;
  void* region = nullptr;
  AlignedRegion() {
    mapped = mmap(nullptr, 2 * kLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) mapped = nullptr;
    if (mapped)
      region = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(mapped) + kLength - 1) &
                                       ~(kLength - 1));
  }
  ~AlignedRegion() {
    if (mapped) munmap(mapped, 2 * kLength);
  }
};

TEST(HugePages, AnOfferedRegionCarriesTheAdviceAndItsNeighboursDoNot) {
  AlignedRegion r;
  ASSERT_NE(r.region, nullptr);
  if (!mem_offer_huge_pages(r.region, AlignedRegion::kLength))
    GTEST_SKIP() << "this kernel takes no huge-page advice, or KELVO_HUGE_PAGES=0 is set";
  EXPECT_TRUE(advised(r.region));
  EXPECT_TRUE(advised(static_cast<char*>(r.region) + AlignedRegion::kLength - 1));
  if (r.region != r.mapped) {
    EXPECT_FALSE(advised(r.mapped));
  }
}

TEST(HugePages, PoolChunksAreOffered) {
  AlignedRegion probe;
  ASSERT_NE(probe.region, nullptr);
  if (!mem_offer_huge_pages(probe.region, AlignedRegion::kLength))
    GTEST_SKIP() << "this kernel takes no huge-page advice, or KELVO_HUGE_PAGES=0 is set";
  bool was = mem_use_pool(true);
  void* block = mem_alloc(0, 64);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(mem_in_pool(block));
  EXPECT_TRUE(advised(block));
  mem_free(block);
  mem_use_pool(was);
}

}  // namespace
