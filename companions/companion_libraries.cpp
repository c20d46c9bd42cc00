// The companion libraries' named entry points over the resource stand-in.
#include "companions/companion_libraries.h"

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "kelvo/reset.h"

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

namespace {
// A version a test makes a library report in place of the build's (0: the build's).
uint16_t g_reported[kCompanionLibraryCount] = {};
void reset_versions() {
  for (uint16_t& v : g_reported) v = 0;
}
const KvoResetRegistrar kResetVersions(&reset_versions);
uint16_t reported(CompanionLibrary library) {
  uint16_t v = g_reported[library];
  return v ? v : static_cast<uint16_t>(kCompanionVersion);
}
}  // namespace

void CompanionSetReportedVersion(CompanionLibrary library, uint16_t version) {
  if (library >= 0 && library < kCompanionLibraryCount) g_reported[library] = version;
}

uint16_t ResLibVersion(void) { return reported(kCompanionResources); }
uint16_t TmplLibVersion(void) { return reported(kCompanionTemplates); }
uint16_t EditorLibVersion(void) { return reported(kCompanionEditor); }
uint16_t TextTableLibVersion(void) { return reported(kCompanionTextTables); }
uint16_t SqlLibVersion(void) { return reported(kCompanionSql); }
