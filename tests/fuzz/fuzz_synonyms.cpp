// The synonym-table reader over outside bytes, in the file versions whose value column
// differs (an old-form table before 236, the list form from it), in both stream kinds'
// versions. What was read is listed through every column's string form, copied for the
// editor and committed back, written again and read back, and deleted, so that no stored
// value is trusted as a pointer and nothing is leaked.
#include <cstdlib>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "indexes/synonyms.h"
#include "support.h"

namespace {

void round_trip(UdsTable* synonyms, int32_t version) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  UdsStream out;
  udsio_init_mem(&out, ms, version);
  if (SynonymsWrite(synonyms, &out)) {
    kvoMemStreamRewind(ms);
    UdsStream in;
    udsio_init_mem(&in, ms, version);
    UdsTable* back = SynonymsRead(&in);
    if (!back || udsio_failed(&in)) std::abort();  // our own bytes must read back
    uds_delete(back);
  }
  kvoMemStreamFree(ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  fuzz::read_in_versions(data, size, {229, 235, 239}, [](UdsStream* s) {
    UdsTable* synonyms = SynonymsRead(s);
    if (!synonyms) return;
    fuzz::show_all(synonyms);
    UdsTable* copy = SynonymsCopy(synonyms, 1);
    fuzz::show_all(copy);
    SynonymsCommit(copy, synonyms);
    uds_delete(copy);
    round_trip(synonyms, s->version);
    uds_delete(synonyms);
  });
  return 0;
}
