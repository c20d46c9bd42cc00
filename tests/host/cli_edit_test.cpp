// kelvo edit as a user runs it: a script of actions replayed on a model's diagram, the
// message boxes printed with their answers, the model printed and saved; bad lines and
// unreadable models refused without saving.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Each test writes an action script into the fixture's home folder, runs kelvo edit on it and
// looks for fragments in the captured text. Script hands back the path that goes on the command
// line, and Has is a plain substring test, so a check depends on the exact spacing of its fragment
// but not on the output around it. Tests with a table of cases reuse one script name, each run
// replacing the last script.
class KelvoEdit : public kvo_test::KelvoCliTest {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = home_.file(name);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the command opens it. An existing file of that name is truncated.
    std::ofstream(path) << text;
    return path;
  }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
};

TEST_F(KelvoEdit, PlacesNamesAndConnectsAnEntityAndTheSavedModelGeneratesTheForeignKey) {
  // The first identifying click falls inside the new box and makes supplier the parent; the second
  // picks the child, which the DDL below shows as product.
  std::string s1 = Script("s1",
                          "tool entity\nclick 800 100\ntype supplier\ntab insert\n"
                          "type supplier_id\ntab\ntool identifying\nclick 850 120\n"
                          "click 150 420\n");
  std::string model = home_.file("e.kv1"), out;
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s1, "--save", model}, &out), 0) << out;
  // The blank after 100 keeps a longer number such as 1000 from matching; the right and bottom
  // edges are left open.
  EXPECT_TRUE(Has(out, "box supplier 800 100 ")) << out;
  EXPECT_TRUE(Has(out, "  key      supplier_id  foreign key from supplier")) << out;
  // The DDL comes from the saved file, so the new relationship has to survive the save and the
  // reload.
  ASSERT_EQ(kelvo({"ddl", model, "--target", "171"}, &out), 0) << out;
  EXPECT_TRUE(Has(out,
                  "ALTER TABLE product\r\n       ADD FOREIGN KEY (supplier_id)\r\n"
                  "              REFERENCES supplier"))
      << out;
}

TEST_F(KelvoEdit, DeletePromptAnsweredNoKeepsAndYesRemovesTheEntityWithItsRelationships) {
  // Nothing is clicked between the two deletes, so answering no must leave the entity selected as
  // well as present.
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
  // The box is 119 by 63, so the furthest place is 719 - 119 = 600 and 1063 - 63 = 1000, both
  // already multiples of the 100 grid.
  std::string s3 = Script("s3", "grid on 100\ndrag 150 120 1190 1190\n");
  std::string out;
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s3}, &out), 0) << out;
  // The drag snaps to the grid and stops inside the diagram's one page (719 x 1063
  // logical units for the demonstration model): at the extent less the box's size, on
  // the grid.
  EXPECT_TRUE(Has(out, "box customer 600 1000 719 1063")) << out;
  std::string s4 = Script("s4", "drag 50 50 750 250\ncommand align-horizontal\n");
  ASSERT_EQ(kelvo({"edit", "demo", "--script", s4}, &out), 0) << out;
  // The boxes differ in height (63 and 78), so it is their middles that line up: 119 to 182
  // centres on 150.5 and 111 to 189 on 150.
  EXPECT_TRUE(Has(out, "box customer 141 119 260 182")) << out;
  EXPECT_TRUE(Has(out, "box order 538 111 662 189")) << out;
}

