// Report lists: tables of report records kept sorted by name without regard to case, held
// in Kelvo properties of the diagram and mirrored in program-wide words while the diagram
// is current, and the schema-generation report that stores the generation options.
#include "exchange/reports/report_lists.h"

#include <cstdlib>
#include <cstring>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// A row's first value is the record pointer stored as an integer. An empty slot gives null, which
// callers must expect.
ReportRecord* record_of(UdsRow row) {
  return row ? reinterpret_cast<ReportRecord*>(row[0]) : nullptr;
}

// Hands out a copy of the name, so that freeing the text leaves the record intact. A record
// without a name shows as an empty string.
hstring name_to_string(UdsTable*, UdsValue value, int, UdsRow) {
  auto* r = reinterpret_cast<ReportRecord*>(value);
  return r && r->name ? kvostr_dup(r->name) : kvostr_empty();
}

// A missing record sorts before any real one, and two missing records are equal, which keeps the
// order consistent for the sort.
int compare_names(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto* ra = reinterpret_cast<ReportRecord*>(a);
  auto* rb = reinterpret_cast<ReportRecord*>(b);
  if (!ra || !rb) return ra == rb ? 0 : ra ? 1 : -1;
  return kvostr_cmp(ra->name, rb->name, 1);
}

// Sorting moves rows between slots, so a row's index has to be looked up again by its pointer
// afterwards.
int index_of_row(UdsTable* list, UdsRow row) {
  for (int i = 0; i < uds_get_nslots(list); ++i)
    if (uds_row_by_index(list, i) == row) return i;
  return -1;
}

// The index of the global word that mirrors a Kelvo property; -1 for another property.
int word_of(int property) {
  for (int i = 0; i < kReportListWords; ++i)
    if (kReportListSlots[i] == property) return i;
  return -1;
}

// The list and current-report properties of the program-wide pairs.
struct ListPair {
  int list, current;
};
// Each pair is a list property and the property of its current report. Both numbers must also
// stand in kReportListSlots, because several functions index the global words with word_of's
// result without testing for -1.
constexpr ListPair kPairs[] = {{34, 39}, {35, 40}, {36, 41}, {37, 42},
                               {38, 43}, {56, 57}, {63, 64}};

// The copy of the schema-generation list that the options dialog keeps while it edits
// the list, and the window it was taken from.
UdsTable* g_backup_list = nullptr;
HWND g_backup_list_owner = nullptr;
// The reset forgets the copy without freeing it.
void backup_reset() {
  g_backup_list = nullptr;
  g_backup_list_owner = nullptr;
}
const KvoResetRegistrar kBackupReset(&backup_reset);

// The property must be a mirrored one: for another, word_of returns -1 and the reference would lie
// before the array.
intptr_t& word(int property) { return g_report_list_words[word_of(property)]; }

// True for a Kelvo property that holds a report list: a caller's number names no other
// property, whose value would be taken for a list.
bool is_list_property(int property) {
  for (const ListPair& pair : kPairs)
    if (pair.list == property) return true;
  return false;
}

}  // namespace

UdsTable* ReportListNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  if (!uds_add_col(list, UDS_HANDLE, nullptr, 100, nullptr, ' ')) {
    uds_delete(list);
    return nullptr;
  }
  // These two callbacks make a column of plain pointers show and sort as report names. Every list
  // has to come from here for ReportListSort to order it by name.
  uds_set_col_to_string(list, 0, &name_to_string);
  uds_set_col_compare(list, 0, &compare_names);
  return list;
}

void ReportListSort(UdsTable* list) {
  if (list) uds_sort_by_col0(list);
}

// On success the list owns the report. The result is its slot after sorting, but 0 is also
// returned on failure, so a caller that must tell the two apart checks out_row, which is null
// after a failure. On failure the report still belongs to the caller.
int ReportListAddReport(UdsTable* list, ReportRecord* report, void** out_row) {
  if (out_row) *out_row = nullptr;
  if (!list || !report) return 0;
  UdsRow row = uds_add_new_row(list);
  if (!row) return 0;
  row[0] = reinterpret_cast<UdsValue>(report);
  ReportListSort(list);
  if (out_row) *out_row = row;
  int at = index_of_row(list, row);
  return at < 0 ? 0 : at;
}

