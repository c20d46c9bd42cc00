// The template macros of the named defaults: each default with its name and value, a
// default's value by name, and the name of a domain's default.
#include <gtest/gtest.h>

#include <string>

#include "domains/coldom.h"
#include "domains/defaults.h"
#include "kelvo/defaults.h"
#include "templates/templates_fixture.h"

namespace templates_test {
namespace {

class DefaultMacros : public TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    UdsRow zero = kvoInsertDefault(window, "ZERO", 0);
    kvoDefaultSetServerVal(window, zero, "0");
    UdsRow today = kvoInsertDefault(window, "TODAY", 0);
    kvoDefaultSetServerVal(window, today, "CURRENT_DATE");
    ColDoms* sets = ColDomsGet(window);
    ColDom* amount =
        ColDomNew(sets, kvostr_dup("Amount"), nullptr, 0, COLDOM_USER, 0, ColDomsDefault(sets));
    ColDomSetDefaultValue(amount, reinterpret_cast<intptr_t>(zero), 1, 0, 1);
  }
};

TEST_F(DefaultMacros, DefaultsTheirValuesAndADomainsDefault) {
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"%<119>(d){%<120>=%<121>;}", "TODAY=CURRENT_DATE;ZERO=0;"},  // sorted by name
      {"[%<121>(ZERO)]", "[0]"},
      {"[%<127>(Amount)]", "[ZERO]"},
      {"[%<120>]", "[" + with_names("<120>") + "]"},  // no current default
      {"[%<121>(NONE)]", "[" + with_names("<121>") + "]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace templates_test
