// Datatype tables: loading from the template library, matching, lookup, conversion, the
// conversion session, the built-in lists and the system datatype lists.
#include "dbms/datatype_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "companions/templates/templates.h"
#include "dbms/builtin_types.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/system_datatypes.h"
#include "dbms_test_support.h"
#include "foundation/memory.h"

namespace {

using dbms_test::DiagramWindowTest;

// Stands in for null on both sides of a comparison, because building a std::string from a null
// pointer is undefined. With "<null>" a missing text stays distinct from an empty one, which the
// cases below rely on.
std::string text_or_null(const char* text) { return text ? std::string(text) : "<null>"; }

// The result is 0 for a whole match, 1 when the name is only the first word of the text, and -1
// for no match. A loose match lets the text be a shortened form of the name, so CHAR fits
// CHARACTER, but CHARACTER does not fit CHAR and INTEGER does not fit INT. Empty text therefore
// matches loosely and fails exactly. Letter case does not count in either mode.
TEST(DatatypeMatch, LooseAndExactCases) {
  struct Case {
    const char* text;
    const char* name;
    bool exact;
    int result;
    const char* args;
  } cases[] = {
      {"CHAR(18)", "CHARACTER", false, 0, "(18)"},
      {"CHAR(18)", "CHARACTER", true, -1, nullptr},
      {"CHAR", "CHARACTER", false, 0, nullptr},
      {"CHAR", "CHARACTER", true, -1, nullptr},
      {"CHAR(18)", "CHAR", true, 0, "(18)"},
      {"char(18)", "CHAR", true, 0, "(18)"},
      {"CHARACTER", "CHAR", false, -1, nullptr},
      {"LONG VARCHAR", "LONG", true, 1, nullptr},
      {"LONG VARCHAR", "LONG", false, 1, nullptr},
      {"LONG VARCHAR", "LONG VARCHAR", true, 0, nullptr},
      {"VARCHAR(20)", "VARCHAR2", false, 0, "(20)"},
      {"VARCHAR(20)", "VARCHAR2", true, -1, nullptr},
      {"INTEGER", "INT", false, -1, nullptr},
      {"INT", "INTEGER", true, -1, nullptr},
      {"", "CHAR", false, 0, nullptr},
      {"", "CHAR", true, -1, nullptr},
      {nullptr, "CHAR", false, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(text_or_null(c.text)) + " / " + c.name +
                 (c.exact ? " exact" : " loose"));
    const char* args = nullptr;
    // The argument pointer refers to the text from its opening bracket on, "(18)" for CHAR(18). It
    // has to stay null when the match fails, even if the text has brackets, as with CHAR(18)
    // against CHARACTER in exact mode.
    EXPECT_EQ(DataTypeMatch(c.text, c.name, &args, c.exact), c.result);
    EXPECT_EQ(text_or_null(args), text_or_null(c.args));
  }
}

// The order of the rows is the point of this table: CHARACTER stands before CHAR so that a loose
// search stops too early, and a DT_NEVER_FOUND row stands before the usable CHAR so that a search
// ignoring the flag would return position 1 instead of 2.
TEST(DatatypeFind, ExactFirstThenLooseAndHiddenEntriesSkipped) {
  const DatatypeTableEntry table[] = {
      {"CHARACTER", 1, 1, DT_STRING_DOMAIN},
      {"CHAR", 9, 9, DT_NEVER_FOUND},
      {"CHAR", 1, 1, 0},
      {"LONG", 0, 16, 0},
      {"LONG VARCHAR", 0, 16, DT_BLOB_DOMAIN},
      {nullptr, 0, 0, 0},
  };
  EXPECT_EQ(DataTypeTableFind("CHAR(18)", table, true), &table[2]);
  EXPECT_EQ(DataTypeTableFind("CHAR(18)", table, false), &table[0]);
  // LONG at position 3 matches the first word of this text, yet the search goes on to the whole
  // match at position 4. A first-word match alone is not enough here: LONG RAW finds nothing,
  // whereas DataTypeMapText accepts it.
  EXPECT_EQ(DataTypeTableFind("LONG VARCHAR", table, true), &table[4]);
  EXPECT_EQ(DataTypeTableFind("LONG RAW", table, true), nullptr);
  EXPECT_EQ(DataTypeTableFind("CHARA", table, true), &table[0]);  // loose pass
  EXPECT_EQ(DataTypeTableFind(nullptr, table, true), nullptr);
  EXPECT_EQ(DataTypeTableFind("CHAR", nullptr, true), nullptr);
  // The kinds are 5 for string, 6 for number, 7 for datetime and 8 for blob. An entry without a
  // domain flag and a null entry both give 0, so a search result can be passed in unchecked.
  EXPECT_EQ(DataTypeDomainKind(&table[0]), 5);
  EXPECT_EQ(DataTypeDomainKind(&table[4]), 8);
  EXPECT_EQ(DataTypeDomainKind(&table[2]), 0);
  EXPECT_EQ(DataTypeDomainKind(nullptr), 0);
  const DatatypeTableEntry both = {"X", 0, 0,
                                   DT_NUMBER_DOMAIN | DT_DATETIME_DOMAIN | DT_BLOB_DOMAIN};
  // When several domain flags are set, the lowest kind among these wins: number before datetime
  // before blob. The flags are thus not exclusive, and the order in which they are tested matters.
  EXPECT_EQ(DataTypeDomainKind(&both), 6);
  const DatatypeTableEntry dates = {"X", 0, 0, DT_DATETIME_DOMAIN | DT_BLOB_DOMAIN};
  EXPECT_EQ(DataTypeDomainKind(&dates), 7);
}

// One source entry converted into one target entry at the same position.
struct MapCase {
  const char* label;
  const char* text;
  const char* source;
  // Flags on the source side decide whether the entry can be matched at all; those on the target
  // side decide how the converted text is built.
  uint32_t source_flags;
  const char* target;
  uint32_t target_flags;
  // The DBMS the text comes from, not the one it is converted to. It selects the variant when the
  // target entry has DT_PER_DBMS: 172 picks "varchar" out of "ORACLE:VARCHAR2,SQL
  // Server:varchar,DB2:X".
  DbmsId source_dbms;
  int result;
  // Null goes with result 0, when nothing is converted.
  const char* converted;
};

// Arguments in the text are carried over only with DT_TAKES_ARGS, and the second one only if
// DT_KEEP_SCALE is set too. A text without arguments gets a default if DT_APPEND_DEFAULT is set,
// chosen by the bits 0x1C: 0x00 gives (8,0), 0x04 (15,5), 0x08 (18), 0x0C (6,2), 0x10 (20), 0x14
// (1), 0x18 (2000) and 0x1C nothing. DT_ZERO_SCALE puts the scale in place of the 0 in "(0)", so
// DECIMAL(10,2) becomes MONEY(2). Arguments without a closing bracket make the conversion fail.
const MapCase kMapCases[] = {
    {"precision only", "DECIMAL(10,2)", "DECIMAL", 0, "NUMERIC", DT_TAKES_ARGS, 174, 1,
     "NUMERIC(10)"},
    {"scale kept", "DECIMAL(10,2)", "DECIMAL", 0, "NUMERIC", DT_TAKES_ARGS | DT_KEEP_SCALE, 174, 1,
     "NUMERIC(10,2)"},
    {"default (18)", "INTEGER", "INTEGER", 0, "Numeric", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x08,
     174, 1, "Numeric(18)"},
    {"default (8,0)", "INTEGER", "INTEGER", 0, "Numeric", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x00,
     174, 1, "Numeric(8,0)"},
    {"default (15,5)", "FLOAT", "FLOAT", 0, "Numeric", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x04,
     174, 1, "Numeric(15,5)"},
    {"default (6,2)", "MONEY", "MONEY", 0, "Numeric", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x0C, 174,
     1, "Numeric(6,2)"},
    {"default from resource", "VARCHAR", "VARCHAR", 0, "Text",
     DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x10, 174, 1, "Text(20)"},
    {"default (1)", "CHAR", "CHAR", 0, "CHAR", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x14, 174, 1,
     "CHAR(1)"},
    {"default (2000)", "TEXT", "TEXT", 0, "VARCHAR", DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x18, 174,
     1, "VARCHAR(2000)"},
    {"no default for code 28", "INTEGER", "INTEGER", 0, "NUMBER",
     DT_TAKES_ARGS | DT_APPEND_DEFAULT | 0x1C, 174, 1, "NUMBER"},
    {"no default without 0x20", "INTEGER", "INTEGER", 0, "NUMBER", DT_TAKES_ARGS | 0x08, 174, 1,
     "NUMBER"},
    {"arguments dropped without 0x2", "CHAR(10)", "CHAR", 0, "Memo", 0, 174, 1, "Memo"},
    {"scale into (0)", "DECIMAL(10,2)", "DECIMAL", 0, "MONEY(0)", DT_ZERO_SCALE, 174, 1,
     "MONEY(2)"},
    {"(0) kept without a scale", "DECIMAL(10)", "DECIMAL", 0, "MONEY(0)", DT_ZERO_SCALE, 174, 1,
     "MONEY(0)"},
    {"scale into (0) then precision", "DECIMAL(10,2)", "DECIMAL", 0, "FIX(0)",
     DT_ZERO_SCALE | DT_TAKES_ARGS, 174, 1, "FIX(2)(10)"},
    {"variant of the source DBMS", "varchar(20)", "varchar", 0,
     "ORACLE:VARCHAR2,SQL Server:varchar,DB2:X", DT_PER_DBMS, 172, 1, "varchar"},
    {"variant of another source", "VARCHAR2(20)", "VARCHAR2", 0,
     "ORACLE:VARCHAR2,SQL Server:varchar", DT_PER_DBMS | DT_TAKES_ARGS, 174, 1, "VARCHAR2(20)"},
    {"no variant for the source", "CHAR(2)", "CHAR", 0, "ORACLE:VARCHAR2,SQL Server:varchar",
     DT_PER_DBMS, 185, 1, "ORACLE:VARCHAR2"},
    {"unclosed arguments", "DECIMAL(10", "DECIMAL", 0, "NUMERIC", DT_TAKES_ARGS, 174, 0, nullptr},
    {"text after the arguments", "DECIMAL(10,2) NOT NULL", "DECIMAL", 0, "NUMERIC",
     DT_TAKES_ARGS | DT_KEEP_SCALE, 174, 1, "NUMERIC(10,2)"},
    {"source entry never a source", "CHAR(2)", "CHAR", DT_NEVER_FOUND, "TEXT", 0, 174, 0, nullptr},
    {"no match", "BLOB", "CHAR", 0, "TEXT", 0, 174, 0, nullptr},
    {"first word of the text", "LONG VARCHAR", "LONG", 0, "TEXT", 0, 174, 1, "TEXT"},
};

TEST(DatatypeMapText, FlagsOfTheTargetEntry) {
  for (const auto& c : kMapCases) {
    SCOPED_TRACE(c.label);
    // Each table has one entry and the end entry with a null name, so a match at position 0 can
    // only lead to the target under test.
    const DatatypeTableEntry source[] = {{c.source, 0, 0, c.source_flags}, {nullptr, 0, 0, 0}};
    const DatatypeTableEntry target[] = {{c.target, 0, 0, c.target_flags}, {nullptr, 0, 0, 0}};
    // An impossible pointer shows that the function writes its output on failure as well. If it
    // left the value alone, the comparison and mem_free below would work on address 1.
    hstring out = reinterpret_cast<hstring>(1);
    EXPECT_EQ(DataTypeMapText(c.text, &out, source, target, c.source_dbms, true), c.result);
    EXPECT_EQ(text_or_null(out), text_or_null(c.converted));
    mem_free(out);
  }
}

// The target has five entries against six in the source, so VARCHAR at position 5 is matched but
// meets the end entry and fails. The target flags are 0, which is why the (5) of CHAR(5) does not
// show up in T2. Names like T2 give away the position used: the exact pass reaches CHAR at 2, the
// loose one stops at CHARACTER at 1.
TEST(DatatypeMapText, PositionsExactFirstAndShorterTargets) {
  const DatatypeTableEntry source[] = {
      {"CHAR", 0, 0, DT_NEVER_FOUND}, {"CHARACTER", 0, 0, 0}, {"CHAR", 0, 0, 0}, {"LONG", 0, 0, 0},
      {"LONG VARCHAR", 0, 0, 0},      {"VARCHAR", 0, 0, 0},   {nullptr, 0, 0, 0}};
  const DatatypeTableEntry target[] = {{"T0", 0, 0, 0}, {"T1", 0, 0, 0}, {"T2", 0, 0, 0},
                                       {"T3", 0, 0, 0}, {"T4", 0, 0, 0}, {nullptr, 0, 0, 0}};
  struct Case {
    const char* text;
    bool exact_first;
    int result;
    const char* converted;
  } cases[] = {
      {"CHAR(5)", true, 1, "T2"},        // the exact pass finds CHAR
      {"CHAR(5)", false, 1, "T1"},       // loose: CHARACTER begins with CHAR
      {"LONG VARCHAR", true, 1, "T4"},   // a whole match wins over a first word
      {"LONG RAW", true, 1, "T3"},       // only a first word: taken
      {"VARCHAR(5)", true, 0, nullptr},  // the target has no entry at that position
      {"CHARA", true, 1, "T1"},          // exact finds nothing, loose then does
      {"CHARA", false, 1, "T1"},
  };
  for (const auto& c : cases) {
    hstring out = nullptr;
    EXPECT_EQ(DataTypeMapText(c.text, &out, source, target, 174, c.exact_first), c.result)
        << c.text;
    EXPECT_EQ(text_or_null(out), text_or_null(c.converted)) << c.text;
    mem_free(out);
  }
  hstring out = nullptr;
  // A null text, either table being null, or no place for the output gives 0. These calls leave no
  // string behind that would need freeing.
  EXPECT_EQ(DataTypeMapText(nullptr, &out, source, target, 174, true), 0);
  EXPECT_EQ(DataTypeMapText("CHAR", &out, nullptr, target, 174, true), 0);
  EXPECT_EQ(DataTypeMapText("CHAR", &out, source, nullptr, 174, true), 0);
  EXPECT_EQ(DataTypeMapText("CHAR", nullptr, source, target, 174, true), 0);
  EXPECT_EQ(out, nullptr);
}

// Builds a resource of records {name NUL, u16, u16, u32} ended by an empty name.
std::vector<uint8_t> resource_bytes(const std::vector<TmplDatatypeRow>& rows, bool end = true) {
  std::vector<uint8_t> bytes;
  for (const auto& r : rows) {
    for (const char* p = r.name; *p; ++p) bytes.push_back(static_cast<uint8_t>(*p));
    bytes.push_back(0);
    // Numbers are written low byte first, whatever the byte order of the machine. A width of 398,
    // which is 0x018E, becomes the bytes 8E 01.
    bytes.push_back(static_cast<uint8_t>(r.unit_width));
    bytes.push_back(static_cast<uint8_t>(r.unit_width >> 8));
    bytes.push_back(static_cast<uint8_t>(r.default_width));
    bytes.push_back(static_cast<uint8_t>(r.default_width >> 8));
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(r.flags >> shift));
  }
  // The empty name is a single zero byte with no numbers after it. Leaving it out makes a resource
  // whose last record is complete but whose end is unmarked.
  if (end) bytes.push_back(0);
  return bytes;
}

