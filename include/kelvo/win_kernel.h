// Kernel services of the Windows-service layer: global and local memory handles, profile
// (INI) files, atoms, files with byte-range locks, temporary files, dynamic libraries and
// module handles, starting programs, a registry stand-in and the ANSI string helpers.
// Names, argument orders, results and numeric values are those the library is written
// against; text is bytes in the ANSI code page. What a host needs is exported (KVO_API):
// memory handles, profiles, the settings folder, dynamic libraries, the last error, and
// the test hooks of the registry and of program starts; the rest serves the library only.
//
// Paths handed to these functions may use "/" or "\" between folders; a drive letter
// ("C:") is replaced by the folder mapped to it (kvoMapDrive), or dropped when none is;
// a path rooted with "\" and no drive is on drive C.
// Profile names without a folder live in the settings folder (kvoGetSettingsFolder).
#pragma once

#include <cstdarg>

#include "kelvo/win_types.h"

// ---------------------------------------------------------------------------------------
// Errors (GetLastError values the layer sets).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_HANDLE_EOF 38L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_NOT_LOCKED 158L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_INVALID_ATOM_NAME 1400L
#define ERROR_BADKEY 1010L

#define MAX_PATH 260

typedef size_t SIZE_T;

KVO_EXTERN_C_BEGIN

KVO_API DWORD GetLastError(void);
KVO_API void SetLastError(DWORD code);

// ---------------------------------------------------------------------------------------
// Global and local memory handles. A fixed block's handle is its address; a moveable
// block's handle stays the same while GlobalReAlloc moves its bytes, and GlobalLock
// gives the current address. Blocks are not dropped between tests: they belong to
// whoever allocated them, like heap memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_VALID_FLAGS 0x7F72
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_DISCARDED 0x4000
#define LMEM_INVALID_HANDLE 0x8000
#define LMEM_LOCKCOUNT 0x00FF
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

KVO_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
KVO_API HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
KVO_API SIZE_T GlobalSize(HGLOBAL mem);
KVO_API UINT GlobalFlags(HGLOBAL mem);
KVO_API LPVOID GlobalLock(HGLOBAL mem);
KVO_API BOOL GlobalUnlock(HGLOBAL mem);
// Null on success, the handle when it is not a live block.
KVO_API HGLOBAL GlobalFree(HGLOBAL mem);
KVO_API HGLOBAL GlobalHandle(LPCVOID address);
#define GlobalDiscard(h) GlobalReAlloc((h), 0, GMEM_MOVEABLE)

KVO_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
KVO_API HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
KVO_API SIZE_T LocalSize(HLOCAL mem);
KVO_API UINT LocalFlags(HLOCAL mem);
KVO_API LPVOID LocalLock(HLOCAL mem);
KVO_API BOOL LocalUnlock(HLOCAL mem);
KVO_API HLOCAL LocalFree(HLOCAL mem);
KVO_API HLOCAL LocalHandle(LPCVOID address);
#define LocalDiscard(h) LocalReAlloc((h), 0, LMEM_MOVEABLE)

// ---------------------------------------------------------------------------------------
// Settings folder and paths. The settings folder is $KELVO_HOME, else
// $XDG_CONFIG_HOME/kelvo, else ~/.config/kelvo, read again on every call unless a host
// or test has set one. It is created (mode 0700) when a profile is first written.

// Copies the folder (no trailing "/") into buffer: the length on success, else the size
// a buffer needs including the terminator (0 when it cannot be determined).
KVO_API UINT kvoGetSettingsFolder(LPSTR buffer, UINT size);
// Sets the settings folder for this process; null goes back to the environment.
KVO_API void kvoSetSettingsFolder(LPCSTR folder);
// Maps drive letter (A to Z) to a folder; a null folder removes the mapping. 1 or 0.
KVO_API BOOL kvoMapDrive(char letter, LPCSTR folder);
// The Windows folder of the layer: the settings folder, where WIN.INI lives.
KVO_API UINT GetWindowsDirectory(LPSTR buffer, UINT size);
KVO_API UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------------------
// Profile files. Sections and keys are found ignoring case; leading and trailing blanks
// of names and values are dropped and a value in matching quotes loses them. A write
// replaces the file through a temporary file renamed over it, so a failed write leaves
// the old file whole; every other line of the file is kept as it was. A null file name
// is WIN.INI ("win.ini" in the settings folder).
KVO_API DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value,
                                      LPSTR buffer, DWORD size, LPCSTR file);
