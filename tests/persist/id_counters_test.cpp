// The model's id counters: what a new model starts from, which ways of taking an id store
// it, and the save and restore around a dictionary load.
#include "model/id_counters.h"

#include "kelvo/udp.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

class IdCounters : public PersistTest {};

TEST_F(IdCounters, ANewModelStartsFromTheResetValuesAndIdsCountOnFromThere) {
  for (int prop : {44, 45, 27, 51}) KelvoSetWindowProp(window, prop, 9);
  SetWindowProp(window, 112, 9);
  DiagramResetForNewModel(window);
  EXPECT_EQ(GetWindowProp(window, 112), 0);
  EXPECT_EQ(GetWindowProp(window, 6), 0);
  EXPECT_EQ(GetWindowProp(window, 8), -1);
  // The new model's default domains have taken the first property-set ids.
  int32_t default_sets = 0;
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom*) { return ++default_sets, true; });
  EXPECT_GT(default_sets, 0);
  EXPECT_EQ(KelvoGetWindowProp(window, 45), default_sets);
  struct Case {
    const char* label;
    int32_t (*take)(HWND);
    int prop;
    int32_t first;
  } cases[] = {
      {"formats and styles", &ModelNewExtAttrId, 44, 1},
      {"property sets", &ModelNewColDomId, 45, default_sets + 1},
      {"procedure templates", [](HWND w) { return ModelNextTemplateId(w, 0); }, 27, 1},
      {"script templates", [](HWND w) { return ModelNextTemplateId(w, 1); }, 51, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(KelvoGetWindowProp(window, c.prop), c.first - 1);
    EXPECT_EQ(c.take(window), c.first);
    EXPECT_EQ(c.take(window), c.first + 1);
    EXPECT_EQ(KelvoGetWindowProp(window, c.prop), c.first + 1);
  }
  EXPECT_EQ(ModelNextTemplateId(window, 2), 0);
  EXPECT_EQ(ModelIdRowFirstVersion(0), 180);
  EXPECT_EQ(ModelIdRowFirstVersion(1), 188);
  // The next name, entity and relationship ids are not stored until the object is there.
  EXPECT_EQ(ModelNextNameId(window), 1);
  EXPECT_EQ(ModelNextEntityId(window), 1);
  EXPECT_EQ(ModelNextRelId(window), 0);
  EXPECT_EQ(GetWindowProp(window, 112), 0);
  EntityRecord* e = Entity("FIRST");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, 1);
  EXPECT_EQ(JtrIdsAssigned(window), 0);
}

TEST_F(IdCounters, TheRestoreInstallsWhatTheSavedWordsHold) {
  SetWindowProp(window, 112, 5);
  SetWindowProp(window, 6, 6);
  SetWindowProp(window, 8, 7);
  const int props[] = {44, 45, 27, 51};
  for (int i = 0; i < 4; ++i) KelvoSetWindowProp(window, props[i], 20 + i);
  if (!kvoUdpKeysGet(window)) kvoUdpKeysSet(window, kvoUdpKeysCreate());
  kvoUdpCurrIDSet(window, 33);
  ModelIdCountersSave(window);
  // The next property key id is kept for the builder, which sets it itself.
  EXPECT_EQ(*ModelIdCountersSavedWord(5), 33);
  DiagramResetForNewModel(window);
  // The dictionary builder writes a counter of the image it read.
  *ModelIdCountersSavedWord(1) = 60;
  EXPECT_EQ(ModelIdCountersSavedWord(8), nullptr);
  ModelIdCountersRestoreRows(window);
  EXPECT_EQ(KelvoGetWindowProp(window, 27), 22);
  EXPECT_EQ(KelvoGetWindowProp(window, 51), 23);
  EXPECT_EQ(GetWindowProp(window, 6), 0);  // the rows only
  ModelIdCountersRestore(window);
  EXPECT_EQ(GetWindowProp(window, 112), 5);
  EXPECT_EQ(GetWindowProp(window, 6), 60);
  EXPECT_EQ(GetWindowProp(window, 8), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(KelvoGetWindowProp(window, props[i]), 20 + i) << props[i];
}

}  // namespace
}  // namespace persist_test
