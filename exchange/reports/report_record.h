// Report definitions inside the library: the operations the report dialogs, builders and
// the table outputs use beside the exported ones of kelvo/reports.h.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/reports.h"
#include "kelvo/win_types.h"

constexpr uint32_t kReportNoGroup = 0xFFFFFFFFu;

uint16_t ReportGetFormat(const ReportRecord* report);
uint16_t ReportGetRowMode(const ReportRecord* report);
uint16_t ReportGetShareRowsFlag(const ReportRecord* report);
uint16_t ReportGetSeparatorFlag(const ReportRecord* report);
void ReportSetRowMode(ReportRecord* report, uint16_t mode);
void ReportSetShareRowsFlag(ReportRecord* report, uint16_t on);
void ReportSetSeparatorFlag(ReportRecord* report, uint16_t on);
// add non-zero appends {id, 1, group, extra} unless the id is there; 0 removes the id's
// entry keeping the order of the others.
void ReportSetOption(ReportRecord* report, uint32_t id, int add, uint32_t group, uint16_t extra);
int ReportFindOption(const ReportRecord* report, uint32_t id);
void ReportSetOptionOn(ReportRecord* report, uint32_t id, uint16_t on);
int ReportGroupHasOption(const ReportRecord* report, uint32_t group);
int ReportHasColumnOptions(const ReportRecord* report);
// True for an entry that makes a column.
inline bool ReportOptionIsColumn(const ReportOption& option) {
  return option.on != 0 && option.group != kReportNoGroup;
}
void ReportRebuildGroups(ReportRecord* report);
// Count slot + 1 (growing the array), entry slot {slot, value, -1, 0}; 0 when the array
// cannot grow.
int ReportOptionsSetSlot(ReportRecord* report, int slot, uint16_t value);
// The name the model-file readers use for it.
inline int ReportSetSchemaOption(ReportRecord* report, int slot, uint16_t value) {
  return ReportOptionsSetSlot(report, slot, value);
}
// Makes room for count entries of each array (zero-filled), keeping the ones held; false
// when memory is short. The counts stay as they are.
bool ReportHoldOptions(ReportRecord* report, int32_t count);
bool ReportHoldGroups(ReportRecord* report, int32_t count);
const char* ReportGetValueSeparator(const ReportRecord* report);
const char* ReportGetCellSeparators(const ReportRecord* report);
hstring ReportGetFormatText(const ReportRecord* report);

// The text forms as new heap strings.
hstring ReportBodyText(const ReportRecord* report);
hstring ReportOptionText(const ReportRecord* report);
hstring ReportTypeText(const ReportRecord* report);
// The number at *cursor (atoi), the cursor then past blanks, digits and '-', and blanks.
int32_t ReportTextGetNumber(const char** cursor);
// Parses the body into the counts and the four words, the counts cut to the entries held.
void ReportTextParseBody(ReportRecord* report, const char* text);
// Parse into the record's arrays, replacing them; the counts become the entries given.
bool ReportTextParseOptions(ReportRecord* report, const char* text);
bool ReportTextParseTypes(ReportRecord* report, const char* text);

// The controls of the report dialogs.
void ReportCheckOptionCtrls(const ReportRecord* report, HWND dialog, int state);
void ReportSetOptionOnCtrl(ReportRecord* report, uint32_t id, uint16_t on, HWND dialog);
void ReportInitFormatCtrls(const ReportRecord* report, HWND dialog, int other, int columns,
                           int comma, int tab, int dde, int datafile, int state);
void ReportInitRowModeCtrls(const ReportRecord* report, HWND dialog, int mode0, int mode2,
                            int mode1, int share_box, int separator_box, int state);
// id3 when the report has a column; id1 and id2 also, but never for formats 6 and 7.
void ReportEnableFormatCtrls(const ReportRecord* report, HWND dialog, int id1, int id2, int id3);
void ReportListDraw(HWND dialog, int control_id, UdsTable* list, int index, int set_item_data,
                    int16_t combo_mode);
int ReportEditorClosePrompt(HWND window, const ReportRecord* edited, const ReportRecord* other);
// The options dialog's form: 0 keep the edited report as a new one, 1 replace the current
// one, 2 discard the edit, any other value cancel.
inline int ReportClosePrompt(HWND dialog, UdsTable*, const ReportRecord* working,
                             const ReportRecord* current) {
  return ReportEditorClosePrompt(dialog, working, current);
}
void kvoCaption_AddAreaName(HWND window);
