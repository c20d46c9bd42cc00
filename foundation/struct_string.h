// Struct strings: any record as a hexadecimal text and back, the form in which printer
// settings and option records travel between the host and the library. Each group of 4
// bytes is written as its little-endian 32-bit value in 8 lowercase digits (so the bytes
// of a group appear last first); a final group of 1 to 3 bytes as 2 digits per byte, last
// byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelvo/api.h"
#include "kelvo/foundation.h"

// The same codec without the 16-bit limit on the record size (memory streams).
char* struct_string_encode(const void* record, size_t n);
void struct_string_decode(const char* text, void* record, size_t n);
