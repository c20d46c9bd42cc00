// The report lists in a model file: each list a count and per report its record image,
// name, definition (from 236 on), option entries and group ids, little-endian. Every count
// read is checked against the bytes the file still holds before anything is allocated, so
// that a damaged list refuses the file as damaged and leaks nothing.
#include <cstring>
#include <memory>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"

namespace {

// First versions of the forms.
enum : int32_t {
  kListsVersion = 186,       // report lists in the file
  kDefaultsVersion = 191,    // lists A to D hold their default reports
  kRecordDiagramId = 219,    // records of 32 bytes (28 before)
  kSyncListVersion = 228,    // the synchronisation list
  kHostListsGone = 233,      // lists A to D and the repository list no longer stored
  kDefinitionVersion = 236,  // report definitions
};

// Message 1054 hands an old file's list to the host: wParam the list kind.
constexpr UINT kHandOverListMessage = 1054;

struct ListDeleter {
  void operator()(UdsTable* list) const { kvoReportListDelete(list); }
};
using OwnedList = std::unique_ptr<UdsTable, ListDeleter>;

// The smallest bytes a stored report takes in a file of the version.
size_t report_min_bytes(int32_t version) {
  size_t bytes = (version >= kRecordDiagramId ? 32 : 28) + 2;
  return version >= kDefinitionVersion ? bytes + 2 : bytes;
}

// True when count items of size bytes can be in what is left.
bool fits(UdsStream* s, int32_t count, size_t size) {
  if (count < 0) return false;
  long left = udsio_remaining(s);
  if (left < 0) return count <= 65536;
  return static_cast<uint64_t>(count) * size <= static_cast<uint64_t>(left);
}

// Reads one report into report; 0, 1 (stream failed) or 2 (damaged).
int read_report(UdsStream* s, int32_t version, ReportRecord* r) {
  unsigned char head[32] = {};
  size_t size = version >= kRecordDiagramId ? 32 : 28;
  if (!udsio_read(s, head, size)) return 1;
  int32_t options = static_cast<int32_t>(kvo_get_le32(head + 4));
  int32_t groups = static_cast<int32_t>(kvo_get_le32(head + 12));
  r->format = kvo_get_le16(head + 16);
  r->row_mode = kvo_get_le16(head + 18);
  r->share_rows = kvo_get_le16(head + 20);
  r->separator_flag = kvo_get_le16(head + 22);
  r->diagram_id = size == 32 ? kvo_get_le32(head + 28) : 0;
  r->name = udsio_read_string(s);
  if (udsio_failed(s)) return 1;
  if (version >= kDefinitionVersion) {
    r->definition = udsio_read_string(s);
    if (udsio_failed(s)) return 1;
  }
  if (!fits(s, options, 12)) return 2;
  if (!ReportHoldOptions(r, options)) return 1;
  for (int32_t i = 0; i < options; ++i) {
    unsigned char e[12];
    if (!udsio_read(s, e, 12)) return 1;
    r->options[i] = ReportOption{kvo_get_le32(e), kvo_get_le16(e + 4), kvo_get_le32(e + 6),
                                 kvo_get_le16(e + 10)};
    r->option_count = i + 1;
  }
  if (!fits(s, groups, 4)) return 2;
  if (!ReportHoldGroups(r, groups)) return 1;
  for (int32_t i = 0; i < groups; ++i) {
    unsigned char e[4];
    if (!udsio_read(s, e, 4)) return 1;
    r->groups[i] = kvo_get_le32(e);
    r->group_count = i + 1;
  }
  return 0;
}

// What a model being read has given so far: the lists by Kelvo property (list A to D
// and the repository list only of old files).
struct Pending {
  UdsTable* lists[5] = {};  // A, B, C, D (by kind order), repository
  UdsTable* schema = nullptr;
  UdsTable* sync = nullptr;
  bool read = false;
  void free_all() {
    for (UdsTable*& list : lists) {
      kvoReportListDelete(list);
      list = nullptr;
    }
    kvoReportListDelete(schema);
    kvoReportListDelete(sync);
    schema = sync = nullptr;
    read = false;
  }
};
Pending g_pending;
void pending_reset() { g_pending = Pending{}; }
const KvoResetRegistrar kPendingReset(&pending_reset);

int write_report(UdsStream* s, const ReportRecord* r, bool previous, int32_t cap) {
  int32_t options = r->option_count < r->options_held ? r->option_count : r->options_held;
  if (options < 0) options = 0;
  if (cap >= 0 && options > cap) options = cap;
  int32_t groups = r->group_count < r->groups_held ? r->group_count : r->groups_held;
  if (groups < 0) groups = 0;
  unsigned char head[32] = {};
  // The three handle words of the image are never read back: they are written as 0.
  kvo_put_le32(head + 4, static_cast<uint32_t>(options));
  kvo_put_le32(head + 12, static_cast<uint32_t>(groups));
  kvo_put_le16(head + 16, r->format);
  kvo_put_le16(head + 18, r->row_mode);
  kvo_put_le16(head + 20, r->share_rows);
  kvo_put_le16(head + 22, r->separator_flag);
  kvo_put_le32(head + 28, r->diagram_id);
  int ok = udsio_write(s, head, 32) && udsio_write_string(s, r->name);
  if (ok && !previous) ok = udsio_write_string(s, r->definition);
  for (int32_t i = 0; ok && i < options; ++i) {
    const ReportOption& o = r->options[i];
    unsigned char e[12];
    kvo_put_le32(e, o.id);
    kvo_put_le16(e + 4, o.on);
    kvo_put_le32(e + 6, o.group);
    kvo_put_le16(e + 10, o.extra);
    ok = udsio_write(s, e, 12);
  }
  for (int32_t i = 0; ok && i < groups; ++i)
    ok = udsio_write_int32(s, static_cast<int32_t>(r->groups[i]));
  return ok;
}

}  // namespace

