// Converting the datatypes of a model to another target: own datatypes of columns map by
// position, columns whose datatype does not map keep it and are marked, hidden tables are
// left alone when asked, and the pending target is forgotten. A target change asks first:
// Yes converts, No only changes the target, Cancel changes nothing; the chosen version
// stands; a model still waiting for a conversion lets the user pick its source target.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "dbms/datatype_table.h"
#include "domains/coldom.h"
#include "epp_fixtures.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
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
  static std::string Datatype(AttributeRecord* att) { return LocalDatatype(AttGetOwnColDom(att)); }
  static std::string LocalDatatype(ColDom* set) {
    intptr_t value = 0;
    if (!set || !ColDomFindLocalValue(set, CDT_DATATYPE, &value) || !value) return "";
    return reinterpret_cast<const char*>(value);
  }
};

// The user at the conversion question (template 1650) and at the choice of the source
// target (15020); message boxes are recorded and answered No.
class TargetChange : public DatatypeConversion {
 protected:
  void SetUp() override {
    DatatypeConversion::SetUp();
    kvoAutoClearRecord();
    kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return IDNO; }, nullptr);
  }
  void TearDown() override {
    kvoAutoOnDialog(1650, nullptr, nullptr);
    kvoAutoOnDialog(kChoiceTemplate, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    KelvoSetWindowProp(window, 18, 0);
    DatatypeConversion::TearDown();
  }
  // No user (an empty function): the dialog goes unanswered.
  static void Play(int template_id, std::function<void(HWND)>* user) {
    if (!*user) return kvoAutoOnDialog(template_id, nullptr, nullptr);
    kvoAutoOnDialog(
        template_id,
        [](HWND dialog, int, void* context) {
          (*static_cast<std::function<void(HWND)>*>(context))(dialog);
        },
        user);
  }
  static int BoxesShown() { return kvoAutoMessageBoxCount(); }
};

std::function<void(HWND)> press(int id, bool domains = false) {
  return [id, domains](HWND d) {
    if (domains != (IsDlgButtonChecked(d, 1652) == BST_CHECKED)) kvoAutoPress(d, 1652);
    kvoAutoPress(d, id);
  };
}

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

TEST_F(TargetChange, TheAnswerDecidesWhatChanges) {
  struct Case {
    const char* label;
    DbmsId old_dbms;
    int32_t old_version;
    const char* datatype;  // the column's own, in the old target's words
    int ask;
    std::function<void(HWND)> user;
    DbmsId new_dbms;
    int32_t new_version;
    int answer;
    DbmsId dbms_after;
    int32_t version_after;
    const char* datatype_after;
  } cases[] = {
      {"Yes converts", DBMS_ORACLE, 7, "VARCHAR2(20)", 1, press(IDYES), DBMS_SQLSERVER, 6, 6,
       DBMS_SQLSERVER, 6, "varchar(20)"},
      {"No changes the target only", DBMS_ORACLE, 7, "VARCHAR2(20)", 1, press(IDNO), DBMS_SQLSERVER,
       6, 7, DBMS_SQLSERVER, 6, "VARCHAR2(20)"},
      {"Cancel changes nothing", DBMS_ORACLE, 7, "VARCHAR2(20)", 1, press(IDCANCEL), DBMS_SQLSERVER,
       6, 2, DBMS_ORACLE, 7, "VARCHAR2(20)"},
      {"nobody answers: cancelled", DBMS_ORACLE, 7, "VARCHAR2(20)", 1, nullptr, DBMS_SQLSERVER, 6,
       2, DBMS_ORACLE, 7, "VARCHAR2(20)"},
      {"not asked", DBMS_ORACLE, 7, "VARCHAR2(20)", 0, nullptr, DBMS_SQLSERVER, 6, 1,
       DBMS_SQLSERVER, 6, "VARCHAR2(20)"},
      {"SYBASE 11 to DB2 at version 4 stays at 4", DBMS_SYBASE, 11, "datetime", 1, press(IDYES),
       DBMS_DB2, 4, 6, DBMS_DB2, 4, "TIMESTAMP"},
      {"DB2 4 to SYBASE at version 4 stays at 4", DBMS_DB2, 4, "TIMESTAMP", 1, press(IDYES),
       DBMS_SYBASE, 4, 6, DBMS_SYBASE, 4, "datetime"},
      {"with the domains' box too a column converts once", DBMS_SQLSERVER, 6, "smalldatetime", 1,
       press(IDYES, true), DBMS_INFORMIX, 7, 6, DBMS_INFORMIX, 7, "datetime year to minute"},
      {"the same target at another version: nothing asked", DBMS_ORACLE, 7, "VARCHAR2(20)", 1,
       nullptr, DBMS_ORACLE, 8, 1, DBMS_ORACLE, 8, "VARCHAR2(20)"},
  };
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  AttributeRecord* att = Column(table, "name", "X");
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, c.old_dbms);
    KelvoSetDBMSVersion(window, c.old_version);
    ColDomSetDatatype(AttGetOwnColDom(att), kvostr_dup(c.datatype), nullptr);
    Play(1650, &c.user);
    EXPECT_EQ(
        DBChoiceSetNewDBMS(window, c.ask, c.new_dbms, c.new_version, 0, c.old_dbms, c.old_version),
        c.answer);
    EXPECT_EQ(KelvoGetDBMS(window), c.dbms_after);
    EXPECT_EQ(KelvoGetDBMSVersion(window), c.version_after);
    EXPECT_EQ(Datatype(att), c.datatype_after);
  }
}

