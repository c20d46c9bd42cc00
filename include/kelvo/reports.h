// Reports for outside callers: report definitions (which properties of which model objects
// a report lists, how its rows are laid out, its output format), the named lists a diagram
// keeps them in, the text forms in which a report is passed in and out, and the report
// tables with their outputs.
//
// A report's option entries are its columns and settings: an entry with a non-zero on word
// and a group other than -1 is a column, in array order. Counts never exceed the entries a
// record holds: a body text that counts more options or groups than its texts give is cut
// to the entries given.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"

#ifdef __cplusplus
struct HWND__;
typedef HWND__* HWND;
struct UdsTable;
#else
struct HWND__;
typedef struct HWND__* HWND;
typedef struct UdsTable UdsTable;
#endif

// Output formats of a report.
enum {
  REPORT_FORMAT_COMMA = 0,
  REPORT_FORMAT_TAB = 1,
  REPORT_FORMAT_LINES = 2,
  REPORT_FORMAT_COLUMNS = 3,
  REPORT_FORMAT_DDE = 6,
  REPORT_FORMAT_DATAFILE = 7,
  REPORT_FORMAT_COLUMNS_BLANKS = 8,
};

#pragma pack(push, 1)
// One option entry, 12 bytes as the model file stores it.
typedef struct ReportOption {
  uint32_t id;     // the option's control id; in the schema-generation report its slot
  uint16_t on;     // 1 chosen and active; in the schema-generation report the option word
  uint32_t group;  // the object group whose property it shows; 0xFFFFFFFF a setting
  uint16_t extra;  // kept and copied with the entry
} ReportOption;
#pragma pack(pop)

typedef struct ReportRecord {
  ReportOption* options;  // owned
  int32_t option_count;
  uint32_t* groups;  // owned
  int32_t group_count;
  uint16_t format;
  uint16_t row_mode;        // 0, 1 or 2
  uint16_t share_rows;      // with row mode 2, the lists of one owner side by side
  uint16_t separator_flag;  // several values in one cell joined by " + "
  char* name;               // owned heap string
  uint32_t diagram_id;
  char* definition;  // owned heap string, null when none
  // The entries the arrays hold, which the counts never exceed.
  int32_t options_held;
  int32_t groups_held;
  // The counts the last body text gave (-1 none), to which the option and type texts
  // parsed after it are cut.
  int32_t options_declared;
  int32_t groups_declared;
} ReportRecord;

KVO_EXTERN_C_BEGIN

KVO_API ReportRecord* ReportNew(HWND window);
KVO_API void ReportDelete(ReportRecord* report);
KVO_API ReportRecord* ReportCopy(const ReportRecord* report);
KVO_API char* ReportGetName(const ReportRecord* report);
KVO_API char* ReportGetDef(const ReportRecord* report);
KVO_API int ReportSetName(ReportRecord* report, char* name);
KVO_API int ReportSetDef(ReportRecord* report, char* definition);
KVO_API void ReportSetFormat(ReportRecord* report, uint16_t format);
KVO_API uint32_t GetReportDiagID(const ReportRecord* report);
KVO_API void SetReportDiagID(ReportRecord* report, uint32_t id);
// The text forms, written into buffer of size bytes: at most size bytes (the NUL
// included; nothing for size 0); the result is the full length of the text, so that a
// result of size or more says the buffer was too small.
KVO_API int GetReportBodyString(const ReportRecord* report, char* buffer, size_t size);
KVO_API int GetReportOptionString(const ReportRecord* report, char* buffer, size_t size);
KVO_API int GetReportTypeString(const ReportRecord* report, char* buffer, size_t size);
// Keys "Report" (the body), "Report Options", "Report Type", "Report Definition"; 1 when
// the key is known (or the record is null), else 0.
KVO_API int kvoReportSetProperty(HWND window, ReportRecord* report, const char* key,
                                 const char* value);

// Report lists: one handle column of records, sorted by name without regard to case.
KVO_API UdsTable* ReportListNew(void);
KVO_API int ReportListAddReport(UdsTable* list, ReportRecord* report, void** out_row);
KVO_API int ReportListFindReportName(UdsTable* list, const char* name);
KVO_API void ReportListDeleteReport(UdsTable* list, ReportRecord* report);
KVO_API UdsTable* ReportListCopy(UdsTable* list);
KVO_API void* ReportsGetReportRow(UdsTable* list, const ReportRecord* report);
KVO_API int ReportListValidateName(const char* name);
KVO_API ReportRecord* ReportListGetDefaultReport(UdsTable* list, HWND window, int* created);
KVO_API ReportRecord* kvoGetReportByIndex(UdsTable* list, int index);
KVO_API ReportRecord* GetReportHandle(HWND window, int property, int index);
KVO_API int kvoGetNReports(UdsTable* list);
KVO_API void kvoReportListDelete(UdsTable* list);
KVO_API void kvooReportListDeleteReport(HWND window, const char* property, ReportRecord* report);
KVO_API ReportRecord* kvoCreateReportFromText(HWND window, const char* list_slot, const char* name,
                                              const char* body, const char* options,
                                              const char* types, const char* definition);
