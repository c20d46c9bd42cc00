// Library-wide state that a test (or a host starting over) can drop: every module that
// keeps process-wide state registers a reset function, and kvoResetLibraryState runs
// them all in registration order.
#pragma once

#include "kelvo/api.h"

KVO_EXTERN_C_BEGIN
typedef void (*KvoResetFn)(void);
// Registers fn once; later registrations of the same function are ignored.
KVO_API void kvoRegisterReset(KvoResetFn fn);
KVO_API void kvoResetLibraryState(void);
KVO_EXTERN_C_END

#ifdef __cplusplus
// Registers a reset function at static-initialisation time:
//   static const KvoResetRegistrar kReset(&reset_my_state);
struct KvoResetRegistrar {
  explicit KvoResetRegistrar(KvoResetFn fn) { kvoRegisterReset(fn); }
};
#endif
