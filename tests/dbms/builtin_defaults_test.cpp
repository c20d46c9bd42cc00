// The built-in column defaults of the targets: each DBMS's list by version, and the "with
// default" and "not default" keywords that old files' null options stand for.
#include "dbms/builtin_defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/resources.h"

namespace {

std::vector<std::string> Defaults(DbmsId dbms, int32_t version) {
  std::vector<std::string> out;
  int32_t flags = 0;
  const char* label = nullptr;
  for (int i = 0; const char* value = dbms_builtin_default_at(dbms, version, i, &flags, &label);
       ++i)
    out.push_back(std::string(value) + "/" + std::to_string(flags) +
                  (label ? "/" + std::string(label) : ""));
  return out;
}

TEST(BuiltinDefaults, EachTargetListsItsDefaultsForItsVersion) {
  const std::string db2_label = std::string("/") + res_string(8517);
  struct Case {
    DbmsId dbms;
    int32_t version;
    std::vector<std::string> expected;
  } cases[] = {
      {DBMS_DB2, 0, {"WITH DEFAULT/10" + db2_label}},
      {DBMS_DB2, 4, {"WITH DEFAULT/10" + db2_label, "NULL/2", "USER/2", "CURRENT_SQLID/2"}},
      {DBMS_INGRES, 0, {"with default/10/System Generated", "not default/66/Not Default"}},
      {DBMS_INGRES,
       1,
       {"with default/10/System Generated", "not default/66/Not Default", "null/2", "user/2",
        "system_user/2", "current_user/2"}},
      {DBMS_SQLSERVER,
       0,
       {"NULL/3", "USER/3", "CURRENT_USER/3", "SESSION_USER/3", "CURRENT_TIMESTAMP/3"}},
      {DBMS_DB2CS, 0, {"WITH DEFAULT/10" + db2_label, "USER/2", "NULL/2"}},
      {DBMS_AS400, 0, {"WITH DEFAULT/10" + db2_label, "NULL/2"}},
      {DBMS_ORACLE, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Defaults(c.dbms, c.version), c.expected) << c.dbms;
}

TEST(BuiltinDefaults, TheKeywordsOfOldNullOptions) {
  struct Case {
    DbmsId dbms;
    const char* with_default;
    const char* not_default;
  } cases[] = {
      {DBMS_DB2, "WITH DEFAULT", nullptr},     {DBMS_DB2CS, "WITH DEFAULT", nullptr},
      {DBMS_AS400, "WITH DEFAULT", nullptr},   {DBMS_TERADATA, "WITH DEFAULT", nullptr},
      {DBMS_SQLBASE, "WITH DEFAULT", nullptr}, {DBMS_INGRES, "with default", "not default"},
      {DBMS_ORACLE, nullptr, nullptr},         {DBMS_SQLSERVER, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    int32_t flags = 0;
    const char* label = nullptr;
    const char* with = dbms_builtin_default_text(c.dbms, &flags, &label);
    EXPECT_EQ(with ? std::string(with) : "", c.with_default ? c.with_default : "") << c.dbms;
    EXPECT_EQ(flags, with ? 10 : 2) << c.dbms;
    const char* without = dbms_builtin_not_default_text(c.dbms, &flags, &label);
    EXPECT_EQ(without ? std::string(without) : "", c.not_default ? c.not_default : "") << c.dbms;
    EXPECT_EQ(flags, without ? 66 : 2) << c.dbms;
  }
}

}  // namespace
