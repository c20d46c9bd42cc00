// The default reports of a model: tables, columns, relationships, indexes and domains,
// built from their templates through the row cursor, and the generation options of the
// model's schema report.
#pragma once

#include "foundation/uds.h"
#include "kelvo/reports.h"
#include "kelvo/win_types.h"

struct EntityRecord;

enum ModelReportKind : int {
  MODEL_REPORT_TABLES = 0,
  MODEL_REPORT_COLUMNS,
  MODEL_REPORT_RELATIONSHIPS,
  MODEL_REPORT_INDEXES,
  MODEL_REPORT_DOMAINS,
  MODEL_REPORT_OPTIONS,
};

// ModelReportKindOf, ModelReportNew and ModelReportBuild are in kelvo/reports.h.
// One table's lines of the columns report as column text (the schema report's part for
// the table); a new heap string, null when the table has no columns.
hstring ModelReportTableText(EntityRecord* table);
