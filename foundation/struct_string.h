// Struct strings: any record as a hexadecimal text and back, the form in which printer
// settings and option records travel between the host and the library. Each group of 4
// bytes is written as its little-endian 32-bit value in 8 lowercase digits (so the bytes
// of a group appear last first); a final group of 1 to 3 bytes as 2 digits per byte, last
// byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelvo/api.h"

KVO_EXTERN_C_BEGIN
// 2n + 1: the characters of the text of a record of n bytes.
KVO_API int ComputeSizeToStringizeStruct(uint16_t n);
// (length - 1) / 2: the bytes a text of length characters (terminator included) encodes.
KVO_API int ComputeSizeToStructizeString(int length);
// A new text of the record's first n bytes; a null record gives a shared static empty
// text. Free it with FreeStructString.
KVO_API char* StringizeStruct(const void* record, uint16_t n);
// Decodes 2n digits of text into the record's first n bytes. A group holding any other
// character, or cut short by the end of the text, decodes as zeros.
KVO_API void StructizeString(const char* text, void* record, uint16_t n);
KVO_API void FreeStructString(char* text);
KVO_EXTERN_C_END

// The same codec without the 16-bit limit on the record size (memory streams).
char* struct_string_encode(const void* record, size_t n);
void struct_string_decode(const char* text, void* record, size_t n);
