// Converting a model's datatypes when its target changes: every datatype a column's own
// property set holds (and, when asked, every property set's and the default datatype) is
// mapped by position from the old target's datatype table to the new one's; columns whose
// datatype could not be mapped keep it and are marked. A model read from a file that could
// not keep its target converts once the load is done.
#include "companions/resources/resources.h"
#include "dbms/datatype_table.h"
#include "dbms/dbms_descriptor.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"

namespace {

enum : int { kPropPendingDbms = 18, kPropConvertFlags = 19, kPropDefaultDatatype = 106 };
enum : uint16_t { kPending = 0x1, kDomainsToo = 0x2, kUnconverted = 0x1 };
enum : int { kReportColumnWidth = 30 };

// The counts of the last conversion, for the caller that reports them.
int32_t g_converted = 0;
int32_t g_unconverted = 0;
void reset_counts() { g_converted = g_unconverted = 0; }
const KvoResetRegistrar kReset(&reset_counts);

struct Tables {
  DatatypeTableEntry* source = nullptr;
  DatatypeTableEntry* target = nullptr;
  HTMPLRES source_resource{};
  HTMPLRES target_resource{};
  int32_t from = 0;
  ~Tables() {
    DataTypeTableFree(source);
    DataTypeTableFree(target);
    tmpl_release_resource(source_resource);
    tmpl_release_resource(target_resource);
  }
  // The converted text (new), or null when the table has no entry for it.
  hstring map(const char* text) const {
    hstring out = nullptr;
    if (DataTypeMapText(text, &out, source, target, from, true)) return out;
    mem_free(out);
    return nullptr;
  }
};

enum class Outcome { kNone, kConverted, kUnconverted };

// Converts the datatype the set holds itself.
Outcome convert_set(ColDom* set, const Tables& tables) {
  intptr_t value = 0;
  if (!ColDomFindLocalValue(set, CDT_DATATYPE, &value) || !value) return Outcome::kNone;
  hstring converted = tables.map(reinterpret_cast<const char*>(value));
  if (!converted) return Outcome::kUnconverted;
  ColDomSetDatatype(set, converted, nullptr);
  return Outcome::kConverted;
}

// The report's text of a new string (taken over); an empty text for null.
void set_report_text(UdsRow row, int col, hstring text) {
  udsrow_set_string_col_str(row, col, text ? text : "");
  mem_free(text);
}

}  // namespace

int DTMap_MapDatatypes(HWND window, int32_t from, int32_t from_version, int32_t to,
                       int32_t to_version, int visible_only, int, int) {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  KelvoSetWindowProp(window, kPropPendingDbms, 0);
  g_converted = g_unconverted = 0;
  {
    Tables tables;
    tables.from = from;
    tables.source =
        DataTypeTableLoad(DataTypeTableIdFor(from, from_version), &tables.source_resource);
    tables.target = DataTypeTableLoad(DataTypeTableIdFor(to, to_version), &tables.target_resource);
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (!EntIsRealEntity(e) || (visible_only && (e->flags & ENTF_HIDDEN))) continue;
      for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next) {
        att->flags &= static_cast<uint16_t>(~kUnconverted);
        ColDom* set = AttGetOwnColDom(att);
        Outcome outcome = set ? convert_set(set, tables) : Outcome::kNone;
        if (outcome == Outcome::kConverted) ++g_converted;
        if (outcome == Outcome::kUnconverted) {
          ++g_unconverted;
          att->flags |= kUnconverted;
        }
      }
    }
    auto flags = static_cast<uint16_t>(KelvoGetWindowProp(window, kPropConvertFlags));
    if (flags & kDomainsToo) {
      if (UdsTable* sets = ColDomsGet(window)) {
        int n = uds_get_nslots(sets);
        for (int i = 0; i < n; ++i)
          if (UdsRow row = uds_row_by_index(sets, i)) convert_set(ColDomOfRow(row), tables);
      }
      KelvoSetWindowProp(window, kPropConvertFlags, flags & ~kDomainsToo);
    }
    if (auto* datatype = reinterpret_cast<const char*>(GetWindowProp(window, kPropDefaultDatatype)))
      if (hstring converted = tables.map(datatype)) {
        KelvoSetDefaultDatatype(window, converted);
        mem_free(converted);
      }
  }
  SetCursor(previous);
  if (g_unconverted &&
      KelvoMessageBox(window, res_string(83), "Kelvo", MB_YESNO | MB_ICONQUESTION) == IDYES)
    DTMap_ShowUnmappedReport(window);
  return 0;
}

void DTMap_LastCounts(int32_t* converted, int32_t* unconverted) {
  if (converted) *converted = g_converted;
  if (unconverted) *unconverted = g_unconverted;
}

UdsTable* DTMap_UnmappedReportTable(HWND window) {
  UdsTable* report = uds_create();
  if (!report) return nullptr;
  for (const char* name : {"Table Name", "Column Name", "Unmapped Datatype"}) {
    int col = uds_add_col(report, UDS_STRING, kvostr_dup(name), kReportColumnWidth, nullptr, 0);
    uds_set_col_to_string(report, col, uds_tostring_string);
  }
  DbmsId dbms = KelvoGetDBMS(window);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next) {
      if (!(att->flags & kUnconverted)) continue;
      UdsRow row = uds_append_new_row(report);
      if (!row) break;
      set_report_text(row, 0, TableGetName(e));
      set_report_text(row, 1, AttGetColumnName(att, dbms, false, 0, e, nullptr));
      set_report_text(row, 2, AttGetDatatype(att, dbms, e));
    }
  }
  return report;
}

// The report table in the text preview, titled.
static void show_report_preview(HWND window, const char* title, UdsTable* report) {
  PreviewRecord record;
  PreviewInit(&record);
  record.title = title;
  record.table = report;
  PreviewReportFunction(window, &record);
}

void DTMap_ShowUnmappedReport(HWND window) {
  UdsTable* report = DTMap_UnmappedReportTable(window);
  if (!report) return;
  if (uds_get_nrows(report) > 0) show_report_preview(window, res_string(57), report);
  uds_delete(report);
}

void DTMap_MapPendingDatatypes(uint16_t flags) {
  HWND window = kvo_current_window();
  auto pending = static_cast<int32_t>(KelvoGetWindowProp(window, kPropPendingDbms));
  DbmsId current = KelvoGetDBMS(window);
  DTMap_MapDatatypes(window, pending, dbms_default_version(static_cast<DbmsId>(pending)), current,
                     dbms_default_version(current), 0, 1, 1);
  KelvoSetWindowProp(window, kPropConvertFlags, flags & ~kPending);
}

int32_t DTMap_FileDbms(int32_t dbms) {
  auto pending = static_cast<int32_t>(KelvoGetWindowProp(kvo_current_window(), kPropPendingDbms));
  return pending ? pending : dbms;
}
