// The default reports: built from the raw-data templates of the resource library and
// seeded into the lists A to D of a diagram.
#include <cstring>
#include <string>

#include "companions/resources/raw_data.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"

namespace {

// Which templates seed which list.
const struct {
  int property;
  // Zeros fill the unused places and are skipped when the lists are seeded.
  int templates[5];
} kSeeds[] = {
    {REPORT_LIST_A, {16680, 16720, 16730, 16740, 16750}},
    {REPORT_LIST_B, {16690, 16780, 16790, 0, 0}},
    {REPORT_LIST_C, {16700, 0, 0, 0, 0}},
    {REPORT_LIST_D, {16710, 16760, 16770, 0, 0}},
};

// A template read: its name and the place of its option records; false when it is not
// there or not whole.
struct TemplateView {
  std::string name;
  // Both pointers lead into the resource bytes and are not copies, unlike the name.
  const unsigned char* records = nullptr;
  const unsigned char* end = nullptr;
};

// The bytes are a title, a zero, the name, a zero, then the option records. Both searches stop at
// the end of the resource, and the view is filled only after both zeros are found, so a false
// return leaves it untouched.
bool view_template(int id, TemplateView* view) {
  size_t size = 0;
  const unsigned char* bytes = res_raw_data(id, &size);
  if (!bytes) return false;
  const unsigned char* end = bytes + size;
  const void* title_end = std::memchr(bytes, 0, size);
  if (!title_end) return false;
  const unsigned char* name = static_cast<const unsigned char*>(title_end) + 1;
  const void* name_end = std::memchr(name, 0, static_cast<size_t>(end - name));
  if (!name_end) return false;
  view->name.assign(reinterpret_cast<const char*>(name),
                    static_cast<const unsigned char*>(name_end) - name);
  view->records = static_cast<const unsigned char*>(name_end) + 1;
  view->end = end;
  return true;
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. Reading single bytes also works at odd
// addresses, which occur because the records follow strings of any length.
uint16_t word_at(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// Cuts a long name to fit and still returns 1: "Customer" in a buffer of 5 becomes "Cust".
int ReportTemplateName(char* buffer, size_t size, int template_id) {
  TemplateView view;
  if (!buffer || !size || !view_template(template_id, &view)) return 0;
  size_t n = view.name.size() < size - 1 ? view.name.size() : size - 1;
  std::memcpy(buffer, view.name.data(), n);
  buffer[n] = '\0';
  return 1;
}

ReportRecord* ReportFromTemplate(int template_id) {
  TemplateView view;
  if (!view_template(template_id, &view)) return nullptr;
  ReportRecord* report = ReportNew(nullptr);
  if (!report) return nullptr;
  report->name = kvostr_dup(view.name.c_str());
  const unsigned char* at = view.records;
  // Each record takes 10 bytes, and a zero id ends them. The loop reads the id at 0, the group at
  // 2, a switch at 4 and the option's value at 6.
  while (at + 2 <= view.end && word_at(at) != 0) {
    if (at + 10 > view.end) break;
    uint16_t id = word_at(at);
    // The 16-bit group is widened with its sign: 0xFFFF becomes 0xFFFFFFFF, while 5 stays 5.
    uint32_t group =
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word_at(at + 2))));
    // A record whose word at 4 is zero sets no option.
    if (word_at(at + 4)) ReportSetOption(report, id, word_at(at + 6), group, 0);
    at += 10;
  }
  // At the closing zero id the row mode is the word right after it. Data that ends earlier leaves
  // the mode ReportNew gave.
  if (at + 4 <= view.end) report->row_mode = word_at(at + 2);
  report->format = REPORT_FORMAT_DATAFILE;
  return report;
}

// A report of the same name counts as success and is left as it is, so seeding a list again
// neither doubles a default nor overwrites one the user has changed.
int ReportListAddDefault(UdsTable* list, int template_id) {
  TemplateView view;
  if (!list || !view_template(template_id, &view)) return 0;
  if (ReportListFindReportName(list, view.name.c_str()) >= 0) return 1;
  ReportRecord* report = ReportFromTemplate(template_id);
  if (!report) return 0;
  ReportListAddReport(list, report, nullptr);
  return 1;
}

void ReportListAddDefaults(HWND window) {
  for (const auto& seed : kSeeds) {
    // The result of each addition is ignored: a template that cannot be read does not keep the
    // others out.
    UdsTable* list = ReportListOfWindow(window, seed.property);
    for (int id : seed.templates)
      if (id) ReportListAddDefault(list, id);
  }
}