KVO_API ReportRecord* kvoBuildReportFromText(UdsTable** list, const char* name, const char* body,
                                             const char* options, const char* types);
KVO_API void ReportListsSetGlobalsFromProps(HWND window);

// The schema-generation options and the report that stores them.
KVO_API void SchemaReportSetOption(ReportRecord* report);
KVO_API void SchemaReportGetOption(const ReportRecord* report);
KVO_API UdsTable* KelvoReportListCopy(void);
KVO_API void KelvoDeleteOldReportList(void);
KVO_API void KelvoRollBackOldReportList(int index);
KVO_API int ReportListHasName(UdsTable* list, const char* name);

// Report tables and their outputs (each output takes the table over and deletes it).
KVO_API UdsTable* ReportTableBegin(ReportRecord* report);
KVO_API void* ReportTableNextRow(UdsTable* table, const ReportRecord* report);
KVO_API void ReportTableNewRecord(void);
KVO_API void ReportTableRewind(void);
// Writes the table to path in the report's format (0, 1, 2 delimited; 3, 8 column text;
// 7 the report-writer data file); 1 when the file was written whole, 0 otherwise (the
// message names the file, and a file that stood there stays as it was).
KVO_API int ReportUdsReport(ReportRecord* report, UdsTable* table, const char* path, int sort);
// The table as one self-contained HTML page titled with the report and model names; 1
// when the file was written whole.
KVO_API int ReportUdsToHtml(ReportRecord* report, UdsTable* table, const char* path,
                            const char* model_name, int sort);

// The other outputs: printing (message 2787 without a printer), an office program, the
// report writer (its data file through the save dialog; non-zero when written).
KVO_API void ReportUdsPrint(ReportRecord* report, UdsTable* table, int sort, HWND owner);
KVO_API void ReportUdsToDde(ReportRecord* report, UdsTable* table, int sort, HWND owner);
KVO_API int ReportUdsToReportWriter(ReportRecord* report, UdsTable* table, int sort, HWND owner,
                                    char* file_name);
KVO_API char* ReportUdsPreview(ReportRecord* report, UdsTable* table, HWND edit, int sort);
// A companion-runtime table as a report (codes 1 lines, 2 column text, 3 tab, 4 comma,
// 5 office program, 6 report writer) to the printer (destination 1) or the output of its
// code; 1 when the table was handed to an output (0 for code 6). Only a null handle is
// refused.
KVO_API int kvoReportFromRtm(intptr_t runtime, int destination, int code, int unused,
                             const char* pattern, const char* title, HWND owner);

// The report-writer program started on a data file (an argument vector, never a shell);
// the enumeration callback that tells a running one to open it.
KVO_API int ReportWriterLaunch(HWND owner, const char* data_file);
KVO_API int ClrepExamineAllActiveWindows(HWND window, intptr_t parameter);

// The text of the table in a format (0, 1, 2, 3, 8, or REPORT_OUTPUT_HTML for the page
// titled with the report and model names) as a new heap string (kvoFreeMem it), the table
// taken over; null for a null record or table or another format.
enum { REPORT_OUTPUT_HTML = 100 };
KVO_API char* ReportUdsText(ReportRecord* report, UdsTable* table, int format,
                            const char* model_name, int sort);

// The default reports of a model: kinds "tables", "columns", "relationships", "indexes",
// "domains" and "options" (ModelReportKindOf gives the kind's number, -1 for another
// name); the kind's report, and its table of the window's model at the logical (non-zero)
// or physical level, filled as the report's row mode says.
KVO_API int ModelReportKindOf(const char* name);
KVO_API ReportRecord* ModelReportNew(int kind);
KVO_API UdsTable* ModelReportBuild(HWND window, ReportRecord* report, int kind, int logical);
// Stores the generation options as the model's schema report (named by string 2988, in
// the window's schema-generation list, made current); the record, or null.
KVO_API ReportRecord* ReportStoreSchemaOptions(HWND window);

// Hex text of a block of bytes.
KVO_API void BytesToHex(const unsigned char* bytes, int count, char* out);
KVO_API void HexToBytes(unsigned char* out, int count, const char* text);
KVO_API int HexDigitValue(char character);

KVO_EXTERN_C_END