// A caller that passes a handle takes over the lock on the resource and has to release it; the
// table is freed separately. The count of outstanding locks shows who holds it: 1 after the load,
// 0 after the release.
TEST(DatatypeTableLoad, ReadsRecordsAndHandsTheResourceBack) {
  HTMPLRES handle = nullptr;
  DatatypeTableEntry* table = DataTypeTableLoad(4001, &handle);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(tmpl_outstanding_locks(), 1);
  EXPECT_EQ(DataTypeTableCount(table), static_cast<int>(kTmplDatatypePositions));
  EXPECT_STREQ(table[0].name, "CHAR");
  EXPECT_STREQ(table[14].name, "DATE");
  EXPECT_EQ(table[14].default_width, 7);
  // In these flags 0x2 takes arguments, 0x20 appends a default and 0x14 selects "(1)", so a CHAR
  // without a length arrives in this table's DBMS as CHAR(1).
  EXPECT_EQ(table[0].flags, 0x1000u | 0x2 | 0x20 | 0x14);
  // The end entry sits right after the last record, and its null name is what loops over the table
  // stop at.
  EXPECT_EQ(table[kTmplDatatypePositions].name, nullptr);
  tmpl_release_resource(handle);
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
  DataTypeTableFree(table);

  // Without a handle to take, the loader releases the resource itself.
  table = DataTypeTableLoad(4020, nullptr);
  EXPECT_NE(table, nullptr);
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
  DataTypeTableFree(table);

  // The handle starts with a value that is not null, so the check below proves that a failed load
  // clears it. A caller can then test the handle alone before releasing it.
  handle = reinterpret_cast<HTMPLRES>(1);
  EXPECT_EQ(DataTypeTableLoad(4013, &handle), nullptr);  // no such resource
  EXPECT_EQ(handle, nullptr);
}

