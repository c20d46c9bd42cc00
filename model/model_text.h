// Small text tests shared by the model core: exact and case-insensitive equality with the
// string library's treatment of null (a null text equals only another null), blank tests
// and decimal formatting into heap strings.
#pragma once

#include <cstddef>

#include "foundation/hstring.h"

// Byte-wise equality; null equals only null.
bool text_equal(const char* a, const char* b);
// Equality ignoring the case of ASCII letters; null equals only null.
bool text_equal_nocase(const char* a, const char* b);
// True for null, empty or only white space.
bool text_blank(const char* text);
// A new heap string: prefix followed by the decimal number.
hstring text_with_number(const char* prefix, long number);
// The same written into room of size bytes (the digits "%ld" writes, then a zero byte), with
// no block made: false, leaving room as it was, where they do not fit.
bool text_with_number_in(char* room, size_t size, const char* prefix, long number);
