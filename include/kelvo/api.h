// The export marker of the Kelvo library. Everything the library exports is a plain C
// function marked KVO_API; every other symbol has hidden visibility.
#pragma once

#if defined(__GNUC__)
#define KVO_API __attribute__((visibility("default")))
#else
#define KVO_API
#endif

#ifdef __cplusplus
#define KVO_EXTERN_C_BEGIN extern "C" {
#define KVO_EXTERN_C_END }
#else
#define KVO_EXTERN_C_BEGIN
#define KVO_EXTERN_C_END
#endif
