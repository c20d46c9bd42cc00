// The limits of an expansion: nested bodies cost no copies, macros nested past the limit
// and output past the limit stop the expansion with a message naming the template, and a
// stopped expansion gives no result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kelvo/automation.h"
#include "kelvo/templates.h"
#include "templates/expander.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::with_names;

std::string nested(const std::string& open, int levels, const std::string& inner) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  return text + inner + std::string(static_cast<size_t>(levels), '}');
}

std::string fixture(const char* name) {
  std::ifstream in(std::string(KELVO_FIXTURES) + "/found-inputs/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ExpanderLimits : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    for (const char* name : {"A", "B", "C", "D"}) Entity(name);
  }
  void TearDown() override {
    TmplSetOutputLimit(0);
    TemplatesTest::TearDown();
  }
  struct Outcome {
    bool stopped;
    std::string result, message;
  };
  Outcome Run(const std::string& text) {
    kvoAutoClearRecord();
    hstring out = GetExpandedCode(KelvoGetDBMS(window), text.c_str(), nullptr, nullptr, nullptr, 0);
    Outcome o{kvoTmplExpansionStopped() != 0, out ? out : "", ""};
    kvoFreeExpandedCode(out);
    if (kvoAutoMessageBoxCount() > 0) o.message = kvoAutoMessageBoxAt(0)->text;
    return o;
  }
};

TEST_F(ExpanderLimits, NestingIsExpandedWholeUpToTheLimitAndStoppedPastIt) {
  struct Case {
    const char* label;
    std::string text;
    bool stopped;
    std::string result;
  } cases[] = {
      {"conditions nested to the limit", nested("%If(1){", kTmplNestingLimit, "x"), false, "x"},
      {"conditions nested past the limit", nested("%If(1){", kTmplNestingLimit + 1, "x"), true, ""},
      {"the found 4,000 nested conditions", fixture("template-nested-if-4000.txt"), true, ""},
      {"tables nested three deep", nested("%ForEachTable{", 3, "x"), false, std::string(64, 'x')},
      {"nested bodies, then a condition that echoes", "%If(1){%If(1){a}b}%If(){c}%else{d}", false,
       "abIf(){c}%else{d}"},
      {"an else after nested bodies", with_names("%<74>(%<67>u){x}%else{%If(1){%If(1){a}b}c}"),
       false, "abc"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.text);
    EXPECT_EQ(o.stopped, c.stopped) << c.label;
    EXPECT_EQ(o.result, c.result) << c.label;
    if (c.stopped) {
      EXPECT_NE(o.message.find("\"%If(1){%If(1){"), std::string::npos) << c.label << o.message;
      EXPECT_NE(o.message.find("1000"), std::string::npos) << c.label << o.message;
    }
  }
}

// Output counts as it is made at any depth, bodies and macros with a little each, so that a
// template whose output multiplies at every level stops soon; the limit is an option.
TEST_F(ExpanderLimits, OutputPastTheLimitStopsTheExpansion) {
  TmplSetOutputLimit(1 << 16);
  std::string found = fixture("template-nested-foreachtable.txt");
  Outcome o = Run(found);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(o.result, "");
  EXPECT_NE(o.message.find("\"%ForEachTable{%ForEachTable{"), std::string::npos) << o.message;
  EXPECT_NE(o.message.find("65536"), std::string::npos) << o.message;

  Outcome under = Run(nested("%ForEachTable{", 2, "%TableName "));
  EXPECT_FALSE(under.stopped);
  EXPECT_EQ(under.result.size(), 16u * 2u);
  TmplSetOutputLimit(200);
  Outcome over = Run(nested("%ForEachTable{", 2, "%TableName "));
  EXPECT_TRUE(over.stopped);
  EXPECT_EQ(over.result, "");
  // The next expansion starts afresh.
  TmplSetOutputLimit(0);
  EXPECT_FALSE(Run("plain").stopped);
}

}  // namespace
