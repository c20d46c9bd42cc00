// Converting the datatypes of a model to another target: own datatypes of columns map by
// position, columns whose datatype does not map keep it and are marked, hidden tables are
// left alone when asked, and the pending target is forgotten.
#include <gtest/gtest.h>

#include <string>

#include "dbms/datatype_table.h"
#include "domains/coldom.h"
#include "epp_fixtures.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"

namespace {

class DatatypeConversion : public epp_test::EppTest {
 protected:
  AttributeRecord* Column(EntityRecord* table, const char* name, const char* datatype) {
    AttributeRecord* att =
        kvoInsertEA(window, 0, name, table, 0, KEY_NON_KEY, 0, nullptr, nullptr, 0);
    ColDom* own = AttGetOwnColDom(att);
    EXPECT_NE(own, nullptr);
    ColDomSetDatatype(own, kvostr_dup(datatype), nullptr);
    return att;
  }
  static std::string Datatype(AttributeRecord* att) {
    intptr_t value = 0;
    if (!ColDomFindLocalValue(AttGetOwnColDom(att), CDT_DATATYPE, &value) || !value) return "";
    return reinterpret_cast<const char*>(value);
  }
};

TEST_F(DatatypeConversion, OwnDatatypesMapAndTheOthersAreMarked) {
  EntityRecord* shown = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* hidden = EntCreate(window, ENT_INDEPENDENT, false, false);
  hidden->flags |= ENTF_HIDDEN;
  AttributeRecord* text = Column(shown, "name", "VARCHAR2(20)");
  AttributeRecord* odd = Column(shown, "odd", "NOSUCHTYPE");
  AttributeRecord* away = Column(hidden, "away", "VARCHAR2(20)");
  KelvoSetWindowProp(window, 18, DBMS_SYBASE);
  EXPECT_EQ(DTMap_MapDatatypes(window, DBMS_ORACLE, 7, DBMS_SQLSERVER, 6, 1, 1, 1), 0);
  EXPECT_EQ(Datatype(text), "varchar(20)");
  EXPECT_EQ(text->flags & 1, 0);
  EXPECT_EQ(Datatype(odd), "NOSUCHTYPE");
  EXPECT_EQ(odd->flags & 1, 1);
  EXPECT_EQ(Datatype(away), "VARCHAR2(20)");
  EXPECT_EQ(KelvoGetWindowProp(window, 18), 0);
  EXPECT_EQ(DTMap_FileDbms(DBMS_ORACLE), DBMS_ORACLE);
  KelvoSetWindowProp(window, 18, DBMS_SYBASE);
  EXPECT_EQ(DTMap_FileDbms(DBMS_ORACLE), DBMS_SYBASE);
  KelvoSetWindowProp(window, 18, 0);
}

}  // namespace
