// What outside input cannot do to a connection: values in a connection string stay
// values, a login never names a library or another database, and a missing driver
// manager or entry point is reported instead of used.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "connect/connect_fixture.h"
#include "connect/odbc/odbc_driver.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"

namespace kvo_test {
namespace {

// A value is braced (its closing braces doubled) only when it holds a separator or a
// brace: drivers take the braces of any other value as part of it.
TEST(OdbcConnectString, AValueIsBracedOnlyWhenItHoldsASeparatorOrABrace) {
  // A null part means the argument isn't given, and a null expected text means that the function
  // must return null and not an empty string, as in the "nothing given" case.
  struct Case {
    const char* label;
    const char* base;
    const char* dsn;
    const char* login;
    const char* password;
    const char* expected;
  } cases[] = {
      {"DSN, user and password", nullptr, "x", "u", "p", "DSN=x;UID=u;PWD=p;"},
      {"blank parts are left out", nullptr, "x", "u", " ", "DSN=x;UID=u;"},
      {"an equals sign needs no braces", nullptr, nullptr, "a=b", nullptr, "UID=a=b;"},
      {"an opening brace", nullptr, nullptr, "a{b", nullptr, "UID={a{b};"},
      {"a password holding a separator", nullptr, nullptr, "u", "p;q", "UID=u;PWD={p;q};"},
      {"nothing given", nullptr, nullptr, nullptr, nullptr, nullptr},
      {"a login holding a driver", nullptr, nullptr, "x;DRIVER=/lib/a.so", nullptr,
       "UID={x;DRIVER=/lib/a.so};"},
      {"closing braces doubled", nullptr, nullptr, "a}b", "}{", "UID={a}}b};PWD={}}{};"},
      {"a caller's connection string gets a separator", "DSN=kvo", nullptr, "u", nullptr,
       "DSN=kvo;UID=u;"},
  };
  for (const Case& c : cases) {
    // In the "closing braces doubled" case the login a}b becomes {a}}b}, and the password }{
    // becomes {}}{}: the opening brace inside stays single, since only a closing one could end the
    // value early. The base DSN=kvo has no semicolon at its end, so one goes in before UID.
    hstring text = OdbcConnectString(c.base, c.dsn, c.login, c.password);
    if (c.expected)
      EXPECT_STREQ(text, c.expected) << c.label;
    else
      EXPECT_EQ(text, nullptr) << c.label;
    mem_free(text);
  }
}

// Each test runs with an empty temporary folder as its working directory, so a file that a driver
// opens by a relative name lands in work_, where the test can look for it.
class SafetyTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    // The working directory belongs to the whole process, so the old one is kept here and put back
    // in TearDown; later tests would otherwise start in this test's folder.
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(saved_cwd_);
    // Two tests point ODBC32.DLL at another library. The mapping isn't part of any record, so it
    // is put back after every test, whether or not the test changed it.
    kvoMapLibraryName("ODBC32.DLL", "libodbc.so.2");
    ConnectTest::TearDown();
  }
  bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  TempDir work_{"kelvo-cwd"};
  std::filesystem::path saved_cwd_;
};

TEST_F(SafetyTest, ALoginCannotNameAnotherDatabase) {
  // Put into the connection string as it stands, this login would add a Database attribute of its
  // own. Braced, it is the single value UID={u;Database=OTHER}.
  ServerRecord* c = connect("kvo_sqlite", 20, DBMS_AS400, "u;Database=OTHER");
  ASSERT_NE(c, nullptr);
  // SQLite creates a database file only when something is written, so a table is made before the
  // folders are searched.
  EXPECT_TRUE(exec(c, "CREATE TABLE landed_here (n INTEGER)"));
  for (const auto& entry : std::filesystem::directory_iterator(work_.path()))
    EXPECT_EQ(entry.path().filename().string().find("OTHER"), std::string::npos);
  // The second search covers the folder of the configured database, in case the name was resolved
  // beside that file and not in the working directory.
  for (const auto& entry : std::filesystem::directory_iterator(odbc_.dir().path()))
    EXPECT_EQ(entry.path().filename().string().find("OTHER"), std::string::npos);
  EXPECT_TRUE(exists(sqlite_file_));
}

