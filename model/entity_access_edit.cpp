// The attribute table of the host's entity-attribute editor: the table the editor works on
// (one per process, since one editor runs at a time), the name test over its rows and the
// repointing of property sets when one is replaced. Also the box recomputation of an
// entity with a borrowed or temporary device context.
#include <cstring>

#include "foundation/uds.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "model/entity_access.h"
#include "model/model_hooks.h"

namespace {

UdsTable* g_atts_to_edit = nullptr;

void reset_atts_to_edit() { g_atts_to_edit = nullptr; }
const KvoResetRegistrar kReset(&reset_atts_to_edit);

}  // namespace

bool EntAttsHasNamedAtt(UdsTable* uds, const char* name) {
  if (!uds || !name) return false;
  int slots = uds_get_nslots(uds);
  for (int i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(uds, i);
    if (!row) continue;  // a hole
    auto text = reinterpret_cast<const char*>(row[0]);
    if (text && std::strcmp(text, name) == 0) return true;
  }
  return false;
}

void EntAttsDlgSetEntAttsToEdit(UdsTable* uds) { g_atts_to_edit = uds; }

UdsTable* EntAttsDlgGetEntAttsToEdit(void) { return g_atts_to_edit; }

void EntAttsDlgRepointDomain(void* old_set, void* new_set) {
  UdsTable* t = g_atts_to_edit;
  if (!t || uds_get_ncols(t) <= 6) return;
  int slots = uds_get_nslots(t);
  for (int i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (row && row[6] == reinterpret_cast<UdsValue>(old_set))
      row[6] = reinterpret_cast<UdsValue>(new_set);
  }
}

void EntRecalcSizeWithDC(EntityRecord* entity, HWND window, HDC dc) {
  if (!entity) return;
  HDC use = dc ? dc : GetDC(window);
  EntRecalcBox(window, use, entity);
  if (!dc && use) ReleaseDC(window, use);
}
