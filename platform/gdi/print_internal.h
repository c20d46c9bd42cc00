// Print jobs and the stand-in printer list, shared by the printer contexts and the print
// dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {

// Drops a job without writing anything.
void print_job_drop(Dc* dc);

// Page of a stand-in printer at 300 pixels per inch.
struct PageSetup {
  short paper = DMPAPER_A4;
  short orientation = DMORIENT_PORTRAIT;
  short color = DMCOLOR_COLOR;
  short copies = 1;
};
// The printer of the list named device (ignoring case), its exact name in *name.
bool printer_known(const char* device, std::string* name);
std::string default_printer();
// Reads what a DEVMODE holds (only the fields inside its dmSize).
PageSetup page_from_devmode(const DEVMODE* mode);
void devmode_fill(DEVMODE* mode, const std::string& device, const PageSetup& page);
constexpr const char* kPrinterDriver = "kvopdf";
constexpr const char* kPrinterPort = "PDF:";

}  // namespace kgdi
