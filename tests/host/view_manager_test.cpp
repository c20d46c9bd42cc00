// The host's view manager: boxes and lines go into the model file's stored displays on a
// save and come back from there on opening; a failed write of the view manager fails the
// save; a table with empty slots is walked without calling them.
#include "view_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../persist/old_file_builder.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "support/save_as_dialog.h"

namespace {

using kvo_host::Host;

constexpr UINT kSaveAsCommand = 49814;
constexpr int kPropModified = 46;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int AnswerYes(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  return (style & 0xF) == MB_YESNO ? IDYES : 0;
}

// The entity's box, as the view records of the window show it.
RECT BoxOf(HWND window, EntityRecord* entity) {
  struct Found {
    EntityRecord* entity;
    RECT box;
  } found{entity, RECT{-1, -1, -1, -1}};
  kvoEntIterate(window, reinterpret_cast<intptr_t>(&found), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, EntityRecord* e, EntViewRec* view) {
                  auto* f = reinterpret_cast<Found*>(a);
                  if (e == f->entity) f->box = *view->box;
                });
  return found.box;
}

class ViewManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_vm_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    demo_ = dir_ + "/demo.KV1";
    std::string command =
        std::string(KELVO_BINARY_DIR) + "/kelvo demo-model --save " + demo_ + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(host_.start()) << host_.error();
    kvoAutoClearRecord();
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
  static EntityRecord* Customer(HWND window) {
    return find_entity_by_id(window, 0, 5, "customer", nullptr);
  }
  std::string dir_, demo_;
  Host host_;
};

TEST_F(ViewManagerTest, AMovedBoxIsWhereItWasMovedAfterSavingAndReopening) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(kvoGetViewMgr(window), kvo_host::ViewManagerOf(window));
  EXPECT_NE(kvoGetViewMgr(window), 0);
  EntityRecord* customer = Customer(window);
  ASSERT_NE(customer, nullptr);
  kvoMoveEntity(window, customer, 777, 555);
  RECT moved = BoxOf(window, customer);
  std::string saved = dir_ + "/moved.KV1";
  ASSERT_TRUE(SaveAs(window, saved));
  ASSERT_TRUE(host_.request_close(window));

  HWND again = Open(saved);
  ASSERT_NE(again, nullptr);
  customer = Customer(again);
  ASSERT_NE(customer, nullptr);
  RECT box = BoxOf(again, customer);
  EXPECT_EQ(box.left, 777);
  EXPECT_EQ(box.top, 555);
  EXPECT_EQ(box.right, moved.right);
  EXPECT_EQ(box.bottom, moved.bottom);
}

// The view manager's section of a saved model file: where its tag starts and how long it
// is with tag and length.
struct Section {
  size_t at = std::string::npos;
  size_t size = 0;
};
Section FindSection(const std::string& bytes, const char* tag) {
  Section s;
  s.at = bytes.find(std::string(tag, 4));
  if (s.at == std::string::npos || s.at + 8 > bytes.size()) return Section{};
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + s.at + 4, 4);
  s.size = 8 + length;
  return s;
}

void Put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// The bytes with their subject areas replaced by a section as files held before subject
// areas: one display with the boxes given, by entity id.
std::string WithSingleDisplay(const std::string& bytes,
                              const std::vector<std::pair<int32_t, RECT>>& boxes,
                              uint32_t count_written = UINT32_MAX) {
  Section s = FindSection(bytes, "KVSA");
  EXPECT_NE(s.at, std::string::npos);
  std::string body;
  Put32(&body, count_written == UINT32_MAX ? static_cast<uint32_t>(boxes.size()) : count_written);
  for (const auto& [id, box] : boxes) {
    Put32(&body, static_cast<uint32_t>(id));
    for (LONG v : {box.left, box.top, box.right, box.bottom})
      Put32(&body, static_cast<uint32_t>(v));
    Put32(&body, 1);
  }
  Put32(&body, 0);  // no relationship lines
  std::string section = "KVSD";
  Put32(&section, static_cast<uint32_t>(body.size()));
  section += body;
  return bytes.substr(0, s.at) + section + bytes.substr(s.at + s.size);
}

