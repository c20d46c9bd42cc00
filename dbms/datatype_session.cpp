// The library's single datatype conversion session: two datatype tables loaded side by
// side, through which a caller converts datatype texts one at a time (the PowerBuilder
// catalogue export converts its column datatypes this way).
#include <cstring>

#include "dbms/datatype_table.h"
#include "kelvo/reset.h"

namespace {

struct ConversionSession {
  bool open = false;
  int32_t from = 0;
  int32_t to = 0;
  DatatypeTableEntry* source = nullptr;
  DatatypeTableEntry* target = nullptr;
  HTMPLRES source_resource = nullptr;
  HTMPLRES target_resource = nullptr;
};

ConversionSession g_session;

void close_session() {
  DataTypeTableFree(g_session.source);
  DataTypeTableFree(g_session.target);
  tmpl_release_resource(g_session.source_resource);
  tmpl_release_resource(g_session.target_resource);
  g_session = ConversionSession();
}

const KvoResetRegistrar kReset(&close_session);

}  // namespace

int DTMapPBStart(int32_t from, int32_t from_version, int32_t to, int32_t to_version) {
  // A session left open is closed first, so that its tables are not lost.
  close_session();
  g_session.from = from;
  g_session.to = to;
  g_session.source =
      DataTypeTableLoad(DataTypeTableIdFor(from, from_version), &g_session.source_resource);
  g_session.target =
      DataTypeTableLoad(DataTypeTableIdFor(to, to_version), &g_session.target_resource);
  if (!g_session.source || !g_session.target) {
    close_session();
    return 0;
  }
  g_session.open = true;
  return 1;
}

int DTMapPBDatatype(const char* text, char* out, size_t size) {
  if (out && size) out[0] = '\0';
  if (!g_session.open || !out || size == 0) return 0;
  hstring converted = nullptr;
  int ok =
      DataTypeMapText(text, &converted, g_session.source, g_session.target, g_session.from, true);
  size_t len = kvostr_len(converted);
  if (ok && len < size) {
    std::memcpy(out, converted, len + 1);
  } else {
    ok = 0;  // a result that does not fit is refused rather than cut
  }
  kvostr_set_new_string(&converted, nullptr);
  return ok;
}

void DTMapPBEnd(void) { close_session(); }