// The result counts records, not slots: with an empty slot 0, "A" in slot 1 and "B" in slot 2, "B"
// gives 1. Callers turn it back into a record by counting the same way. The match is exact in
// case, unlike the sort order.
int ReportListFindReportName(UdsTable* list, const char* name) {
  if (!list || !name) return -1;
  int position = 0;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    ReportRecord* r = record_of(uds_row_by_index(list, i));
    if (!r) continue;
    if (r->name && std::strcmp(r->name, name) == 0) return position;
    ++position;
  }
  return -1;
}

int ReportListHasName(UdsTable* list, const char* name) {
  return ReportListFindReportName(list, name) >= 0 ? 1 : 0;
}

// The record is freed even when the list does not hold it, so the caller must not use the pointer
// afterwards. The row goes first, so the list never refers to a freed record.
void ReportListDeleteReport(UdsTable* list, ReportRecord* report) {
  if (!list || !report) return;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    if (record_of(uds_row_by_index(list, i)) != report) continue;
    uds_delete_row_at(list, i);
    break;
  }
  ReportDelete(report);
}

// Copies the records themselves, so the two lists can be edited and freed independently. A record
// that cannot be copied or stored is left out, which can make the copy shorter than the source.
UdsTable* ReportListCopy(UdsTable* list) {
  if (!list) return nullptr;
  UdsTable* copy = ReportListNew();
  if (!copy) return nullptr;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    ReportRecord* r = record_of(uds_row_by_index(list, i));
    if (!r) continue;
    ReportRecord* c = ReportCopy(r);
    if (!c) continue;
    UdsRow row = uds_add_new_row(copy);
    if (!row) {
      ReportDelete(c);
      continue;
    }
    row[0] = reinterpret_cast<UdsValue>(c);
  }
  // One sort at the end replaces the sort per report that ReportListAddReport would do.
  ReportListSort(copy);
  return copy;
}

// Matches by name without regard to case, not by pointer, so a report copied from another list
// finds its counterpart here.
void* ReportsGetReportRow(UdsTable* list, const ReportRecord* report) {
  if (!list || !report) return nullptr;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    ReportRecord* r = record_of(row);
    if (r && kvostr_cmp(r->name, report->name, 1) == 0) return row;
  }
  return nullptr;
}

// A name needs at least one character other than a space or tab; null, "" and "  " all give 0.
int ReportListValidateName(const char* name) {
  if (!name) return 0;
  while (*name == ' ' || *name == '\t') ++name;
  return *name ? 1 : 0;
}

// Takes the name from the window's text, without its trailing blanks, and returns the report of
// exactly that name. When there is none, a new report is added to the list and created is set to
// 1. Empty text or a null list gives null and creates nothing.
ReportRecord* ReportListGetDefaultReport(UdsTable* list, HWND window, int* created) {
  if (created) *created = 0;
  if (!window) return nullptr;
  char* text = kvostrGetWinText(window, WM_GETTEXTLENGTH, WM_GETTEXT, 0);
  if (!text) return nullptr;
  kvostr_trim_right_blanks(text);
  ReportRecord* found = nullptr;
  if (*text && list) {
    int at = ReportListFindReportName(list, text);
    if (at >= 0) {
      // Turns the position into a record: n advances on slots that hold a record, just as
      // ReportListFindReportName counts them.
      for (int i = 0, n = 0; i < uds_get_nslots(list) && !found; ++i) {
        ReportRecord* r = record_of(uds_row_by_index(list, i));
        if (r && n++ == at) found = r;
      }
    }
  }
  // Whether the text was empty has to be noted before the text is freed.
  bool empty = !*text;
  mem_free(text);
  if (found || empty || !list) return found;
  ReportRecord* report = ReportNew(window);
  if (!report) return nullptr;
  ReportListAddReport(list, report, nullptr);
  if (created) *created = 1;
  return report;
}

// The index is a slot number here, not the position that ReportListFindReportName returns; the two
// differ once the list has an empty slot.
ReportRecord* ReportListGetReport(UdsTable* list, int index) {
  return list ? record_of(uds_row_by_index(list, index)) : nullptr;
}
ReportRecord* kvoGetReportByIndex(UdsTable* list, int index) {
  return ReportListGetReport(list, index);
}
ReportRecord* GetReportHandle(HWND window, int property, int index) {
  if (!is_list_property(property)) return nullptr;
  return ReportListGetReport(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, property)),
                             index);
}
// Counts slots, empty ones included, so it is the bound for ReportListGetReport, which may return
// null within it.
int kvoGetNReports(UdsTable* list) { return list ? uds_get_nslots(list) : 0; }