KVO_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file);
KVO_API DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
KVO_API DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR file);
KVO_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
KVO_API BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR file);
KVO_API DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                               DWORD size);
KVO_API UINT GetProfileInt(LPCSTR section, LPCSTR key, INT default_value);
KVO_API DWORD GetProfileSection(LPCSTR section, LPSTR buffer, DWORD size);
KVO_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
KVO_API BOOL WriteProfileSection(LPCSTR section, LPCSTR lines);
#define GetPrivateProfileStringA GetPrivateProfileString
#define GetPrivateProfileIntA GetPrivateProfileInt
#define GetPrivateProfileSectionA GetPrivateProfileSection
#define WritePrivateProfileStringA WritePrivateProfileString
#define GetProfileStringA GetProfileString
#define GetProfileIntA GetProfileInt
#define WriteProfileStringA WriteProfileString

// ---------------------------------------------------------------------------------------
// Atoms: a global table and the process's local table. String atoms are 0xC000 and up,
// found ignoring case and reference-counted; "#123" and MAKEINTATOM(123) are the integer
// atom 123 (1 to 0xBFFF), which is never stored.
#define MAXINTATOM 0xC000
#ifndef MAKEINTATOM
#define MAKEINTATOM(i) ((LPCSTR)((ULONG_PTR)((WORD)(i))))
#endif
#define INVALID_ATOM ((ATOM)0)

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
// 0 on success, the atom when it is not in the table.
ATOM GlobalDeleteAtom(ATOM atom);
ATOM AddAtom(LPCSTR name);
ATOM FindAtom(LPCSTR name);
UINT GetAtomName(ATOM atom, LPSTR buffer, int size);
ATOM DeleteAtom(ATOM atom);

// ---------------------------------------------------------------------------------------
// Files. An HFILE and a HANDLE of a file are the same number, so a file opened with
// _lopen can be read with ReadFile. Share modes are kept between the handles of this
// process. Byte-range locks are held per handle (two handles of one file conflict, as do
// other processes), and a read or write that touches a range locked through another
// handle fails with ERROR_LOCK_VIOLATION.
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define OFS_MAXPATHNAME 128

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);
// The number of bytes read or written, or HFILE_ERROR as a UINT.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT count);
LONG _hread(HFILE file, LPVOID buffer, LONG count);
LONG _hwrite(HFILE file, LPCSTR buffer, LONG count);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);
HFILE OpenFile(LPCSTR path, LPOFSTRUCT info, UINT style);

HANDLE CreateFile(LPCSTR path, DWORD access, DWORD share, LPVOID security, DWORD disposition,
                  DWORD attributes, HANDLE template_file);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, LPVOID overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* size_high);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Closes a file handle or a process handle.
BOOL CloseHandle(HANDLE object);
BOOL LockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high);
BOOL UnlockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low,
                DWORD bytes_high);
BOOL DeleteFile(LPCSTR path);
// Fails when the target exists.
BOOL MoveFile(LPCSTR from, LPCSTR to);
BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL fail_if_exists);
DWORD GetFileAttributes(LPCSTR path);
BOOL CreateDirectory(LPCSTR path, LPVOID security);

// The temporary folder ($TMPDIR or /tmp) with a trailing "/": its length, or the size a
// buffer needs when size is too small.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// "<folder>/<prefix, at most 3 characters><4 hex digits>.TMP" into name (MAX_PATH bytes).
// With unique 0 a free number is chosen and the empty file is created; the number used
// is returned, 0 on failure.
UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name);

// ---------------------------------------------------------------------------------------
// Dynamic libraries. A Windows library name is looked up in the name map (ODBC32.DLL is
// the unixODBC driver manager libodbc.so.2), then among the modules built into the
// process; a name that is already a shared-object name or path is loaded as it is.
KVO_API HMODULE LoadLibrary(LPCSTR name);
// Drops a reference; the handle is dead at 0, but the shared object stays mapped so that
// a pointer into it that someone kept cannot crash the process.
KVO_API BOOL FreeLibrary(HMODULE module);
KVO_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A module already loaded (null: the program itself); "KELVO.DLL" is the library.
KVO_API HMODULE GetModuleHandle(LPCSTR name);
// The file of the module; on truncation size-1 bytes and a terminator, result size.
KVO_API DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
#define LoadLibraryA LoadLibrary
#define GetModuleHandleA GetModuleHandle
#define GetModuleFileNameA GetModuleFileName

// Adds or replaces an entry of the name map (the Windows name is matched ignoring case
// and folders); a null target removes the entry. 1 or 0.
KVO_API BOOL kvoMapLibraryName(LPCSTR windows_name, LPCSTR shared_object);

// A module built into the process: GetProcAddress finds its entry points in the table.
struct KvoModuleEntry {
  const char* name;
  FARPROC proc;
};
// Registers (or replaces) a built-in module; the table must outlive its use. 1 or 0.
KVO_API BOOL kvoRegisterModule(LPCSTR name, const KvoModuleEntry* entries, int count);

