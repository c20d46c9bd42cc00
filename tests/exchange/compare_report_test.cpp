// The compare report's table: three owned-text columns (the caller's labels around the
// property), CR LF line ends stored as LF, and no table without a report.
#include <gtest/gtest.h>

#include <string>

#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/reports.h"
#include "kelvo/synchronise.h"

namespace {

// A null value comes back as the text "<null>", so a stored null and a stored empty string give
// different results and a failed comparison prints something readable.
std::string cell(UdsTable* t, int row, int col) {
  const char* text = reinterpret_cast<const char*>(uds_row_val(col, uds_nth_row(t, row)));
  return text ? text : "<null>";
}

TEST(CompareReport, TheTableHoldsTheValuesWithLfLineEnds) {
  ReportRecord* report = ReportNew(nullptr);
  ASSERT_NE(report, nullptr);
  UdsTable* table = comprep_uds_create(report, "Model", "Database");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(uds_get_ncols(table), 3);
  EXPECT_STREQ(uds_get_col_name(table, 0), "Model");
  EXPECT_STREQ(uds_get_col_name(table, 1), "Property");
  EXPECT_STREQ(uds_get_col_name(table, 2), "Database");
  // Only the pair CR LF is folded: "a\r\nb\r\n" is stored as "a\nb\n", while the lone CR and lone
  // LF in "a\rb\nc" stay as they are. The last case keeps a null value apart from an empty one.
  struct Case {
    const char* label;
    const char* model;
    const char* database;
    std::string stored_model, stored_database;
  } cases[] = {
      {"lines ending CR LF", "a\r\nb\r\n", "c\r\nd", "a\nb\n", "c\nd"},
      {"no CR LF", "plain", "a\rb\nc", "plain", "a\rb\nc"},
      {"values missing", nullptr, "", "<null>", ""},
  };
  // All cases go into the same table, so this index must advance once per added row for each case
  // to read back its own values.
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    comprep_uds_add_row(table, c.model, "Datatype", c.database);
    EXPECT_EQ(cell(table, row, 0), c.stored_model);
    EXPECT_EQ(cell(table, row, 1), "Datatype");
    EXPECT_EQ(cell(table, row, 2), c.stored_database);
    ++row;
  }
  uds_delete(table);
  ReportDelete(report);
}

TEST(CompareReport, NoReportGivesNoTable) {
  EXPECT_EQ(comprep_uds_create(nullptr, "Model", "Database"), nullptr);
  comprep_uds_add_row(nullptr, "a", "b", "c");  // nothing to add to, nothing done
  EXPECT_EQ(comprep_preview(nullptr, 7, nullptr), 0);
}

}  // namespace