void kvoReportListDelete(UdsTable* list) {
  if (!list) return;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    ReportDelete(record_of(row));
    // The pointer is cleared once its record is freed, so the table holds no dangling value when
    // it is deleted itself.
    row[0] = 0;
  }
  uds_delete(list);
}

// The property arrives as decimal text: "34" becomes 34, a list property. Text without a number
// becomes 0, which is in no pair, so the call does nothing.
void kvooReportListDeleteReport(HWND window, const char* property, ReportRecord* report) {
  if (!window || !property) return;
  int slot = std::atoi(property);
  if (!is_list_property(slot)) return;
  ReportListDeleteReport(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, slot)), report);
}

// Creates the list on first use and stores it with the window, which owns it from then on. A null
// window never gets a new list.
UdsTable* ReportListOfWindow(HWND window, int property) {
  auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, property));
  if (list || !window) return list;
  list = ReportListNew();
  if (!list) return nullptr;
  KelvoSetWindowProp(window, property, reinterpret_cast<intptr_t>(list));
  // The global words mirror the current window only, so a list made for another window must not
  // reach them.
  if (window == kvo_current_window() && word_of(property) >= 0)
    g_report_list_words[word_of(property)] = reinterpret_cast<intptr_t>(list);
  return list;
}

namespace {

// A new record from the text forms, replacing a report of the same name in the list.
ReportRecord* build_from_text(UdsTable* list, const char* name, const char* body,
                              const char* options, const char* types, const char* definition) {
  if (!list) return nullptr;
  if (name) {
    // A report of the same name is deleted before its successor is built, so pointers to the old
    // record, including one held as the current report, must not be used after this.
    int at = ReportListFindReportName(list, name);
    for (int i = 0, n = 0; at >= 0 && i < uds_get_nslots(list); ++i) {
      ReportRecord* r = record_of(uds_row_by_index(list, i));
      if (r && n++ == at) {
        ReportListDeleteReport(list, r);
        break;
      }
    }
  }
  ReportRecord* report = ReportNew(nullptr);
  if (!report) return nullptr;
  report->name = name ? kvostr_dup(name) : nullptr;
  // The body has to be parsed first, because the declared counts tested below decide whether the
  // option and type texts are read at all. A declared count of zero leaves that part of the report
  // empty.
  ReportTextParseBody(report, body);
  if (report->options_declared > 0)
    ReportTextParseOptions(report, options);
  else
    report->option_count = 0;
  if (report->groups_declared > 0)
    ReportTextParseTypes(report, types);
  else
    report->group_count = 0;
  if (definition) report->definition = kvostr_dup(definition);
  ReportListAddReport(list, report, nullptr);
  return report;
}

}  // namespace

// The list number comes as text and is checked before the list is fetched, so a number that names
// no list creates nothing.
ReportRecord* kvoCreateReportFromText(HWND window, const char* list_slot, const char* name,
                                      const char* body, const char* options, const char* types,
                                      const char* definition) {
  if (!window || !list_slot || !is_list_property(std::atoi(list_slot))) return nullptr;
  UdsTable* list = ReportListOfWindow(window, std::atoi(list_slot));
  return build_from_text(list, name, body, options, types, definition);
}

// A null *list is filled with a new list that the caller then owns, so repeated calls with the
// same variable collect their reports in one list.
ReportRecord* kvoBuildReportFromText(UdsTable** list, const char* name, const char* body,
                                     const char* options, const char* types) {
  if (!list) return nullptr;
  if (!*list) *list = ReportListNew();
  return build_from_text(*list, name, body, options, types, nullptr);
}

// ---- The schema-generation report ----

void SchemaReportSetOption(ReportRecord* report) {
  // Room for every slot is secured before any is written. Each generation setting is stored at the
  // index equal to its slot number, and SchemaReportGetOption relies on that.
  if (!report || !ReportHoldOptions(report, kSchemaOptionSlots)) return;
  for (int n = 0; n < kSchemaOptionSlots; ++n)
    report->options[n] =
        ReportOption{static_cast<uint32_t>(n), SchemaGenSlotGet(n), kReportNoGroup, 0};
  report->option_count = kSchemaOptionSlots;
}

