// The help engine: opens a topic of a help file. Here it checks that the help file can be
// read and records every request it takes, so that a test or the command line can see
// which topic a user would have been shown.
#pragma once

#include "kelvo/api.h"
#include "kelvo/win_types.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_PARTIALKEY 0x0105

// One request the engine took; the file text lives until the record is cleared.
typedef struct KvoHelpRequest {
  const char* file;
  UINT command;
  ULONG_PTR data;
} KvoHelpRequest;

KVO_EXTERN_C_BEGIN
// TRUE when the request was taken: the file (up to a " >window" suffix) names a readable
// file; HELP_HELPONHELP and HELP_QUIT need no file. FALSE for a null or unreadable file.
KVO_API BOOL WinHelp(HWND window, LPCSTR help_file, UINT command, ULONG_PTR data);
KVO_API int kvoAutoHelpRequestCount(void);
KVO_API const KvoHelpRequest* kvoAutoHelpRequestAt(int index);
KVO_API void kvoAutoClearHelpRequests(void);
KVO_EXTERN_C_END
