// Definition fixtures in the layout the DBMS modules supply: an ORACLE-shaped one with
// the property ids the clause text and version rules name, and a TERADATA-shaped one.
// They hold what the tests need, not a DBMS's whole definition. The fixture window has
// an empty model (entity root), both definitions installed and ORACLE 7 as its target.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "dbms_test_support.h"
#include "foundation/memory.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"

namespace epp_test {

// Value-initialises the descriptor, so fields without a parameter are zero. The defaults mean no
// object class (-1), no special writer (null) and no lower version bound (0).
constexpr EppPropDesc prop(int32_t id, int32_t order, int32_t kind,
                           const EppValueEntry* entries = nullptr, int32_t dpo_class = -1,
                           EppWriteFn write = nullptr, int16_t min_version = 0) {
  EppPropDesc d{};
  d.id = id;
  d.order = order;
  d.kind = kind;
  d.entries = entries;
  d.dpo_class = dpo_class;
  d.write = write;
  d.min_version = min_version;
  return d;
}
// Ends a descriptor list. The mark is -1 because 0 is a real id, PCTFREE in one definition and
// PERM = in the other.
constexpr EppPropDesc kEnd = prop(-1, 0, 0);

// The logging choice writes only the chosen entry's keyword.
inline hstring write_choice_only(const EppPropDesc*, const EppPropName*, hstring text, UdsTable* t,
                                 UdsRow row, const char* prefix, int32_t) {
  // The converted value is a string of its own and is freed below on both paths, whether or not it
  // was appended.
  hstring value = uds_col_to_string(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
  // An empty value adds nothing, not even the prefix. Otherwise the prefix goes first and the
  // value after it; each append returns the handle to go on with, so the result replaces text. The
  // line end is left to the caller: NOLOGGING arrives in the clause as "NOLOGGING\r\n".
  if (value && value[0]) text = kvostr_append(kvostr_append(text, prefix ? prefix : ""), value);
  mem_free(value);
  return text;
}

// ---- ORACLE-shaped ----
inline const EppPropName kOracleNames[] = {
    {1000, "PCTFREE"},
    {1001, "PCTUSED"},
    {1002, "INITRANS"},
    {1003, "MAXTRANS"},
    {1004, "TABLESPACE"},
    {1005, "STORAGE ("},
    {1006, "INITIAL"},
    {1007, "NEXT"},
    {1008, "MINEXTENTS"},
    {1009, "MAXEXTENTS"},
    {1010, "PCTINCREASE"},
    {1011, "OPTIMAL"},
    {1012, "FREELISTS"},
    {1013, "FREELIST GROUPS"},
    {1014, "BUFFER_POOL"},
    {1015, "KEEP"},
    {1016, "RECYCLE"},
    {1017, "DEFAULT"},
    {1018, ")"},
    {1019, "OPTION 19"},
    {1020, "NOSORT"},
    {1021, "PUBLIC"},
    {1022, "COMMENT"},
    {1023, "PARAMETERS"},
    {1024, "MODE"},
    {1025, "ROLLBACK SEGMENT"},
    {1026, "OPTION 26"},
    {1027, "OPTION 27"},
    {1028, "OPTION 28"},
    {1029, "OPTION 29"},
    {1030, "OPTION 30"},
    {1031, "OPTION 31"},
    {1032, "OPTION 32"},
    {1033, "OPTION 33"},
    {1034, "OPTION 34"},
    {1035, "OPTION 35"},
    {1036, "OPTION 36"},
    {1037, "OPTION 37"},
    {1038, "OPTION 38"},
    {1039, "OPTION 39"},
    {1040, "OPTION 40"},
    {1041, "OPTION 41"},
    {1042, "OPTION 42"},
    {1043, "OPTION 43"},
    {1044, "MAXLOGMEMBERS"},
    {1045, "OPTION 45"},
    {1046, "MAXLOGHISTORY"},
    {1047, "OPTION 47"},
    {1048, "OPTION 48"},
    {1049, "OPTION 49"},
    {1050, "OPTION 50"},
    {1051, "OPTION 51"},
    {1052, "OPTION 52"},
    {1053, "OPTION 53"},
    {1054, "OPTION 54"},
    {1055, "OPTION 55"},
    {1056, "CHARACTER SET"},
    {1057, "OPTION 57"},
    {1058, "OPTION 58"},
    {1059, "OPTION 59"},
    {1060, "OPTION 60"},
    {1061, "OPTION 61"},
    {1062, "OPTION 62"},
    {1063, "TEMPORARY"},
    {1064, "PARALLEL"},
    {1065, "CACHE"},
    {1066, "OPTION 66"},
    {1067, "OPTION 67"},
    {1068, "OPTION 68"},
    {1069, "LOGGING CHOICE"},
    {1070, "LOGGING"},
    {1071, "NOLOGGING"},
    {1072, "PARTITION"},
    {0, ""},
};

// An entry is an index into the names array of the same definition, plus a nested descriptor list,
// null here.
#define EPP_ENTRY(i) \
  { i, nullptr }
// As with descriptors, -1 ends the list because index 0 is a valid entry.
#define EPP_ENTRIES_END \
  { -1, nullptr }
// The lists with one entry point a property at its own name: entry 0 is PCTFREE, the property with
// id 0.
inline const EppValueEntry kOraE0[] = {EPP_ENTRY(0), EPP_ENTRIES_END};
inline const EppValueEntry kOraE1[] = {EPP_ENTRY(1), EPP_ENTRIES_END};
inline const EppValueEntry kOraE2[] = {EPP_ENTRY(2), EPP_ENTRIES_END};
inline const EppValueEntry kOraE3[] = {EPP_ENTRY(3), EPP_ENTRIES_END};
inline const EppValueEntry kOraE4[] = {EPP_ENTRY(4), EPP_ENTRIES_END};
inline const EppValueEntry kOraE6[] = {EPP_ENTRY(6), EPP_ENTRIES_END};
inline const EppValueEntry kOraE7[] = {EPP_ENTRY(7), EPP_ENTRIES_END};
inline const EppValueEntry kOraE8[] = {EPP_ENTRY(8), EPP_ENTRIES_END};
inline const EppValueEntry kOraE11[] = {EPP_ENTRY(11), EPP_ENTRIES_END};
inline const EppValueEntry kOraE12[] = {EPP_ENTRY(12), EPP_ENTRIES_END};
inline const EppValueEntry kOraE13[] = {EPP_ENTRY(13), EPP_ENTRIES_END};
inline const EppValueEntry kOraE22[] = {EPP_ENTRY(22), EPP_ENTRIES_END};
inline const EppValueEntry kOraE24[] = {EPP_ENTRY(24), EPP_ENTRIES_END};
inline const EppValueEntry kOraE25[] = {EPP_ENTRY(25), EPP_ENTRIES_END};
inline const EppValueEntry kOraE64[] = {EPP_ENTRY(64), EPP_ENTRIES_END};
inline const EppValueEntry kOraE72[] = {EPP_ENTRY(72), EPP_ENTRIES_END};
// A choice lists the names it may take: 15, 16 and 17 are KEEP, RECYCLE and DEFAULT in
// kOracleNames.
inline const EppValueEntry kBufferPool[] = {EPP_ENTRY(15), EPP_ENTRY(16), EPP_ENTRY(17),
                                            EPP_ENTRIES_END};
// Entries 70 and 71 are LOGGING and NOLOGGING. They have names but no descriptors of their own,
// since they occur as values of property 69.
inline const EppValueEntry kLogging[] = {EPP_ENTRY(70), EPP_ENTRY(71), EPP_ENTRIES_END};
// Descriptors for the page inside PARAMETERS. MODE has its name in kOracleNames like the outer
// properties, but its descriptor stands here and not in kOracleProps.
inline const EppPropDesc kOracleNested[] = {prop(24, 10, EPP_TEXT, kOraE24), kEnd};
// The one entry with a nested list: it ties property 23 to the descriptors of its inner table.
inline const EppValueEntry kParameters[] = {{23, kOracleNested}, EPP_ENTRIES_END};

// The first number is both the property id and its position in kOracleNames, which is why that
// array has OPTION fillers: without them PARTITION would not sit at 72. The second number decides
// the place in the clause, so COMMENT, id 22 with order 42, comes between MAXTRANS and TABLESPACE.
// What has an order between 60 and 160 belongs to the STORAGE group; -1 hides a property.
// Renumbering an order can therefore move a property into or out of the group.
inline const EppPropDesc kOracleProps[] = {
    prop(0, 10, EPP_TEXT, kOraE0),
    prop(1, 20, EPP_TEXT, kOraE1),
    prop(2, 30, EPP_TEXT, kOraE2),
    prop(3, 40, EPP_TEXT, kOraE3),
    prop(22, 42, EPP_QUOTED, kOraE22),
    prop(23, 44, EPP_NESTED_PAGE, kParameters),
    prop(4, 50, EPP_OBJECT, kOraE4, 0),
    prop(25, 55, EPP_OBJECT, kOraE25, 1),
    prop(5, 60, EPP_GROUP_OPEN),
    prop(6, 70, EPP_TEXT, kOraE6),
    prop(7, 80, EPP_TEXT, kOraE7),
    prop(8, 90, EPP_TEXT, kOraE8),
    prop(11, 120, EPP_TEXT, kOraE11),
    prop(12, 130, EPP_TEXT, kOraE12),
    prop(13, 140, EPP_TEXT, kOraE13),
    prop(14, 150, EPP_FLAG, kBufferPool),
    prop(18, 160, EPP_GROUP_CLOSE),
    prop(20, 170, EPP_FLAG),
    prop(21, -1, EPP_FLAG),
    prop(63, 200, EPP_FLAG),
    prop(64, 210, EPP_TEXT, kOraE64),
    prop(65, 220, EPP_FLAG),
    prop(69, 230, EPP_FLAG, kLogging, -1, write_choice_only),
    prop(72, 240, EPP_TEXT, kOraE72),
    kEnd,
};

// Builds a class row at compile time, hence the copy loops instead of a library string call.
constexpr DpoClassRow dpo_class(int32_t id, const char* name, int32_t string_id, int32_t tmpl,
                                int32_t command, int32_t comment_prop = 0,
                                const char* comment_keyword = "") {
  DpoClassRow c{};
  c.id = id;
  // Copies at most 19 characters; a longer name would be cut. The rest of the array is already
  // zero from the value-initialisation, which ends the string. The keyword loop below works the
  // same way with 9.
  for (int i = 0; name[i] && i < 19; ++i) c.name[i] = name[i];
  c.string_id = string_id;
  c.template_id = tmpl;
  c.command_type = command;
  c.comment_prop = comment_prop;
  for (int i = 0; comment_keyword[i] && i < 9; ++i) c.comment_keyword[i] = comment_keyword[i];
  return c;
}
// The class ids are what the dpo_class argument of prop() refers to: TABLESPACE uses 0 and
// ROLLBACK SEGMENT uses 1. A row with id -1 ends the list.
inline const DpoClassRow kOracleClasses[] = {
    dpo_class(0, "TABLESPACE", 27731, 5000, 25),
    dpo_class(1, "ROLLBACK SEGMENT", 27732, 5001, 27),
    dpo_class(2, "DATABASE", 27733, 5002, 28),
    dpo_class(-1, "", 0, 0, 0),
};
// Holds no counts: the three arrays are ended by their own last rows, so those rows must stay last
// when something is added.
inline const EppDefinition kOracle = {kOracleNames, kOracleProps, kOracleClasses};

// ---- TERADATA-shaped ----
inline const EppPropName kTeradataNames[] = {
    {2001, "PERM ="},
    {2002, "SPOOL ="},
    {2003, "ACCOUNT ="},
    {2004, "IN DATABASE"},
    {2005, "JOURNAL"},
    {2006, "FREESPACE ="},
    {2007, "FALLBACK PROTECTION"},
    {2008, "DESCRIPTION"},
    {2009, "DATABLOCKSIZE ="},
    {2010, "CHECKSUM ="},
    {2011, "DEFAULT JOURNAL TABLE ="},
    {0, ""},
};
// Row i holds the entry i and its end mark, so kTdE[i] can be passed as the entry list of property
// i. A further property needs a further row here and a larger first bound.
inline const EppValueEntry kTdE[11][2] = {
    {EPP_ENTRY(0), EPP_ENTRIES_END},  {EPP_ENTRY(1), EPP_ENTRIES_END},
    {EPP_ENTRY(2), EPP_ENTRIES_END},  {EPP_ENTRY(3), EPP_ENTRIES_END},
    {EPP_ENTRY(4), EPP_ENTRIES_END},  {EPP_ENTRY(5), EPP_ENTRIES_END},
    {EPP_ENTRY(6), EPP_ENTRIES_END},  {EPP_ENTRY(7), EPP_ENTRIES_END},
    {EPP_ENTRY(8), EPP_ENTRIES_END},  {EPP_ENTRY(9), EPP_ENTRIES_END},
    {EPP_ENTRY(10), EPP_ENTRIES_END},
};
// The ids run without gaps, 0 to 10, along kTeradataNames. Properties 5 and 8, FREESPACE = and
// DATABLOCKSIZE =, carry min_version 2 and so do not appear for a version 1 target. There is no
// group pair, so nothing here is written in parentheses.
inline const EppPropDesc kTeradataProps[] = {
    prop(0, 10, EPP_TEXT, kTdE[0]),
    prop(1, 20, EPP_TEXT, kTdE[1]),
    prop(2, 30, EPP_TEXT, kTdE[2]),
    prop(3, 40, EPP_OBJECT, kTdE[3], 0),
    prop(4, 50, EPP_TEXT, kTdE[4]),
    prop(5, 60, EPP_TEXT, kTdE[5], -1, nullptr, 2),
    prop(6, 70, EPP_TEXT, kTdE[6]),
    prop(7, 80, EPP_TEXT, kTdE[7]),
    prop(8, 90, EPP_TEXT, kTdE[8], -1, nullptr, 2),
    prop(9, 100, EPP_TEXT, kTdE[9]),
    prop(10, 110, EPP_TEXT, kTdE[10]),
    kEnd,
};
// Property 3, IN DATABASE, refers to class 0. The 7 is the id of DESCRIPTION in kTeradataProps,
// given as the comment property of this class.
inline const DpoClassRow kTeradataClasses[] = {
    dpo_class(0, "Teradata Database", 18300, 5002, 28, 7, "DATABASE"),
    dpo_class(-1, "", 0, 0, 0),
};
inline const EppDefinition kTeradata = {kTeradataNames, kTeradataProps, kTeradataClasses};

// A diagram window with an empty model, ORACLE 7 as target and both definitions
// installed (SQL Server and SYBASE share the ORACLE one, for the system tests).
class EppTest : public dbms_test::DiagramWindowTest {
 protected:
  // The base class has to run first, since it supplies the window that the model roots are created
  // in.
  void SetUp() override {
    dbms_test::DiagramWindowTest::SetUp();
    // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body but still
    // calls TearDown.
    ASSERT_EQ(DiagramEntityRootCreate(window), 1);
    ASSERT_EQ(DiagramRelRootCreate(window), 1);
    AttNameDictCreate(window);
    // The definitions are handed over by address. They are constants at namespace scope, so they
    // outlive every window, and several systems can share one.
    dbms_epps_install(DBMS_ORACLE, &kOracle);
    dbms_epps_install(DBMS_TERADATA, &kTeradata);
    dbms_epps_install(DBMS_SYBASE, &kOracle);
    dbms_epps_install(DBMS_SQLSERVER, &kOracle);
    // Gives each test the same start; a test for another system or version calls target() again.
    target(DBMS_ORACLE, 7);
  }
  void TearDown() override {
    // Reverse order of SetUp: the tests' tables go while the model with the physical objects still
    // exists, then the model, and the window last.
    for (UdsTable* t : owned) uds_delete(t);
    ModelFree(window);  // with the tables' properties and the physical objects
    dbms_test::DiagramWindowTest::TearDown();
  }
  // A new EppUds that the fixture deletes.
  UdsTable* table() {
    // The fixture owns the table from here on, so a test must not delete it.
    UdsTable* t = epp_uds_create();
    owned.push_back(t);
    return t;
  }
  // A row {keyword, system, value} as reverse engineering stores one: untyped.
  UdsRow untyped(UdsTable* t, const char* keyword, const char* value,
                 int32_t system = DBMS_ORACLE) {
    // Returns the row itself, so a test can read and change its columns directly.
    return epp_set_prop_by_name(t, system, keyword, value);
  }
  // The value column may hold a text or an object reference, so it is converted through the row
  // instead of being cast. The converted string is copied and freed here, and null reads as "".
  static std::string text_of(UdsTable* t, UdsRow row) {
    hstring s = uds_col_to_string(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
    std::string out = s ? s : "";
    mem_free(s);
    return out;
  }
  // Unlike the value, the keyword column is read as a plain character pointer; the copy spares
  // callers the null check.
  static std::string keyword(UdsRow row) {
    const char* k = reinterpret_cast<const char*>(row[EPP_COL_KEYWORD]);
    return k ? k : "";
  }
  // This table belongs to the model and goes with ModelFree, so it must not be added to owned.
  UdsTable* objects() { return dpo_model_table(); }
  std::vector<UdsTable*> owned;
};

}  // namespace epp_test
