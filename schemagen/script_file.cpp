// Script files: the text is written into a temporary file in the target's folder, with
// carriage returns dropped and every line feed written as CR LF, and the temporary file
// is renamed over the target only when every write and the close succeeded. A failed
// write therefore never leaves a damaged script where a good one was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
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
  std::string temp_path;
  FILE* stream = nullptr;
  bool failed = false;
  std::string pending;  // converted text not yet handed to the stream
};

namespace {

// Converted text is gathered and written in large pieces.
constexpr size_t kWriteChunk = size_t{1} << 16;

void write_pending(SchemaScriptFile* file) {
  if (file->pending.empty()) return;
  if (!file->failed && std::fwrite(file->pending.data(), 1, file->pending.size(), file->stream) !=
                           file->pending.size())
    file->failed = true;
  file->pending.clear();
}

}  // namespace

SchemaScriptFile* SchemaScriptFileOpen(const char* path) {
  if (!path || !*path) {
    show_cannot_write(path);
    return nullptr;
  }
  auto* file = new SchemaScriptFile;
  file->path = path;
  file->temp_path = file->path + ".XXXXXX";
  int fd = mkstemp(file->temp_path.data());
  if (fd >= 0) {
    // The script gets the permissions a newly created file would have.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
      close(fd);
      std::remove(file->temp_path.c_str());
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

bool SchemaScriptFileWrite(SchemaScriptFile* file, const char* text) {
  if (!file || file->failed) return false;
  if (!text) return true;
  for (const char* p = text; *p; ++p) {
    size_t run = std::strcspn(p, "\r\n");
    file->pending.append(p, run);
    p += run;
    if (!*p) break;
    if (*p == '\n') file->pending.append("\r\n", 2);
  }
  if (file->pending.size() >= kWriteChunk) write_pending(file);
  return !file->failed;
}

int SchemaScriptFileClose(SchemaScriptFile* file) {
  if (!file) return 0;
  TmplSetScriptFolder(nullptr);
  write_pending(file);
  bool ok = !file->failed;
  if (std::fflush(file->stream) != 0) ok = false;
  if (ok && fsync(fileno(file->stream)) != 0) ok = false;
  if (std::fclose(file->stream) != 0) ok = false;
  if (ok && std::rename(file->temp_path.c_str(), file->path.c_str()) != 0) ok = false;
  if (!ok) {
    std::remove(file->temp_path.c_str());
    show_cannot_write(file->path.c_str());
  }
  delete file;
  return ok ? 1 : 0;
}