KVO_EXTERN_C_END
#ifdef __cplusplus
// Turns an entry point from GetProcAddress (or into a KvoModuleEntry) into the function
// type it really has, without a cast warning: kvoProcAs<SqlConnectFn>(proc).
template <typename Fn, typename From>
inline Fn kvoProcAs(From proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}
#endif
KVO_EXTERN_C_BEGIN

// ---------------------------------------------------------------------------------------
// Starting programs. A program is always started with an argument vector, never through
// a shell: nothing in an argument is expanded or split further.
// Show modes (the same values as ShowWindow's).
#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#endif

// Splits the command line by the Windows rules (quotes group, backslashes escape quotes)
// into an argument vector and starts it. An unquoted program path with blanks is tried
// at each blank, shortest first, as Windows does. 33 on success, else below 32:
// 0 (no resources), 2 (empty line or program not found), 3 (folder not found),
// 5 (not executable), 11 (not a program).
UINT WinExec(LPCSTR command_line, UINT show);
// Starts argv[0] (searched in PATH when it has no folder) with argv, a null-ended
// vector. The WinExec codes; on success *process (when given) receives a handle for
// kvoWaitProgram and CloseHandle.
UINT kvoStartProgram(const char* const* argv, UINT show, HANDLE* process);
// Waits up to timeout_ms (0xFFFFFFFF: no limit) for the program to end: 1 and its exit
// code, or 0 when it still runs or the handle is not a started program.
BOOL kvoWaitProgram(HANDLE process, DWORD timeout_ms, DWORD* exit_code);
#define INFINITE 0xFFFFFFFFUL

// Automation of program starts: when a handler is set it is asked instead of starting
// anything and its result (a WinExec code) is returned. Every start, real or answered,
// is recorded until the library state is reset.
typedef UINT (*KvoProgramStartHandler)(const char* const* argv, UINT show);
KVO_API void kvoSetProgramStartHandler(KvoProgramStartHandler handler);
KVO_API int kvoStartedProgramCount(void);
// Argument arg of start index (both from 0), null past the end.
KVO_API LPCSTR kvoStartedProgramArg(int index, int arg);

// ---------------------------------------------------------------------------------------
// The registry layer. It keeps keys and values held in memory (set by a host or test through
// RegCreateKeyEx/RegSetValueEx or kvoRegistrySetString), and string values read from
// "registry.ini" in the settings folder, one section per key path
// ("HKEY_LOCAL_MACHINE\Software\..."), "@" for the default value.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2
typedef DWORD REGSAM;

LONG RegOpenKeyEx(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, HKEY* result);
LONG RegOpenKey(HKEY key, LPCSTR subkey, HKEY* result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR key_class, DWORD options,
                    REGSAM access, LPVOID security, HKEY* result, DWORD* disposition);
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, LPCSTR name);
LONG RegCloseKey(HKEY key);
#define RegOpenKeyExA RegOpenKeyEx
#define RegQueryValueExA RegQueryValueEx
// Sets a string value (creating the key); a null value removes it. ERROR_SUCCESS or code.
KVO_API LONG kvoRegistrySetString(HKEY root, LPCSTR subkey, LPCSTR name, LPCSTR value);

// ---------------------------------------------------------------------------------------
// ANSI strings. The compares order as Windows word sort does: punctuation before digits
// before letters, case folded (lstrcmp then puts lower case first), accented letters
// of code page 1252 next to their base letter, hyphens and apostrophes weighed last.
// A null argument is an empty string for lstrlen and the compares; the copies return
// null for a null argument.
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int max);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrlen(LPCSTR text);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
#define lstrcpyA lstrcpy
#define lstrcpynA lstrcpyn
#define lstrcatA lstrcat
#define lstrlenA lstrlen
#define lstrcmpA lstrcmp
#define lstrcmpiA lstrcmpi

// Windows formatting: %[-][0][#][width][.precision][l|h] with d i u x X c s, and %%.
// Numbers are 32-bit (LONG for %ld). Output stops at 1024 bytes including the
// terminator; the result is the number of bytes written without the terminator.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);
// The same with the buffer's size: never writes past it; -1 when the text was cut.
int wnsprintf(LPSTR buffer, int size, LPCSTR format, ...);
int wvnsprintf(LPSTR buffer, int size, LPCSTR format, va_list args);
#define wsprintfA wsprintf
#define wvsprintfA wvsprintf

// ---------------------------------------------------------------------------------------
// Miscellaneous kernel services.
// a * b / c rounded to the nearest integer, -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);
// Windows 4.0 (low byte major, next byte minor, build in the high word).
DWORD GetVersion(void);
// The ANSI code page: 1252, or 932 / 949 for a Japanese or Korean interface.
UINT GetACP(void);
BOOL IsDBCSLeadByte(BYTE c);
BOOL IsDBCSLeadByteEx(UINT codepage, BYTE c);

KVO_EXTERN_C_END