// Restores settings by position and ignores the stored ids. A record with fewer options than
// kSchemaOptionSlots, such as one from a file written with a cap, leaves the remaining settings as
// they were.
void SchemaReportGetOption(const ReportRecord* report) {
  if (!report) return;
  int32_t n =
      report->option_count < report->options_held ? report->option_count : report->options_held;
  for (int32_t i = 0; i < n && i < kSchemaOptionSlots; ++i)
    SchemaGenSlotSet(i, report->options[i].on);
}

// Keeps the generation options in one report of a fixed name, reused when the list has it and
// added otherwise. That report also becomes the window's current schema report.
ReportRecord* ReportStoreSchemaOptions(HWND window) {
  UdsTable* list = ReportListOfWindow(window, REPORT_LIST_SCHEMA);
  if (!list) return nullptr;
  const char* name = res_string(kSchemaReportNameId);
  ReportRecord* report = nullptr;
  int at = ReportListFindReportName(list, name);
  for (int i = 0, n = 0; at >= 0 && i < uds_get_nslots(list) && !report; ++i) {
    ReportRecord* r = record_of(uds_row_by_index(list, i));
    if (r && n++ == at) report = r;
  }
  if (!report) {
    report = ReportNew(nullptr);
    if (!report) return nullptr;
    report->name = kvostr_dup(name);
    ReportListAddReport(list, report, nullptr);
  }
  SchemaReportSetOption(report);
  KelvoSetWindowProp(window, REPORT_CURRENT_SCHEMA, reinterpret_cast<intptr_t>(report));
  // The word is updated for the current window only; for any other window the property alone
  // records the choice.
  if (window == kvo_current_window())
    g_report_list_words[word_of(REPORT_CURRENT_SCHEMA)] = reinterpret_cast<intptr_t>(report);
  return report;
}

// ---- Globals ----

void ReportListsSetGlobalsFromProps(HWND window) {
  if (!window) return;
  for (const ListPair& pair : kPairs) {
    auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, pair.list));
    g_report_list_words[word_of(pair.list)] = reinterpret_cast<intptr_t>(list);
    // Every other list takes the report in slot 0 as its current one. The schema list is left for
    // later because its current report is chosen by name.
    if (pair.list == REPORT_LIST_SCHEMA) continue;
    g_report_list_words[word_of(pair.current)] =
        reinterpret_cast<intptr_t>(list ? ReportListGetReport(list, 0) : nullptr);
  }
  auto* schema = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SCHEMA));
  ReportRecord* current = nullptr;
  if (schema) {
    int at = ReportListFindReportName(schema, res_string(kSchemaReportNameId));
    for (int i = 0, n = 0; i < uds_get_nslots(schema) && !current; ++i) {
      ReportRecord* r = record_of(uds_row_by_index(schema, i));
      // When the fixed name is missing, at is -1 and the first record found is taken. Otherwise n
      // counts records up to the position: with at 2, the third record is chosen.
      if (r && (at < 0 || n++ == at)) current = r;
    }
  }
  g_report_list_words[word_of(REPORT_CURRENT_SCHEMA)] = reinterpret_cast<intptr_t>(current);
  // This has an effect beyond the report words: the chosen report's options replace the generation
  // settings in force.
  if (current) SchemaReportGetOption(current);
  HWND before = kvo_current_window();
  if (before == window) {
    ReportListsSaveGlobals();
  } else {
    // For a window that is not current, each word goes into the property at the same index of
    // kReportListSlots, so the current reports just chosen are stored with the window as well.
    for (int i = 0; i < kReportListWords; ++i)
      KelvoSetWindowProp(window, kReportListSlots[i], g_report_list_words[i]);
  }
}

// Starts an edit of the schema list. Edits go to the live list while the copy waits for
// KelvoDeleteOldReportList to drop it or KelvoRollBackOldReportList to bring it back. A copy left
// from an earlier edit is freed first.
UdsTable* KelvoReportListCopy(void) {
  HWND window = kvo_current_window();
  kvoReportListDelete(g_backup_list);
  g_backup_list = ReportListCopy(reinterpret_cast<UdsTable*>(word(REPORT_LIST_SCHEMA)));
  g_backup_list_owner = g_backup_list ? window : nullptr;
  return g_backup_list;
}

