// The companion libraries' entry points that the library calls, as named functions with
// the arguments and results of the calls they stand for: the resource library's string,
// modeless-dialog and resource lookups and the version each library reports. The table
// runtime's tables are declared in kelvo/table_runtime.h; the text-table library comes
// with the parts that use it.
#pragma once

#include <cstdint>

#include "kelvo/win_dialog.h"
#include "kelvo/win_types.h"

// The version every companion library of this build reports.
enum : uint16_t { kCompanionVersion = 241 };

// Resource library: copies string id into buffer, at most length bytes with the
// terminator; the number of bytes copied, 0 for an unknown id (the buffer then empty).
int ResLibLoadString(HINSTANCE instance, UINT id, LPSTR buffer, int length);
// A modeless dialog of template id; null when the template is missing or the dialog
// cannot be created.
HWND ResLibCreateDialog(HINSTANCE instance, int template_id, HWND parent, DLGPROC proc,
                        LPARAM param);
// Finds and loads the resource of that id and type (RT_DIALOG, type 10 raw data, ...);
// null when the library has none. Lock it with LockResource.
HGLOBAL ResLibLoadResource(int id, LPCSTR type);
uint16_t ResLibVersion(void);

// Versions of the template, editor, text-table and SQL libraries.
uint16_t TmplLibVersion(void);
uint16_t EditorLibVersion(void);
uint16_t TextTableLibVersion(void);
uint16_t SqlLibVersion(void);

enum CompanionLibrary : int {
  kCompanionResources,
  kCompanionTemplates,
  kCompanionEditor,
  kCompanionTextTables,
  kCompanionSql,
  kCompanionLibraryCount
};
// Makes the library report another version until the library state is reset (0: the
// build's own); for tests of the version check.
void CompanionSetReportedVersion(CompanionLibrary library, uint16_t version);
