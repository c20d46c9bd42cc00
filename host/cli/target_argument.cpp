#include "target_argument.h"

#include <strings.h>

#include <cstdlib>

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

}  // namespace kvo_cli
