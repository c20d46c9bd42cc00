// Small kernel services: the last-error word, MulDiv, the system version and the ANSI
// code page with its lead bytes.
#include <cerrno>
#include <cstdint>

#include "companions/resources/resources.h"
#include "platform/kernel_shared.h"

namespace {
// Keeps one error word per thread and answers a few arithmetic, version and code-page queries.
// Both set_error and SetLastError write the word that GetLastError reads, so a failure in one
// thread does not disturb another's. GetACP asks res_ui_codepage on each call, and IsDBCSLeadByte
// passes the answer on to IsDBCSLeadByteEx.
thread_local DWORD t_last_error = 0;
}  // namespace

namespace kernel {

void set_error(DWORD code) { t_last_error = code; }

void set_error_from_errno(int err) {
  switch (err) {
    case 0:
      set_error(ERROR_SUCCESS);
      break;
    case ENOENT:
      set_error(ERROR_FILE_NOT_FOUND);
      break;
    case ENOTDIR:
      set_error(ERROR_PATH_NOT_FOUND);
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      set_error(ERROR_ACCESS_DENIED);
      break;
    case EEXIST:
      set_error(ERROR_FILE_EXISTS);
      break;
    case EMFILE:
    case ENFILE:
      set_error(ERROR_TOO_MANY_OPEN_FILES);
      break;
    case ENOMEM:
      set_error(ERROR_NOT_ENOUGH_MEMORY);
      break;
    case EBADF:
      set_error(ERROR_INVALID_HANDLE);
      break;
    case EINVAL:
      set_error(ERROR_INVALID_PARAMETER);
      break;
    case ENAMETOOLONG:
      set_error(ERROR_INVALID_NAME);
      break;
    case EAGAIN:
      set_error(ERROR_LOCK_VIOLATION);
      break;
    case ENOEXEC:
      set_error(ERROR_BAD_FORMAT);
      break;
    default:
      set_error(ERROR_INVALID_FUNCTION);
      break;
  }
}

}  // namespace kernel

DWORD GetLastError(void) { return t_last_error; }

void SetLastError(DWORD code) { t_last_error = code; }

// -1 marks a zero divisor or a result outside int, but can also be a true result. Adding half the
// divisor to the magnitude before dividing does the rounding: 5*1/2 becomes (5+1)/2 = 3, and
// -5*1/2 gives -3.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  // Round half away from zero, as Windows does.
  int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = (product < 0 ? -product : product) + half;
  // Widened before negating, since the lowest int has no positive counterpart in 32 bits.
  int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
  int64_t result = magnitude / divisor;
  if (negative) result = -result;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

DWORD GetVersion(void) {
  // Major 4, minor 0, build 1381 in the high word.
  return 0x05650004UL;
}

UINT GetACP(void) {
  int cp = res_ui_codepage();
  return cp == 932 || cp == 949 ? static_cast<UINT>(cp) : 1252u;
}

BOOL IsDBCSLeadByteEx(UINT codepage, BYTE c) {
  switch (codepage) {
    case 932:
      // The gap is needed because code page 932 uses 0xA1 to 0xDF for single-byte katakana; 0xB1
      // is a lead byte under 949 but not here.
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 949:
      return c >= 0x81 && c <= 0xFE;
    default:
      return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(GetACP(), c); }
