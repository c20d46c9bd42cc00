// Report lists inside the library: the list operations beside the exported ones, the
// model-file form of a list, and the lists of a model being read.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/reports.h"
#include "kelvo/win_types.h"

// The Kelvo properties of the lists and of their current reports.
enum : int {
  REPORT_LIST_A = 34,
  REPORT_LIST_B = 35,
  REPORT_LIST_C = 36,
  REPORT_LIST_D = 37,
  REPORT_LIST_SCHEMA = 38,
  REPORT_CURRENT_SCHEMA = 43,
  REPORT_LIST_REPOSITORY = 56,
  REPORT_LIST_SYNC = 63,
};
// The name of the model's schema-generation report.
constexpr int kSchemaReportNameId = 2988;
// The option entries of the schema-generation report in the previous file form.
constexpr int32_t kPreviousSchemaOptions = 55;

ReportRecord* ReportListGetReport(UdsTable* list, int index);
void ReportListSort(UdsTable* list);
// Puts the list into the window's list property, freeing the list it held (and clearing
// its current report); nothing for a property that holds no list.
void ReportListReplace(HWND window, int property, UdsTable* list);
// The list in the Kelvo property of the window, made (and stored) when there is none.
UdsTable* ReportListOfWindow(HWND window, int property);

// Writes the list in the model-file form (a null list as the count 0): records of 32
// bytes, definitions unless previous; with schema_options_cap >= 0 no report writes more
// option entries than that. 1 when every byte went out.
int ReportListWrite(UdsTable* list, UdsStream* s, bool previous, int32_t schema_options_cap = -1);
// Reads one list of a file of the version; *list null for a count of 0. 0 when read whole;
// 1 when the stream failed (a short read, its message shown); 2 when the bytes are not a
// list (a count below 0 or beyond what the file holds): nothing is kept then.
int ReportListReadChecked(UdsStream* s, int32_t version, UdsTable** list);
UdsTable* ReportListRead(UdsStream* s);

// The lists of a model file. The reader reads them into a pending record (0, 1 or 2 as
// ReportListReadChecked); after the whole load ReportListsLoadEnd gives them to the window
// (ok) or frees them, and runs the post-load step: current reports, the schema report's
// options into the generation options, the globals stored, and below 191 the lists A to D
// seeded with the default reports.
void ReportListsLoadBegin(void);
int ReportListsReadModel(UdsStream* s, int32_t version);
void ReportListsLoadEnd(HWND window, bool ok, int32_t version);
// The schema-generation and synchronisation lists of the window; 1 when written whole.
int ReportListsWriteModel(HWND window, UdsStream* s);

// Seeds lists A to D of the window with the default reports that are not there yet.
void ReportListAddDefaults(HWND window);
// The second text of a template (its report name) into buffer; 0 when there is no such
// template.
int ReportTemplateName(char* buffer, size_t size, int template_id);
// A new report made from a template (format 7, the template's row mode); null when there
// is no such template.
ReportRecord* ReportFromTemplate(int template_id);
// Adds the template's report to the list unless one of its name is there; 0 when the
// template cannot be loaded.
int ReportListAddDefault(UdsTable* list, int template_id);
