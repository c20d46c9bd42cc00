// Memory streams: a growable block with a cursor, where a model-file stream is written to
// memory (clipboard copies, stored views, printer settings as text). While writing, the
// cursor counts the bytes written and the block holds exactly those bytes; while reading,
// the cursor is the read position, and no read goes past the end of the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/hstring.h"

struct KvoMemStream {
  int32_t cursor;
  unsigned char* block;  // program-heap block; its capacity may exceed size
  uint32_t size;         // the bytes the block holds
};

// A new stream: cursor 0 and a 4-byte zero block. Null when out of memory.
KvoMemStream* kvoMemStreamNew(void);
void kvoMemStreamFree(KvoMemStream* ms);
void kvoMemStreamRewind(KvoMemStream* ms);
// Cursor 0 and a fresh 4-byte block.
void kvoMemStreamReset(KvoMemStream* ms);
// Writes n bytes at the cursor; the block then holds exactly cursor + n bytes. 0 (stream
// unchanged, the write lost) when the block cannot grow.
int kvoMemStreamWrite(KvoMemStream* ms, const void* buffer, size_t n);
// Reads n bytes at the cursor; 0 (nothing read, buffer zeroed) when fewer are left.
int kvoMemStreamRead(KvoMemStream* ms, void* buffer, size_t n);
// Counted strings with a 32-bit length; the writer caps the length at 32767.
int kvoMemStreamWriteStr(KvoMemStream* ms, const char* text);
hstring kvoMemStreamReadStr(KvoMemStream* ms);
// The same without the cap; the reader fills a caller buffer of size bytes and fails
// (reading nothing more) when length + 1 exceeds it.
int kvoMemStreamWriteBuf(KvoMemStream* ms, const char* text);
int kvoMemStreamReadBuf(KvoMemStream* ms, char* buffer, size_t size);
// The struct string of the first cursor bytes (a new text, FreeStructString), and a new
// stream holding the bytes a struct string encodes.
char* kvoMemStreamToText(const KvoMemStream* ms);
KvoMemStream* kvoMemStreamFromText(const char* text);

// Bytes between the cursor and the end of the block.
size_t kvoMemStreamRemaining(const KvoMemStream* ms);
// A counted string with a 32-bit length into *out (null for length 0): false when the
// length cannot be read or runs past the end of the block (nothing is allocated then).
bool mem_stream_read_counted(KvoMemStream* ms, hstring* out);
