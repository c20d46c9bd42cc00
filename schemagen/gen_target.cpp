// The current generation target of the procedure and script writers.
#include "schemagen/gen_target.h"

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "schemagen/command_list.h"

namespace {

SchemaGenTarget g_current{};
void reset_current() { g_current = SchemaGenTarget{}; }
const KvoResetRegistrar kReset(&reset_current);

}  // namespace

void SchemaGenTargetInit(SchemaGenTarget* target) {
  if (target) *target = SchemaGenTarget{};
}

void SchemaGenTargetSet(SchemaScriptFile* file, SchemaGenCallback callback, void* context,
                        SchemaCommands* list, int16_t* go) {
  // The pointers are borrowed, not copied: the list, file, flag and context have to outlive the
  // section, until SchemaGenTargetClear.
  g_current = SchemaGenTarget{list, file, go, callback, context, 0};
}

void SchemaGenTargetClear(void) { g_current = SchemaGenTarget{}; }

void SchemaGenTargetAdd(hstring text, uint32_t type) {
  if (!g_current.list || !text || kvostr_is_blank(text)) {
    mem_free(text);
    return;
  }
  SchemaCommandsAdd(g_current.list, type, text);
  // Flushing after each command lets a callback's answer reach the go flag before the next text is
  // made. With neither file nor callback the list simply grows.
  SchemaCommandsFlush(g_current.list, g_current.file, g_current.go, g_current.callback,
                      g_current.context, nullptr);
}
