// kelvo copy: entities with the relationships between them pasted into another model, what
// was pasted printed and the target saved; bad arguments and unreadable models.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Runs the copy command on the demo and generated models and reads what it prints. The first test
// chains three commands through files in the fixture's home folder: the model saved by one paste
// is both source and target of the next, and a convert then counts the result. The second test
// separates commands refused for their arguments from one whose model cannot be read.
class KelvoCopy : public kvo_test::KelvoCliTest {
 protected:
  std::string file(const char* name) { return home_.path() + "/" + name; }
};

TEST_F(KelvoCopy, PastedEntitiesKeepTheirRelationshipAndAreSavedWithTheTarget) {
  std::string out, c = file("c.kv1");
  ASSERT_EQ(
      kelvo({"copy", "demo", "--entities", "order,order line", "--into", "gen:3", "--save", c},
            &out),
      0)
      << out;
  EXPECT_NE(out.find("pasted entity order id "), std::string::npos) << out;
  EXPECT_NE(out.find("pasted entity order line id "), std::string::npos) << out;
  EXPECT_NE(out.find("pasted relationship order order line\n"), std::string::npos) << out;
  EXPECT_NE(out.find("key      order_number  foreign key from order (Identifying: order contains "
                     "order line)"),
            std::string::npos)
      << out;
  // The line break straight after customer_id matters: it shows that no "foreign key from" remark
  // follows, as it does for order_number above.
  EXPECT_NE(out.find("  non-key  customer_id\n"), std::string::npos)
      << "customer was not copied: the copy owns customer_id\n"
      << out;
  // Pasted again from the saved file into itself: a second set beside the first.
  ASSERT_EQ(kelvo({"copy", c, "--entities", "order,order line", "--into", c, "--offset", "0,300",
                   "--save", file("c2.kv1")},
                  &out),
            0)
      << out;
  // The count convert prints covers both pastes: 3 entities from gen:3, 2 from the first paste and
  // 2 from the second make 7.
  ASSERT_EQ(kelvo({"convert", file("c2.kv1"), file("c3.kv1")}, &out), 0) << out;
  EXPECT_NE(out.find("entities: 7\n"), std::string::npos) << out;
}

TEST_F(KelvoCopy, BadArgumentsAndUnreadableModels) {
  std::string out;
  const std::vector<std::vector<std::string>> usage = {
      {"copy", "demo", "--entities", "nobody", "--into", "gen:2"},
      {"copy", "demo", "--into", "gen:2"},
      {"copy", "demo", "--entities", "order"},
      {"copy", "demo", "--entities", "order", "--into", "gen:0"},
      {"copy", "demo", "--entities", "order", "--into", "gen:2", "--offset", "x"},
  };
  for (const auto& args : usage) EXPECT_EQ(kelvo(args, &out), 2) << args[2] << " " << out;
  // The arguments are well formed here and only the file is absent, hence 1 and not 2.
  EXPECT_EQ(kelvo({"copy", file("missing.kv1"), "--entities", "order", "--into", "gen:2"}, &out), 1)
      << out;
}

}  // namespace
