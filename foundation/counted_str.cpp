// Counted strings in model files, written and read through a model-file stream so that
// lengths are checked against what the file holds, and the text-file helpers.
#include "foundation/counted_str.h"

#include "foundation/memory.h"
#include "foundation/uds_stream.h"

namespace {

UdsStream file_stream(intptr_t file) {
  UdsStream s;
  udsio_init_file(&s, file, UDS_VERSION_INDEX_COLUMNS);
  return s;
}

}  // namespace

int kvoFileWriteCountedStr(intptr_t file, const char* text) {
  UdsStream s = file_stream(file);
  return udsio_write_string(&s, text);
}

int kvoFileWriteCountedBuf(intptr_t file, const char* text) {
  UdsStream s = file_stream(file);
  return udsio_write_buf(&s, text);
}

bool file_read_counted(intptr_t file, hstring* out) {
  UdsStream s = file_stream(file);
  *out = udsio_read_string(&s);
  return !udsio_failed(&s);
}

hstring kvoFileReadCountedStr(intptr_t file) {
  hstring h;
  file_read_counted(file, &h);
  return h;
}

int kvoFileReadCountedBuf(intptr_t file, char* buffer, size_t size) {
  UdsStream s = file_stream(file);
  return udsio_read_buf(&s, buffer, size);
}

void kvoFilePutText(FILE* file, const char* text) {
  if (!file || !text) return;
  for (const char* p = text; *p; ++p)
    if (*p != '\r') std::fputc(*p, file);
}

void kvoFilePutTextFree(FILE* file, hstring text) {
  if (!text) return;
  kvoFilePutText(file, text);
  mem_free(text);
}
