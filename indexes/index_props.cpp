// Index property switches: yes/no and size values kept in an index's extended physical
// properties under the current DBMS ("COMPACT", "SIZE ROWS" and the other keywords).
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "state/current_window.h"

namespace {

// The index property keywords, ended by an entry with an empty text.
const char* const kKeywords[] = {"COMPACT",    "SIZE ROWS",      "ACTIVE", "ABBREVIATED",
                                 "WORD INDEX", "WHERE NOT NULL", ""};
constexpr intptr_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

}  // namespace

int IndexPPGetProp(UdsTable* props, const char* keyword, int default_on) {
  hstring value = physprop_list_get_value(props, current_dbms(), keyword);
  if (value) {
    int on = value[0] == 'Y';
    mem_free(value);
    return on;
  }
  IndexPPSetYesNo(props, keyword, default_on);
  return default_on ? 1 : 0;
}

void IndexPPSetYesNo(UdsTable* props, const char* keyword, int on) {
  physprop_list_set_value(props, current_dbms(), keyword, on ? "Y" : "N");
}

int IndexPPGetCompact(UdsTable* props) { return IndexPPGetProp(props, "COMPACT", 1); }
void IndexPPSetCompact(UdsTable* props, int on) { IndexPPSetYesNo(props, "COMPACT", on); }

hstring IndexPPGetSizeRows(UdsTable* props) {
  hstring value = physprop_list_get_value(props, current_dbms(), "SIZE ROWS");
  if (value) return value;
  IndexPPSetSizeRows(props, "100");
  return kvostr_dup("100");
}

void IndexPPSetSizeRows(UdsTable* props, const char* value) {
  physprop_list_set_value(props, current_dbms(), "SIZE ROWS", value);
}

const char* IndexPPKeywordFirst(intptr_t* cursor) {
  if (!cursor) return nullptr;
  *cursor = 0;
  return kKeywords[0];
}

const char* IndexPPKeywordNext(intptr_t* cursor) {
  if (!cursor || *cursor < 0 || *cursor >= kKeywordCount - 1) return nullptr;
  ++*cursor;
  return kKeywords[*cursor][0] ? kKeywords[*cursor] : nullptr;
}
