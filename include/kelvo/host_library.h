/* The headless host as a shared library (libkelvo_host.so), for programs in any language
   that load a shared library: start it, open model files into diagram windows, read them
   through the model lists (kelvo/apilists.h), close them, shut it down. */
#ifndef KELVO_HOST_LIBRARY_H
#define KELVO_HOST_LIBRARY_H

#include "kelvo/api.h"

#ifdef __cplusplus
#include "kelvo/win_types.h"
#else
struct HWND__;
typedef struct HWND__* HWND;
#endif

KVO_EXTERN_C_BEGIN
/* Starts the library and the host once; 1 when running, 0 when it could not start. */
KVO_API int kvoHostStart(void);
/* Opens the model file into a new diagram window: the window, or null when the host is not
   started, the path is null or the file cannot be read (the window is closed again). */
KVO_API HWND kvoHostOpenModel(const char* path);
/* Closes a window kvoHostOpenModel opened; 1 when closed, 0 for any other window. */
KVO_API int kvoHostCloseModel(HWND window);
/* Closes every window and shuts the library down; 1 when it shut down cleanly. */
KVO_API int kvoHostShutdown(void);
KVO_EXTERN_C_END

#endif
