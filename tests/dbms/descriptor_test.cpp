// The descriptor table, names and versions of the target DBMSs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "dbms_test_support.h"
#include "foundation/memory.h"

namespace {

using dbms_test::DiagramWindowTest;

// Needed for the trigger keyword and the blob datatype, which are null for some DBMSs.
std::string text_or_null(const char* text) { return text ? std::string(text) : "<null>"; }

// The expected row for one id. Ids outside 170 to 193 expect the default row, which is not the row
// of DB2: both have the name DB2, but the default row uses datatype table 4001 and version 0 where
// DB2 has 4000 and 4.
struct DescriptorCase {
  DbmsId id;
  const char* name;
  const char* version_text;
  uint32_t table_id;
  const char* prefix;
  const char* trigger_keyword;
  // The character that introduces a host variable, or 0 where the DBMS has none.
  char host_var;
  uint32_t macro, script, parser;
  // Whether the row has a getter at all; what the getter returns is a separate matter, tested
  // further down.
  bool epps, phys;
  const char* tag;
  int32_t default_version;
};

// Every row of the table, and the default row for the ids around it.
const DescriptorCase kDescriptors[] = {
    {169, "DB2", "2.3", 4001, "exorc", nullptr, 0, 100, 21850, 12000, false, false, "TD_UN", 0},
    {170, "DB2", "3", 4000, "exorc", nullptr, 0, 500, 21350, 12000, true, true, "TD_DB", 4},
    {171, "SMARTSTAR SQL2", "", 4010, "exorc", nullptr, ':', 500, 21350, 12002, false, false,
     "TD_SM", 0},
    {172, "SQL Server", "6.x", 4020, "exsqs", "update", '@', 300, 21450, 12037, true, false,
     "TD_SS", 6},
    {173, "SYBASE", "System 10", 4008, "exsqs", "update", '@', 300, 21450, 12033, true, false,
     "TD_SY", 11},
    {174, "ORACLE", "7", 4001, "exorc", "updating", 0, 500, 21350, 12013, true, false, "TD_OR", 7},
    {175, "Ingres", "", 4002, "exing", nullptr, ':', 600, 21550, 12004, false, false, "TD_IN", 1},
    {176, "SQLBase", "6.x", 4005, "exorc", nullptr, 0, 700, 22150, 12007, true, false, "TD_SB", 6},
    {177, "dBASE IV", "1.5", 4012, "exorc", nullptr, 0, 500, 21350, 12032, false, false, "TD_D4",
     0},
    {178, "NetWare SQL", "2.11", 4004, "exorc", nullptr, 0, 500, 21350, 12006, true, false, "TD_NW",
     0},
    {179, "INFORMIX", "7.x", 4006, "exinf", nullptr, ':', 1000, 21650, 12005, true, false, "TD_IX",
     7},
    {180, "dBASE III", "", 4011, "exorc", nullptr, 0, 500, 21350, 12032, false, false, "TD_D3", 0},
    {181, "FoxPro", "2.x", 4012, "exorc", nullptr, 0, 500, 21350, 12032, false, false, "TD_FP", 2},
    {182, "Clipper", "", 4011, "exorc", nullptr, 0, 500, 21350, 12032, false, false, "TD_CL", 0},
    {183, "Rdb", "", 4007, "exrdb", nullptr, ':', 1400, 21750, 12010, true, false, "TD_RD", 6},
    {184, "ADABAS", "", 4001, "exorc", nullptr, 0, 1000, 21650, 12011, false, false, "TD_AD", 0},
    {185, "WATCOM", "4.0", 4009, "exsqs", "update", '@', 1800, 22210, 12032, true, false, "TD_WC",
     5},
    {186, "Access", "97", 4015, "exsqs", "update", '@', 300, 21450, 12041, true, false, "TD_UN", 8},
    {187, "Paradox", "5.0", 4021, "exsqs", "update", '@', 300, 21450, 12032, false, false, "TD_UN",
     5},
    {188, "Progress", "4GL", 4016, "exorc", "updating", 0, 1600, 21950, 12034, true, false, "TD_PG",
     8},
    {189, "AS/400", "", 4017, "exorc", "updating", 0, 1700, 22050, 12035, false, false, "TD_AS", 3},
    {190, "TERADATA", "2", 4029, "exorc", "updating", 0, 500, 22200, 12036, true, true, "TD_TE", 2},
    {191, "Red Brick", "3.0", 4024, "exorc", nullptr, 0, 500, 21350, 12038, true, false, "TD_RB",
     5},
    {192, "DB2/CS", "2.1", 4026, "exorc", nullptr, 0, 2300, 22230, 12039, true, false, "TB_D2", 10},
    {193, "InterBase", "4", 4027, "exorc", "updating", 0, 2200, 22220, 12040, false, false, "TD_UN",
     0},
    {194, "DB2", "2.3", 4001, "exorc", nullptr, 0, 100, 21850, 12000, false, false, "TD_UN", 0},
};

// An id out of range is not an error for these lookups. They answer from the default row, so
// callers get usable text without checking first, and code that must tell the two apart has to ask
// dbms_id_is_valid.
TEST(DbmsDescriptor, RowsAnswerEveryFieldAndInvalidIdsReadTheDefaultRow) {
  for (const auto& c : kDescriptors) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(dbms_id_is_valid(c.id), c.id >= 170 && c.id <= 193);
    const DbmsDescriptor* row = dbms_row(c.id);
    EXPECT_STREQ(dbms_get_internal_name(c.id), c.name);
    EXPECT_STREQ(dbms_default_version_text(c.id), c.version_text);
    EXPECT_EQ(row->datatype_table_id, c.table_id);
    EXPECT_STREQ(dbms_template_prefix(c.id), c.prefix);
    EXPECT_EQ(text_or_null(dbms_trigger_update_keyword(c.id)), text_or_null(c.trigger_keyword));
    EXPECT_EQ(row->host_var_prefix, c.host_var);
    EXPECT_EQ(dbms_is_host_var_prefix(':', c.id), c.host_var == ':' ? 1 : 0);
    EXPECT_EQ(dbms_is_host_var_prefix('@', c.id), c.host_var == '@' ? 1 : 0);
    // Rows without a host variable prefix store 0, so a plain comparison would accept the
    // character 0 for them. The function has to answer 0 in that case, for example at the end of a
    // string.
    EXPECT_EQ(dbms_is_host_var_prefix(0, c.id), 0);
    EXPECT_EQ(dbms_macro_resource_id(c.id), c.macro);
    EXPECT_EQ(dbms_script_resource_id(c.id), c.script);
    EXPECT_EQ(row->parser_resource_id, c.parser);
    EXPECT_EQ(row->epp_getter != nullptr, c.epps);
    EXPECT_EQ(row->phys_handler_getter != nullptr, c.phys);
    EXPECT_STREQ(dbms_type_tag(c.id), c.tag);
    EXPECT_EQ(dbms_default_version(c.id), c.default_version);
  }
}

