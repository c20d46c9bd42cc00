// A relationship path the user shaped comes back as it was drawn: dragged in a host's
// diagram window, saved through Save As and opened again, it keeps its mark, its points and
// its sides, so that the line is drawn where the user put it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "support/save_as_dialog.h"
#include "view_manager.h"

namespace {

constexpr UINT kSaveAsCommand = 49814;
constexpr int kPropModified = 46;
constexpr int kPropGrab = 38;

int AnswerYes(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  return (style & 0xF) == MB_YESNO ? IDYES : 0;
}

// The path of every relationship as the library hands it to the view manager: its
// user-path mark, its points and its sides.
std::map<RelationshipRecord*, RelViewRec> g_views;
intptr_t RecordView(intptr_t, intptr_t, int, RelationshipRecord* rel, RelViewRec* view, int) {
  RelViewRec copy = *view;
  copy.label_point = nullptr;
  g_views[rel] = copy;
  return 1;
}
std::map<RelationshipRecord*, RelViewRec> Views(HWND window) {
  ViewMgrApi recorder{};
  recorder.slots[KVO_VM_PUT_REL_VIEW] = reinterpret_cast<KvoVmSlot>(&RecordView);
  kvoSetMultiViewAPI(&recorder);
  g_views.clear();
  kvoPutAllRelViews(window, 0, 1, 1, 0);
  kvo_host::ViewManagerInstall();
  return g_views;
}

class UserPathRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_user_path_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    demo_ = dir_ + "/demo.KV1";
    std::string command =
        std::string(KELVO_BINARY_DIR) + "/kelvo demo-model --save " + demo_ + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(host_.start()) << host_.error();
  }
  void TearDown() override {
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  HWND Open(const std::string& path) {
    HWND window = host_.open_diagram(nullptr);
    if (window && !kvoOpenFile(window, path.c_str(), 0, 1, 1)) return nullptr;
    return window;
  }
  bool SaveAs(HWND window, std::string path) {
    std::signal(SIGXFSZ, SIG_IGN);
    kvoAutoOnDialog(4010, &kvo_test::AnswerSaveAsDialog, &path);
    kvoAutoOnMessageBox(&AnswerYes, nullptr);
    host_.command(window, kSaveAsCommand);
    kvoAutoOnDialog(4010, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    return GetWindowProp(window, kPropModified) == 0;
  }
  // The relationship between the two named entities.
  static RelationshipRecord* Between(HWND window, const std::string& parent,
                                     const std::string& child) {
    int32_t count = 0;
    RelationshipRecord** rels = kvoGetRelationshipList(window, &count);
    RelationshipRecord* found = nullptr;
    for (int32_t i = 0; i < count; ++i) {
      const char* p = EntGetName(kvoGetRelParent(rels[i]));
      const char* c = EntGetName(kvoGetRelChild(rels[i]));
      if (p && c && parent == p && child == c) found = rels[i];
    }
    kvoFreeMem(rels);
    return found;
  }
  std::string dir_, demo_;
  kvo_host::Host host_;
};

TEST_F(UserPathRoundTrip, ADraggedPathComesBackWithItsMarkPointsAndSides) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  // The line from customer down to product, moved 8 units across.
  RelationshipRecord* rel = Between(window, "customer", "product");
  ASSERT_NE(rel, nullptr);
  kvoUpdateDiagram(1);  // the boxes sized as this host measures them
  RelViewRec before = Views(window)[rel];
  const POINT* p = before.points;
  // A straight line moves whole; a path with a middle segment moves that segment.
  bool straight = p[1].x == p[2].x && p[1].y == p[2].y;
  ASSERT_TRUE(!straight || p[0].x == p[3].x || p[0].y == p[3].y);
  POINT a = straight ? p[0] : p[1], b = straight ? p[3] : p[2];
  bool vertical = a.x == b.x;
  POINT press{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
  POINT to{press.x + (vertical ? 8 : 0), press.y + (vertical ? 0 : 8)};
  SetAutoRelationFlag(window, 0);  // paths can be shaped
  SetWindowProp(window, kPropGrab, 0);
  RelDragPath(window, nullptr, rel, to.x, to.y, press.x, press.y, 1, 1, 7, 17);
  SetWindowProp(window, kPropGrab, 0);
  kvoUpdateDiagram(1);
  RelViewRec shaped = Views(window)[rel];
  ASSERT_EQ(shaped.routing, 1);
  int moved = straight ? 0 : 1;
  EXPECT_EQ(vertical ? shaped.points[moved].x : shaped.points[moved].y,
            vertical ? p[moved].x + 8 : p[moved].y + 8);
  std::string saved = dir_ + "/shaped.KV1";
  ASSERT_TRUE(SaveAs(window, saved));
  ASSERT_TRUE(host_.request_close(window));

  HWND again = Open(saved);
  ASSERT_NE(again, nullptr);
  kvoUpdateDiagram(1);
  RelationshipRecord* back = Between(again, "customer", "product");
  ASSERT_NE(back, nullptr);
  RelViewRec view = Views(again)[back];
  EXPECT_EQ(view.routing, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.points[i].x, shaped.points[i].x) << i;
    EXPECT_EQ(view.points[i].y, shaped.points[i].y) << i;
  }
  EXPECT_EQ(view.route_words[0], shaped.route_words[0]);
  EXPECT_EQ(view.route_words[1], shaped.route_words[1]);
}

}  // namespace
