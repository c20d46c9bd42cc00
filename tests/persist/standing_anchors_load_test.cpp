// What the relationship layout knows of anchors that stand does not outlive a model read
// into the window, nor a failed read that puts the window back as it was: the next
// relationship made lays out, in the verifying mode, every box whose layout reads what
// the read changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_hooks.h"
#include "render/geometry.h"
#include "tests/persist/persist_fixture.h"
#include "tests/render/beyond_boxes.h"

namespace {

using StandingAnchorsLoad = persist_test::PersistTest;
using layout_test::Box;
using layout_test::Grow;
using layout_test::MakeBeyond;

// How the read of a model holding one box ends: read whole into the window beside its
// model (the box lies in the corridor by which the near box's line to its own box went,
// so that line leaves by another side), or cut short and put back.
struct ReadCase {
  const char* what;
  bool whole;
};
const ReadCase kReads[] = {{"a model read beside the window's own", true},
                           {"a read cut short and put back", false}};

TEST_F(StandingAnchorsLoad, AReadLeavesNoAnchorsStandingThatItChanged) {
  RelAnchorSkipSetMode(kAnchorSkipVerified);
  HWND other = MakeWindow();
  Box(other, 1200, 2800);
  ASSERT_EQ(Save(other, "box.KV1"), 1);
  persist_test::Bytes bytes = persist_test::ReadAll(Path("box.KV1"));
  bytes.resize(bytes.size() * 2 / 3);
  persist_test::WriteAll(Path("cut.KV1"), bytes);
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(c.what);
    HWND w = MakeWindow();
    layout_test::Beyond b = MakeBeyond(w);
    Grow(w, b);
    ASSERT_EQ(ModelIndexesCheck(w), "");
    EXPECT_EQ(Load(w, c.whole ? "box.KV1" : "cut.KV1"), c.whole ? 1 : 0);
    EXPECT_EQ(EntityCount(w), c.whole ? 8 : 7);
    Grow(w, b);
    EXPECT_EQ(ModelIndexesCheck(w), "") << "no box taken as standing changed when laid out";
  }
}

}  // namespace
