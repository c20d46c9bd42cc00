// The exported expansion entry points: the expansion of a code for the host and the
// DDL-fragment interface, and the macro names of a target DBMS.
#include <cstring>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/templates.h"
#include "state/current_window.h"
#include "templates/expander.h"
#include "templates/handlers.h"
#include "templates/macro_tables.h"

hstring GetExpandedCode(DbmsId dbms, const char* code, EntityRecord* table, AttributeRecord* att,
                        UdsRow trigger_or_template, int is_stored_procedure) {
  // The stored-procedure expansion belongs to the stored-procedure templates, which are
  // not part of the library yet.
  if (is_stored_procedure || !code) return nullptr;
  hstring out =
      tmpl_expand(kvostr_dup(""), code, table, trigger_or_template, dbms, att, nullptr, nullptr);
  if (TmplExpansionStopped()) out = static_cast<hstring>(mem_free(out));
  return out;
}

void kvoTmplSetOutputLimit(int64_t bytes) { TmplSetOutputLimit(bytes); }

int kvoTmplExpansionStopped(void) { return TmplExpansionStopped() ? 1 : 0; }

int kvoTmplMacroName(DbmsId dbms, int id, char* buffer, size_t size) {
  HWND window = kvo_current_window();
  if (!window || id < 0 || id >= kTmplEndMacro) return -1;
  if (KelvoGetDBMS(window) != dbms || !TmplGetMacroIndex(window)) TmplMacroTablesLoad(window, dbms);
  const TmplMacroEntry* index = TmplGetMacroIndex(window);
  if (!index || TmplMacroNameLength(window, id) == 0) return -1;
  const char* name = index[id].name;
  size_t n = std::strlen(name);
  if (buffer && size) {
    size_t copied = n < size - 1 ? n : size - 1;
    std::memcpy(buffer, name, copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(n);
}

int kvoTmplMacroIsBuilt(int id) { return id < kTmplEndMacro && TmplMacroIsBuilt(id) ? 1 : 0; }

void kvoFreeExpandedCode(hstring text) { mem_free(text); }