// A file of the form before subject areas: its one display becomes the main subject area,
// holding every entity, with the boxes the display kept.
TEST_F(ViewManagerTest, ASingleDisplayFileOpensAsTheMainSubjectArea) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  int32_t id = kvoGetEntId(Customer(window));
  ASSERT_TRUE(host_.request_close(window));
  std::string patched = dir_ + "/single.KV1";
  std::ofstream(patched, std::ios::binary)
      << WithSingleDisplay(ReadAll(demo_), {{id, RECT{4321, 50, 4421, 150}}});

  HWND again = Open(patched);
  ASSERT_NE(again, nullptr);
  EntityRecord* e = find_entity_by_id(again, id, 0, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(BoxOf(again, e).left, 4321);
  std::vector<kvo_host::AreaSummary> areas = kvo_host::ViewManagerAreas(again);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(areas[0].main);
  EXPECT_TRUE(areas[0].current);
  EXPECT_EQ(areas[0].entities, 5);
  EXPECT_EQ(areas[0].displays.size(), 1u);
  // The names a printed page's header shows.
  char file[260] = "", area[65] = "", display[65] = "";
  GetDisplayInfo(again, file, sizeof file, area, display, sizeof area);
  EXPECT_STREQ(area, "Main Subject Area");
  EXPECT_STREQ(display, "Display 1");
}

// Files older than the stored displays keep the boxes of their records, with a view
// manager installed or not.
TEST_F(ViewManagerTest, FilesWithoutStoredDisplaysKeepTheirRecordsBoxes) {
  persist_test::OldFile f(177);
  f.header("V1.77", std::vector<uint32_t>(16, 0), {});
  std::vector<persist_test::OldEntity> entities = {{1, "PARENT", 1, {10, 20, 110, 80}, {{1, 0}}}};
  f.model(entities, {}, 1);
  std::string path = dir_ + "/old.KV1";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(f.bytes.data()),
             static_cast<std::streamsize>(f.bytes.size()));
  HWND window = Open(path);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(kvoGetViewMgr(window), 0);
  EntityRecord* parent = find_entity_by_id(window, 1, 0, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  RECT box = BoxOf(window, parent);
  EXPECT_EQ(box.left, ConvertUnits(10));
  EXPECT_EQ(box.top, ConvertUnits(20));
}

// A section of another kind, or one that runs past the file, fails the load and leaves the
// window; one whose counts run past the section opens with the main subject area made afresh
// and a message.
TEST_F(ViewManagerTest, ADamagedViewManagerSectionOpensWithTheMainAreaOrFails) {
  std::string bytes = ReadAll(demo_);
  Section s = FindSection(bytes, "KVSA");
  ASSERT_NE(s.at, std::string::npos);
  struct Case {
    const char* what;
    bool single;  // the form before subject areas
    size_t offset;
    uint32_t value;
    bool opens;
  };
  const Case cases[] = {
      {"tag", false, 0, 0x58585858u, false},
      {"length past the file", false, 4, 0x7FFFFFF0u, false},
      {"area count", false, 10, 0x7FFFFFFFu, true},
      {"current area past the areas", false, 14, 99, true},
      {"display entity count", true, 8, 0x7FFFFFFF, true},
  };
  HWND window = host_.open_diagram(nullptr);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    std::string damaged = c.single ? WithSingleDisplay(bytes, {}) : bytes;
    std::memcpy(damaged.data() + s.at + c.offset, &c.value, 4);
    std::string path = dir_ + "/damaged.KV1";
    std::ofstream(path, std::ios::binary) << damaged;
    kvoAutoClearRecord();
    kvoAutoOnMessageBox(&AnswerYes, nullptr);
    bool opened = kvoOpenFile(window, path.c_str(), 0, 1, 1) != 0;
    kvoAutoOnMessageBox(nullptr, nullptr);
    EXPECT_EQ(opened, c.opens) << c.what;
    int32_t entities = -1, attributes = -1, rels = -1;
    kvoGetModelCounts(window, &entities, &attributes, &rels);
    EXPECT_EQ(entities, c.opens ? 5 : 0) << c.what;
    if (c.opens) {
      std::vector<kvo_host::AreaSummary> areas = kvo_host::ViewManagerAreas(window);
      ASSERT_FALSE(areas.empty()) << c.what;
      EXPECT_TRUE(areas[0].main) << c.what;
      SetWindowProp(window, kPropModified, 0);
      ASSERT_TRUE(host_.request_close(window));
      window = host_.open_diagram(nullptr);
      ASSERT_NE(window, nullptr);
    }
  }
}

// A model saved where no view manager of this host's kind answered holds no stored display
// at all; it opens, and the boxes are those of its records.
TEST_F(ViewManagerTest, AModelWithoutAStoredDisplayOpensWithItsRecordsBoxes) {
  std::string bytes = ReadAll(demo_);
  Section s = FindSection(bytes, "KVSA");
  ASSERT_NE(s.at, std::string::npos);
  ASSERT_LE(s.at + s.size, bytes.size());
  std::string without = bytes.substr(0, s.at) + bytes.substr(s.at + s.size);
  std::string path = dir_ + "/plain.KV1";
  std::ofstream(path, std::ios::binary) << without;
  HWND window = Open(path);
  ASSERT_NE(window, nullptr);
  int32_t entities = -1, attributes = -1, rels = -1;
  kvoGetModelCounts(window, &entities, &attributes, &rels);
  EXPECT_EQ(entities, 5);
  EntityRecord* customer = Customer(window);
  ASSERT_NE(customer, nullptr);
  RECT box = BoxOf(window, customer);
  EXPECT_LT(box.left, box.right);
}

