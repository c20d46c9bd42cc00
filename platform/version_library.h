// The file-version library: its three entry points answer from the fixed version record
// that a file may carry (the 52-byte record that begins with the signature 0xFEEF04BD). A
// file without one has no version block.
#pragma once

// Registers the module "VER.DLL" with "GetFileVersionInfoSize", "GetFileVersionInfo" and
// "VerQueryValue"; calling it again does nothing.
void kvoInstallVersionLibrary(void);

// Size of the fixed version record and of the block the library hands out.
constexpr unsigned kFixedFileInfoSize = 52;
