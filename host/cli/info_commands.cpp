/*
 * Prints one row for each DBMS id from 170 to 193, walking the library's version list of that id
 * until it ends. It opens no diagram window and starts no host.
 */
#include "info_commands.h"

#include <cstdio>
#include <string>

#include "cli_output.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"

namespace kvo_cli {

int run_targets(int argc, char**) {
  if (argc > 0) return usage_error("takes no arguments");
  std::printf("%-4s %-15s %-5s %s\n", "id", "name", "live", "versions (number = name, * default)");
  for (DbmsId dbms = 170; dbms <= 193; ++dbms) {
    int32_t preferred = dbms_default_version(dbms);
    std::string versions;
    int32_t version = 0;
    const char* text = nullptr;
    bool marked = false;
    for (int i = 0; kvoDbmsVersionAt(dbms, i, &version, &text); ++i) {
      if (!versions.empty()) versions += ", ";
      versions += std::to_string(version);
      if (text && *text) versions += std::string(" = ") + text;
      // Two entries may carry the same version number with different texts; marked puts the star
      // on the first of them only.
      if (version == preferred && !marked) versions += " *";
      marked = marked || version == preferred;
    }
    std::printf("%-4d %-15s %-5s %s\n", dbms, dbms_get_name(dbms, preferred),
                serverHasLiveCatalogReader(dbms) ? "yes" : "no", versions.c_str());
  }
  return kExitDone;
}

}  // namespace kvo_cli
