// The import state, the slot calls and the option test.
#include "reverse/import_state.h"

#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "model/neighbour_hooks.h"

namespace {

// Start-up and reset both use this function, so a field that must start non-zero is set here. All
// other fields start at zero or null.
ImportState make_initial() {
  ImportState s{};
  s.useReOptions = 1;
  s.modelImport = 1;
  s.domainsEnabled = 1;
  s.statusOperation = 4021;
  return s;
}

ImportState g_state = make_initial();

// The state owns the problem text, so it is freed before the fresh state overwrites the pointer.
// The host's table pointer is dropped as well: kvoo answers 0 until kvoSetKvooAPI is called again.
void reset_all() {
  mem_free(g_state.problems);
  g_state = make_initial();
}
KvoResetRegistrar g_reset(reset_all);

}  // namespace

ImportState& import_state() { return g_state; }

// The refusals of the model's rules while an import records its problems (after
// sql_import_start_import) go into its problem text.
bool ImportRefusalsActive(void) { return g_state.recordProblems != 0 && HasUserAborted() == 0; }
void ImportRefusalsAppend(const char* text) {
  if (!text) return;
  // The text starts at the first append, so a null pointer means that nothing has been recorded.
  if (!g_state.problems) g_state.problems = kvostr_dup("");
  g_state.problems = kvostr_append(g_state.problems, text);
}

intptr_t kvoo(int slot, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
              intptr_t g, intptr_t h) {
  KvooAPI* api = g_state.api;
  // The range is tested before the array is read. A missing entry and an entry that returns 0 look
  // the same to the caller.
  if (!api || slot < 0 || slot >= KVOO_SLOT_COUNT || !api->slot[slot]) return 0;
  return api->slot[slot](a, b, c, d, e, f, g, h);
}

int sql_import_option(int number) { return kvoo(96, number) ? 1 : 0; }
int sql_import_option_test(int number) { return sql_import_option(number); }

// With option use off, slot 96 is not asked at all.
bool ReOption(int number) { return !g_state.useReOptions || sql_import_option(number); }

intptr_t import_dbms_name() { return kvoo_text(g_state.dbmsName); }

extern "C" {
KVO_API void kvoSetKvooAPI(KvooAPI* table) { g_state.api = table; }
KVO_API KvooAPI* kvoGetKvooAPI(void) { return g_state.api; }
KVO_API void sql_import_set_use_re_options(int flag) { g_state.useReOptions = flag ? 1 : 0; }
KVO_API void sql_import_start_import(void) { g_state.recordProblems = 1; }
KVO_API intptr_t sql_import_get_library(void) { return g_state.library; }
}
