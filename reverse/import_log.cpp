// The import log line and the two inference options the import dialog keeps between runs
// (check boxes 1020 and 1021: keys from unique indexes, relationships from indexes).
#include "reverse/import_log.h"

#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "reverse/import_state.h"

namespace {

int g_infer_first = 0;
int g_infer_second = 0;

void reset_options() { g_infer_first = g_infer_second = 0; }
KvoResetRegistrar g_reset(reset_options);

}  // namespace

void sql_import_api98(const char* text) { kvoo(98, kvoo_text(text)); }

extern "C" {
KVO_API void GetInferOptions(int* first, int* second) {
  if (first) *first = g_infer_first;
  if (second) *second = g_infer_second;
}
KVO_API void SetInferOptions(int first, int second) {
  g_infer_first = first ? 1 : 0;
  g_infer_second = second ? 1 : 0;
}
}