TEST_F(TargetChange, UnconvertedColumnsAreOfferedAsAReport) {
  struct Case {
    const char* label;
    const char* datatype;
    int boxes;
    int report_rows;
  } cases[] = {
      {"every column converts: no message", "VARCHAR2(20)", 0, 0},
      {"one does not: the offer of the report", "BOGUS(3)", 1, 1},
  };
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntSetNameChecked(table, "ORDERS", false);
  AttributeRecord* id = Column(table, "id", "X");
  AttributeRecord* odd = Column(table, "odd", "X");
  auto yes = press(IDYES);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    KelvoSetDBMS(window, DBMS_ORACLE);
    ColDomSetDatatype(AttGetOwnColDom(id), kvostr_dup("NUMBER(10)"), nullptr);
    ColDomSetDatatype(AttGetOwnColDom(odd), kvostr_dup(c.datatype), nullptr);
    Play(1650, &yes);
    EXPECT_EQ(DBChoiceSetNewDBMS(window, 1, DBMS_SQLSERVER, 6, 0, DBMS_ORACLE, 7), 6);
    int32_t converted = -1, unconverted = -1;
    DTMap_LastCounts(&converted, &unconverted);
    EXPECT_EQ(converted, 2 - c.report_rows);
    EXPECT_EQ(unconverted, c.report_rows);
    ASSERT_EQ(BoxesShown(), c.boxes);
    if (c.boxes) {
      EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, res_string(83));
    }
    UdsTable* report = DTMap_UnmappedReportTable(window);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(uds_get_nrows(report), c.report_rows);
    if (c.report_rows) {
      UdsRow row = kvoUdsRowByIndex(report, 0);
      EXPECT_STREQ(uds_GetText(0, row), "ORDERS");
      EXPECT_STREQ(uds_GetText(1, row), "odd");
      EXPECT_STREQ(uds_GetText(2, row), c.datatype);
    }
    kvoUdsDelete(report);
  }
}

TEST_F(TargetChange, ADomainTypedColumnIsLeftToItsDomain) {
  ColDoms* sets = ColDomsGet(window);
  ASSERT_NE(sets, nullptr);
  ColDom* money = ColDomNew(sets, kvostr_dup("Money"), nullptr, 0, COLDOM_USER, 0, nullptr);
  ASSERT_NE(money, nullptr);
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  AttributeRecord* price =
      kvoInsertEA(window, 0, "price", table, 0, KEY_NON_KEY, 0, nullptr, nullptr, 0);
  AttSetDomainColDom(price, money);
  struct Case {
    const char* label;
    bool domains;
    const char* domain_after;
  } cases[] = {
      {"without the box the domain keeps its datatype", false, "VARCHAR2(20)"},
      {"with the box the domain is converted", true, "varchar(20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, DBMS_ORACLE);
    ColDomSetDatatype(money, kvostr_dup("VARCHAR2(20)"), nullptr);
    auto yes = press(IDYES, c.domains);
    Play(1650, &yes);
    EXPECT_EQ(DBChoiceSetNewDBMS(window, 1, DBMS_SQLSERVER, 6, 0, DBMS_ORACLE, 7), 6);
    EXPECT_EQ(LocalDatatype(money), c.domain_after);
    EXPECT_EQ(Datatype(price), "");
    EXPECT_EQ(price->flags & 1, 0);
    EXPECT_EQ(KelvoGetWindowProp(window, 19) & 0x2, 0);  // the request lasts one conversion
  }
}

TEST_F(TargetChange, AWaitingModelConvertsFromTheTargetTheUserPicks) {
  struct Case {
    const char* label;
    std::function<void(HWND)> choice;
    int answer;
    DbmsId dbms_after;
    const char* datatype_after;
    int marked;
  } cases[] = {
      {"the waiting target",
       [](HWND d) {
         kvoAutoPress(d, kChoiceFirstOption);
         kvoAutoPress(d, IDOK);
       },
       6, DBMS_INFORMIX, "byte", 0},
      {"the old target: not one of its datatypes",
       [](HWND d) {
         kvoAutoPress(d, kChoiceFirstOption + 1);
         kvoAutoPress(d, IDOK);
       },
       6, DBMS_INFORMIX, "image", 1},
      {"the choice cancelled: nothing changes", [](HWND d) { kvoAutoPress(d, IDCANCEL); }, 2,
       DBMS_ORACLE, "image", 0},
  };
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  AttributeRecord* att = Column(table, "made", "X");
  auto yes = press(IDYES);
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window, DBMS_ORACLE);
    ColDomSetDatatype(AttGetOwnColDom(att), kvostr_dup("image"), nullptr);
    att->flags = 0;
    KelvoSetWindowProp(window, 18, DBMS_SYBASE);
    Play(1650, &yes);
    Play(kChoiceTemplate, &c.choice);
    EXPECT_EQ(DBChoiceSetNewDBMS(window, 1, DBMS_INFORMIX, 7, 0, DBMS_ORACLE, 7), c.answer);
    EXPECT_EQ(KelvoGetDBMS(window), c.dbms_after);
    EXPECT_EQ(Datatype(att), c.datatype_after);
    EXPECT_EQ(att->flags & 1, c.marked);
  }
}

}  // namespace
