// The mark that a model's copies stand as migrated (KeyCopiesInStep), which lets a new
// relationship's migration leave out the copies that are there already: a copy's path
// written by hand and told through AttIndexPathChanged clears it, so that the next
// migration makes every copy, exactly as one from a model never marked.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "model/att_copy_index.h"
#include "model/key_migration.h"
#include "model/model_indexes.h"
#include "model_fixture.h"

namespace model_test {
namespace {

class CopiesInStep : public ModelTest {
 protected:
  // The attributes of an entity as "name key-kind components-of-path".
  static std::vector<std::string> Shape(const EntityRecord* e) {
    std::vector<std::string> out;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      std::string path = Path(a);
      size_t steps = 0;
      for (char c : path) steps += c == '.';
      out.push_back(Name(a) + " " + std::to_string(a->key_kind) + " " + std::to_string(steps));
    }
    return out;
  }
};

// A hand edit of B's copy of A's key "id", then a new relationship B -> D: D gets a copy
// of every key of B, with the path the edited one gives.
struct HandEdit {
  const char* what;
  std::string (*edit)(const std::string& path);
  std::vector<std::string> d_shape;  // the attributes D gets
};
const HandEdit kHandEdits[] = {
    {"path rewritten as it was", [](const std::string& p) { return p; }, {"id 0 2", "b_no 0 1"}},
    {"path given a zero step",
     [](const std::string& p) { return p.substr(0, 1) + "0" + p.substr(1); },
     {"id 0 2", "b_no 0 1"}},
    {"path cleared", [](const std::string&) { return std::string(); }, {"id 0 1", "b_no 0 1"}},
};

class CopiesInStepAfterEdit : public CopiesInStep, public testing::WithParamInterface<int> {};

TEST_P(CopiesInStepAfterEdit, AHandWrittenPathLeavesTheNextMigrationEveryCopyToMake) {
  const HandEdit& c = kHandEdits[GetParam()];
  SCOPED_TRACE(c.what);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* d = Entity("D");
  Att(a, "id");
  Att(b, "b_no");
  Rel(REL_IDENTIFYING, a, b);
  ASSERT_TRUE(KeyCopiesInStep(window, nullptr));
  AttributeRecord* copy = nullptr;
  for (AttributeRecord* x = EntFirstAtt(b); x; x = x->next)
    if (!Path(x).empty()) copy = x;
  ASSERT_NE(copy, nullptr);
  std::string edited = c.edit(Path(copy));
  mem_free(copy->path);
  copy->path = kvostr_dup(edited.c_str());
  AttIndexPathChanged(copy);
  EXPECT_FALSE(KeyCopiesInStep(window, nullptr));
  Rel(REL_IDENTIFYING, b, d);
  std::vector<std::string> shape = Shape(d);
  std::sort(shape.begin(), shape.end());
  std::vector<std::string> want = c.d_shape;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(shape, want);
}

INSTANTIATE_TEST_SUITE_P(HandEdits, CopiesInStepAfterEdit,
                         testing::Range(0, static_cast<int>(std::size(kHandEdits))));

}  // namespace
}  // namespace model_test
