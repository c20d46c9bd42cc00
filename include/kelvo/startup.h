// Exported start-up and shut-down of the library, and the two object-manager sort
// settings that shut-down saves. The host calls kvoInitInstance once before it creates
// any diagram window or runs any dialog, and kvoExit once after the last diagram window
// is gone. Results of kvoInitInstance and KelvoInitLibrary count in their low 16 bits.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// The reasons the loader gives the library entry point.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

KVO_EXTERN_C_BEGIN
// The library entry point: on process attach it stores the module instance handle that
// every resource request and class registration passes; any other reason does nothing.
// Always 1. The library's instance handle is set as if the loader had called it, so a
// host that never calls it still starts.
KVO_API BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Starts the library with the stored instance handle: 1 when ready, 0 when one of the two
// dialog classes could not be registered (nothing else is then touched).
KVO_API int kvoInitInstance(void);
// The same with an instance handle, which is stored first.
KVO_API int KelvoInitLibrary(HINSTANCE instance);
// Registers "KelvoDialog" and "KelvoEditSysMenuDlg" and loads the accelerator table
// "KelvoJTR"; nonzero on success, 0 as soon as a registration fails.
KVO_API int KelvoRegisterDialogClasses(HINSTANCE instance);
// Deletes the shared drawing objects, unregisters the dialog classes and writes the two
// sort settings to "kelvo.ini"; the result of the last profile write.
KVO_API BOOL kvoExit(void);

// Sort settings of the object manager, read from section "object manager" of "kelvo.ini"
// on first use (default 1); the setters keep a value in memory until shut-down writes it.
KVO_API LONG KelvoGetSortLogicalDomainsAlpha(void);
KVO_API LONG KelvoGetSortPhysicalDomainsAlpha(void);
KVO_API void KelvoSetSortLogicalDomainsAlpha(LONG value);
KVO_API void KelvoSetSortPhysicalDomainsAlpha(LONG value);
// The library's version, "MAJOR.MINOR.PATCH".
KVO_API const char* kvoLibraryVersion(void);

KVO_EXTERN_C_END