// Ends the edit by keeping the changes: the copy is freed and the window's properties take over
// the list and current report that the words hold.
void KelvoDeleteOldReportList(void) {
  kvoReportListDelete(g_backup_list);
  g_backup_list = nullptr;
  g_backup_list_owner = nullptr;
  HWND window = kvo_current_window();
  KelvoSetWindowProp(window, REPORT_LIST_SCHEMA, word(REPORT_LIST_SCHEMA));
  KelvoSetWindowProp(window, REPORT_CURRENT_SCHEMA, word(REPORT_CURRENT_SCHEMA));
}

void KelvoRollBackOldReportList(int index) {
  HWND window = kvo_current_window();
  auto* edited = reinterpret_cast<UdsTable*>(word(REPORT_LIST_SCHEMA));
  // Ownership moves from the backup to the live list, so the backup pointer is cleared to keep a
  // later call from freeing the restored list.
  UdsTable* restored = g_backup_list;
  g_backup_list = nullptr;
  g_backup_list_owner = nullptr;
  // If both are the same table, deleting the edited one at the end would destroy the list just
  // restored.
  if (edited == restored) edited = nullptr;
  word(REPORT_LIST_SCHEMA) = reinterpret_cast<intptr_t>(restored);
  // The index is a slot of the restored list, not of the edited one; the two may differ in length
  // and order.
  word(REPORT_CURRENT_SCHEMA) = reinterpret_cast<intptr_t>(ReportListGetReport(restored, index));
  KelvoSetWindowProp(window, REPORT_LIST_SCHEMA, word(REPORT_LIST_SCHEMA));
  KelvoSetWindowProp(window, REPORT_CURRENT_SCHEMA, word(REPORT_CURRENT_SCHEMA));
  // The edited list is freed last, when neither the words nor the properties refer to it any more.
  kvoReportListDelete(edited);
}

// On success the window owns the new list. The global word is not set to it, so
// ReportListsSetGlobalsFromProps has to follow, as it does in ReportListsLoadEnd.
void ReportListReplace(HWND window, int property, UdsTable* list) {
  if (!window || !is_list_property(property)) return;
  for (const ListPair& pair : kPairs) {
    if (pair.list != property) continue;
    auto* old = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, pair.list));
    // Installing the list already in place must do nothing, as the code below would free it and
    // then store the dangling pointer.
    if (old == list) return;
    for (int slot : {pair.list, pair.current}) {
      int w = word_of(slot);
      // A word is cleared only while it equals this window's value, so the words of a different
      // current window survive. The comparison must come before the property is set to 0.
      if (w >= 0 && g_report_list_words[w] == KelvoGetWindowProp(window, slot))
        g_report_list_words[w] = 0;
      KelvoSetWindowProp(window, slot, 0);
    }
    // If the backup is the very table about to be freed, it has to be forgotten here, or it would
    // be freed a second time later.
    if (g_backup_list_owner == window && g_backup_list == old) {
      g_backup_list = nullptr;
      g_backup_list_owner = nullptr;
    }
    kvoReportListDelete(old);
    KelvoSetWindowProp(window, pair.list, reinterpret_cast<intptr_t>(list));
  }
}

void ReportListsFree(HWND window) {
  if (!window) return;
  for (const ListPair& pair : kPairs) {
    // The list pointer is read before the loop clears the property; afterwards nothing else would
    // lead to the list to be freed.
    auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, pair.list));
    for (int slot : {pair.list, pair.current}) {
      int word = word_of(slot);
      if (word >= 0 && g_report_list_words[word] == KelvoGetWindowProp(window, slot))
        g_report_list_words[word] = 0;
      KelvoSetWindowProp(window, slot, 0);
    }
    kvoReportListDelete(list);
  }
  // A copy taken from this window is freed with it, while an edit in progress on another window
  // keeps its backup.
  if (g_backup_list_owner == window) {
    kvoReportListDelete(g_backup_list);
    g_backup_list = nullptr;
    g_backup_list_owner = nullptr;
  }
}
