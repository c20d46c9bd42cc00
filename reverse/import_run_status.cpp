// The import status dialog run for one operation, and the script directory made current.
#include "reverse/import_run_status.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "kelvo/dialogs.h"
#include "kelvo/win_kernel.h"
#include "reverse/import_dialog.h"

namespace {
constexpr int32_t kOpDatabase = 4021;
constexpr uint16_t kDatabaseTemplate = 1007, kOtherTemplate = 1000;
constexpr size_t kDirectoryRoom = 256;
}  // namespace

int ImportRunWithStatus(HWND window, uint16_t flags, int32_t operation, intptr_t connection,
                        int32_t dbms, intptr_t value0, intptr_t value1, intptr_t value2) {
  ImportOperation op{};
  op.owner = window;
  op.flags = flags;
  op.operation = operation;
  op.connection = connection;
  op.dbms = dbms;
  op.values[0] = value0;
  op.values[1] = value1;
  op.values[2] = value2;
  uint16_t tmpl = operation == kOpDatabase ? kDatabaseTemplate : kOtherTemplate;
  INT_PTR ended = KelvoDialogBoxParam(GetModuleHandle(nullptr), tmpl, window, ImportStatusDlgProc,
                                      reinterpret_cast<LPARAM>(&op), 0);
  if (ended < 0) return -1;
  return static_cast<int>(static_cast<uint16_t>(ended));
}

int ProgSetScriptDirectory(const char* path) {
  if (!path) return 0;
  size_t n = std::strlen(path);
  // A cut path would name another directory: such a path leaves the current one alone.
  if (n >= kDirectoryRoom) return 0;
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  const char* cut = !slash ? back : !back ? slash : (slash > back ? slash : back);
  if (!cut) return 0;
  std::string directory(path, static_cast<size_t>(cut - path));
  if (directory.empty()) directory = "/";  // a file at the root
  return chdir(directory.c_str()) == 0 ? 1 : 0;
}
