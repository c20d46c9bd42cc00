// The default report templates (raw data 16680 to 16790): a title, the report name, the
// options as five 16-bit words each (option id, group, included, add, spare), a zero and
// the row mode. The option ids and groups are those of the model report builders:
// groups 1 table, 2 column, 3 relationship, 4 foreign-key column pair, 5 index,
// 6 index member, 7 domain, 8 key group of a column.
#include <cstdint>
#include <map>
#include <vector>

#include "companions/resources/raw_data.h"

namespace {

struct TemplateOption {
  uint16_t id, group;
};

struct Template {
  int id;
  const char* title;
  const char* name;
  std::vector<TemplateOption> options;
  uint16_t row_mode;
};

const Template kTemplates[] = {
    {16680, "Tables", "Tables", {{16801, 1}, {16802, 1}, {16803, 1}, {16804, 1}}, 2},
    {16690, "Table definitions", "Table Definitions", {{16801, 1}, {16802, 1}}, 2},
    {16700, "Domain definitions", "Domain Definitions", {{16841, 7}, {16844, 7}}, 2},
    {16710,
     "Relationship columns",
     "Relationship Columns",
     {{16821, 3}, {16822, 3}, {16826, 4}, {16827, 4}},
     1},
    {16720,
     "Columns",
     "Columns",
     {{16801, 1}, {16811, 2}, {16812, 2}, {16813, 2}, {16815, 2}, {16814, 2}, {16816, 8}},
     2},
    {16730,
     "Relationships",
     "Relationships",
     {{16821, 3}, {16822, 3}, {16823, 3}, {16824, 3}, {16826, 4}, {16827, 4}},
     2},
    {16740, "Indexes", "Indexes", {{16801, 1}, {16831, 5}, {16832, 5}, {16833, 6}}, 2},
    {16750, "Domains", "Domains", {{16841, 7}, {16842, 7}, {16843, 7}, {16844, 7}}, 2},
    {16760, "Index members", "Index Members", {{16801, 1}, {16831, 5}, {16833, 6}}, 1},
    {16770, "Table columns", "Table Columns", {{16801, 1}, {16811, 2}, {16812, 2}}, 2},
    {16780, "Column definitions", "Column Definitions", {{16801, 1}, {16811, 2}, {16814, 2}}, 2},
    {16790, "Key groups", "Key Groups", {{16801, 1}, {16811, 2}, {16816, 8}}, 1},
};

void put16(std::vector<unsigned char>* out, uint16_t v) {
  out->push_back(static_cast<unsigned char>(v & 0xFF));
  out->push_back(static_cast<unsigned char>(v >> 8));
}

std::vector<unsigned char> bytes_of(const Template& t) {
  std::vector<unsigned char> out;
  for (const char* text : {t.title, t.name}) {
    for (const char* c = text; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
    out.push_back(0);
  }
  for (const TemplateOption& o : t.options) {
    put16(&out, o.id);
    put16(&out, o.group);
    put16(&out, 1);  // included
    put16(&out, 1);  // added
    put16(&out, 0);
  }
  put16(&out, 0);
  put16(&out, t.row_mode);
  return out;
}

const std::map<int, std::vector<unsigned char>>& all_templates() {
  static const std::map<int, std::vector<unsigned char>> map = [] {
    std::map<int, std::vector<unsigned char>> m;
    for (const Template& t : kTemplates) m[t.id] = bytes_of(t);
    return m;
  }();
  return map;
}

}  // namespace

const unsigned char* res_raw_data(int id, size_t* size) {
  const auto& map = all_templates();
  auto it = map.find(id);
  if (it == map.end()) {
    if (size) *size = 0;
    return nullptr;
  }
  if (size) *size = it->second.size();
  return it->second.data();
}