// The datatype of a new column and those of the four built-in domains, written as they appear for
// the default version of the DBMS.
struct DatatypeCase {
  DbmsId id;
  const char* column;
  const char* string;
  const char* number;
  const char* datetime;
  const char* blob;
};

const DatatypeCase kDatatypes[] = {
    {169, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARGRAPHIC"},
    {170, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARGRAPHIC"},
    {171, "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)"},
    {172, "char(18)", "varchar(20)", "int", "datetime", "binary"},
    {173, "char(18)", "varchar(20)", "int", "datetime", "varbinary(1000)"},
    {174, "CHAR(18)", "VARCHAR2(20)", "NUMBER", "DATE", "LONG RAW"},
    {175, "char(18)", "varchar(20)", "integer", "date", "varchar(1000)"},
    {176, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATETIME", "LONG VARCHAR"},
    {177, "Character(18)", "Character(20)", "Numeric", "Date", "Memo"},
    {178, "CHARACTER(18)", "ZSTRING(1)", "INT(2)", "DATE(4)", "LVAR(2)"},
    {179, "char(18)", "varchar(20)", "integer", "datetime", "byte"},
    {180, "Character(18)", "Character(20)", "Numeric", "Date", "Memo"},
    {181, "Character(18)", "Character(20)", "Numeric", "Date", "Memo"},
    {182, "Character(18)", "Character(20)", "Numeric", "Date", "Memo"},
    {183, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARCHAR"},
    {184, "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)", "CHAR(18)"},
    {185, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATETIME", "LONG BINARY"},
    {186, "Text(18)", "Text(20)", "Integer", "Date/Time", "OLE Object"},
    {187, "Alpha(18)", "Alpha(18)", "Alpha(18)", "Alpha(18)", nullptr},
    {188, "CHAR(18)", "CHARACTER(20)", "INTEGER", "DATE", "CHARACTER(1000)"},
    {189, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "VARGRAPHIC(1000)"},
    {190, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "VARBYTE"},
    {191, "char(18)", "CHAR(20)", "INTEGER", "DATE", "CHAR(1000)"},
    {192, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "BLOB(1000)"},
    {193, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "BLOB"},
    {194, "CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE", "LONG VARGRAPHIC"},
};

// Only the column datatype depends on the version; the four domain datatypes are looked up by id
// alone.
TEST(DbmsDescriptor, DefaultDatatypesOfNewColumnsAndBuiltinDomains) {
  for (const auto& c : kDatatypes) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(dbms_default_datatype(c.id, dbms_default_version(c.id)), c.column);
    EXPECT_STREQ(dbms_string_datatype(c.id), c.string);
    EXPECT_STREQ(dbms_number_datatype(c.id), c.number);
    EXPECT_STREQ(dbms_datetime_datatype(c.id), c.datetime);
    EXPECT_EQ(text_or_null(dbms_blob_datatype(c.id)), text_or_null(c.blob));
    // The copies are new strings with the same text.
    hstring copies[] = {
        dbms_default_datatype_dup(c.id, dbms_default_version(c.id)),
        dbms_string_default_datatype_dup(c.id), dbms_number_default_datatype_dup(c.id),
        dbms_datetime_default_datatype_dup(c.id), dbms_blob_default_datatype_dup(c.id)};
    EXPECT_STREQ(copies[0], c.column);
    EXPECT_NE(copies[0], c.column);
    EXPECT_STREQ(copies[1], c.string);
    EXPECT_STREQ(copies[2], c.number);
    EXPECT_STREQ(copies[3], c.datetime);
    EXPECT_EQ(text_or_null(copies[4]), text_or_null(c.blob));
    for (hstring h : copies) mem_free(h);
  }
  // Paradox below version 5 gives new columns its older alphanumeric type.
  EXPECT_STREQ(dbms_default_datatype(187, 4), "Alphanumeric(18)");
  EXPECT_STREQ(dbms_default_datatype(187, 5), "Alpha(18)");
}

// The legal and illegal sets are separate texts and not complements of each other: for SQL Server
// both contain the minus sign, the slash and the backslash. A change to one set does not carry
// over to the other. The last case shows that id 0 reads the default row.
TEST(DbmsDescriptor, NameCharacterSets) {
  // Each illegal set ends with these control characters, the carriage return twice. The comparison
  // is by exact text, so order and repetition count.
  const std::string tail = "\n\r\t\r";
  struct Case {
    DbmsId id;
    const char* leading;
    const char* legal;
    std::string illegal;
  } cases[] = {
      {170, "#@$", "_#$%&{}", " -/\"()'[]~+=|!?<>;," + tail},
      {171, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {172, "_$@#", "_-/\\$%@#*^.;", " -/\\\"()'[]{}~+=|!?<>," + tail},
      {173, "_$@#", "_-/\\$%@#*^.;", " -/\\\"()'[]{}~+=|!?<>," + tail},
      {174, "_$@#&", "_-\\$%@#&", " -\"()'[]{}~+=|!?<>*^/;," + tail},
      {175, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {176, "_$@#", "_-\\$%@#*^.", " -\"()'[]{}~+=|!?<>/;," + tail},
      {177, "_$@#", "_-\\$%@#*^.", " -\"()'[]{}~+=|!?<>/;," + tail},
      {178, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {179, "_$@#", "_-\\$%@#&", " -\"()'[]{}~+=|!?<>*^/;," + tail},
      {180, "_$@#", "_-\\$%@#*^.", " -\"()'[]{}~+=|!?<>/;," + tail},
      {181, "_$@#", "_-\\$%@#*^.", " -\"()'[]{}~+=|!?<>/;," + tail},
      {182, "_$@#", "_-\\$%@#*^.", " -\"()'[]{}~+=|!?<>/;," + tail},
      {183, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {184, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {185, "_$@#", "_-\\$%@#*^.", " -/\\\"()'[]{}~+=|!?<>," + tail},
      {186, "_$@#", "_-/\\$%@#*^.;", "\"[]~+=|!?<>;," + tail},
      {187, "_$@#", "_-/\\$%@#*^.;", " -/\\\"()'[]{}~+=|!?<>," + tail},
      {188, "_$@#", "_-\\$%@#", " \"()'[]{}~+=|!?<>*^/;," + tail},
      {189, "_$@#", "_-\\$%@#", " -\"()'[]{}~+=|!?<>*^/;," + tail},
      {190, "_$#", "_$#", " -\"()'[]{}~+=|!?<>*^/;,@%\\-" + tail},
      {191, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
      {192, "#@$", "_#$%&{}", " -/\"()'[]~+=|!?<>;," + tail},
      {193, "_$@#&", "_-\\$%@#&", " -\"()'[]{}~+=|!?<>*^/;," + tail},
      {0, "_$@#", "_-\\$%@#*^.", " -/\"()'[]{}~+=|!?<>;," + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(DbmsGetLegalLeadingChars(c.id), c.leading);
    EXPECT_STREQ(DbmsGetLegalChars(c.id), c.legal);
    EXPECT_EQ(std::string(dbms_illegal_chars(c.id)), c.illegal);
  }
}

// A few DBMSs replace the table in their row by version. SYBASE below version 10 and SQL Server 4
// share table 4003, Ingres moves from 4002 to 4025 at version 1, Paradox from 4014 to 4021 at
// version 5, and TERADATA from 4018 to 4029 at version 2. For ORACLE version 6 still gives the
// row's own table.
TEST(DbmsDescriptor, DatatypeTableIdFollowsTheVersionRules) {
  struct Case {
    DbmsId id;
    int32_t version;
    uint32_t table;
  } cases[] = {
      {173, 10, 4008}, {173, 4, 4003}, {173, 0, 4003}, {172, 4, 4003}, {172, 6, 4020},
      {175, 0, 4002},  {175, 1, 4025}, {187, 4, 4014}, {187, 5, 4021}, {190, 1, 4018},
      {190, 2, 4029},  {174, 6, 4001}, {0, 0, 4001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dbms_datatype_table_id(c.id, c.version), c.table) << c.id << " " << c.version;
  }
}

// ORACLE has a getter that returns null and SMARTSTAR has no getter, and both calls answer null.
// Callers therefore have to handle null for every DBMS and cannot tell the two reasons apart.
TEST(DbmsDescriptor, EppAndHandlerGettersAnswerNullUntilTheModulesProvideThem) {
  EXPECT_EQ(dbms_epps(174), nullptr);
  EXPECT_EQ(dbms_epps(171), nullptr);
  EXPECT_EQ(dbms_phys_handlers(170), nullptr);
  EXPECT_EQ(dbms_phys_handlers(0), nullptr);
}

// Three rows have a second name that starts at a certain version: DB2/UDB at 11, SQL Anywhere at 5
// and OpenIngres at 1. The name stored in the row stays the older one, so the version has to be
// passed along wherever the name is shown.
TEST(DbmsNames, DisplayNameVariants) {
  struct Case {
    DbmsId id;
    int32_t version;
    const char* name;
  } cases[] = {
      {192, 10, "DB2/CS"}, {192, 11, "DB2/UDB"},   {185, 4, "WATCOM"}, {185, 5, "SQL Anywhere"},
      {175, 0, "Ingres"},  {175, 1, "OpenIngres"}, {0, 5, "DB2"},      {169, 0, "DB2"},
      {174, 7, "ORACLE"},
  };
  for (const auto& c : cases) EXPECT_STREQ(dbms_get_name(c.id, c.version), c.name) << c.id;
}

// Names are compared without regard to case and against the row names only, so WATCOM is known and
// SQL Anywhere is not. DB2/CS has to win over DB2, which begins the same text. With nothing after
// the name the version is -1; in "DB2/MVS 2" the number is looked for at "MVS 2", which gives 0.
TEST(DbmsNames, ParseNameReadsTheNumberAfterTheNameAndOneCharacter) {
  struct Case {
    const char* text;
    int result;
    DbmsId id;
    int32_t version;
  } cases[] = {
      {"DB2/CS 2", 1, 192, 2},
      {"DB2/MVS 2", 1, 170, 0},  // the number is read after "DB2" and one
                                 // character
      {"ORACLE", 1, 174, -1},
      {"Watcom 3", 1, 185, 3},
      {"SQL Anywhere 5", 0, -7, -7},
      {"DB2/UDB 5", 0, -7, -7},  // no row carries that name
      {"oracle 8", 1, 174, 8},
      {"SQL Server 6", 1, 172, 6},
      {"", 0, -7, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The value -7 is none that parsing returns here, so finding it again proves that a failed
    // parse leaves both outputs alone.
    DbmsId id = -7;
    int32_t version = -7;
    EXPECT_EQ(dbms_parse_name(c.text, &id, &version), c.result);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(version, c.version);
    // This shorter form has only the id to return and uses 0 for failure.
    EXPECT_EQ(dbms_id_from_name(c.text), c.result ? c.id : 0);
  }
  EXPECT_EQ(dbms_parse_name(nullptr, nullptr, nullptr), 0);
}

// The whole text has to equal the name shown for the default version. Ingres defaults to version
// 1, so "openingres" is found and "Ingres" is not, and "ORACLE 7" fails because of its number.
// ADABAS, SMARTSTAR SQL2 and NetWare SQL answer 0 although they have rows; they are the same three
// that the combo box leaves out.
TEST(DbmsNames, TypeFromNameUsesTheDefaultVersionAndSkipsUnselectableRows) {
  struct Case {
    const char* text;
    DbmsId id;
  } cases[] = {
      {"sql anywhere", 185},
      {"ADABAS", 0},
      {"SMARTSTAR SQL2", 0},
      {"NetWare SQL", 0},
      {"openingres", 175},
      {"Ingres", 0},
      {"db2/cs", 192},
      {"ORACLE", 174},
      {"ORACLE 7", 0},
      {"InterBase", 193},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(dbms_type_from_name(c.text), c.id) << c.text;
  EXPECT_EQ(dbms_type_from_name(nullptr), 0);
}

TEST(DbmsNames, FormatNameAppendsTheVersionFromOne) {
  char buffer[kDbmsFormatNameSize];
  EXPECT_STREQ(dbms_format_name(buffer, 181, 2), "FoxPro 2");
  EXPECT_STREQ(dbms_format_name(buffer, 175, 1), "Ingres 1");  // the row's name, no variant
  EXPECT_STREQ(dbms_format_name(buffer, 174, 0), "ORACLE");
  // The longest name in the table with the largest version is the worst case for the buffer: 14
  // characters, a blank and 10 digits, 26 bytes with the zero. A longer name needs a look at
  // kDbmsFormatNameSize.
  EXPECT_STREQ(dbms_format_name(buffer, 171, 2147483647), "SMARTSTAR SQL2 2147483647");
  EXPECT_EQ(dbms_format_name(nullptr, 174, 7), nullptr);
}

// The table ends with a row whose text is null. The order of the rows is part of the contract,
// because dbms_version_table_find returns an index and takes one to continue from.
TEST(DbmsVersions, BuiltinTableHas51RowsInOrder) {
  const DbmsVersionRow* rows = dbms_version_table();
  int n = 0;
  while (rows[n].text) ++n;
  EXPECT_EQ(n, 51);
  EXPECT_EQ(rows[0].dbms, 186);
  EXPECT_STREQ(rows[0].text, "1.1");
  EXPECT_EQ(rows[50].dbms, 190);
  EXPECT_STREQ(rows[50].text, "2");
  // The DBMSs with a version list are exactly those that have rows.
  for (DbmsId id = 169; id <= 194; ++id) {
    bool has_rows = false;
    for (int i = 0; i < n; ++i) has_rows |= rows[i].dbms == id;
    // Ties the version list flag to the table itself, so adding the first row for a DBMS or
    // removing its last one fails here unless the flag follows.
    EXPECT_EQ(dbms_has_version_list(id), has_rows ? 1 : 0) << id;
  }
}

// The index passed in is the row after which the search starts, so -1 begins at the top and
// passing back each result visits every match once. The result -1 ends the walk.
TEST(DbmsVersions, TableFindWalksEveryMatch) {
  std::vector<std::string> texts;
  const DbmsVersionRow* row = nullptr;
  for (int i = dbms_version_table_find(&row, 174, 0, nullptr, -1, 0, nullptr); i >= 0;
       i = dbms_version_table_find(&row, 174, 0, nullptr, i, 0, nullptr)) {
    texts.push_back(row->text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"6", "7.0", "7.1", "7.2", "7.3", "8.x"}));

  // Every criterion that is not 0 or null narrows the search.
  const DbmsVersionRow* found = nullptr;
  // Major version 7 with minor version 2 singles out one of the four rows. As 0 means no
  // criterion, minor version 0 cannot be asked for in this way.
  EXPECT_GE(dbms_version_table_find(&found, 174, 7, nullptr, -1, 2, nullptr), 0);
  EXPECT_STREQ(found->text, "7.2");
  EXPECT_GE(dbms_version_table_find(&found, 0, 0, "DB2/UDB 5", -1, 0, nullptr), 0);
  EXPECT_EQ(found->dbms, 170);
  // The text DB2/UDB 5 stands in two rows, first for DB2 and later for DB2/CS. Starting after row
  // 35 skips the first of them.
  EXPECT_GE(dbms_version_table_find(&found, 0, 0, "DB2/UDB 5", 35, 0, nullptr), 0);
  EXPECT_EQ(found->dbms, 192);
  const DbmsVersionRow* untouched = nullptr;
  // A search without a match leaves the row pointer as it was, so only the returned index tells
  // whether the row is valid. A start far behind the table also ends in -1.
  EXPECT_EQ(dbms_version_table_find(&untouched, 171, 0, nullptr, -1, 0, nullptr), -1);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(dbms_version_table_find(&untouched, 174, 0, nullptr, 5000, 0, nullptr), -1);
}

TEST(DbmsVersions, ValidateTextAndFromText) {
  struct Case {
    DbmsId id;
    int32_t version;
    int32_t valid;
  } cases[] = {{174, 9, 7}, {174, 8, 8}, {174, 6, 6}, {171, 3, 0},   {171, 0, 0},
               {175, 0, 0}, {189, 1, 3}, {0, 5, 0},   {192, 11, 11}, {192, 2, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(dbms_version_validate(c.id, c.version), c.valid) << c.id << " " << c.version;

  EXPECT_STREQ(dbms_version_text(174, 7, 0, nullptr), "7.0");
  EXPECT_STREQ(dbms_version_text(174, 7, 3, nullptr), "7.3");
  EXPECT_EQ(dbms_version_text(174, 9, 0, nullptr), nullptr);

  int32_t minor = -1;
  EXPECT_EQ(dbchoice_get_dbms_version(174, "7.2", &minor), 7);
  EXPECT_EQ(minor, 2);
  // The comparison respects case here, unlike in dbms_parse_name, where "Watcom 3" matches the row
  // name WATCOM. The pointer for the minor version may be null.
  EXPECT_EQ(dbchoice_get_dbms_version(185, "watcom 3", nullptr), -1);  // case counts
  EXPECT_EQ(dbchoice_get_dbms_version(185, "Watcom 3", nullptr), 3);
  EXPECT_EQ(dbms_version_from_text(174, nullptr, nullptr, nullptr), -1);
}

class DbmsVersionTexts : public DiagramWindowTest {};

TEST_F(DbmsVersionTexts, AppendTheVersionTextOrTheDefaultText) {
  // The string passed in is used up by the call: only the result is freed here, so the old pointer
  // must not be used afterwards. A null string starts a new one.
  hstring text = dbms_version_text_append(kvostr_dup("v"), 174, 7);
  EXPECT_STREQ(text, "v7.0");
  mem_free(text);
  KelvoSetWindowProp(window, 62, 1);  // the current minor version selects the row
  text = dbms_version_text_append(nullptr, 174, 7);
  EXPECT_STREQ(text, "7.1");
  mem_free(text);
  // No row fits version 12 of SYBASE, so the version text of its descriptor row is appended.
  text = dbms_version_text_append(nullptr, 173, 12);
  EXPECT_STREQ(text, "System 10");
  mem_free(text);

  // The current minor version applies to every DBMS: WATCOM has no minor version 1.
  char buffer[64] = "";
  // With minor version 1 still set no row fits, and the default text 4.0 comes back without a
  // name. The same call gives SQL Anywhere 5 once the minor version is 0.
  EXPECT_STREQ(dbms_append_name_and_version(185, 5, buffer, sizeof buffer), "4.0");
  // The function appends to what the buffer holds, so it has to be emptied before each new call.
  buffer[0] = '\0';
  KelvoSetWindowProp(window, 62, 0);
  EXPECT_STREQ(dbms_append_name_and_version(185, 5, buffer, sizeof buffer), "SQL Anywhere 5");
  buffer[0] = '\0';
  target(174, 7);
  EXPECT_STREQ(dbms_append_name_and_version(179, 7, buffer, sizeof buffer), "INFORMIX 7.x");
  buffer[0] = '\0';
  // The version text of this row already contains a name, so none is put in front. INFORMIX above
  // has the bare text 7.x and gets its name added.
  EXPECT_STREQ(dbms_append_name_and_version(192, 11, buffer, sizeof buffer), "DB2/UDB 5");
  // A small buffer is filled and never overrun.
  char small[8] = "";
  // Seven characters and the zero fill the 8 bytes. The text is cut here, whereas DTMapPBDatatype
  // refuses a buffer that is too small.
  EXPECT_STREQ(dbms_append_name_and_version(179, 7, small, sizeof small), "INFORMI");
}

// The parser depends on the version: ORACLE 6 uses 12003 and 7 uses 12013, SQL Server 4 uses 12001
// and 6 uses 12037. These lookups take only an id and read the version from the current diagram,
// so target() has to run before each check.
TEST_F(DbmsVersionTexts, NamesAndParserIdsFollowTheCurrentDiagramsVersion) {
  target(174, 6);
  EXPECT_EQ(dbms_parser_resource_id(174), 12003u);
  target(174, 7);
  EXPECT_EQ(dbms_parser_resource_id(174), 12013u);
  target(172, 4);
  EXPECT_EQ(dbms_parser_resource_id(172), 12001u);
  target(172, 6);
  EXPECT_EQ(dbms_parser_resource_id(172), 12037u);
  target(183, 4);
  EXPECT_EQ(dbms_parser_resource_id(183), 12009u);
  // The current version is the diagram's, whatever DBMS is asked about.
  target(174, 7);
  // Version 7 of the ORACLE target is applied to the other names too: it is past 5, which makes
  // 185 SQL Anywhere, but below 11, which leaves 192 as DB2/CS.
  EXPECT_STREQ(get_dbms_name(185), "SQL Anywhere");
  EXPECT_STREQ(get_dbms_name(192), "DB2/CS");
  // The id -1 stands for the diagram's own target. An id that is neither a DBMS nor another known
  // system gives null, so the result needs a check.
  EXPECT_STREQ(kvoGetSysName(-1), "ORACLE");
  EXPECT_STREQ(kvoGetSysName(175), "OpenIngres");
  EXPECT_STREQ(kvoGetSysName(1), "PowerBuilder");
  EXPECT_STREQ(kvoGetSysName(0), "None");
  EXPECT_EQ(kvoGetSysName(42), nullptr);
}

// Relies on no window being current, which the fixture's TearDown sees to after each of its tests.
// Version 0 then selects the older name and the older parser.
TEST(DbmsNames, WithoutACurrentDiagramTheVersionIsZero) {
  EXPECT_EQ(dbms_current_version(), 0);
  EXPECT_STREQ(get_dbms_name(185), "WATCOM");
  EXPECT_EQ(dbms_parser_resource_id(174), 12003u);
}

// A window that records the combo-box messages it receives.
struct ComboRecord {
  std::vector<UINT> messages;
  std::vector<std::string> items;
  std::vector<LPARAM> data;
};
// The window procedure has no parameter for the record, so it goes through this pointer. It must
// be set while the combo messages can arrive, from before the window is created until it is
// destroyed.
ComboRecord* g_combo = nullptr;

LRESULT combo_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case 0x014B:  // CB_RESETCONTENT
      g_combo->messages.push_back(m);
      g_combo->items.clear();
      return 0;
    case 0x0143:  // CB_ADDSTRING
      g_combo->messages.push_back(m);
      g_combo->items.push_back(reinterpret_cast<const char*>(lp));
      // A combo box answers with the index of the new item, and the caller passes it back to
      // attach the DBMS id.
      return static_cast<LRESULT>(g_combo->items.size() - 1);
    case 0x0151:  // CB_SETITEMDATA
      g_combo->messages.push_back(m);
      // An id is kept only if its index is the next one expected. One set twice or for the wrong
      // item is dropped, and the comparison of the ids then fails.
      if (wp == g_combo->data.size()) g_combo->data.push_back(lp);
      return 1;
    default:
      return DefWindowProc(w, m, wp, lp);
  }
}

TEST(DbmsNames, FillComboAddsTheSelectableDbmsWithTheirIds) {
  ComboRecord record;
  g_combo = &record;
  WNDCLASS wc{};
  wc.lpfnWndProc = combo_proc;
  wc.lpszClassName = "DbmsTestCombo";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND combo =
      CreateWindowEx(0, "DbmsTestCombo", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(dbms_fill_combo(combo), 1);
  DestroyWindow(combo);
  g_combo = nullptr;

  // The ids 170 to 193 are 24, less the three that cannot be selected. The names are those of the
  // default versions, so index 4 reads OpenIngres and index 12 SQL Anywhere.
  ASSERT_EQ(record.items.size(), 21u);
  // The list is emptied first, so filling the same combo box again does not double its items.
  EXPECT_EQ(record.messages.front(), 0x014Bu);
  EXPECT_EQ(record.items[0], "DB2");
  EXPECT_EQ(record.items[1], "SQL Server");
  EXPECT_EQ(record.items[3], "ORACLE");
  EXPECT_EQ(record.items[4], "OpenIngres");
  EXPECT_EQ(record.items[12], "SQL Anywhere");
  EXPECT_EQ(record.items[20], "InterBase");
  std::vector<LPARAM> ids;
  for (DbmsId id = 170; id <= 193; ++id)
    if (id != 171 && id != 178 && id != 184) ids.push_back(id);
  EXPECT_EQ(record.data, ids);
}

}  // namespace
