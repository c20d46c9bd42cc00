// kelvo domains as a user runs it: a domain made in the editor and generated as a user
// datatype reaches the DDL of InterBase (which PostgreSQL runs) and SQL Server; a parent
// that would make a cycle and a name that exists are refused with exit 1 and nothing saved;
// a deleted domain hands its columns and child domains to its parent; bad arguments exit 2.
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/live_engines.h"

namespace {

using kvo_test::read_file;

// Edits domains through the command line, then checks the listing it prints and the DDL generated
// from the saved model. The fixture's helpers make the common starting model, generate a script
// and pick one domain's line out of a listing. Most tests build on a saved file: a child domain is
// added to it, then an edit is refused or a parent deleted, and the child's line shows what it now
// inherits. One test also runs its script on a live PostgreSQL when there is one.
class KelvoDomains : public kvo_test::KelvoCliTest {
 protected:
  std::string file(const char* name) { return home_.file(name); }
  std::string ddl(const std::string& model, std::vector<std::string> args) {
    // Every call writes the same out.sql, so a later script replaces the earlier one on disk;
    // callers keep the returned text.
    std::string out_file = file("out.sql"), out;
    args.insert(args.begin(), {"ddl", model});
    args.insert(args.end(), {"--out", out_file});
    // EXPECT and not ASSERT, since a GoogleTest ASSERT returns without a value and cannot stand in
    // a function that returns a string.
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    return read_file(out_file);
  }
  // The line of the listing that names the domain.
  static std::string line_of(const std::string& listing, const std::string& name) {
    std::istringstream in(listing);
    // The space after the name keeps a search for AMOUNT from finding the line of AMOUNT2. A
    // domain that is not listed gives "".
    for (std::string line; std::getline(in, line);)
      if (line.rfind("domain " + name + " ", 0) == 0) return line;
    return "";
  }
  // gen:1 with AMOUNT under Number, generated as a user datatype, on T00001.C3.
  std::string amount_model() {
    std::string model = file("e.kv1"), out;
    EXPECT_EQ(kelvo({"domains", "gen:1", "--target", "193", "--new", "AMOUNT", "--parent", "Number",
                     "--datatype", "DECIMAL(10,2)", "--null-option", "1", "--udd", "on", "--column",
                     "T00001.C3=AMOUNT", "--save", model},
                    &out),
              0)
        << out;
    return model;
  }
};

// The text without the client's statement terminator lines, which are no SQL.
std::string without_set_term(const std::string& script) {
  std::istringstream in(script);
  std::string out;
  // getline drops the line break, so it is put back. Only lines that begin with "set term" in
  // small letters are left out.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("set term", 0) != 0) out += line + "\n";
  return out;
}

TEST_F(KelvoDomains, ANewUserDatatypeDomainReachesTheDdl) {
  std::string out;
  ASSERT_EQ(kelvo({"domains", "gen:1", "--target", "193", "--new", "AMOUNT", "--parent", "Number",
                   "--datatype", "DECIMAL(10,2)", "--null-option", "1", "--udd", "on", "--column",
                   "T00001.C3=AMOUNT", "--save", file("e.kv1")},
                  &out),
            0)
      << out;
  // No value here has a star because the command gave the datatype and null option itself; a star
  // marks a value the domain takes from elsewhere, as in Number's "0*".
  EXPECT_EQ(line_of(out, "AMOUNT"),
            "domain AMOUNT parent Number datatype DECIMAL(10,2) null 1 rule - default - udd 1");
  // The built-in domains show what "<default>" and the template give them, marked.
  EXPECT_EQ(line_of(out, "Number"),
            "domain Number parent <default> datatype INTEGER null 0* rule - default - udd 0");

  std::string script = ddl(
      file("e.kv1"), {"--target", "193", "--option", "SGO_PK_IN_CREATE=1", "--option", "SGO_FK=0"});
  // The domain has to be created before the table that uses it. The ASSERT comes first because the
  // comparison of positions means nothing when the text was not found.
  size_t domain = script.find("CREATE DOMAIN AMOUNT DECIMAL(10,2) NOT NULL");
  ASSERT_NE(domain, std::string::npos) << script;
  EXPECT_LT(domain, script.find("CREATE TABLE T00001")) << script;
  EXPECT_NE(script.find("C3                   AMOUNT,"), std::string::npos) << script;
  std::string sybase = ddl(file("e.kv1"), {"--target", "172"});
  EXPECT_NE(sybase.find("exec sp_addtype AMOUNT, \"DECIMAL(10,2)\", \"NOT NULL\""),
            std::string::npos)
      << sybase;

  auto& pg = kvo_test::shared_postgres();
  // The checks of the script text have already run by now, so a missing server skips only the live
  // part, or fails the test where live engines are required.
  if (!pg.started()) {
    if (kvo_test::live_engines_required())
      ADD_FAILURE() << kvo_test::live_engine_missing("PostgreSQL", pg.error());
    else
      GTEST_SKIP() << kvo_test::live_engine_missing("PostgreSQL", pg.error());
    // GTEST_SKIP returns by itself; this return serves the ADD_FAILURE branch.
    return;
  }
  // A database left by an earlier run would make the create fail. The result is not checked, as
  // there may be none to drop.
  pg.psql("postgres", "DROP DATABASE IF EXISTS domains_udd");
  ASSERT_TRUE(pg.create_database("domains_udd"));
  ASSERT_EQ(pg.psql("domains_udd", without_set_term(script), &out), 0) << out;
  // C3 is left out and so would be null, which the domain's NOT NULL must refuse. The next insert
  // gives it 12.34, which fits DECIMAL(10,2).
  EXPECT_NE(pg.psql("domains_udd", "INSERT INTO T00001 (T00001_ID, C1) VALUES (1, 'a');", &out), 0);
  ASSERT_EQ(pg.psql("domains_udd",
                    "INSERT INTO T00001 (T00001_ID, C1, C3) VALUES (2, 'b', 12.34);"
                    "SELECT C3 FROM T00001;",
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("12.34"), std::string::npos) << out;
  // Reached only when the server was there and no ASSERT above ended the test.
  kvo_test::live_test_ran("PostgreSQL");
}

TEST_F(KelvoDomains, RefusedEditsExitOneAndSaveNothing) {
  std::string model = amount_model(), child = file("child.kv1"), out;
  ASSERT_EQ(kelvo({"domains", model, "--target", "193", "--new", "AMOUNT2", "--parent", "AMOUNT",
                   "--save", child},
                  &out),
            0)
      << out;
  // The datatype and null option come from AMOUNT and carry stars. The command has no --udd, yet
  // the domain is listed with udd 1.
  EXPECT_EQ(line_of(out, "AMOUNT2"),
            "domain AMOUNT2 parent AMOUNT datatype DECIMAL(10,2)* null 1* rule - default - udd 1");
  struct Case {
    const char* label;
    std::vector<std::string> args;
  } cases[] = {
      {"a child as the parent", {"--edit", "AMOUNT", "--parent", "AMOUNT2"}},
      {"a name that exists", {"--new", "Number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string saved = file("refused.kv1");
    std::vector<std::string> args = {"domains", child, "--target", "193"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--save", saved});
    EXPECT_EQ(kelvo(args, &out), 1) << out;
    // An empty read stands for a file that was not written. Both cases use the same path, so a
    // save by the first would also fail the second.
    EXPECT_TRUE(read_file(saved).empty());
  }
  ASSERT_EQ(kelvo({"domains", child, "--target", "193"}, &out), 0) << out;
  EXPECT_EQ(line_of(out, "AMOUNT2").rfind("domain AMOUNT2 parent AMOUNT ", 0), 0u) << out;
}

TEST_F(KelvoDomains, ADeletedDomainHandsItsColumnsAndChildrenToItsParent) {
  std::string model = amount_model(), child = file("child.kv1"), out;
  ASSERT_EQ(kelvo({"domains", model, "--target", "193", "--new", "AMOUNT2", "--parent", "AMOUNT",
                   "--save", child},
                  &out),
            0)
      << out;
  ASSERT_EQ(
      kelvo({"domains", child, "--target", "193", "--delete", "AMOUNT", "--save", file("d.kv1")},
            &out),
      0)
      << out;
  // An empty string means that the listing has no line for AMOUNT.
  EXPECT_EQ(line_of(out, "AMOUNT"), "");
  // AMOUNT2 showed DECIMAL(10,2)* while AMOUNT was its parent; under Number the inherited datatype
  // becomes INTEGER*.
  EXPECT_EQ(line_of(out, "AMOUNT2").rfind("domain AMOUNT2 parent Number datatype INTEGER* ", 0), 0u)
      << out;
  std::string script = ddl(file("d.kv1"), {"--target", "193"});
  // C3 was on AMOUNT and is now on Number, which has udd 0, so the script names the plain datatype
  // and not a domain.
  EXPECT_NE(script.find("C3                   INTEGER,"), std::string::npos) << script;
}

TEST_F(KelvoDomains, ARuleAndADefaultChosenOnThePageAreInheritedByChildDomains) {
  std::string rules = file("r.kv1"), both = file("rd.kv1"), domains = file("dom.kv1"), out;
  // The rule and the default must be in the model before a domain can name them, so each is saved
  // in a step of its own; the last check shows an unknown rule ending with 2.
  ASSERT_EQ(
      kelvo({"rules", "gen:1", "--target", "193", "--rule", "POS=min:0", "--save", rules}, &out), 0)
      << out;
  ASSERT_EQ(
      kelvo({"defaults", rules, "--target", "193", "--default", "ZERO=0", "--save", both}, &out), 0)
      << out;
  ASSERT_EQ(kelvo({"domains", both, "--target", "193", "--new", "AMOUNT", "--parent", "Number",
                   "--rule", "POS", "--default", "ZERO", "--save", domains},
                  &out),
            0)
      << out;
  EXPECT_EQ(line_of(out, "AMOUNT"),
            "domain AMOUNT parent Number datatype INTEGER* null 0* rule POS default ZERO udd 1");
  ASSERT_EQ(
      kelvo({"domains", domains, "--target", "193", "--new", "A2", "--parent", "AMOUNT"}, &out), 0)
      << out;
  // AMOUNT lists POS and ZERO without stars because they were chosen on it. A2 has both with
  // stars, and takes INTEGER and 0 through AMOUNT from Number.
  EXPECT_EQ(line_of(out, "A2"),
            "domain A2 parent AMOUNT datatype INTEGER* null 0* rule POS* default ZERO* udd 1");
  EXPECT_EQ(kelvo({"domains", both, "--target", "193", "--edit", "Number", "--rule", "NOPE"}, &out),
            2)
      << out;
}

TEST_F(KelvoDomains, BadArgumentsAndNamesExitTwo) {
  // The third case has --parent with neither --new nor --edit. The last asks for a user datatype
  // on target 174, which is refused there though 193 takes it.
  const std::vector<std::vector<std::string>> cases = {
      {"domains", "gen:1"},
      {"domains", "gen:1", "--target", "999"},
      {"domains", "gen:1", "--target", "193", "--parent", "Number"},
      {"domains", "gen:1", "--target", "193", "--edit", "NOSUCH"},
      {"domains", "gen:1", "--target", "193", "--edit", "Number", "--parent", "NOSUCH"},
      {"domains", "gen:1", "--target", "193", "--udd", "maybe"},
      {"domains", "gen:1", "--target", "193", "--null-option", "3"},
      {"domains", "gen:1", "--target", "193", "--column", "T00001.C3=NOSUCH"},
      {"domains", "gen:1", "--target", "174", "--edit", "Number", "--udd", "on"},
  };
  for (const auto& args : cases) {
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 2) << args.back() << "\n" << out;
  }
  std::string out;
  EXPECT_EQ(kelvo({"domains", file("missing.kv1"), "--target", "193"}, &out), 1) << out;
}

}  // namespace
