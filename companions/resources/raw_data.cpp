// Raw-data resources (type 10) of the resource library, under one lookup: the trigger
// purposes (15190: records of a NUL-terminated display text and a 16-bit little-endian
// purpose code, ended by an empty text), the dictionary tables' column layouts and the
// default report templates.
#include "companions/resources/raw_data.h"

#include <cstdint>
#include <map>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/dict_layouts.h"
#include "companions/resources/keyword_tables.h"

namespace {

struct Purpose {
  const char* text;
  uint16_t code;
};

// The 24 referential actions (10000 + 4 x event + action), the headers and footers of the
// three RI trigger events and of table triggers, the built-in body and the prelude.
const Purpose kPurposes[] = {
    {"Parent Update Restrict", 10000},   {"Parent Update Cascade", 10001},
    {"Parent Update Set Null", 10002},   {"Parent Update Set Default", 10003},
    {"Parent Delete Restrict", 10004},   {"Parent Delete Cascade", 10005},
    {"Parent Delete Set Null", 10006},   {"Parent Delete Set Default", 10007},
    {"Child Insert Restrict", 10008},    {"Child Insert Cascade", 10009},
    {"Child Insert Set Null", 10010},    {"Child Insert Set Default", 10011},
    {"Child Update Restrict", 10012},    {"Child Update Cascade", 10013},
    {"Child Update Set Null", 10014},    {"Child Update Set Default", 10015},
    {"Child Delete Restrict", 10016},    {"Child Delete Cascade", 10017},
    {"Child Delete Set Null", 10018},    {"Child Delete Set Default", 10019},
    {"Parent Insert Restrict", 10020},   {"Parent Insert Cascade", 10021},
    {"Parent Insert Set Null", 10022},   {"Parent Insert Set Default", 10023},
    {"RI Update Trigger Header", 10024}, {"RI Update Trigger Footer", 10025},
    {"RI Delete Trigger Header", 10026}, {"RI Delete Trigger Footer", 10027},
    {"RI Insert Trigger Header", 10028}, {"RI Insert Trigger Footer", 10029},
    {"Table Trigger Header", 10030},     {"Table Trigger Footer", 10031},
    {"Table Trigger Body", 10032},       {"Schema Trigger Prelude", 10033},
};

enum : int { kPurposesId = 15190 };

const std::vector<uint8_t>& purpose_bytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    for (const Purpose& p : kPurposes) {
      for (const char* c = p.text; *c; ++c) out.push_back(static_cast<uint8_t>(*c));
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(p.code & 0xFF));
      out.push_back(static_cast<uint8_t>(p.code >> 8));
    }
    out.push_back(0);  // the empty text that ends the list
    return out;
  }();
  return bytes;
}

const void* lookup_raw(LPCSTR name, size_t* size) {
  int id = res_name_id(name);
  if (id == kPurposesId) {
    *size = purpose_bytes().size();
    return purpose_bytes().data();
  }
  if (const void* layout = res_dict_layout(id, size)) return layout;
  if (const void* keywords = res_keyword_table(id, size)) return keywords;
  return res_raw_data(id, size);
}

const bool kRegistered = res_raw_data_registered();

}  // namespace

bool res_raw_data_registered() {
  static const bool registered = [] {
    res_register_resource_kind(kResourceRawData, &lookup_raw);
    return true;
  }();
  return registered;
}
