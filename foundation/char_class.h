// Characters of the model's texts: one byte, or a valid double-byte pair of the Japanese
// or Korean code pages, read and written as one 16-bit character (lead byte high). The
// pair rule holds whatever the interface language, so a text means the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

typedef uint16_t KvoChar;

// 1 when lead and trail form a pair: lead 0x81-0x9F or 0xE0-0xFC with trail 0x40-0x7E or
// 0x80-0xFC (Shift-JIS), or both bytes 0xA1-0xFE (EUC).
int kvostr_is_dbcs_pair(unsigned char lead, unsigned char trail);

// The character at p: 0 for null or a terminator, the pair when p and p+1 form one, else
// the single byte.
KvoChar kvostr_getchar(const char* p);
// Bytes the character at p takes (0 at a terminator or for null, 1 or 2).
int kvostr_char_len(const char* p);
// The character after the one at p (p itself at a terminator).
const char* kvostr_next_char(const char* p);
char* kvostr_next_char(char* p);
// Writes ch (its high byte first when not 0) and returns the pointer past it.
char* kvostr_put_char(char* p, KvoChar ch);
void kvostr_fput_char(KvoChar ch, FILE* file);
// Bytes that writing ch takes.
inline int kvostr_char_size(KvoChar ch) { return ch > 0xFF ? 2 : 1; }

// Character tests on 16-bit characters.
int kvostr_is_alpha(KvoChar ch);  // A-Z, a-z, half-width katakana 0xA1-0xDF, any valid pair
int kvostr_is_digit(KvoChar ch);  // 0-9 and the full-width digits 0x824F-0x8258
int kvostr_is_alnum(KvoChar ch);
int kvostr_is_space(KvoChar ch);  // 9 to 13 and blank
int kvostr_is_space_byte(unsigned char b);
int kvostr_is_cntrl(KvoChar ch);  // below 32, or 127
KvoChar kvostr_char_upper(KvoChar ch);
KvoChar kvostr_char_lower(KvoChar ch);
// Convert the single-byte letters in place, stepping over pairs; return text.
char* kvostr_upper_inplace(char* text);
char* kvostr_lower_inplace(char* text);

// The first occurrence of ch, or the terminator when absent; null for a null text.
char* kvostr_find_char(const char* text, KvoChar ch);
// The last occurrence of ch, null when absent.
char* kvostr_rchr(const char* text, KvoChar ch);
// The largest offset at or below limit at which a character of text starts (the text's
// length when limit lies past it): where a cut keeps every pair whole.
size_t kvostr_char_boundary(const char* text, size_t limit);
// Characters of a text, a pair counting one.
int kvostr_char_count(const char* text);
// Copies whole characters while fewer than n bytes have been copied (a pair may end one
// byte past n) and terminates; nothing at all for a null or empty src.
char* kvostr_copy_chars(char* dst, int n, const char* src);
