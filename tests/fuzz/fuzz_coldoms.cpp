// The property-set table readers over outside bytes: the current form, the previous form,
// the old table of models before 187 and the old attribute-domain table with its
// conversion. Every table read is resolved, walked up each set's parent chain, written
// again and deleted, so that a parent index from the bytes never becomes a loop or a
// pointer into nothing.
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "domains/coldom_file_old.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "kelvo/diagram.h"
#include "kelvo/win_window.h"
#include "state/window_props.h"
#include "support.h"

namespace {

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND make_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = "FuzzColDoms";
  RegisterClass(&wc);
  HWND w =
      CreateWindowEx(0, "FuzzColDoms", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (w) DiagramPropsCreate(w);
  return w;
}

// Walks up every chain; a cycle left in the table would never end here.
void walk(ColDoms* table) {
  int limit = table ? uds_get_nslots(table) + 1 : 0;
  ColDomsForEach(table, [&](ColDom* set) {
    int steps = 0;
    for (ColDom* p = set->parent; p && steps <= limit; p = p->parent) ++steps;
    if (steps > limit) __builtin_trap();
    return true;
  });
}

void write_back(ColDoms* table, bool previous) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  out.saveAsPrevious = previous;
  ColDomsStoreParentIndexes(table, table);
  ColDomsWrite(table, &out);
  kvoMemStreamFree(ms);
}

template <class Fn>
void with_stream(const uint8_t* data, size_t size, int32_t version, Fn fn) {
  KvoMemStream* ms = kvoMemStreamNew();
  if (!ms) return;
  if (size == 0 || kvoMemStreamWrite(ms, data, size)) {
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, version);
    fn(&s);
  }
  kvoMemStreamFree(ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  HWND window = make_window();
  if (!window) return 0;
  kvoSetCurrentWindow(window);
  for (bool previous : {false, true})
    with_stream(data, size, previous ? 238 : 239, [&](UdsStream* s) {
      if (ColDoms* table = ColDomsRead(s, window, true, previous)) {
        walk(table);
        write_back(table, false);
        write_back(table, true);
      }
    });
  with_stream(data, size, 186, [&](UdsStream* s) {
    ColDoms* table = ColDomsReadOld(s, window);
    if (!table) return;
    walk(table);
    UdsTable* att_domains = AttDomainsReadOld(s);
    AttDomainsConvertOld(att_domains, table, nullptr);
    walk(table);
    uds_delete(att_domains);
  });
  ColDomsSet(window, nullptr);
  DiagramPropsFree(window);
  DestroyWindow(window);
  return 0;
}