TEST_F(SafetyTest, ALoginCannotMakeTheDriverManagerLoadALibrary) {
  std::string marker = work_.file("probe-loaded");
  // The variable has to be set before any open, because the probe leaves its mark from its
  // constructor, which runs once, at load.
  setenv("KELVO_PROBE_MARKER", marker.c_str(), 1);
  std::string probe = fresh_probe_library(work_);
  ASSERT_FALSE(probe.empty());
  std::string login = std::string("x;DRIVER=") + probe;
  for (DbmsId dbms : {DBMS_AS400, DBMS_ACCESS, DBMS_INFORMIX}) {
    ServerRecord* c = create(dbms == DBMS_INFORMIX ? 18 : 20, dbms);
    ASSERT_NE(c, nullptr);
    // The data source is null, so the login is the only text that could name a driver. The open
    // has to fail, and the marker shows that nothing was loaded on the way.
    EXPECT_NE(serverOpenDatabase(c, nullptr, login.c_str(), nullptr, nullptr), 0) << dbms;
    EXPECT_FALSE(exists(marker)) << dbms;
  }
  // The probe itself does leave its mark when a connection string of the caller's own
  // names it, which is what the data source is for.
  ServerRecord* c = create(19, 171);
  ASSERT_NE(c, nullptr);
  std::string own = std::string("DRIVER=") + probe;
  // This positive case comes last: once the probe has left its mark, the assertions in the loop
  // could no longer hold. The result of the open is ignored, since only the load matters.
  serverOpenDatabase(c, own.c_str(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(exists(marker));
  unsetenv("KELVO_PROBE_MARKER");
}

TEST_F(SafetyTest, ADataSourceFromAModelFileIsOnlyADsnName) {
  std::string own = "DSN=kvo_sqlite";
  ServerRecord* c = create(19, 171);
  ASSERT_NE(c, nullptr);
  // With the flag at 1 the whole text DSN=kvo_sqlite is taken as a name, and no data source is
  // called that. With 0 the same text, on the same record, is a connection string and opens.
  serverSetDatabaseIsDsnName(c, 1);
  EXPECT_NE(serverOpenDatabase(c, own.c_str(), nullptr, nullptr, nullptr), 0);
  serverSetDatabaseIsDsnName(c, 0);
  EXPECT_EQ(serverOpenDatabase(c, own.c_str(), nullptr, nullptr, nullptr), 0);
}

TEST_F(SafetyTest, AMissingDriverManagerIsReportedWithItsFourArguments) {
  ASSERT_TRUE(kvoMapLibraryName("ODBC32.DLL", "libkelvo-no-such-manager.so.9"));
  ServerRecord* c = nullptr;
  // serverCreate is called directly because create() returns null on failure, while this test
  // needs the record that a failed set-up still hands back. That record must be cleaned up here,
  // as open_ doesn't hold it.
  EXPECT_NE(serverCreate(&c, 0, nullptr, 19, 171, 0, nullptr), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(serverGetDriverData(c), nullptr);
  serverCleanup(&c);
  auto boxes = message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  std::string text = boxes[0];
  std::string error = std::to_string(GetLastError());
  EXPECT_NE(text.find(get_dbms_name(171)), std::string::npos) << text;
  size_t first = text.find("ODBC32.DLL");
  ASSERT_NE(first, std::string::npos) << text;
  // The search restarts one character after the first hit, so the library name has to occur twice
  // in the message.
  EXPECT_NE(text.find("ODBC32.DLL", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("(error "), std::string::npos) << text;
}

TEST_F(SafetyTest, AMissingEntryPointIsReported) {
  // A real library of the driver-manager family that lacks the connection calls.
  ASSERT_TRUE(kvoMapLibraryName("ODBC32.DLL", "libodbcinst.so.2"));
  ServerRecord* c = nullptr;
  EXPECT_NE(serverCreate(&c, 0, nullptr, 19, 171, 0, nullptr), 0);
  serverCleanup(&c);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  const KvoShownMessageBox* box = kvoAutoMessageBoxAt(0);
  EXPECT_NE(std::string(box->text).find(get_dbms_name(171)), std::string::npos);
  EXPECT_STREQ(box->caption, "Database Connection");
  // The mask keeps just the icon bits of the style, so the buttons can change without failing this
  // test.
  EXPECT_EQ(box->style & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

TEST_F(SafetyTest, ACreatedRecordIsNotSetUpAgain) {
  ServerRecord* c = create(19, 171);
  ASSERT_NE(c, nullptr);
  void* driver = serverGetDriverData(c);
  // holder is a second pointer to the record that open_ already owns, so it isn't cleaned up here.
  // Another kind and DBMS are asked for on purpose: had the record been set up again, its kind
  // would read 13 and not 19.
  ServerRecord* holder = c;
  EXPECT_EQ(serverCreate(&holder, 0, nullptr, 13, DBMS_ORACLE, 0, nullptr), 0);
  EXPECT_EQ(holder, c);
  EXPECT_EQ(serverGetConnectKind(c), 19);
  EXPECT_EQ(serverGetDriverData(c), driver);
}

}  // namespace
}  // namespace kvo_test
