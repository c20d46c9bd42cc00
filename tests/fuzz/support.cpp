// Library state and the work folder of the fuzz targets, and what the DIB targets do
// with a DIB.
#include "support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/dialog_utils.h"
#include "foundation/dib.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"

namespace fuzz {

// An Input brackets one run of a target. Its constructor asks for the folder before the reset, so
// KELVO_HOME is already in the environment when the library state is made fresh. The helpers then
// hand the input's bytes on as a file, a DIB or a memory stream, and put the result through
// further library calls. write_file and use_dib share one folder object.
Input::Input() {
  work_folder();
  kvoResetLibraryState();
}

Input::~Input() { kvoResetLibraryState(); }

namespace {

// A folder made at first use and removed with what it holds when the program ends.
struct Folder {
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvo_fuzz_XXXXXX";
    // mkdtemp writes the name over the X's in place, so it needs the string's own buffer. If it
    // fails, path stays empty, KELVO_HOME is left alone and the destructor removes nothing.
    if (const char* made = mkdtemp(tmpl.data())) path = made;
    if (!path.empty()) setenv("KELVO_HOME", path.c_str(), 1);
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

const std::string& work_folder() {
  static const Folder folder;
  return folder.path;
}

std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = work_folder() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "";
  size_t done = 0;
  // write may take fewer bytes than asked, so each turn goes on from done. A size of 0 skips the
  // loop and gives the path of an empty file.
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return done == size ? path : "";
}

}  // namespace fuzz

namespace fuzz {

// Each result is released before the next step, but dib itself is not freed here.
void use_dib(HGLOBAL dib) {
  HDC dc = kvoCreateRecordingDC(64, 64, 96);
  PaintDIB(dc, 1, 2, 0, dib, 0, SIZE{0, 0});
  PaintDIB(dc, 1, 2, 0, dib, 1, SIZE{17, 9});
  DeleteDC(dc);
  if (HPALETTE palette = DibCreatePalette(dib)) DeleteObject(palette);
  if (HBITMAP bitmap = DIBToBitmap(dib, nullptr)) {
    DWORD made = 0;
    if (HGLOBAL back = DibFromBitmap(bitmap, nullptr, &made)) GlobalFree(back);
    DeleteObject(bitmap);
  }
  const struct {
    int bits;
    DWORD compression;
  } formats[] = {{0, BI_RGB}, {1, BI_RGB}, {4, BI_RLE4}, {8, BI_RLE8}, {24, BI_RGB}};
  for (const auto& f : formats) {
    HGLOBAL converted = DibConvert(dib, f.bits, f.compression);
    if (!converted) continue;
    if (HBITMAP bitmap = DIBToBitmap(converted, nullptr)) DeleteObject(bitmap);
    GlobalFree(converted);
  }
  WriteDIB(dib, (work_folder() + "/written.bmp").c_str());
}

void show_all(UdsTable* t) {
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i))
      for (int c = 0; c < uds_get_ncols(t); ++c) mem_free(uds_col_to_string(t, c, row[c], row));
}

void read_in_versions(const uint8_t* data, size_t size, std::initializer_list<int32_t> versions,
                      const std::function<void(UdsStream*)>& read) {
  for (int32_t version : versions) {
    KvoMemStream* ms = kvoMemStreamNew();
    if (!ms) continue;
    // An empty input skips the write and is still read, as an empty stream. Each version gets a
    // stream of its own.
    if (size == 0 || kvoMemStreamWrite(ms, data, size)) {
      kvoMemStreamRewind(ms);
      UdsStream s;
      udsio_init_mem(&s, ms, version);
      read(&s);
    }
    kvoMemStreamFree(ms);
  }
}

}  // namespace fuzz
