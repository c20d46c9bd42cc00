// The model's own tables in the dictionary image (validation rules with their values, the
// defaults, the tables' check constraints): a model holding them comes back with the same
// rules, defaults and column and table checks through the KVX text file, SQLite and the
// private PostgreSQL cluster.
#include <string>
#include <vector>

#include "persist/dict_fixture.h"

namespace kvo_test {
namespace {

class DictModelTablesTest : public DictTest {
 protected:
  // What the commands show of a model's rules, defaults and checks, and its dump.
  std::string shown(const std::string& model) {
    std::string rules, defaults;
    EXPECT_EQ(kelvo({"rules", model, "--target", "192", "--column", "T00001.C3=POS", "--table",
                     "T00003=EX"},
                    &rules),
              0)
        << rules;
    EXPECT_EQ(
        kelvo({"defaults", model, "--target", "192", "--column", "T00001.C2=ZERO"}, &defaults), 0)
        << defaults;
    return rules + defaults + dump(model);
  }
  // A model whose columns and tables use rules of each kind and defaults of each kind.
  std::string ruled_model() {
    std::string ruled = work_.file("ruled.kv1"), model = work_.file("model.kv1"), out;
    EXPECT_EQ(kelvo({"rules",    "gen:3",
                     "--target", "192",
                     "--rule",   "POS=min:1",
                     "--rule",   "RNG=range:1,9",
                     "--rule",   "COL=values:R,G,B",
                     "--rule",   "EX=expr:@var > 3,check",
                     "--rule",   "NEG=max:0,not,quote",
                     "--column", "T00001.C3=POS",
                     "--column", "T00002.C2=COL",
                     "--column", "T00002.C3=RNG",
                     "--table",  "T00003=EX",
                     "--table",  "T00003=NEG",
                     "--save",   ruled},
                    &out),
              0)
        << out;
    EXPECT_EQ(kelvo({"defaults", ruled, "--target", "192", "--default", "ZERO=0", "--default",
                     "NOW=CURRENT_TIMESTAMP,bound", "--column", "T00001.C2=ZERO", "--column",
                     "T00002.C4=NOW", "--save", model},
                    &out),
              0)
        << out;
    return model;
  }
};

TEST_F(DictModelTablesTest, RulesDefaultsAndChecksComeBackThroughEveryMedium) {
  std::string model = ruled_model(), expected = shown(model), out;
  {
    SCOPED_TRACE("KVX text file");
    std::string text = work_.file("model.KVX"), back = work_.file("back.kv1");
    ASSERT_EQ(kelvo({"convert", model, text}, &out), 0) << out;
    ASSERT_EQ(kelvo({"convert", text, back}, &out), 0) << out;
    EXPECT_EQ(shown(back), expected);
  }
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string opened = work_.file("opened.kv1");
    ASSERT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
    ASSERT_EQ(kelvo({"dict", "save", model, "--name", "Ruled", "--connect", e.dsn}, &out), 0)
        << out;
    ASSERT_EQ(kelvo({"dict", "open", "Ruled", "--connect", e.dsn, "--out", opened}, &out), 0)
        << out;
    EXPECT_EQ(shown(opened), expected);
  }
}

}  // namespace
}  // namespace kvo_test
