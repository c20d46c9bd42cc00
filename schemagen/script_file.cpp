// Script files: the text is written with carriage returns dropped and every line feed
// written as CR LF, through an output file (kelvo/output_file.h): into a temporary file in
// the target's folder, renamed over the target only when every write and the close
// succeeded, so that a failed write never leaves a damaged script where a good one was;
// a pipe or a device named as the target is written directly.
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/disk_handover.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/output_file.h"
#include "kelvo/win_msgbox.h"
#include "schemagen/command_list.h"
#include "templates/template_files.h"

namespace {

enum : int { kMsgCannotWrite = 47 };
const char kCaption[] = "Kelvo";

void show_cannot_write(const char* path) {
  std::string text = res_string(kMsgCannotWrite) ? res_string(kMsgCannotWrite) : "";
  text += path ? path : "";
  KelvoMessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

struct SchemaScriptFile {
  std::string path;
  KvoOutputFile* out = nullptr;
  FILE* stream = nullptr;
  bool failed = false;
  // Converted text not yet handed to the stream: used bytes of a block of capacity bytes.
  std::unique_ptr<char[]> pending;
  size_t used = 0, capacity = 0;
  DiskHandOver handover;  // the written pieces handed to the disk as the script grows
};

namespace {

// Converted text is gathered and written in large pieces.
constexpr size_t kWriteChunk = size_t{1} << 16;

void write_pending(SchemaScriptFile* file) {
  if (!file->used) return;
  if (!file->failed && std::fwrite(file->pending.get(), 1, file->used, file->stream) != file->used)
    file->failed = true;
  if (!file->failed) file->handover.wrote(file->used);
  file->used = 0;
}

// Room for n more bytes in the pending block: what it holds goes to the stream first when
// they would not fit, and a text longer than the block gets a block of its own size. Null,
// the file failed, when there is no memory for it.
char* pending_room(SchemaScriptFile* file, size_t n) {
  if (file->used + n > file->capacity) write_pending(file);
  if (n > file->capacity) {
    size_t capacity = std::max(n, 2 * kWriteChunk);
    file->pending.reset(new (std::nothrow) char[capacity]);
    file->capacity = file->pending ? capacity : 0;
    if (!file->pending) {
      file->failed = true;
      return nullptr;
    }
  }
  return file->pending.get() + file->used;
}

}  // namespace

SchemaScriptFile* SchemaScriptFileOpen(const char* path) {
  if (!path || !*path) {
    show_cannot_write(path);
    return nullptr;
  }
  auto* file = new SchemaScriptFile;
  file->path = path;
  file->out = kvoOutputFileOpen(path);
  if (file->out) {
    // The stream writes through its own descriptor of the file; the output file keeps the
    // first one for the flush to the disk and the rename at the end.
    int fd = dup(kvoOutputFileDescriptor(file->out));
    file->stream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file->stream) {
      if (fd >= 0) close(fd);
      kvoOutputFileFinish(file->out, 0);
      file->out = nullptr;
    } else {
      // The pending block is the stream's buffer: each piece goes straight to the file.
      std::setvbuf(file->stream, nullptr, _IONBF, 0);
      if (!kvoOutputFileIsDirect(file->out)) file->handover.begin(fd);
    }
  }
  if (!file->stream) {
    show_cannot_write(path);
    delete file;
    return nullptr;
  }
  // File names in templates expanded while the script is written are taken from its folder.
  TmplSetScriptFolder(path);
  return file;
}

namespace {

// Copies a text without carriage returns to out, each line feed written as CR LF, and moves
// out past what it wrote. The text goes in pieces of sixteen bytes as long as sixteen are
// left, and its last bytes one at a time. A piece is stored whole wherever its first line
// feed lies, and the bytes after the feed are taken again with the next piece; a store
// never passes two bytes for each byte of the text, since sixteen of them are still left.
void copy_plain(const char* p, const char* end, char*& out) {
  char* o = out;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)));
    if (!feeds) {
      p += 16;
      o += 16;
      continue;
    }
    auto at = static_cast<size_t>(__builtin_ctz(feeds));
    o[at] = '\r';
    o[at + 1] = '\n';
    o += at + 2;
    p += at + 1;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\n') *o++ = '\r';
    *o++ = *p;
  }
  out = o;
}

}  // namespace

bool SchemaScriptFileWrite(SchemaScriptFile* file, const char* text) {
  if (!file || file->failed) return false;
  if (!text) return true;
  size_t n = std::strlen(text);
  if (n == 0) return true;
  // At worst every byte is a line feed and takes two.
  char* out = pending_room(file, 2 * n);
  if (!out) return false;
  char* start = out;
  const char* end = text + n;
  // A text without carriage returns (a script made with line feeds alone) is copied as it
  // is read. Otherwise lines are copied in pieces, each line feed written as CR LF, and each
  // line's pieces run between its carriage returns (a script made with CR LF breaks).
  if (!std::memchr(text, '\r', n)) {
    copy_plain(text, end, out);
  } else {
    for (const char* p = text; p < end;) {
      const auto* feed =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = feed ? feed : end;
      while (p < stop) {
        const auto* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
        const char* piece_end = cr ? cr : stop;
        std::memcpy(out, p, static_cast<size_t>(piece_end - p));
        out += piece_end - p;
        p = cr ? cr + 1 : stop;
      }
      if (!feed) break;
      *out++ = '\r';
      *out++ = '\n';
      p = feed + 1;
    }
  }
  file->used += static_cast<size_t>(out - start);
  if (file->used >= kWriteChunk) write_pending(file);
  return !file->failed;
}

void SchemaScriptFileFail(SchemaScriptFile* file) {
  if (file) file->failed = true;
}

int SchemaScriptFileClose(SchemaScriptFile* file) {
  if (!file) return 0;
  TmplSetScriptFolder(nullptr);
  write_pending(file);
  bool ok = !file->failed;
  if (std::fflush(file->stream) != 0) ok = false;
  if (std::fclose(file->stream) != 0) ok = false;
  if (!kvoOutputFileFinish(file->out, ok ? 1 : 0)) ok = false;
  if (!ok) show_cannot_write(file->path.c_str());
  delete file;
  return ok ? 1 : 0;
}
