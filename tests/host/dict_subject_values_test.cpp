// Subject areas and stored displays through the dictionary's text file with the host's view
// manager: names, authors, definitions, dates, display options and the user-defined property
// values of the diagram, the areas and the displays come back as they were saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/view_manager.h"
#include "view_manager.h"

namespace {

using kvo_host::Host;

// Each test gets a new temporary folder, which serves as KELVO_HOME and holds the demo model, the
// text files the test writes and nothing else, so removing it in TearDown clears everything. The
// demo model comes from the kelvo program itself, run once per test before the host starts.
class DictSubjectValuesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/kelvo_dsv_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Set ahead of the command below, because the child process inherits the environment as it is
    // at that moment.
    setenv("KELVO_HOME", dir_.c_str(), 1);
    demo_ = dir_ + "/demo.KV1";
    std::string command =
        std::string(KELVO_BINARY_DIR) + "/kelvo demo-model --save " + demo_ + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(host_.start()) << host_.error();
    kvoAutoClearRecord();
  }
  void TearDown() override {
    // EXPECT and not ASSERT: a failed shutdown is reported, yet the variable is still unset and
    // the folder still removed.
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_, demo_;
  Host host_;
};

std::string owned(hstring text) {
  std::string s = text ? text : "<none>";
  kvoFreeString(text);
  return s;
}

// What the queries tell of every area and display of the window: names, authors,
// definitions, dates, levels and zooms, and the value of each key of classes 11 and 10.
std::string described(HWND window, uint32_t area_key, uint32_t display_key) {
  // The area and display getters below are given a handle or a number but no window, so the window
  // to describe is made current first.
  kvoSetCurrentWindow(window);
  std::string text;
  for (const kvo_host::AreaSummary& a : kvo_host::ViewManagerAreas(window)) {
    // The handle is asked with 0 for reading, against 1 where the test stores a value. Unlike the
    // names, the value does not go through owned() and is not freed here.
    const char* value = GetUdpListVal(kvoSAGetUdpHandle(a.handle, window, 0), area_key);
    text += "area " + owned(SubjectAreaGetName(a.handle, 0)) + " by " +
            owned(SubjectAreaGetAuthor(a.handle, 0)) + " [" +
            owned(SubjectAreaGetDefinition(a.handle, 0)) + "] " +
            owned(SubjectAreaGetDateCreated(a.handle, 0)) + " / " +
            owned(SubjectAreaGetDateModified(a.handle, 0)) + " value " +
            (value ? value : "<none>") + "\n";
    // Displays are listed under their area and in order, so one that came back in another area or
    // place changes the text too.
    for (const auto& d : a.displays) {
      const char* shown = GetUdpListVal(kvoSDGetUdpHandle(d.number, window, 0), display_key);
      text += "  display " + owned(StoredDisplayGetName(d.number, 0)) + " [" +
              owned(StoredDisplayGetDefinition(d.number, 0)) + "] level " +
              std::to_string(d.level) + " zoom " + std::to_string(d.zoom) + " value " +
              (shown ? shown : "<none>") + "\n";
    }
  }
  return text;
}