// A definition the stored form cannot hold whole is cut, and the save says which area.
TEST_F(ViewManagerTest, ADefinitionPastTheStoredFormIsCutWithAWordOnSave) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  intptr_t area = kvo_host::ViewManagerAddArea(window, "Long");
  ASSERT_TRUE(kvo_host::ViewManagerSetDefinition(window, area, std::string(40000, 'x')));
  kvoAutoClearRecord();
  std::string saved = dir_ + "/long.KV1";
  ASSERT_TRUE(SaveAs(window, saved));
  bool told = false;
  for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
    if (const KvoShownMessageBox* m = kvoAutoMessageBoxAt(i))
      told = told || (m->text && std::strstr(m->text, "subject area \"Long\""));
  EXPECT_TRUE(told);
  ASSERT_TRUE(host_.request_close(window));
  HWND again = Open(saved);
  ASSERT_NE(again, nullptr);
  kvoSetCurrentWindow(again);
  intptr_t read = kvo_host::ViewManagerFindArea(again, "Long");
  ASSERT_NE(read, 0);
  hstring definition = SubjectAreaGetDefinition(read, 0);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(std::strlen(definition), 32767u);
  kvoFreeString(definition);
}

// A member deleted from the model leaves its areas: the save names only live entities.
TEST_F(ViewManagerTest, ADeletedMemberLeavesItsArea) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  intptr_t area = kvo_host::ViewManagerAddArea(window, "Sales");
  EntityRecord* customer = Customer(window);
  ASSERT_TRUE(kvo_host::ViewManagerAddMembers(window, area, {customer}));
  ASSERT_NE(kvo_host::ViewManagerAddDisplay(window, area, "Overview"), 0);
  kvoSetCurrentWindow(window);
  kvoDeleteEntity(window, customer);
  std::string saved = dir_ + "/deleted.KV1";
  ASSERT_TRUE(SaveAs(window, saved));
  for (const kvo_host::AreaSummary& a : kvo_host::ViewManagerAreas(window))
    if (a.name == "Sales") {
      EXPECT_EQ(a.entities, 0);
    }
  ASSERT_TRUE(host_.request_close(window));
  HWND again = Open(saved);
  ASSERT_NE(again, nullptr);
  for (const kvo_host::AreaSummary& a : kvo_host::ViewManagerAreas(again))
    if (a.name == "Sales") {
      EXPECT_EQ(a.entities, 0);
    }
}

// The property lists of areas and displays are the view manager's: made on request, the
// same list asked again, replaced by a set.
TEST_F(ViewManagerTest, AreasAndDisplaysHoldTheirPropertyLists) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  intptr_t area = kvo_host::ViewManagerAddArea(window, "Sales");
  int display = kvo_host::ViewManagerAddDisplay(window, area, "Overview");
  EXPECT_EQ(kvoSAGetUdpHandle(area, window, 0), nullptr);
  UdpList* made = kvoSAGetUdpHandle(area, window, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(kvoSAGetUdpHandle(area, window, 0), made);
  UdpList* other = CreateUdpList();
  kvoSASetUdpHandle(area, window, other);
  EXPECT_EQ(kvoSAGetUdpHandle(area, window, 0), other);
  EXPECT_EQ(kvoSDGetUdpHandle(display, window, 0), nullptr);
  UdpList* shown = kvoSDGetUdpHandle(display, window, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(kvoSDGetUdpHandle(display, window, 0), shown);
  EXPECT_EQ(kvoSDGetUdpHandle(999, window, 1), nullptr) << "no such display";
}

// Removing a key reaches every area (class 11) or every display of every area (class 10),
// and only that class's lists.
TEST_F(ViewManagerTest, RemovingAKeyReachesEveryAreaOrEveryDisplay) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  intptr_t sales = kvo_host::ViewManagerAddArea(window, "Sales");
  intptr_t stock = kvo_host::ViewManagerAddArea(window, "Stock");
  int shown[] = {kvo_host::ViewManagerAddDisplay(window, sales, "A"),
                 kvo_host::ViewManagerAddDisplay(window, sales, "B"),
                 kvo_host::ViewManagerAddDisplay(window, stock, "C")};
  for (intptr_t area : {sales, stock}) SetUdpListVal(kvoSAGetUdpHandle(area, window, 1), 3, "a");
  for (int d : shown) SetUdpListVal(kvoSDGetUdpHandle(d, window, 1), 3, "d");
  UdpClassRemoveKey(window, 10, 3);
  for (int d : shown) EXPECT_EQ(GetUdpListVal(kvoSDGetUdpHandle(d, window, 0), 3), nullptr) << d;
  for (intptr_t area : {sales, stock})
    EXPECT_STREQ(GetUdpListVal(kvoSAGetUdpHandle(area, window, 0), 3), "a");
  UdpClassRemoveKey(window, 11, 3);
  for (intptr_t area : {sales, stock})
    EXPECT_EQ(GetUdpListVal(kvoSAGetUdpHandle(area, window, 0), 3), nullptr);
}

