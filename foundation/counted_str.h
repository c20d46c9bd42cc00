// Counted strings as the model file stores them: a 16-bit little-endian length, then the
// bytes without a terminator; length 0 stands for a null or empty string. The standard
// writer caps the length at 32767 bytes. Also two helpers that write text to text files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/hstring.h"

// Writes the length (0 for null, capped at 32767) and the bytes; the result of the last
// write (1 when written).
int kvoFileWriteCountedStr(intptr_t file, const char* text);
// The same without the cap; texts of 65536 bytes or more are refused (0, nothing written).
int kvoFileWriteCountedBuf(intptr_t file, const char* text);
// Reads a counted string: null for length 0, and null after the truncated-file message
// when the length cannot be read or the bytes run past the end of the file.
hstring kvoFileReadCountedStr(intptr_t file);
// Reads into a caller buffer of size bytes and terminates it; 0 when the string does not
// fit (length + 1 above size) or cannot be read.
int kvoFileReadCountedBuf(intptr_t file, char* buffer, size_t size);

// The reader behind kvoFileReadCountedStr: false after a failed read (the message shown).
bool file_read_counted(intptr_t file, hstring* out);

// Writes text to a text file leaving out every CR (the file's own line ends add them).
void kvoFilePutText(FILE* file, const char* text);
// kvoFilePutText, then frees the heap string; null does nothing.
void kvoFilePutTextFree(FILE* file, hstring text);
