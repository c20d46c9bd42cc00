// The companion libraries' named entry points over the resource stand-in.
#include "companions/companion_libraries.h"

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"

int ResLibLoadString(HINSTANCE instance, UINT id, LPSTR buffer, int length) {
  return LoadString(instance, id, buffer, length);
}

HWND ResLibCreateDialog(HINSTANCE, int template_id, HWND parent, DLGPROC proc, LPARAM param) {
  if (template_id <= 0 || template_id > 0xFFFF) return nullptr;
  return CreateDialogParam(res_module(), MAKEINTRESOURCE(template_id), parent, proc, param);
}

HGLOBAL ResLibLoadResource(int id, LPCSTR type) {
  if (id <= 0 || id > 0xFFFF) return nullptr;
  HRSRC found = FindResource(res_module(), MAKEINTRESOURCE(id), type);
  return found ? LoadResource(res_module(), found) : nullptr;
}

uint16_t ResLibVersion(void) { return kCompanionVersion; }
uint16_t TmplLibVersion(void) { return kCompanionVersion; }
uint16_t EditorLibVersion(void) { return kCompanionVersion; }
uint16_t TextTableLibVersion(void) { return kCompanionVersion; }
uint16_t SqlLibVersion(void) { return kCompanionVersion; }