// In-place editing, refusals and attribute drags on the demonstration model, each as its
// script: what the output must show and what it must not.
TEST_F(KelvoEdit, InPlaceEditsRefusalsAndAttributeDrags) {
  // Runs on to the heading of the next entity, so an extra attribute left in customer breaks the
  // match.
  const std::string customer_as_built =
      "customer (Independent entity, table customer)\n  key      customer_id\n"
      "  non-key  customer_name\norder ";
  // A not_shown of "message " rules out every message box. In the text block case the drag from y
  // 305 to 600 adds 295, which takes the top from 300 to 595 while x stays 400.
  struct Case {
    const char* label;
    std::string script;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {"tabbing past a new attribute without typing leaves none",
       "tool attribute\nclick 200 130\ntab insert\ntab\n",
       {customer_as_built},
       {"message "}},
      {"a name the entity has already is refused and the new attribute dropped",
       "tool attribute\nclick 200 130\ntab insert\ntype customer_name\ntab\n",
       {"message 2245: ", customer_as_built},
       {}},
      {"Enter on a relationship without a host editor opens nothing",
       "click 400 155\nkey enter\n",
       {customer_as_built},
       {"message "}},
      {"a connection from a text block is refused; Cancel gives back the select tool",
       "tool text\nclick 400 300\ntool identifying\nclick 405 305\nanswer cancel\n"
       "drag 405 305 405 600\n",
       {"message 31: ", "-> cancel\n", "box * 400 595 "},
       {}},
      {"a key dragged into its own non-key area takes its copies from the children",
       "tool attribute\ndrag 200 145 200 170\n",
       {"customer (Independent entity, table customer)\n  non-key  customer_name\n"
        "  non-key  customer_id\norder "},
       {"foreign key from customer (Non-identifying"}},
      {"a column dragged into a view becomes one of its columns",
       "level physical\ntool view\nclick 400 250\ntool attribute\ndrag 200 145 410 270\n",
       {"V/6 (View, table V_6)\n  non-key  customer_id  foreign key from customer (View"},
       {}},
      {"a view column dragged out onto empty space is deleted",
       "level physical\ntool view\nclick 400 250\ntool attribute\ndrag 200 145 410 270\n"
       "drag 400 275 300 700\n",
       {"V/6 (View, table V_6)\nbox "},
       {"message "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string script = Script("s", c.script), out;
    // A refusal shown in a message box is still a completed run, so every case expects 0.
    ASSERT_EQ(kelvo({"edit", "demo", "--script", script}, &out), 0) << out;
    for (const std::string& text : c.shown) EXPECT_TRUE(Has(out, text)) << text << "\n" << out;
    for (const std::string& text : c.not_shown) EXPECT_FALSE(Has(out, text)) << text << "\n" << out;
  }
}

// Three complete subtype symbols of a supertype far right (beyond 16-bit places) merged
// into one and split again: every box keeps a positive place.
TEST_F(KelvoEdit, SiblingSymbolsFarRightMergeAndSplitAtPositivePlaces) {
  std::string build =
      "tool entity\nclick 40000 100\ntype super\n"
      "tool entity\nclick 40000 500\ntype sub_a\n"
      "tool entity\nclick 40300 500\ntype sub_b\n"
      "tool entity\nclick 40600 500\ntype sub_c\n";
  // Each pass picks the tool again, clicks the supertype and then one subtype, 10 units inside its
  // corner, which gives each subtype its own symbol.
  for (const char* at : {"40010 510", "40310 510", "40610 510"})
    build += std::string("tool complete\nclick 40010 110\nclick ") + at + "\n";
  auto symbol_lefts = [](const std::string& out) {
    std::vector<long> lefts;  // a symbol has no name: "box  L T R B"
    // The two blanks stand around the empty name, so named boxes do not match. The offset 5 skips
    // "box  " and stol stops after the left edge.
    for (size_t at = out.find("box  "); at != std::string::npos; at = out.find("box  ", at + 1))
      lefts.push_back(std::stol(out.substr(at + 5)));
    return lefts;
  };
  struct Case {
    const char* label;
    std::string commands;
    size_t symbols;
  } cases[] = {
      {"as built", "", 3},
      {"merged", "command merge-siblings\n", 1},
      {"merged and split", "command merge-siblings\ncommand expand-siblings\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string script = Script("s6", build + c.commands), out;
    ASSERT_EQ(kelvo({"edit", "demo", "--script", script}, &out), 0) << out;
    std::vector<long> lefts = symbol_lefts(out);
    // Without this count an output with no symbols would pass the loop below unchecked.
    EXPECT_EQ(lefts.size(), c.symbols) << out;
    // 32767 is the largest signed 16-bit value; a left edge of 40000 cut to 16 bits would read
    // 40000 - 65536 = -25536 and fail here.
    for (long left : lefts) EXPECT_GT(left, 32767) << out;
  }
}

TEST_F(KelvoEdit, RefusesBadLinesAndUnreadableModelsWithoutSaving) {
  // Script errors begin with the script's name and line, so "s:2" relies on the file being called
  // s and on wiggle standing in its second line. A bad script gives 2, an unreadable model 1.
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
    // The file is never created by the test, so a stream that opens means the command saved in
    // spite of the refusal.
    EXPECT_FALSE(std::ifstream(saved).good());
  }
}

}  // namespace
