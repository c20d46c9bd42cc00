#include "target_argument.h"

#include <strings.h>

#include <cstdlib>

#include "cli_output.h"

namespace kvo_cli {

DbmsId target_from_argument(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  long id = std::strtol(text, &end, 10);
  if (!*end) return id >= 170 && id <= 193 ? static_cast<DbmsId>(id) : 0;
  if (DbmsId dbms = dbms_type_from_name(text)) return dbms;
  for (DbmsId dbms = 170; dbms <= 193; ++dbms) {
    const char* name = dbms_get_name(dbms, dbms_default_version(dbms));
    if (name && !strcasecmp(name, text)) return dbms;
  }
  return 0;
}

std::vector<std::string> target_names() {
  std::vector<std::string> names;
  for (DbmsId dbms = 170; dbms <= 193; ++dbms)
    names.push_back(dbms_get_name(dbms, dbms_default_version(dbms)));
  return names;
}

bool parse_target(const char* text, DbmsId* dbms) {
  *dbms = target_from_argument(text);
  if (*dbms) return true;
  std::vector<std::string> names = target_names();
  for (DbmsId id = 170; id <= 193; ++id) names.push_back(std::to_string(id));
  usage_error(std::string("unknown DBMS: ") + (text ? text : "") +
              did_you_mean(nearest_names(text ? text : "", names)) + "; kelvo targets lists them");
  return false;
}

}  // namespace kvo_cli
