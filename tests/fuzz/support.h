// What the fuzz targets share: fresh library-wide state around each input, a private
// folder for the files a target writes, and what the DIB targets do with a DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvo/win_kernel.h"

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

}  // namespace fuzz