int ReportListWrite(UdsTable* list, UdsStream* s, bool previous, int32_t cap) {
  int32_t count = 0;
  for (int i = 0; list && i < uds_get_nslots(list); ++i)
    if (ReportListGetReport(list, i)) ++count;
  if (!udsio_write_int32(s, count)) return 0;
  for (int i = 0; list && i < uds_get_nslots(list); ++i)
    if (const ReportRecord* r = ReportListGetReport(list, i))
      if (!write_report(s, r, previous, cap)) return 0;
  return 1;
}

int ReportListReadChecked(UdsStream* s, int32_t version, UdsTable** out) {
  *out = nullptr;
  int32_t count = 0;
  if (!udsio_read_int32(s, &count)) return 1;
  if (count == 0) return 0;
  if (!fits(s, count, report_min_bytes(version))) return 2;
  OwnedList list(ReportListNew());
  if (!list) return 1;
  for (int32_t i = 0; i < count; ++i) {
    ReportRecord* r = ReportNew(nullptr);
    if (!r) return 1;
    // The row holds the record before its fields are read, so a failure frees it with
    // the list.
    UdsRow row = uds_add_new_row(list.get());
    if (!row) {
      ReportDelete(r);
      return 1;
    }
    row[0] = reinterpret_cast<UdsValue>(r);
    if (int result = read_report(s, version, r)) return result;
  }
  ReportListSort(list.get());
  *out = list.release();
  return 0;
}

UdsTable* ReportListRead(UdsStream* s) {
  UdsTable* list = nullptr;
  int result = ReportListReadChecked(s, s ? s->version : 0, &list);
  if (result == 2) udsio_fail(s);
  return list;
}

void ReportListsLoadBegin(void) { g_pending.free_all(); }

int ReportListsReadModel(UdsStream* s, int32_t version) {
  g_pending.free_all();
  g_pending.read = true;
  if (version < kListsVersion) return 0;
  // Below 233 the four host lists, then the schema-generation list, then in some versions
  // the repository list; from 228 the synchronisation list.
  bool old = version < kHostListsGone;
  bool repository = old && ((version >= 192 && version <= 209) || (version >= 213));
  UdsTable** order[] = {old ? &g_pending.lists[0] : nullptr,
                        old ? &g_pending.lists[1] : nullptr,
                        old ? &g_pending.lists[2] : nullptr,
                        old ? &g_pending.lists[3] : nullptr,
                        &g_pending.schema,
                        repository ? &g_pending.lists[4] : nullptr,
                        version >= kSyncListVersion ? &g_pending.sync : nullptr};
  for (UdsTable** slot : order) {
    if (!slot) continue;
    if (int result = ReportListReadChecked(s, version, slot)) {
      g_pending.free_all();
      return result;
    }
  }
  return 0;
}

void ReportListsLoadEnd(HWND window, bool ok, int32_t version) {
  if (!ok || !window || !g_pending.read) {
    g_pending.free_all();
    return;
  }
  // Each list the file holds replaces the window's list of its kind; a list the file does
  // not hold (a model read into a window that has one) stays as it was.
  Pending read = g_pending;
  g_pending = Pending{};
  // The old host lists: offered to the host (kinds 0, 1, 4, 2 and 3), else kept with the
  // window, which frees them with its model.
  static const struct {
    int property, kind;
  } kHostLists[] = {{REPORT_LIST_A, 0},
                    {REPORT_LIST_B, 1},
                    {REPORT_LIST_C, 4},
                    {REPORT_LIST_D, 2},
                    {REPORT_LIST_REPOSITORY, 3}};
  for (int i = 0; i < 5; ++i) {
    UdsTable* list = read.lists[i];
    if (!list) continue;
    ReportListReplace(window, kHostLists[i].property, list);
    SendMessage(window, kHandOverListMessage, static_cast<WPARAM>(kHostLists[i].kind),
                reinterpret_cast<LPARAM>(list));
  }
  if (read.schema) ReportListReplace(window, REPORT_LIST_SCHEMA, read.schema);
  if (read.sync) ReportListReplace(window, REPORT_LIST_SYNC, read.sync);
  if (version < kDefaultsVersion) ReportListAddDefaults(window);
  ReportListsSetGlobalsFromProps(window);
}

int ReportListsWriteModel(HWND window, UdsStream* s) {
  bool previous = s->saveAsPrevious != 0;
  auto* schema = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SCHEMA));
  auto* sync = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SYNC));
  return ReportListWrite(schema, s, previous, previous ? kPreviousSchemaOptions : -1) &&
         ReportListWrite(sync, s, previous);
}
