// kelvo edit as a user runs it: a script of actions replayed on a model's diagram, the
// message boxes printed with their answers, the model printed and saved; bad lines and
// unreadable models refused without saving.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

class KelvoEdit : public kvo_test::KelvoCliTest {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = home_.file(name);
    std::ofstream(path) << text;
    return path;
  }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
};

TEST_F(KelvoEdit, PlacesNamesAndConnectsAnEntityAndTheSavedModelGeneratesTheForeignKey) {
  std::string s1 = Script("s1",
                          "tool entity\nclick 800 100\ntype supplier\ntab insert\n"
                          "type supplier_id\ntab\ntool identifying\nclick 850 120\n"
                          "click 150 420\n");
  std::string model = home_.file("e.kv1"), out;
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s1, "--save", model}, &out), 0) << out;
  EXPECT_TRUE(Has(out, "box supplier 800 100 ")) << out;
  EXPECT_TRUE(Has(out, "  key      supplier_id  foreign key from supplier")) << out;
  ASSERT_EQ(kelvo({"ddl", model, "--target", "171"}, &out), 0) << out;
  EXPECT_TRUE(Has(out,
                  "ALTER TABLE product\r\n       ADD FOREIGN KEY (supplier_id)\r\n"
                  "              REFERENCES supplier"))
      << out;
}

TEST_F(KelvoEdit, DeletePromptAnsweredNoKeepsAndYesRemovesTheEntityWithItsRelationships) {
  std::string s2 = Script("s2", "click 150 120\nkey delete\nanswer no\nkey delete\nanswer yes\n");
  std::string out;
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s2}, &out), 0) << out;
  EXPECT_TRUE(Has(out, "message 2662: Delete entity customer")) << out;
  EXPECT_TRUE(Has(out, "-> no\n")) << out;
  EXPECT_TRUE(Has(out, "-> yes\n")) << out;
  EXPECT_FALSE(Has(out, "box customer ")) << out;
  EXPECT_FALSE(Has(out, "customer_product")) << out;
  EXPECT_FALSE(Has(out, "foreign key from customer")) << out;
}

TEST_F(KelvoEdit, GridDragRubberBandAndAlign) {
  std::string s3 = Script("s3", "grid on 100\ndrag 150 120 1190 1190\n");
  std::string out;
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s3}, &out), 0) << out;
  // The drag snaps to the grid and stops inside the diagram's one page (719 x 1063
  // logical units for the demonstration model): at the extent less the box's size, on
  // the grid.
  EXPECT_TRUE(Has(out, "box customer 600 1000 719 1063")) << out;
  std::string s4 = Script("s4", "drag 50 50 750 250\ncommand align-horizontal\n");
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s4}, &out), 0) << out;
  EXPECT_TRUE(Has(out, "box customer 141 119 260 182")) << out;
  EXPECT_TRUE(Has(out, "box order 538 111 662 189")) << out;
}

TEST_F(KelvoEdit, RefusesBadLinesAndUnreadableModelsWithoutSaving) {
  struct Case {
    const char* label;
    std::string model, script;
    int status;
    std::string message;
  } cases[] = {
      {"unknown action", "demo", "tool entity\nwiggle 1 2\n", 2, "s:2: unknown action: wiggle"},
      {"a coordinate that is no number", "demo", "click 1 x\n", 2, "s:1: not a whole number: x"},
      {"an answer nothing waits for", "demo", "answer yes\n", 2, "no message box is waiting"},
      {"a missing model file", home_.file("missing.kv1"), "click 1 1\n", 1, "missing.kv1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string script = Script("s", c.script), saved = home_.file("never.kv1"), out;
    EXPECT_EQ(kelvo({"edit", c.model, "--script", script, "--save", saved}, &out), c.status) << out;
    EXPECT_TRUE(Has(out, c.message)) << out;
    EXPECT_FALSE(std::ifstream(saved).good());
  }
}

}  // namespace
