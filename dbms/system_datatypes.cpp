// The system datatype lists: one system per DBMS version (or per DBMS without versions),
// each with the entries of its datatype table.
#include "dbms/system_datatypes.h"

#include <cstdio>

#include "dbms/datatype_table.h"
#include "dbms/dbms_descriptor.h"

namespace {

struct SystemWalk {
  const SystemDatatypeSink& sink;
  int counter = 0;
  bool names_done = false;

  void add_system(DbmsId dbms, int32_t version, const char* name) {
    HTMPLRES resource = nullptr;
    DatatypeTableEntry* table = DataTypeTableLoad(dbms_datatype_table_id(dbms, version), &resource);
    ++counter;  // a system whose table is missing still takes its number
    if (!table) return;
    if (dbms == DBMS_SQLSERVER && !names_done) {
      names_done = true;
      for (int i = 0; table[i].name; ++i) {
        if (sink.add_name) sink.add_name(sink.context, i + 1, table[i].name);
      }
    }
    for (int i = 0; table[i].name; ++i) {
      if (sink.add_system_row)
        sink.add_system_row(sink.context, counter, name, i + 1, table[i].name);
    }
    DataTypeTableFree(table);
    tmpl_release_resource(resource);
  }
};

}  // namespace

int dbms_system_datatypes_enumerate(const SystemDatatypeSink& sink) {
  SystemWalk walk{sink};
  char name[64];
  for (DbmsId dbms = kDbmsFirst; dbms < kDbmsEnd; ++dbms) {
    if (dbms_has_version_list(dbms)) {
      const DbmsVersionRow* row = nullptr;
      bool have_previous = false;
      int32_t previous = 0;
      for (int i = dbms_version_table_find(&row, dbms, 0, nullptr, -1, 0, nullptr); i >= 0;
           i = dbms_version_table_find(&row, dbms, 0, nullptr, i, 0, nullptr)) {
        // Rows that repeat the version before them (ORACLE 7.1 to 7.3) add no system.
        if (have_previous && row->version == previous) continue;
        have_previous = true;
        previous = row->version;
        std::snprintf(name, sizeof name, "%s %ld", dbms_row(dbms)->name,
                      static_cast<long>(row->version));
        walk.add_system(dbms, row->version, name);
      }
    } else if (dbms == DBMS_FOXPRO) {
      char formatted[kDbmsFormatNameSize];
      walk.add_system(dbms, dbms_default_version(dbms),
                      dbms_format_name(formatted, dbms, dbms_default_version(dbms)));
    } else {
      walk.add_system(dbms, 0, dbms_row(dbms)->name);
    }
  }
  return walk.counter;
}
