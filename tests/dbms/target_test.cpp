// Changing the target DBMS and version of a diagram window.
#include <gtest/gtest.h>

#include "companions/templates/templates.h"
#include "dbms/datatype_table.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "dbms_test_support.h"

namespace {

using dbms_test::DiagramWindowTest;

// Drives a diagram window's target DBMS, version and minor version through the Kelvo setters, then
// compares what the getters report with the raw window properties behind them, since the two may
// differ. Choosing a DBMS also stores that DBMS's default version and loads the matching datatype
// table, which the width and flag queries then read for the current window. The last fixture puts
// a DBMS and version on the window and looks up the physical parameter dialog for that pair.
class DiagramTarget : public DiagramWindowTest {
 protected:
  const DatatypeTableEntry* table() { return dbms_window_datatype_table(window); }
  // Bypasses KelvoGetDBMS, which can report something else: with 185 stored and property 31 at 51
  // it answers 174.
  intptr_t stored_dbms() { return GetWindowProp(window, 98); }
  intptr_t stored_version() { return KelvoGetWindowProp(window, 55); }
};

TEST_F(DiagramTarget, ANewDiagramHasNoTargetUntilSet) {
  EXPECT_EQ(KelvoGetDBMS(window), 0);
  EXPECT_EQ(KelvoGetDBMSVersion(window), 0);
  EXPECT_STREQ(KelvoGetDBMSType(window), "TD_UN");
  EXPECT_EQ(dbms_initial_id(), 174);
}

TEST_F(DiagramTarget, SettingTheDbmsStoresItsDefaultVersionAndLoadsItsTable) {
  EXPECT_EQ(KelvoSetDBMS(window, 174), 0);
  EXPECT_EQ(stored_dbms(), 174);
  EXPECT_EQ(stored_version(), 7);
  EXPECT_EQ(KelvoGetDBMSVersion(window), 7);
  EXPECT_STREQ(KelvoGetDBMSType(window), "TD_OR");
  ASSERT_NE(table(), nullptr);
  EXPECT_STREQ(table()[1].name, "VARCHAR2");
  EXPECT_EQ(tmpl_outstanding_locks(), 0);  // the resource is released at once

  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* type;
    const char* position7;  // the decimal position tells the tables apart
  } cases[] = {
      {173, 11, "TD_SY", "decimal"}, {172, 6, "TD_SS", "decimal"}, {175, 1, "TD_IN", "decimal"},
      {190, 2, "TD_TE", "DECIMAL"},  {181, 2, "TD_FP", "Numeric"}, {171, 0, "TD_SM", "DECIMAL"},
  };
  // The setter returns the id it replaces, so the expected value is carried along: the 173 case
  // gets 174 from the call above, the 172 case then gets 173.
  DbmsId previous = 174;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbms);
    EXPECT_EQ(KelvoSetDBMS(window, c.dbms), previous);
    EXPECT_EQ(stored_dbms(), c.dbms);
    EXPECT_EQ(stored_version(), c.version);
    EXPECT_STREQ(KelvoGetDBMSType(window), c.type);
    ASSERT_NE(table(), nullptr);
    EXPECT_STREQ(table()[7].name, c.position7);
    previous = c.dbms;
  }
}

TEST_F(DiagramTarget, VersionIsValidatedAndItsTableReloaded) {
  KelvoSetDBMS(window, 174);
  // Both this call and the next return the version held before, 7, whether the new one is refused
  // (9) or taken (8), so only the stored value tells the outcomes apart.
  EXPECT_EQ(KelvoSetDBMSVersion(window, 9), 7);
  EXPECT_EQ(stored_version(), 7);
  EXPECT_EQ(KelvoSetDBMSVersion(window, 8), 7);
  EXPECT_EQ(stored_version(), 8);

  KelvoSetDBMS(window, 173);
  EXPECT_STREQ(table()[7].name, "decimal");  // System 10/11 has decimals
  EXPECT_EQ(KelvoSetDBMSVersion(window, 4), 11);
  EXPECT_STREQ(table()[7].name, "float");  // 4.x stores them as float
  EXPECT_EQ(KelvoSetDBMSVersion(window, 10), 4);
  EXPECT_STREQ(table()[7].name, "decimal");

  // A stored version no longer valid reads as the default and is left as it is.
  target(174, 9);
  EXPECT_EQ(KelvoGetDBMSVersion(window), 7);
  EXPECT_EQ(stored_version(), 9);
}

TEST_F(DiagramTarget, TheSameDbmsAgainStillResetsTheVersion) {
  KelvoSetDBMS(window, 174);
  KelvoSetDBMSVersion(window, 8);
  KelvoSetPropString(window, 92, kvostr_dup("scott"));
  // The counter runs on across calls, so it is read first and only the differences, one per
  // KelvoSetDBMS, are checked.
  int calls = dbms_coldoms_set_dbms_calls();
  EXPECT_EQ(KelvoSetDBMS(window, 174), 174);
  EXPECT_EQ(stored_version(), 7);
  EXPECT_STREQ(table()[1].name, "VARCHAR2");
  // The owner stays (the id did not change); the property sets follow on every call.
  EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(window, 92)), "scott");
  EXPECT_EQ(dbms_coldoms_set_dbms_calls(), calls + 1);
  KelvoSetDBMS(window, 179);
  EXPECT_EQ(KelvoGetWindowProp(window, 92), 0);
  EXPECT_EQ(dbms_coldoms_set_dbms_calls(), calls + 2);
}