TEST(DatatypeTableLoad, AnyNumberOfRecordsFits) {
  std::vector<std::string> names;
  std::vector<TmplDatatypeRow> rows;
  // All names are stored before any row takes its c_str(). A push_back can move the strings to new
  // memory, and pointers taken in the same loop could then dangle.
  for (int i = 0; i < 200; ++i) names.push_back("TYPE" + std::to_string(i));
  for (int i = 0; i < 200; ++i)
    rows.push_back(
        {names[i].c_str(), static_cast<uint16_t>(i), static_cast<uint16_t>(i * 2), 0x10000u + i});
  auto bytes = resource_bytes(rows);
  tmpl_set_test_resource(4013, bytes.data(), bytes.size());
  DatatypeTableEntry* table = DataTypeTableLoad(4013, nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(DataTypeTableCount(table), 200);
  EXPECT_STREQ(table[199].name, "TYPE199");
  EXPECT_EQ(table[199].unit_width, 199);
  EXPECT_EQ(table[199].default_width, 398);
  // Flags above 0xFFFF show that all four bytes are read; a 16-bit read would return 199 alone.
  EXPECT_EQ(table[199].flags, 0x10000u + 199);
  // Lower case finds the upper-case name, and the number has to match as a whole: TYPE5 stands
  // earlier at position 5 but is not taken for type54.
  EXPECT_EQ(DataTypeTableFind("type54", table, true), &table[54]);
  DataTypeTableFree(table);
}

// Loading is all or nothing. A complete CHAR record without an end mark still gives no table,
// since accepting it would hide a resource that was cut off between two records. Each failure also
// has to clear the handle and leave no lock.
TEST(DatatypeTableLoad, MalformedResourcesLoadNothing) {
  auto good = resource_bytes({{"CHAR", 1, 1, 2}, {"DATE", 0, 4, 0}});
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no end record", resource_bytes({{"CHAR", 1, 1, 2}}, false)},
      {"record cut short", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"name without terminator", {'C', 'H', 'A', 'R'}},
      {"empty resource", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    tmpl_set_test_resource(4022, c.bytes.data(), c.bytes.size());
    HTMPLRES handle = reinterpret_cast<HTMPLRES>(1);
    EXPECT_EQ(DataTypeTableLoad(4022, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(tmpl_outstanding_locks(), 0);
  }
  // A lone end mark is well formed, so it gives a table with no entries, not null as for the
  // resource of zero bytes.
  std::vector<uint8_t> only_end = {0};
  tmpl_set_test_resource(4022, only_end.data(), only_end.size());
  DatatypeTableEntry* table = DataTypeTableLoad(4022, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(DataTypeTableCount(table), 0);
  DataTypeTableFree(table);
}

TEST(DatatypeTables, EveryTargetAndVersionHasATableInTheCommonOrder) {
  // These two tables belong to no DBMS id in the loop below, so they are entered by hand.
  std::set<uint32_t> needed = {4019, 4028};  // the CASE repository, the ODBC type names
  // The range goes one past the valid ids 170 to 193 on each side, which brings in the table of
  // the default row. Version 0 and the rows of the version table add the tables that a default
  // version does not reach, such as 4003 for SYBASE before version 10.
  for (DbmsId id = 169; id <= 194; ++id) {
    needed.insert(dbms_datatype_table_id(id, dbms_default_version(id)));
    needed.insert(dbms_datatype_table_id(id, 0));
  }
  for (const DbmsVersionRow* r = dbms_version_table(); r->text; ++r)
    needed.insert(dbms_datatype_table_id(r->dbms, r->version));
  uint32_t ids[64];
  size_t n = tmpl_datatype_table_ids(ids, 64);
  // Comparing sets leaves the order free but is strict both ways: a table that nothing selects
  // fails just like one that is missing.
  EXPECT_EQ(std::set<uint32_t>(ids, ids + n), needed);
  for (uint32_t id : needed) {
    SCOPED_TRACE(id);
    DatatypeTableEntry* table = DataTypeTableLoad(id, nullptr);
    ASSERT_NE(table, nullptr);
    // Conversion pairs entries by position alone, so a table with one entry more or less would
    // shift or cut off its conversions without any error at run time.
    EXPECT_EQ(DataTypeTableCount(table), static_cast<int>(kTmplDatatypePositions));
    DataTypeTableFree(table);
  }
}

TEST(DatatypeTables, DefaultDatatypesAreFoundInTheirDomains) {
  for (DbmsId id = 170; id <= 193; ++id) {
    int32_t version = dbms_default_version(id);
    DatatypeTableEntry* table = DataTypeTableLoad(dbms_datatype_table_id(id, version), nullptr);
    ASSERT_NE(table, nullptr);
    SCOPED_TRACE(id);
    // The order string, number, datetime, blob follows the kinds 5 to 8, which is what makes 5 +
    // kind right in the check below. Reordering this array breaks it.
    const char* domain_types[] = {dbms_string_datatype(id), dbms_number_datatype(id),
                                  dbms_datetime_datatype(id), dbms_blob_datatype(id)};
    EXPECT_NE(DataTypeTableFind(dbms_default_datatype(id, version), table, true), nullptr);
    for (int kind = 0; kind < 4; ++kind) {
      // Paradox has no blob datatype and answers null for it.
      if (!domain_types[kind]) continue;
      const DatatypeTableEntry* e = DataTypeTableFind(domain_types[kind], table, true);
      ASSERT_NE(e, nullptr) << domain_types[kind];
      // Where a DBMS gives its domains distinct kinds of datatype, the entry says so.
      bool one_type_for_all = id == 171 || id == 184 || id == 187;
      // These three use a character type of length 1000 for blobs, varchar(1000) for Ingres, so
      // their entry cannot be required to report the blob kind 8.
      bool text_as_blob = kind == 3 && (id == 175 || id == 188 || id == 191);
      if (!one_type_for_all && !text_as_blob) {
        EXPECT_EQ(DataTypeDomainKind(e), 5 + kind) << domain_types[kind];
      }
    }
    DataTypeTableFree(table);
  }
}

// Every built-in name (with a length or precision filled in) is found in its DBMS's table,
// except the few that the common order has no position for. ADABAS uses the ORACLE table.
TEST(DatatypeTables, TablesCoverTheBuiltinLists) {
  // Names are listed after the lengths are filled in and in the order of the built-in list,
  // because the vectors are compared element by element. The lists are exact: when a table gains
  // one of these names, its line here has to go.
  const std::map<DbmsId, std::vector<std::string>> unlisted = {
      {170, {"CHARACTER", "CHARACTER(10)"}},
      {174, {"CHARACTER(10)", "LONG VARCHAR", "MLSLABEL", "RAW MLSLABEL"}},
      {175, {"text(10)", "integer4", "integer2"}},
      {176, {"NUMBER", "NUMBER(10)"}},
      {178, {"LOGICAL(1)", "LSTRING(1)"}},
      {179,
       {"character", "character(10)", "datetime <large> to <small>", "interval <large> to <small>",
        "real"}},
      {183,
       {"QUADWORD", "QUADWORD(10)", "DATE ANSI", "INTERVAL <large>", "INTERVAL <large> TO <small>",
        "NATIONAL CHAR", "NATIONAL CHAR(10)", "NATIONAL CHAR VARYING",
        "NATIONAL CHAR VARYING(10)"}},
      {187, {"Graphic", "Graphic(10)"}},
      {189, {"CHARACTER", "CHARACTER(10)"}},
      {193, {"COMPUTED BY (10)"}},
  };
  for (DbmsId id = 170; id <= 193; ++id) {
    // ADABAS has built-in names of its own, starting with A(), which the ORACLE table cannot
    // cover.
    if (id == 184) continue;
    int32_t version = dbms_default_version(id);
    DatatypeTableEntry* table = DataTypeTableLoad(dbms_datatype_table_id(id, version), nullptr);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> missing;
    const char* const* list = dbms_builtin_field_types(id, version);
    for (int i = 0; list[i]; ++i) {
      std::string name = list[i];
      // The empty brackets of the built-in lists become real arguments, NUMERIC(,) turning into
      // NUMERIC(10,2) and VARCHAR() into VARCHAR(10). Both loops end because the replacement does
      // not contain the pattern searched for.
      for (size_t p; (p = name.find("(,)")) != std::string::npos;) name.replace(p, 3, "(10,2)");
      for (size_t p; (p = name.find("()")) != std::string::npos;) name.replace(p, 2, "(10)");
      if (!DataTypeTableFind(name.c_str(), table, true)) missing.push_back(name);
    }
    auto it = unlisted.find(id);
    EXPECT_EQ(missing, it == unlisted.end() ? std::vector<std::string>() : it->second) << id;
    DataTypeTableFree(table);
  }
}

// No name is translated directly: a match at some position in one table selects the entry at the
// same position in the other, and that entry's flags finish the text. For "int" into dBASE the
// entry is Numeric with the default (18); for "decimal(12,3)" the arguments of the text are kept
// instead. The DBMS number in each case is that of the source table.
TEST(DatatypeTables, ConversionBetweenTargetsGoesByPosition) {
  DatatypeTableEntry* oracle = DataTypeTableLoad(4001, nullptr);
  DatatypeTableEntry* sql_server = DataTypeTableLoad(4020, nullptr);
  DatatypeTableEntry* dbase = DataTypeTableLoad(4012, nullptr);
  struct Case {
    const DatatypeTableEntry* from;
    const DatatypeTableEntry* to;
    DbmsId dbms;
    const char* text;
    const char* converted;
  } cases[] = {
      {oracle, sql_server, 174, "VARCHAR2(20)", "varchar(20)"},
      {oracle, sql_server, 174, "NUMBER(10,2)", "numeric(10,2)"},
      {oracle, sql_server, 174, "LONG RAW", "image"},
      {oracle, sql_server, 174, "DATE", "datetime"},
      {oracle, sql_server, 174, "CHAR", "char(1)"},
      {sql_server, oracle, 172, "money", "NUMBER(19,4)"},
      {sql_server, oracle, 172, "text", "LONG"},
      {sql_server, oracle, 172, "varbinary(16)", "RAW(16)"},
      {sql_server, oracle, 172, "timestamp", "RAW(8)"},
      {sql_server, dbase, 172, "int", "Numeric(18)"},
      {sql_server, dbase, 172, "float", "Float(15,5)"},
      {sql_server, dbase, 172, "decimal(12,3)", "Numeric(12,3)"},
      {sql_server, dbase, 172, "datetime", "Date"},
  };
  for (const auto& c : cases) {
    hstring out = nullptr;
    EXPECT_EQ(DataTypeMapText(c.text, &out, c.from, c.to, c.dbms, true), 1) << c.text;
    EXPECT_EQ(text_or_null(out), c.converted) << c.text;
    mem_free(out);
  }
  DataTypeTableFree(oracle);
  DataTypeTableFree(sql_server);
  DataTypeTableFree(dbase);
}

TEST(DatatypeSession, ConvertsBetweenTheTwoTablesOfTheSession) {
  char out[64] = "untouched";
  // With no session open the call fails but still empties the buffer, so a caller that ignores the
  // result does not go on with old text.
  EXPECT_EQ(DTMapPBDatatype("VARCHAR2(20)", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(DTMapPBStart(174, 7, 172, 6), 1);
  // A session holds one lock for the source table and one for the target table until it is ended.
  EXPECT_EQ(tmpl_outstanding_locks(), 2);
  EXPECT_EQ(DTMapPBDatatype("VARCHAR2(20)", out, sizeof out), 1);
  EXPECT_STREQ(out, "varchar(20)");
  EXPECT_EQ(DTMapPBDatatype("NOSUCHTYPE", out, sizeof out), 0);
  char tiny[5];
  // The result "varchar(20)" needs 12 bytes with its zero and only 5 are there. A cut datatype
  // such as "varc" could pass for a real name, so the buffer comes back empty.
  EXPECT_EQ(DTMapPBDatatype("VARCHAR2(20)", tiny, sizeof tiny), 0);  // refused, not cut
  EXPECT_STREQ(tiny, "");
  // A second start closes the first session.
  ASSERT_EQ(DTMapPBStart(174, 7, 51, 0), 1);
  // Still two locks and not four, which proves that the tables of the first session were given
  // back. The target 51 lies outside the ids 170 to 193 and yet has a table.
  EXPECT_EQ(tmpl_outstanding_locks(), 2);
  EXPECT_EQ(DTMapPBDatatype("LONG RAW", out, sizeof out), 1);
  EXPECT_STREQ(out, "IMAGE");
  DTMapPBEnd();
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
  EXPECT_EQ(DTMapPBDatatype("DATE", out, sizeof out), 0);
  // Client tools have no tables yet: the session does not open.
  EXPECT_EQ(DTMapPBStart(174, 7, 1, 0), 0);
  // A start that fails on its target must also give back the source table it may have loaded by
  // then.
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
  EXPECT_EQ(DTMapPBStart(0x7fff, 0, 174, 7), 0);
}

// Needs a diagram window because a property of the current window can replace the list of every
// DBMS, as the end of the test shows.
class BuiltinLists : public DiagramWindowTest {};

// The counts pin where a version switches lists: SQL Server has 17 names at version 4 and 28 at
// version 6, Paradox 10 at version 4 and 22 at version 5. A DBMS without such a switch ignores the
// version, so 171 answers the same for 0 and 99.
TEST_F(BuiltinLists, VersionVariantsAndTheRepositoryList) {
  auto count = [](const char* const* list) {
    int n = 0;
    while (list && list[n]) ++n;
    return n;
  };
  struct Case {
    DbmsId dbms;
    int32_t version;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {170, 4, 20, "INTEGER", "VARGRAPHIC()"},
      {171, 0, 8, "INTEGER", "FLOAT"},
      {171, 99, 8, "INTEGER", "FLOAT"},
      {172, 4, 17, "int", "real"},
      {172, 6, 28, "binary", "image"},
      {173, 4, 17, "int", "real"},
      {173, 10, 23, "int", "real"},
      {174, 7, 21, "CHAR()", "RAW MLSLABEL"},
      {175, 0, 14, "char()", "money"},
      {175, 1, 20, "byte", "money"},
      {176, 6, 15, "CHAR()", "VARCHAR()"},
      {177, 0, 6, "Character()", "Memo"},
      {178, 0, 16, "AUTOINC(2)", "ZSTRING(1)"},
      {179, 7, 33, "char", "nvarchar()"},
      {180, 0, 5, "Character()", "Memo"},
      {181, 2, 6, "Character()", "Memo"},
      {182, 0, 5, "Character()", "Memo"},
      {183, 6, 43, "CHAR", "NATIONAL CHAR VARYING()"},
      {184, 0, 20, "A()", "bb"},
      {185, 5, 24, "BINARY()", "VARCHAR()"},
      {186, 8, 12, "Text()", "OLE Object"},
      {187, 5, 22, "Alpha()", "Bytes()"},
      {187, 4, 10, "Alphanumeric()", "Currency"},
      {188, 8, 15, "CHAR()", "NUMERIC(,)"},
      {189, 3, 27, "INTEGER", "TIMESTAMP"},
      {190, 2, 23, "BYTE", "LONG VARGRAPHIC"},
      {190, 1, 15, "BYTE", "DATE"},
      {191, 5, 19, "CHAR", "FLOAT"},
      {192, 10, 18, "INTEGER", "TIMESTAMP"},
      {193, 0, 15, "BLOB", "VARCHAR()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbms);
    const char* const* list = dbms_builtin_field_types(c.dbms, c.version);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count(list), c.count);
    EXPECT_STREQ(list[0], c.first);
    EXPECT_STREQ(list[c.count - 1], c.last);
  }
  EXPECT_EQ(dbms_builtin_field_types(200, 0), nullptr);
  EXPECT_EQ(dbms_builtin_field_types(169, 0), nullptr);

  dbms_builtin_type_lists_init();
  // The array of lists is indexed by id minus 170. Equal pointers mean that FoxPro and dBASE IV
  // share one list, so a change for one changes both.
  EXPECT_EQ(DbmsBuiltinTypeLists()[181 - 170], DbmsBuiltinTypeLists()[177 - 170]);

  // With 51 in property 31 the repository list is returned whatever DBMS is asked for, even for id
  // 200, which gave null above. This has to come after the other checks, since it changes the
  // answers for the whole window.
  KelvoSetWindowProp(window, 31, 51);
  const char* const* repository = dbms_builtin_field_types(172, 6);
  ASSERT_EQ(count(repository), 16);
  EXPECT_STREQ(repository[0], "CHAR()");
  EXPECT_STREQ(repository[15], "VIDEO");
  EXPECT_EQ(dbms_builtin_field_types(200, 0), repository);
}

struct SystemRows {
  std::vector<std::pair<int, std::string>> names;
  std::vector<std::string> systems;  // one per system number that gave rows
  int rows = 0;
  // Starts at 0, below the first system number, so the first row counts as a new system.
  int last_system = 0;
};

TEST(SystemDatatypes, OneSystemPerVersionWithTheSqlServerPositions) {
  SystemRows collected;
  SystemDatatypeSink sink;
  sink.context = &collected;
  // The callbacks capture nothing and reach the collector only through the context pointer, which
  // therefore has to outlive the enumeration.
  sink.add_name = [](void* ctx, int id, const char* name) {
    static_cast<SystemRows*>(ctx)->names.emplace_back(id, name);
  };
  sink.add_system_row = [](void* ctx, int system, const char* system_name, int, const char*) {
    auto* rows = static_cast<SystemRows*>(ctx);
    // A system is noted when its number changes, which relies on all rows of one system arriving
    // together.
    if (system != rows->last_system) rows->systems.push_back(system_name);
    rows->last_system = system;
    ++rows->rows;
  };
  EXPECT_EQ(dbms_system_datatypes_enumerate(sink), 56);
  ASSERT_EQ(collected.names.size(), kTmplDatatypePositions);
  EXPECT_EQ(collected.names[0], std::make_pair(1, std::string("char")));  // SQL Server 4.x
  // Every system gives a row for every common position, also where several systems share a table.
  EXPECT_EQ(collected.rows, static_cast<int>(56 * kTmplDatatypePositions));
  ASSERT_EQ(collected.systems.size(), 56u);
  EXPECT_EQ(collected.systems[0], "DB2 2");
  // DB2 takes the first six systems, so the seventh is the next DBMS in order of id.
  EXPECT_EQ(collected.systems[6], "SMARTSTAR SQL2");
  std::vector<std::string> oracle;
  for (const auto& s : collected.systems)
    if (s.rfind("ORACLE", 0) == 0) oracle.push_back(s);
  // The version table has six ORACLE rows, four of them for 7.0 to 7.3, but minor versions do not
  // count here and each major version gives one system.
  EXPECT_EQ(oracle, (std::vector<std::string>{"ORACLE 6", "ORACLE 7", "ORACLE 8"}));
  EXPECT_NE(std::find(collected.systems.begin(), collected.systems.end(), "FoxPro 2"),
            collected.systems.end());
  // Version 0 is written out here, unlike in dbms_format_name, which leaves it off.
  EXPECT_NE(std::find(collected.systems.begin(), collected.systems.end(), "Ingres 0"),
            collected.systems.end());
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
}

TEST(SystemDatatypes, AMissingTableStillTakesItsNumber) {
  std::vector<uint8_t> broken = {'X'};
  // A name without its terminating zero makes the load of this table fail, and with it the rows of
  // the six DB2 systems.
  tmpl_set_test_resource(4000, broken.data(), broken.size());  // DB2's six systems
  SystemRows collected;
  // The name callback is left null, so the enumeration has to work with only the row callback set.
  SystemDatatypeSink sink{&collected, nullptr,
                          [](void* ctx, int system, const char* name, int, const char*) {
                            auto* rows = static_cast<SystemRows*>(ctx);
                            if (system != rows->last_system) rows->systems.push_back(name);
                            rows->last_system = system;
                          }};
  EXPECT_EQ(dbms_system_datatypes_enumerate(sink), 56);
  // Six of the 56 systems gave no rows, yet they keep the numbers 1 to 6: the return value and the
  // last number stay at 56. If numbers closed up instead, one missing table would renumber every
  // system after it.
  ASSERT_EQ(collected.systems.size(), 50u);
  EXPECT_EQ(collected.systems[0], "SMARTSTAR SQL2");
  EXPECT_EQ(collected.last_system, 56);
}

}  // namespace
