// A diagram window with an empty model, ORACLE as its target, and helpers that expand
// templates written with macro ids: "<74>" in a case stands for the name of macro 74.
#pragma once

#include <string>

#include "companions/templates/templates.h"
#include "foundation/memory.h"
#include "kelvo/window_props.h"
#include "model/model_fixture.h"
#include "state/window_props.h"
#include "templates/expander.h"
#include "templates/macro_tables.h"

namespace templates_test {

inline std::string take(hstring h) {
  std::string s = h ? h : "";
  mem_free(h);
  return s;
}

// The text with every "<n>" replaced by the name of macro n.
inline std::string with_names(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t close = text.find('>', i);
    if (text[i] == '<' && close != std::string::npos && close > i + 1 &&
        text.find_first_not_of("0123456789", i + 1) == close) {
      out += kTmplMacroRows[std::stoi(text.substr(i + 1, close - i - 1))].name;
      i = close;
    } else {
      out += text[i];
    }
  }
  return out;
}

class TemplatesTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Target(DBMS_ORACLE);
  }
  void TearDown() override {
    // The name templates the tests set are freed with the window's lifecycle, which these
    // windows do not run.
    for (int slot : {kTableNameMacroSlot, kIndexNameMacroSlot}) {
      mem_free(reinterpret_cast<void*>(KelvoGetWindowProp(window, slot)));
      KelvoSetWindowProp(window, slot, 0);
    }
    ModelTest::TearDown();
  }
  enum : int { kTableNameMacroSlot = 91, kIndexNameMacroSlot = 78 };
  void Target(DbmsId dbms) { SetWindowProp(window, 98, dbms); }
  // The expansion of a template written with macro ids, for the table and attribute.
  std::string Expand(const std::string& text, EntityRecord* table = nullptr,
                     AttributeRecord* att = nullptr, TmplContext* context = nullptr) {
    std::string source = with_names(text);
    return take(tmpl_expand(kvostr_dup(""), source.c_str(), table, nullptr, KelvoGetDBMS(window),
                            att, nullptr, context));
  }
};

}  // namespace templates_test