TEST_F(DiagramTarget, TheCaseRepositoryAlwaysTargetsOracle) {
  KelvoSetWindowProp(window, 31, 51);
  // The requested 172 is replaced by 174 before it is stored. This first call returns 0 because
  // nothing was set; the second returns the substituted 174.
  EXPECT_EQ(KelvoSetDBMS(window, 172), 0);
  EXPECT_EQ(stored_dbms(), 174);
  EXPECT_EQ(stored_version(), 7);
  EXPECT_EQ(KelvoSetDBMS(window, 172), 174);
  EXPECT_EQ(stored_dbms(), 174);
  // Read back through the repository too.
  SetWindowProp(window, 98, 185);
  EXPECT_EQ(KelvoGetDBMS(window), 174);
  KelvoSetWindowProp(window, 31, 50);
  EXPECT_EQ(KelvoGetDBMS(window), 185);
}

TEST_F(DiagramTarget, ProgressSetsItsPreferenceBit) {
  SetWindowProp(window, 116, 0x3);
  KelvoSetDBMS(window, 174);
  EXPECT_EQ(GetWindowProp(window, 116), 0x3);
  KelvoSetDBMS(window, 188);
  // The bit is added to those already there: 0x3 | 0x80000 gives 0x80003.
  EXPECT_EQ(GetWindowProp(window, 116), 0x80003);
  KelvoSetDBMS(window, 174);
  EXPECT_EQ(GetWindowProp(window, 116), 0x80003);  // nothing clears it
}

TEST_F(DiagramTarget, MinorVersionIsStoredUncheckedAndSurvivesAChange) {
  EXPECT_EQ(KelvoSetDBMSMinorVersion(window, 3), 0);
  EXPECT_EQ(KelvoGetDBMSMinorVersion(window), 3);
  KelvoSetDBMS(window, 179);
  EXPECT_EQ(KelvoGetDBMSMinorVersion(window), 3);
  EXPECT_EQ(KelvoSetDBMSMinorVersion(window, -4), 3);
  EXPECT_EQ(KelvoGetDBMSMinorVersion(window), -4);
}

TEST_F(DiagramTarget, WidthsAndFlagsComeFromTheDiagramsTable) {
  KelvoSetDBMS(window, 174);
  EXPECT_EQ(DataTypeGetDefaultWidth("DATE"), 7);
  EXPECT_EQ(DataTypeGetUnitWidth("VARCHAR2(20)"), 1);
  EXPECT_EQ(DataTypeCheckFlag("VARCHAR2(20)", DT_AVERAGE_WIDTH), 1);
  EXPECT_EQ(DataTypeCheckFlag("CHAR(18)", DT_AVERAGE_WIDTH), 0);
  EXPECT_EQ(DataTypeCheckFlag("NOSUCHTYPE", 0xFFFFFFFF), 0);
  EXPECT_EQ(DataTypeGetDefaultWidth("NOSUCHTYPE"), 0);
  // These queries take no window, so they depend on the current one; without it even DATE, 7 wide
  // above, reads as 0.
  kvoSetCurrentWindow(nullptr);
  EXPECT_EQ(DataTypeGetDefaultWidth("DATE"), 0);
}

TEST(DiagramTargetWithoutArrays, ChangesAreIgnoredAndNothingLeaks) {
  HWND plain = dbms_test::make_diagram_window("DbmsTestPlain");
  // Frees the property arrays while the window lives on, so a setter has nowhere to store: it
  // returns 0 and the getter still reads 0.
  DiagramPropsFree(plain);
  EXPECT_EQ(KelvoSetDBMS(plain, 174), 0);
  EXPECT_EQ(KelvoGetDBMS(plain), 0);
  EXPECT_EQ(KelvoSetDBMSVersion(plain, 7), 0);
  EXPECT_EQ(dbms_window_datatype_table(plain), nullptr);
  EXPECT_EQ(KelvoSetDBMS(nullptr, 174), 0);
  DestroyWindow(plain);
}

}  // namespace

namespace {

class PhysParamTest : public dbms_test::DiagramWindowTest {};

TEST_F(PhysParamTest, EachTargetNamesItsPhysicalParameterDialog) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    int result;
    int32_t template_id;
    bool has_proc;
  } cases[] = {
      {DBMS_DB2, 4, 1, 16405, true},       {DBMS_SYBASE, 10, 1, 16800, true},
      {DBMS_SYBASE, 11, 1, 22220, true},   {DBMS_REDBRICK, 4, 1, 22290, false},
      {DBMS_REDBRICK, 5, 1, 23670, false}, {DBMS_TERADATA, 2, 1, 18200, false},
      {DBMS_DB2CS, 11, 1, 22260, true},    {175, 0, 0, -1, false},
  };
  for (const Case& c : cases) {
    // Packs id and version into one number for the failure message: 175 with version 0 shows as
    // 17500.
    SCOPED_TRACE(c.dbms * 100 + c.version);
    // The version is not an argument of the lookup below, so it has to be on the window first; it
    // decides the dialog, as DBMS_SYBASE gets 16800 for 10 and 22220 for 11.
    target(c.dbms, c.version);
    int32_t template_id = -1;
    DLGPROC proc = nullptr;
    const void* dialog = &template_id;  // stays when nothing is stored
    EXPECT_EQ(DBMSGetPhysParam(c.dbms, &template_id, &proc, &dialog), c.result);
    EXPECT_EQ(template_id, c.template_id);
    EXPECT_EQ(proc != nullptr, c.has_proc);
    if (!c.result) {
      EXPECT_EQ(dialog, &template_id);
    }
  }
}

}  // namespace
