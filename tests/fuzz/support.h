// What the fuzz targets share: fresh library-wide state around each input, a private
// folder for the files a target writes, and what the DIB targets do with a DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "kelvo/foundation.h"
#include "kelvo/win_kernel.h"

struct UdsStream;

namespace fuzz {

// Resets the library's state when made and again when gone, so that every input starts
// from the same state and nothing one input left is counted against the next.
struct Input {
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
};

// The folder of this process for the files the targets write (made at first use under
// the system's temporary folder, removed at exit; KELVO_HOME points at it).
const std::string& work_folder();
// Writes bytes to a file of the work folder named name and returns its path; "" on failure.
std::string write_file(const std::string& name, const uint8_t* data, size_t size);

// Paints the DIB unscaled and stretched, makes a bitmap and a palette of it, converts it
// to each format (and each result back to a bitmap) and writes it to a file.
void use_dib(HGLOBAL dib);

// Shows every value of every row through its column's string form, as list boxes and
// reports do.
void show_all(UdsTable* t);
// Runs read over a memory stream holding the input, once for each file format version.
void read_in_versions(const uint8_t* data, size_t size, std::initializer_list<int32_t> versions,
                      const std::function<void(UdsStream*)>& read);

}  // namespace fuzz
