// The model-file sections of subsystems whose own stream forms are not present yet. Each
// writes the empty form of its section and reads a stored section whole, dropping what it
// holds, so that the fields after it stay aligned and a model loads as it would without
// those objects. Tables are the self-describing table form; a failed read fails the
// stream.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/win_types.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

// Writes n absent tables (a column count of 0 each).
inline int kv1_write_absent_tables(UdsStream* s, int n) {
  int ok = 1;
  for (int i = 0; i < n && ok; ++i) ok = uds_write(nullptr, s, nullptr);
  return ok;
}
// Reads n tables and drops them; 0 when the stream failed.
inline int kv1_drop_tables(UdsStream* s, int n) {
  for (int i = 0; i < n && !udsio_failed(s); ++i) uds_delete(uds_read(s, nullptr));
  return udsio_failed(s) ? 0 : 1;
}

// Validation rules (W122) are domains/rules.h's, the default values (W124)
// domains/defaults.h's.

// Trigger templates (list, name table, purpose table: templates/trigger_templates.h),
// stored-procedure and pre/post script templates (three lists each, and one attachment
// list per table: templates/procedure_templates.h).

// The dimensional data sources (K89) are model/data_sources.h's.

// The default library path of the client tool: none.
// stand-in: clienttools
inline const char* PowerBuilderGetDefaultPBL(void) { return nullptr; }
