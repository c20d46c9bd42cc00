// Report table outputs inside the library: the delimited writer, column text, HTML and
// the report-writer data file, each as bytes that the caller writes where it wants.
#pragma once

#include <string>
#include <vector>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/reports.h"
#include "kelvo/win_types.h"

// The separator of a format: 0 ","; 1 and 4 tab; 2 a line break; any other a blank.
const char* ReportFormatSeparator(uint16_t format);
// The delimited text of the listed columns of every occupied row (formats 0, 1, 2 and
// any other as 0 and 1 with its separator): header line first except in format 2, lines
// ended by CR LF (LF alone while the line-feed-only switch is on). In formats 0 and 1 a
// value (or a column name) holding the separator, a quote or a line break is quoted with
// its quotes doubled; every other value is written byte for byte.
std::string ReportDelimitedText(UdsTable* table, const int* cols, uint16_t format);
// The column text of the listed columns (formats 3 and 8, measured in characters).
std::string ReportColumnText(UdsTable* table, const int* cols, bool keep_blanks);
// One self-contained UTF-8 page (converted from the interface code page) of the listed
// columns: report and model names in the title and the heading, one table with a head
// and a body row per occupied row, cells escaped, line breaks inside cells as <br>.
std::string ReportHtmlText(UdsTable* table, const int* cols, const char* report_name,
                           const char* model_name);
// The report-writer data file of the table (all columns in table order).
std::vector<unsigned char> ReportDataFileBytes(UdsTable* table);
// Writes bytes as the file at path, a temporary file beside it renamed over it once whole
// (a name that is no regular file is written directly); 1 when written, else 0 after the
// message that names the file.
int ReportWriteFile(const char* path, const void* bytes, size_t n);

// The column list {0, ..., k-1, -1} of the report's k column options (null when memory
// is short), and optionally their widths (k words) in *widths; free both with mem_free.
int* ReportColumnList(const ReportRecord* report, UdsTable* table, int** widths);

// ReportUdsWrite's heap-string form: appends the delimited text to text (when given),
// writes it to path (when given); returns text. A null table returns text unchanged.
hstring ReportUdsWrite(UdsTable* table, const int* cols, const char* path, void* file, hstring text,
                       uint16_t format, HWND owner);
const char* ReportUdsColumnName(UdsTable* table, int col);
hstring ReportUdsHeaderLine(UdsTable* table, const int* cols, uint16_t format,
                            const char* separator, void* conversation);

// The data file at path; 1 when written whole.
int ReportWriterWriteDataFileTo(UdsTable* table, const char* path);
int ReportWriterWriteDataFile(UdsTable* table, HWND owner, char* file_name);
int ReportWriterSaveDialog(char* file_name, HWND owner);
int ReportWriterGetProgram(void);
const char* ReportWriterProgramPath(void);
int ReportWriterLaunch(HWND owner, const char* data_file);
