// Texts of the reports: format names, the printer and report-writer messages, the name of
// a model's schema report.
#include "companions/resources/resources.h"

namespace {

// Registers the texts for report output and for starting the report writer. Each known start
// failure has its own message, and 116 covers other errors by showing the number through %d. The
// filters 111 and 3081 each hold two pairs of description and pattern, so a dialog can offer the
// report type and all files.
const ResString kRows[] = {
    {111, "Report-writer data files (*.jxd)|*.jxd|All files (*.*)|*.*|"},
    {112, "The report writer could not be started: the system is out of memory."},
    {113, "The report writer could not be started: its program file was not found."},
    {114, "The report writer could not be started: its folder was not found."},
    {115, "The report writer could not be started: there is not enough memory."},
    {116, "The report writer could not be started (error %d)."},
    {134, "No program is set up to open report-writer data files (.jxd)."},
    {2783, "Output format: "},
    {2784, "one value per line"},
    {2785, "comma-separated text"},
    {2786, "tab-separated text"},
    {2787, "No printer is set up: the report cannot be printed."},
    {2788, "No printer is set up: the column widths of the report cannot be measured."},
    {2975, "Report Writer"},
    {2988, "Default Schema Report"},
    {3081, "Report files (*.txt)|*.txt|All files (*.*)|*.*|"},
    {3082, "kelvorep"},
};

// Registration happens while static objects are constructed, so code running that early cannot
// count on these texts being present yet.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