WNDPROC g_host_proc = nullptr;
// Writes the view manager's part through a stream that fails, as a full disk would.
LRESULT FailingSave(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == KVO_VM_SAVE_MESSAGE) {
    ViewMgrStream broken = *reinterpret_cast<ViewMgrStream*>(lparam);
    broken.write_handle = -7;
    return kvo_lwrite(&broken, "x", 1);
  }
  return CallWindowProc(g_host_proc, window, message, wparam, lparam);
}

TEST_F(ViewManagerTest, AFailedViewManagerWriteFailsTheSaveAndKeepsTheOldFile) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  kvoMoveEntity(window, Customer(window), 900, 900);
  std::string before = ReadAll(demo_);
  g_host_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FailingSave)));
  EXPECT_FALSE(SaveAs(window, demo_));
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_host_proc));
  EXPECT_EQ(ReadAll(demo_), before);
  SetWindowProp(window, kPropModified, 0);
}

// A table that records the relationship views the library hands out and answers every
// read with "not held".
std::vector<RelViewRec> g_rel_views;
intptr_t RecordRelView(intptr_t, intptr_t, int, RelationshipRecord*, RelViewRec* view, int) {
  RelViewRec copy = *view;
  copy.label_point = nullptr;
  g_rel_views.push_back(copy);
  return 1;
}
intptr_t NotHeld(intptr_t, intptr_t, int, RelationshipRecord*, RelViewRec*) { return 0; }

std::vector<RelViewRec> RelViews(HWND window) {
  ViewMgrApi recorder{};
  recorder.slots[KVO_VM_PUT_REL_VIEW] = reinterpret_cast<KvoVmSlot>(&RecordRelView);
  kvoSetMultiViewAPI(&recorder);
  g_rel_views.clear();
  kvoPutAllRelViews(window, 0, 1, 1, 0);
  kvo_host::ViewManagerInstall();
  return g_rel_views;
}

bool SameView(const RelViewRec& a, const RelViewRec& b) {
  // Every field after the label pointer, up to the end of the last geometry field.
  auto* first = reinterpret_cast<const char*>(&a.shown);
  size_t size = reinterpret_cast<const char*>(&a.geometry3[2]) - first;
  return std::memcmp(first, &b.shown, size) == 0;
}

TEST_F(ViewManagerTest, RelationshipLinesComeBackWhole) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  std::vector<RelViewRec> before = RelViews(window);
  ASSERT_FALSE(before.empty());
  std::string saved = dir_ + "/lines.KV1";
  ASSERT_TRUE(SaveAs(window, saved));
  ASSERT_TRUE(host_.request_close(window));
  HWND again = Open(saved);
  ASSERT_NE(again, nullptr);
  std::vector<RelViewRec> after = RelViews(again);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(SameView(before[i], after[i])) << i;

  // A display that does not hold a relationship clears its routing.
  ViewMgrApi none{};
  none.slots[KVO_VM_GET_REL_VIEW] = reinterpret_cast<KvoVmSlot>(&NotHeld);
  kvoSetMultiViewAPI(&none);
  EXPECT_EQ(kvoGetAllRelViews(again, 0, 1, 1), 1);
  for (const RelViewRec& v : RelViews(again)) {
    EXPECT_EQ(v.routing, 0);
    EXPECT_EQ(v.route_words[0], 0);
    EXPECT_EQ(v.route_words[1], 0);
  }
}

// Slots the host leaves empty are not called: every walk still visits the whole model.
TEST_F(ViewManagerTest, EmptySlotsAreSkipped) {
  HWND window = Open(demo_);
  ASSERT_NE(window, nullptr);
  RECT box = BoxOf(window, Customer(window));
  ViewMgrApi empty{};
  kvoSetMultiViewAPI(&empty);
  intptr_t vm = kvoGetViewMgr(window);
  EXPECT_EQ(kvoPutAllEntViews(window, vm, 1, 1, 0), 1);
  EXPECT_EQ(kvoGetAllEntViews(window, vm, 1, 1), 1);
  EXPECT_EQ(kvoPutAllRelViews(window, vm, 1, 1, 0), 1);
  EXPECT_EQ(kvoGetAllRelViews(window, vm, 1, 1), 1);
  EXPECT_EQ(BoxOf(window, Customer(window)).left, box.left);
  kvo_host::ViewManagerInstall();
}

}  // namespace
