// Library start-up and shut-down: the stored module instance handle, the two window
// classes every framework dialog runs under, the host's accelerator table, the shared
// drawing objects; shut-down also writes the object manager's two sort settings.
#include "diagram/startup.h"

#include "companions/editor/editor_library.h"
#include "companions/resources/resources.h"
#include "diagram/dialog_framework.h"
#include "diagram/preferences.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_menu.h"
#include "render/shared_objects.h"
#include "state/window_count.h"

const char kKelvoDialogClass[] = "KelvoDialog";
const char kKelvoEditSysMenuDlgClass[] = "KelvoEditSysMenuDlg";

namespace {

const char kAccelTableName[] = "KelvoJTR";

// Until the host's loader says otherwise, the library's own module handle.
HINSTANCE g_instance = kvo_module();
HACCEL g_accel = nullptr;

void reset_startup() {
  g_instance = kvo_module();
  g_accel = nullptr;
}
const KvoResetRegistrar kReset(&reset_startup);

ATOM register_dialog_class(HINSTANCE instance, const char* name, WNDPROC proc) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = proc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = kDlgWindowExtra;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

}  // namespace

HINSTANCE kvo_module_instance(void) { return g_instance; }
HACCEL kvo_accel_table_handle(void) { return g_accel; }

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  return TRUE;
}

int KelvoRegisterDialogClasses(HINSTANCE instance) {
  if (!register_dialog_class(instance, kKelvoDialogClass, &KelvoDialogClassProc)) return 0;
  if (!register_dialog_class(instance, kKelvoEditSysMenuDlgClass, &KelvoEditSysMenuDlgClassProc))
    return 0;
  g_accel = LoadAccelerators(instance, kAccelTableName);
  return 1;
}

int KelvoInitLibrary(HINSTANCE instance) {
  // The heap, SQL and text-table libraries of the original needed to be bound to the
  // resource library here; their stand-ins are ready when the library is loaded. The
  // editor library registers its control classes for the resource library's module.
  g_instance = instance;
  EditorLibInit(res_module());
  if (!KelvoRegisterDialogClasses(instance)) return 0;
  DrawingObjectsCreate();
  kvo_set_diagram_window_count(0);
  // With a diagram window already set up the About command would show the about window
  // here; the host calls this before any window exists, so there is nothing to show.
  return 1;
}

int kvoInitInstance(void) { return KelvoInitLibrary(g_instance); }

BOOL kvoExit(void) {
  DrawingObjectsDelete();
  UnregisterClass(kKelvoEditSysMenuDlgClass, g_instance);
  UnregisterClass(kKelvoDialogClass, g_instance);
  return KelvoWriteSortSettings();
}
