// The versions offered for each DBMS, by position, for hosts that list them.
#include "dbms/dbms_descriptor.h"
#include "kelvo/dbms.h"

// A DBMS without a version list offers just its default, at index 0. Both outputs are optional and
// stay untouched when the answer is 0.
int kvoDbmsVersionAt(DbmsId dbms, int index, int32_t* version, const char** text) {
  if (!dbms_id_is_valid(dbms) || index < 0) return 0;
  if (!dbms_has_version_list(dbms)) {
    if (index > 0) return 0;
    if (version) *version = dbms_default_version(dbms);
    if (text) *text = dbms_default_version_text(dbms);
    return 1;
  }
  const DbmsVersionRow* row = nullptr;
  int at = -1;
  for (int n = 0; n <= index; ++n) {
    // Each find resumes from at, so index 2 takes three finds.
    at = dbms_version_table_find(&row, dbms, 0, nullptr, at, 0, nullptr);
    if (at < 0) return 0;
  }
  if (version) *version = row->version;
  if (text) *text = row->text;
  return 1;
}
