/*
 * Runs the built kelvo program on its demo model twice, with a temporary settings folder, and
 * compares the printed text in full. The two runs must agree with each other and with the expected
 * listing, and an extra argument must bring the usage text.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace {

// The kelvo command's exit code and output for the arguments.
int Kelvo(const std::string& args, std::string* out) {
  // Error output is joined to the normal output, so the usage message is found wherever it is
  // printed.
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + " 2>&1", out);
}

TEST(DemoModel, PrintsEveryEntityWithItsKeysTheSameOnEveryRun) {
  ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"));
  // A writable array, because mkdtemp replaces the X's in place.
  char home[] = "/tmp/kelvo_demo_XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  setenv("KELVO_HOME", home, 1);
  std::string first, second;
  // From here on the checks are EXPECTs, so a failure still reaches the cleanup at the end.
  EXPECT_EQ(Kelvo("demo-model", &first), 0) << first;
  EXPECT_EQ(Kelvo("demo-model", &second), 0) << second;
  EXPECT_EQ(first, second);
  EXPECT_EQ(first,
            "customer (Independent entity, table customer)\n"
            "  key      customer_id\n"
            "  non-key  customer_name\n"
            "order (Independent entity, table order)\n"
            "  key      order_number\n"
            "  non-key  order_date\n"
            "  non-key  customer_id  foreign key from customer (Non-identifying: customer places "
            "order)\n"
            "order line (Dependent entity, table order_line)\n"
            "  key      line_number\n"
            "  key      order_number  foreign key from order (Identifying: order contains order "
            "line)\n"
            "  non-key  product_code  foreign key from product (Non-identifying: product is "
            "ordered on order line)\n"
            "  non-key  quantity\n"
            "product (Independent entity, table product)\n"
            "  key      product_code\n"
            "  non-key  description\n"
            "customer_product (Dependent entity, table customer_product, associative entity "
            "of: customer prefers product)\n"
            "  key      customer_id  foreign key from customer (Identifying)\n"
            "  key      product_code  foreign key from product (Identifying)\n");
  std::string usage;
  EXPECT_EQ(Kelvo("demo-model extra", &usage), 2);
  EXPECT_NE(usage.find("usage: kelvo demo-model"), std::string::npos) << usage;
  // Later tests in this process must not inherit a folder that is about to be deleted.
  unsetenv("KELVO_HOME");
  std::error_code ec;
  // With an error_code the removal does not throw, so a failed cleanup does not fail the test.
  std::filesystem::remove_all(home, ec);
}

}  // namespace
