// The schema-generation tests of whole scripts: the generated model in the test window,
// the target set as the host sets it, and the script of a run as one text.
#pragma once

#include <string>

#include "domains/coldom.h"
#include "kelvo/schemagen.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "schemagen/udd_ddl.h"
#include "schemagen_fixture.h"

namespace schemagen_test {

// Every "\n" of the text as "\r\n", the line break of a script.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class DdlTest : public SchemaGenTest {
 protected:
  void SetUp() override {
    SchemaGenTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  // The whole script of a run over the model (or the entities given) as one text.
  std::string Script(HandleList* entities = nullptr) {
    return take(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, entities, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
  }
  void Generated(int tables) { ASSERT_EQ(KelvoBuildGeneratedModel(window, tables), 1); }
  // The diagram's property sets, made with their default domain when there are none.
  ColDoms* Sets() {
    if (ColDoms* sets = ColDomsGetIfAny(window)) return sets;
    ColDoms* sets = ColDomsNew();
    ColDomsSet(window, sets);
    ColDomsCreateDefaultDomain(sets, window);
    return sets;
  }
  // A user domain generated as a user-defined datatype.
  ColDom* Udd(const char* name, const char* datatype, int null_option) {
    ColDom* set = UddCreateDomain(Sets(), name, datatype, null_option);
    if (set) {
      ColDomSetStringValue(set, CDT_DOMAIN_PHYS_NAME, name, true, false);
      ColDomSetIntValue(set, CDT_DOMAIN_FLAGS, 1, 1);
    }
    return set;
  }
  static void Option(const char* name, int32_t value) {
    ASSERT_EQ(SchemaGenSetOptionByName(name, value), 1) << name;
  }
};

}  // namespace schemagen_test
