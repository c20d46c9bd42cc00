// Index names: a stored name, or one derived from the diagram's index-name macro through
// the template expander and made legal for the DBMS.
#include "indexes/index_names.h"

#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"
#include "templates/expander.h"

namespace {

enum : int { kIndexName = 1, kIndexNameMacroSlot = 78 };

// Index rows whose names are being derived.
std::vector<UdsRow>& rows_in_progress() {
  static std::vector<UdsRow> rows;
  return rows;
}

bool in_progress(UdsRow row) {
  for (UdsRow r : rows_in_progress())
    if (r == row) return true;
  return false;
}

}  // namespace

namespace {

// The stored name of the row; a blank one is dropped.
char* stored_name(UdsRow row) {
  char* stored = row ? uds_GetText(kIndexName, row) : nullptr;
  if (stored && kvostr_is_blank(stored)) {
    udsrow_set_string_col(row, kIndexName, nullptr);
    stored = nullptr;
  }
  return stored;
}

const char* name_macro() {
  return reinterpret_cast<const char*>(
      KelvoGetWindowProp(kvo_current_window(), kIndexNameMacroSlot));
}

}  // namespace

bool IndexNameIsEmpty(UdsRow row, int quote) {
  if (stored_name(row)) return false;
  return in_progress(row) || (!name_macro() && !quote);
}

hstring IndexGetExpandedName(UdsRow row, int expand, EntityRecord* table, const void* subject_area,
                             DbmsId dbms, int quote, const char* key_type_text,
                             const char* key_group_text) {
  char* stored = stored_name(row);
  if (!expand) return stored;
  hstring name = nullptr;
  if (stored) {
    name = kvostr_dup(stored);
  } else {
    if (in_progress(row)) return nullptr;
    const char* macro = name_macro();
    // Without a macro the expansion is empty, and so is its legal form unquoted.
    if (!macro && !quote) return kvostr_dup("");
    rows_in_progress().push_back(row);
    TmplContext context;
    TmplContextInit(&context);
    context.indexRow = row;
    context.keyTypeText = key_type_text;
    context.keyGroupText = key_group_text;
    context.subjectArea = subject_area;
    name = tmpl_expand(kvostr_dup(""), macro, table, nullptr, dbms, nullptr, nullptr, &context);
    rows_in_progress().pop_back();
  }
  if (!name) return nullptr;
  return DBMSValidateName(dbms, name, DBMS_NAME_INDEX, 0, static_cast<uint16_t>(quote ? 1 : 0),
                          nullptr);
}

hstring IndexGetName(UdsRow row, int expand, EntityRecord* table, DbmsId dbms, int quote) {
  return IndexGetExpandedName(row, expand, table, nullptr, dbms, quote, nullptr, nullptr);
}
