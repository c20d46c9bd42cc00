// A model fixture with helpers that describe a table's index and member rows.
#pragma once

#include <string>
#include <vector>

#include "dbms/datatype_table.h"
#include "foundation/memory.h"
#include "indexes/index_tables.h"
#include "kelvo/diagram_state.h"
#include "kelvo/indexes.h"
#include "kelvo/window_props.h"
#include "model/key_groups.h"
#include "model/model_fixture.h"

namespace index_test {

class IndexTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    KelvoSetDBMS(window, DBMS_ORACLE);
  }
  // The datatype table that setting a target loads stays with the window until freed.
  void TearDown() override {
    DataTypeTableFree(reinterpret_cast<DatatypeTableEntry*>(KelvoGetWindowProp(window, 76)));
    KelvoSetWindowProp(window, 76, 0);
    KelvoSetIndexNameMacro(window, nullptr);  // the window's copy of a macro a test set
    ModelTest::TearDown();
  }

  static std::string Str(const char* text) { return text ? text : "(null)"; }

  // "code: member position, member position" per index row in table order.
  static std::vector<std::string> Indexes(EntityRecord* t) {
    std::vector<std::string> out;
    UdsTable* indexes = EntIndexTable(t);
    UdsTable* members = EntIndexMemberTable(t);
    for (int i = 0; indexes && i < uds_get_nslots(indexes); ++i) {
      UdsRow r = uds_row_by_index(indexes, i);
      if (!r) continue;
      std::string line = Str(IndexCode(r)) + ":";
      const char* sep = " ";
      for (int k = 0; members && k < uds_get_nslots(members); ++k) {
        UdsRow m = uds_row_by_index(members, k);
        if (!m || Str(uds_GetText(IM_CODE, m)) != Str(IndexCode(r))) continue;
        line += sep + Name(reinterpret_cast<AttributeRecord*>(m[IM_COLUMN])) + " " +
                std::to_string(m[IM_POSITION]);
        sep = ", ";
      }
      out.push_back(line);
    }
    return out;
  }
  static UdsRow Row(EntityRecord* t, const char* code) {
    return IndexesFindByKindCode(EntIndexTable(t), code);
  }
  static std::string Take(hstring text) {
    std::string out = Str(text);
    mem_free(text);
    return out;
  }
};

}  // namespace index_test