// Builds the areas in one window, renders them as text, saves, reads the file into a second window
// and compares the two texts. One string comparison thus covers all fields, and a failure prints
// both sides.
TEST_F(DictSubjectValuesTest, AreasDisplaysAndTheirValuesComeBackFromTheTextFile) {
  HWND window = host_.open_diagram(nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(kvoOpenFile(window, demo_.c_str(), 0, 1, 1));
  intptr_t sales = kvo_host::ViewManagerAddArea(window, "Sales");
  ASSERT_NE(sales, 0);
  // A definition of several lines with a quote, a tab and a backslash.
  ASSERT_TRUE(
      kvo_host::ViewManagerSetDefinition(window, sales, "Who buys \"what\",\r\n\tand when \\ why"));
  int overview = kvo_host::ViewManagerAddDisplay(window, sales, "Overview");
  int detail = kvo_host::ViewManagerAddDisplay(window, sales, "Detail");
  ASSERT_NE(overview, 0);
  ASSERT_NE(detail, 0);
  // The detail display shown at another zoom and level, then the main area again.
  ASSERT_TRUE(kvo_host::ViewManagerShow(window, detail));
  DisplayOptions options{};
  // The options start from the window's defaults, so only the two bytes set below differ from what
  // a display would have anyway.
  kvoDefaultDisplayOptions(window, &options);
  options.bytes[0] = 3;   // display level
  options.bytes[12] = 2;  // zoom
  kvoSetDisplayOptions(window, &options);
  // The main area is taken to be the first one, with its first display; front() relies on the demo
  // model bringing at least one of each.
  intptr_t main = kvo_host::ViewManagerAreas(window).front().handle;
  int first = kvo_host::ViewManagerAreas(window).front().displays.front().number;
  ASSERT_TRUE(kvo_host::ViewManagerShow(window, first));

  // A key table is created only when the window has none, so keys that came with the demo model
  // are kept.
  if (!kvoUdpKeysGet(window)) kvoUdpKeysSet(window, kvoUdpKeysCreate());
  uint32_t team =
      AddUdpKeyRecord(window, GetUdpKeyList(window, 5), "Team", 2, nullptr, nullptr, nullptr, 0);
  uint32_t steward = AddUdpKeyRecord(window, GetUdpKeyList(window, 11), "Steward", 2, nullptr,
                                     nullptr, nullptr, 0);
  uint32_t audience = AddUdpKeyRecord(window, GetUdpKeyList(window, 10), "Audience", 2, nullptr,
                                      nullptr, nullptr, 0);
  // Zero is no key number. Stopping here keeps the calls below from storing values under a key
  // that was not added.
  ASSERT_GT(team, 0u);
  ASSERT_GT(steward, 0u);
  ASSERT_GT(audience, 0u);
  SetUdpListVal(kvoDiagramGetUdpHandle(window, 1), team, "core");
  // Each object gets a different value, so values swapped between two areas or two displays would
  // show. The apostrophe also has to survive the text file.
  SetUdpListVal(kvoSAGetUdpHandle(sales, window, 1), steward, "sales' team");
  SetUdpListVal(kvoSAGetUdpHandle(main, window, 1), steward, "everyone");
  SetUdpListVal(kvoSDGetUdpHandle(overview, window, 1), audience, "managers");
  SetUdpListVal(kvoSDGetUdpHandle(detail, window, 1), audience, "clerks");
  std::string expected = described(window, steward, audience);
  // These two checks give the later comparison its worth: if the options or values had not been
  // stored at all, both descriptions would lack them and still be equal. The first also shows that
  // the level and zoom set while Detail was shown stayed with Detail after the switch to another
  // display.
  ASSERT_NE(expected.find("level 3 zoom 2 value clerks"), std::string::npos) << expected;
  ASSERT_NE(expected.find("value sales' team"), std::string::npos) << expected;

  char why[1024] = "";
  std::string text = dir_ + "/areas.KVX";
  ASSERT_EQ(kvoDictSaveTextFile(window, text.c_str(), why, sizeof why), 1) << why;
  HWND read = host_.open_diagram(nullptr);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(kvoDictOpenTextFile(read, text.c_str(), why, sizeof why), 1) << why;
  // The key numbers from the first window are used on the second, so the keys must come back under
  // the same numbers as well as with the same values.
  EXPECT_EQ(described(read, steward, audience), expected);
  // The diagram's own value is not part of described(), so it is compared separately. STREQ also
  // takes null, which makes a lost value a plain failure.
  EXPECT_STREQ(GetUdpListVal(kvoDiagramGetUdpHandle(read, 0), team), "core");
  ASSERT_TRUE(host_.request_close(read));
  ASSERT_TRUE(host_.request_close(window));
}

}  // namespace

// A stored text longer than the display's buffer (the page header) is cut to fit and told;
// the read goes on.
TEST_F(DictSubjectValuesTest, APageHeaderLongerThanItsBufferIsCutAndTold) {
  HWND window = host_.open_diagram(nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(kvoOpenFile(window, demo_.c_str(), 0, 1, 1));
  intptr_t sales = kvo_host::ViewManagerAddArea(window, "Sales");
  // The name matters: the message expected at the end names this display.
  ASSERT_NE(kvo_host::ViewManagerAddDisplay(window, sales, "Overview"), 0);
  char why[1024] = "";
  std::string text = dir_ + "/areas.KVX", cut = dir_ + "/cut.KVX";
  ASSERT_EQ(kvoDictSaveTextFile(window, text.c_str(), why, sizeof why), 1) << why;
  // Every page header of the image made 100 characters long.
  std::ifstream in(text, std::ios::binary);
  std::ofstream out(cut, std::ios::binary);
  int changed = 0;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 looks at the start of the line only, so the same letters further along
    // do not match.
    if (line.rfind("\"DO_P06\",", 0) == 0) {
      // Keeps the line up to and including its last comma and puts 100 H's in quotes in place of
      // the last field.
      line = line.substr(0, line.rfind(',') + 1) + "\"" + std::string(100, 'H') + "\"";
      ++changed;
    }
    out << line << "\n";
  }
  // Closing writes out the buffered lines; the dictionary opens the file by name below and would
  // otherwise miss its end.
  out.close();
  // If no line matched, the copy would have nothing to cut and the checks below would test
  // nothing.
  ASSERT_GT(changed, 0);
  HWND read = host_.open_diagram(nullptr);
  ASSERT_NE(read, nullptr);
  // The read still returns 1: the cut is told in the message buffer and does not count as a
  // failure. Of the 100 characters 63 are kept.
  ASSERT_EQ(kvoDictOpenTextFile(read, cut.c_str(), why, sizeof why), 1) << why;
  EXPECT_NE(std::string(why).find("DO_P06 of display Overview: the text is cut to 63 characters"),
            std::string::npos)
      << why;
  // The area is there after the cut text, so the read was not given up.
  EXPECT_NE(kvo_host::ViewManagerFindArea(read, "Sales"), 0);
  ASSERT_TRUE(host_.request_close(read));
  ASSERT_TRUE(host_.request_close(window));
}
