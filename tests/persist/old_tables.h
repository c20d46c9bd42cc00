// The diagram's rule and default tables of old files, byte by byte in the form of a file
// version before 236 (16-bit integers below 178, user-defined property columns in the old
// table form), and the rule or default a set names.
#pragma once

#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/uds.h"
#include "old_file_builder.h"

namespace persist_test {

// Rules R0, R1, ...: name, server text, valid values, counter, flags, client rule, editor
// link (not stored), repository id, bounds, warning and property list.
inline std::vector<unsigned char> OldRuleTable(int version, int n) {
  OldFile t(version);
  t.table_head({UDS_STRING, UDS_STRING, UDS_HANDLE, UDS_INT, UDS_INT, UDS_HANDLE, UDS_HANDLE,
                UDS_LONG, UDS_STRING, UDS_STRING, UDS_STRING, UDS_HANDLE},
               static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    t.id(12);
    t.str("R" + std::to_string(i));
    t.str("");
    t.table();  // no valid values
    t.id(0);
    t.id(0);
    t.u16(0);  // no client rule
    t.id(0);   // repository id
    t.str("");
    t.str("");
    t.str("");
    t.table();  // no properties
  }
  return t.bytes;
}

// Defaults D0, D1, ... whose server value is their number: name, server and client values,
// flags, editor counterpart (not stored), repository id, name counter (not stored) and
// property list.
inline std::vector<unsigned char> OldDefaultTable(int version, int n) {
  OldFile t(version);
  t.table_head(
      {UDS_STRING, UDS_STRING, UDS_STRING, UDS_INT, UDS_HANDLE, UDS_LONG, UDS_LONG, UDS_HANDLE},
      static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    t.id(8);
    t.str("D" + std::to_string(i));
    t.str(std::to_string(i));
    t.str("");
    t.id(0);
    t.id(0);
    t.table();
  }
  return t.bytes;
}

// A column's list of candidate rules (files of 168 to 174 and 176): the rules' slots.
inline std::vector<unsigned char> OldCandidateRules(int version, const std::vector<int>& slots) {
  OldFile t(version);
  t.table_head({UDS_HANDLE}, static_cast<uint32_t>(slots.size()));
  for (int slot : slots) {
    t.id(1);
    t.u16(static_cast<uint32_t>(slot));
  }
  return t.bytes;
}

// The name of the rule or default a set holds of its own as its server rule (3) or server
// default (4); null when it holds none.
inline const char* OwnRefName(ColDom* set, int32_t id) {
  intptr_t value = 0;
  if (!set || !ColDomFindLocalValue(set, id, &value) || !value) return nullptr;
  auto row = reinterpret_cast<UdsRow>(value);
  return id == CDT_DEFAULT ? DefaultGetName(row) : ValidRuleText(row, VR_NAME);
}

}  // namespace persist_test
