// The dictionary manager, played by automation on SQLite and the private PostgreSQL
// cluster: one line per stored name, the date as month/day/year, a delete that asks and
// leaves the name's older version on its line, and an open that reads the stored diagram
// and takes its lock unless it only reads.
#include "persist/dict/dict_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "connect/server.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dictionary.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "persist/dict/dict_save.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

// Noon keeps the calendar day clear of hour shifts around midnight, and tm_isdst = -1 lets mktime
// work out daylight saving for the date. struct tm counts years from 1900 and months from 0, so
// 1998-01-31 goes in as 98, 0, 31. The result must fit 32 bits, which limits the cases to dates
// before 2038.
int32_t local_seconds(int year, int month, int day) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return static_cast<int32_t>(mktime(&t));
}

TEST(DictManagerLines, ALineShowsNameVersionLockDateAndEntities) {
  // The version is padded on the left to four places, so 1 becomes "   1", while 10000 takes its
  // five digits uncut. An unlocked diagram keeps its empty column, which is why two tabs stand
  // together before the date. The year shows two digits: 2000 gives 00.
  struct Case {
    const char* name;
    int32_t version;
    const char* lock;
    int year, month, day;
    int32_t entities;
    const char* line;
  } cases[] = {
      {"Demo", 1, "", 1998, 1, 31, 5, "Demo\t   1\t\t01/31/98\t5"},
      {"Demo", 12, "ann", 2000, 12, 1, 0, "Demo\t  12\tann\t12/01/00\t0"},
      {"O'Neil", 10000, "", 2026, 7, 4, 100000, "O'Neil\t10000\t\t07/04/26\t100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DictStoredDiagram d;
    d.name = c.name;
    d.version = c.version;
    d.lock = c.lock;
    d.created = local_seconds(c.year, c.month, c.day);
    d.entities = c.entities;
    EXPECT_EQ(DictManagerLine(d), c.line);
  }
}

TEST(DictManagerLines, AVersionLineShowsVersionDateSaverAndLock) {
  // The columns are version, date, saver and lock. An empty saver or lock still leaves its tab, so
  // the first line ends in one.
  struct Case {
    int32_t version;
    const char* saved_by;
    const char* lock;
    const char* line;
  } cases[] = {
      {1, "ann", "", "   1\t01/31/98\tann\t"},
      {12, "", "bob", "  12\t01/31/98\t\tbob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DictStoredDiagram d;
    d.version = c.version;
    d.saved_by = c.saved_by;
    d.lock = c.lock;
    d.created = local_seconds(1998, 1, 31);
    EXPECT_EQ(DictVersionLine(d), c.line);
  }
}

// Only neighbours are compared. The rows A10 A9 B8 A7 A6 become A10 B8 A7, with A appearing twice
// because B separates its runs. To get one line per name, the listing must already be grouped by
// name, with the version to show first in each group.
TEST(DictManagerLines, OnlyTheFirstOfConsecutiveRowsOfANameIsKept) {
  std::vector<DictStoredDiagram> listing(5);
  const char* names[] = {"A", "A", "B", "A", "A"};
  for (size_t i = 0; i < listing.size(); ++i) {
    listing[i].name = names[i];
    listing[i].version = static_cast<int32_t>(10 - i);
  }
  DictListKeepFirstPerName(&listing);
  ASSERT_EQ(listing.size(), 3u);
  EXPECT_EQ(listing[0].name + std::to_string(listing[0].version), "A10");
  EXPECT_EQ(listing[1].name + std::to_string(listing[1].version), "B8");
  EXPECT_EQ(listing[2].name + std::to_string(listing[2].version), "A7");
}

// What the user does in the manager: picks the line of a name, then presses a button (and
// in the open dialog sets the read-only box and presses OK).
struct User {
  std::string name;   // the line picked (none when empty)
  std::string typed;  // typed into the name edit
  int button = 0;
  bool pressed = false;
  bool read_only = false;
  std::vector<std::string> lines;      // the manager's lines when it opened
  std::vector<std::string> after;      // and after the button
  std::vector<std::string> questions;  // message boxes shown
  std::string proposed;                // the version the save dialog proposed
  bool delete_key = false;             // the Delete key in the list instead of the button
  bool release_enabled = false;        // whether the release-lock button could be pressed
  // In the versions dialog: the version picked (0: the line it selected), the description
  // typed and stored first (when not empty), then the button pressed.
  int32_t version = 0;
  std::string description;
  int version_button = 0;
  bool version_delete_key = false;  // the Delete key in the versions list
  std::vector<std::string> version_lines, version_after;
  bool read_only_box_enabled = true;  // in the open dialog
};

// The lines of a list box (the manager's list unless another is named).
std::vector<std::string> lines_of(HWND dialog, int list = 16503) {
  // LB_GETTEXT is given no buffer size and copies the whole item, so the array must be longer than
  // the longest line a test can produce.
  std::vector<std::string> lines;
  int n = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[600] = "";
    SendDlgItemMessage(dialog, list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

// Plays the user in the manager. The button press may open another dialog, whose own callback then
// runs before the press returns, so what that callback records in the same User is already there
// when the lines are read again below.
void manager_acts(HWND dialog, int, void* context) {
  auto* u = static_cast<User*>(context);
  u->lines = lines_of(dialog);
  // The tab after the name makes the match whole: "Two" does not pick a line that starts with
  // "Twofold". With an empty name the prefix is a lone tab, which no line of a named diagram
  // starts with, so nothing is picked.
  for (size_t i = 0; i < u->lines.size(); ++i)
    if (u->lines[i].rfind(u->name + "\t", 0) == 0)
      kvoAutoClickListItem(dialog, 16503, static_cast<int>(i), FALSE);
  if (!u->typed.empty()) kvoAutoTypeText(dialog, 16506, u->typed.c_str());
  // Read before the press, because the button can change the lock or end the dialog.
  u->release_enabled = IsWindowEnabled(GetDlgItem(dialog, 16507)) != 0;
  if (u->delete_key)
    u->pressed = kvoAutoKey(dialog, VK_DELETE, FALSE, FALSE, FALSE);
  else
    u->pressed = kvoAutoPress(dialog, u->button);
  // A completed open ends the manager, and then there is no list left to read. In the other runs
  // the dialog is still up, so its new lines are recorded and 2002 closes it.
  if (IsWindow(dialog)) {
    u->after = lines_of(dialog);
    kvoAutoPress(dialog, 2002);
  }
}

// Plays the user in the versions dialog, which button 16519 of the manager brings up. It follows
// the same pattern as manager_acts: record the lines, pick, act, then record again and close if
// the dialog is still there.
void versions_acts(HWND dialog, int, void* context) {
  auto* u = static_cast<User*>(context);
  u->version_lines = lines_of(dialog, 16528);
  // A version of 0 ends the loop at once and leaves the dialog's own selection. atoi skips the
  // padding and stops at the tab, so "  12\t01/31/98" compares as 12.
  for (size_t i = 0; u->version && i < u->version_lines.size(); ++i)
    if (std::atoi(u->version_lines[i].c_str()) == u->version)
      kvoAutoClickListItem(dialog, 16528, static_cast<int>(i), FALSE);
  // The description is stored before any delete or open, since those may remove the picked version
  // or end the dialog.
  if (!u->description.empty()) {
    kvoAutoTypeText(dialog, 16525, u->description.c_str());
    kvoAutoPress(dialog, 16526);
  }
  if (u->version_delete_key)
    kvoAutoKey(dialog, VK_DELETE, FALSE, FALSE, FALSE);
  else if (u->version_button)
    kvoAutoPress(dialog, u->version_button);
  if (IsWindow(dialog)) {
    u->version_after = lines_of(dialog, 16528);
    kvoAutoPress(dialog, 2002);
  }
}

// Pressing the box toggles it, so it is pressed only when its state differs from the wanted one.
// For a version opened from the versions dialog the box is disabled and read_only is left false.
// The press is then an attempt to clear a fixed box, and the test's check for an empty lock shows
// that it changes nothing.
void open_acts(HWND dialog, int, void* context) {
  auto* u = static_cast<User*>(context);
  u->read_only_box_enabled = IsWindowEnabled(GetDlgItem(dialog, 16520)) != 0;
  if ((IsDlgButtonChecked(dialog, 16520) == BST_CHECKED) != u->read_only)
    kvoAutoPress(dialog, 16520);
  kvoAutoPress(dialog, IDOK);
}

// The save dialog: the version it proposes is kept, then Save.
void save_acts(HWND dialog, int, void* context) {
  // The proposed version is copied before Save is pressed, since that press can end the dialog and
  // take the field with it.
  auto* u = static_cast<User*>(context);
  char version[16] = "";
  GetDlgItemText(dialog, 16516, version, sizeof version);
  u->proposed = version;
  kvoAutoTypeText(dialog, 16512, "saved by the manager");
  kvoAutoPress(dialog, 16514);
}

// Every message box gets Yes, including those that only report an outcome, so questions holds
// confirmations and outcomes in the order shown. A null context answers without recording.
int answers(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  if (context) static_cast<User*>(context)->questions.emplace_back(text);
  return IDYES;
}

class DictManagerTest : public DictTest {
 protected:
  // The callbacks were registered with pointers to User or Reconnect objects local to a test body.
  // These are gone by now, so the callbacks must be removed before another dialog can reach them.
  void TearDown() override {
    kvoAutoOnDialog(16502, nullptr, nullptr);
    kvoAutoOnDialog(16529, nullptr, nullptr);
    kvoAutoOnDialog(16532, nullptr, nullptr);
    kvoAutoOnDialog(17001, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    DictTest::TearDown();
  }
  // The manager run on c for a new window by the user; 1 when it read a diagram, with the
  // window's entity count in *entities.
  int run(ServerRecord* c, User* user, int* entities = nullptr, int tables = 0) {
    // All four dialogs get the same User, because one run can pass through several: the manager,
    // then the versions dialog, then the open dialog. Callbacks for dialogs that do not appear are
    // not called.
    kvoAutoOnDialog(16502, &manager_acts, user);
    kvoAutoOnDialog(16529, &open_acts, user);
    kvoAutoOnDialog(16532, &save_acts, user);
    kvoAutoOnDialog(17001, &versions_acts, user);
    kvoAutoOnMessageBox(&answers, user);
    HWND w = fuzz::model_window_open();
    // With tables at 0 the window stays empty, as an open needs it. A save needs a model to store,
    // so its cases pass a count.
    if (tables) {
      EXPECT_EQ(KelvoBuildGeneratedModel(w, tables), 1);
    }
    int done = DictManagerRun(w, c);
    // Counted after the manager has returned, so it shows what the run left in the window. The
    // list is the caller's to free; only the count is used.
    int32_t count = 0;
    EntityRecord** list = kvoGetEntityList(w, &count, 0, 0, 0, 1, 1, 1);
    kvoFreeMem(list);
    if (entities) *entities = count;
    fuzz::model_window_close(w);
    return done;
  }
  // A connection to a dictionary made anew on the engine; null when it cannot be made.
  ServerRecord* fresh_dictionary(const DictEngine& e) {
    // A function that returns a value cannot use ASSERT_, so the failure is added by hand and null
    // returned, which the callers assert on. When connecting itself fails, no reason has been
    // written and the message ends after the colon.
    ServerRecord* c = connect(e.dsn);
    char why[256] = "";
    if (c && kvoDictCreate(c, why, sizeof why) == 1) return c;
    ADD_FAILURE() << "no dictionary: " << why;
    return nullptr;
  }
  // Saves the model under name.
  void save(ServerRecord* c, int tables, const char* name) {
    // Saving again under a stored name adds a version and does not replace the old one, so two
    // calls with "Two" leave versions 1 and 2. The tests give each version a different table count
    // to tell them apart by it.
    HWND w = fuzz::model_window_open();
    ASSERT_EQ(KelvoBuildGeneratedModel(w, tables), 1);
    KvoDictSave s{};
    s.name = name;
    EXPECT_EQ(kvoDictSave(c, w, &s), KVO_DICT_OK) << s.message;
    fuzz::model_window_close(w);
  }
  // The stored versions of a name with their tables, "1:4 2:5".
  std::string versions_of(ServerRecord* c, const std::string& name) {
    // The entries are sorted as text, so the result does not depend on the listing's order. This
    // matches number order only for versions below 10, since "10:4" would sort before "2:5". A
    // name with nothing stored gives an empty string.
    std::vector<DictStoredDiagram> stored;
    EXPECT_TRUE(DictListDiagrams(c, &stored));
    std::vector<std::string> found;
    for (const DictStoredDiagram& d : stored)
      if (d.name == name)
        found.push_back(std::to_string(d.version) + ":" + std::to_string(d.entities));
    std::sort(found.begin(), found.end());
    std::string text;
    for (const std::string& f : found) text += (text.empty() ? "" : " ") + f;
    return text;
  }
  // "?" stands for a version that was not found, which keeps it apart from a stored version with
  // an empty description.
  std::string description_of(ServerRecord* c, const std::string& name, int32_t version) {
    std::vector<DictStoredDiagram> stored;
    EXPECT_TRUE(DictListDiagrams(c, &stored));
    for (const DictStoredDiagram& d : stored)
      if (d.name == name && d.version == version) return d.description;
    return "?";
  }
  // Answers for the first listed row of the name only, so with several versions the locks of the
  // others are not seen. "?" means that the name is not stored.
  std::string lock_of(ServerRecord* c, const std::string& name) {
    std::vector<DictStoredDiagram> stored;
    EXPECT_TRUE(DictListDiagrams(c, &stored));
    for (const DictStoredDiagram& d : stored)
      if (d.name == name) return d.lock;
    return "?";
  }
};

TEST_F(DictManagerTest, OneLinePerNameADeleteThatAsksAndAnOpenThatLocksUnlessItOnlyReads) {
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = fresh_dictionary(e);
    ASSERT_NE(c, nullptr);
    save(c, 2, "Two");
    save(c, 3, "Two");  // version 2, three tables
    save(c, 4, "Four");

    User look;  // opens the manager and closes it
    look.name = "Two";
    look.button = 2002;
    EXPECT_EQ(run(c, &look), 0);
    ASSERT_EQ(look.lines.size(), 2u);
    // Compares only the head of a line, because the date after it is the day the test runs. The
    // heads used here end in two tabs, so they also require the lock column to be empty.
    auto shown = [](const std::vector<std::string>& lines, const std::string& head) {
      for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return true;
      return false;
    };
    EXPECT_TRUE(shown(look.lines, "Four\t   1\t\t"));
    EXPECT_TRUE(shown(look.lines, "Two\t   2\t\t")) << "the newest version stands for its name";

    // One message box is expected, so a delete asks but does not report its success. The count of
    // lines stays at two, because version 1 takes the deleted version's place.
    User remove;  // deletes version 2 of Two: its line then shows version 1
    remove.name = "Two";
    remove.button = 16508;
    EXPECT_EQ(run(c, &remove), 0);
    ASSERT_EQ(remove.questions.size(), 1u);
    EXPECT_EQ(remove.questions[0], "Delete version 2 of Two from the dictionary?");
    EXPECT_TRUE(shown(remove.after, "Two\t   1\t\t"));
    EXPECT_EQ(remove.after.size(), 2u);

    struct Case {
      // The read-only open has to come first: it is checked by the lock being empty, and the
      // second open leaves a lock on the same diagram.
      bool read_only;
      const char* lock;
    } cases[] = {{true, ""}, {false, "the user"}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.read_only ? "read-only" : "taking the lock");
      User open;
      open.name = "Four";
      open.button = 16518;
      open.read_only = k.read_only;
      int entities = 0;
      EXPECT_EQ(run(c, &open, &entities), 1)
          << (open.questions.empty() ? std::string("no message") : open.questions.back());
      EXPECT_EQ(entities, 4);
      std::string lock = lock_of(c, "Four");
      if (k.read_only) {
        EXPECT_EQ(lock, "");
      } else {
        // lock_of gives "?" for a name it cannot find, which must not pass as a held lock.
        EXPECT_FALSE(lock.empty() || lock == "?") << lock;
      }
    }
  }
}

TEST_F(DictManagerTest, ASaveTakesANewNameOrANewVersionAndReplacesOnlyAfterAsking) {
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = fresh_dictionary(e);
    ASSERT_NE(c, nullptr);
    save(c, 4, "Four");
    // The cases share one dictionary and build on each other. The second stores Fresh with two
    // tables as version 1, and the last types that name again and replaces it with five tables, so
    // 1:2 becomes 1:5. Reordering them changes the expected versions and message counts.
    struct Case {
      const char* label;
      const char* line;   // the line picked
      const char* typed;  // the name typed
      int tables;         // of the model saved
      bool pressed;       // the save button could be pressed
      const char* proposed;
      size_t asked;          // the message boxes shown: the questions, then the outcome
      const char* question;  // the last one, "" for none
      const char* name;
      const char* versions;  // the name's stored versions after the run
    } cases[] = {
        {"nothing picked or typed", "", "", 2, false, "", 0, "", "Four", "1:4"},
        {"a new name", "", "Fresh", 2, true, "1", 1, "The diagram was saved in the dictionary.",
         "Fresh", "1:2"},
        {"a new version of the picked line", "Four", "", 3, true, "2", 2,
         "The diagram was saved in the dictionary.", "Four", "1:4 2:3"},
        {"a stored name and version typed, replaced after asking", "", "Fresh", 5, true, "1", 2,
         "The diagram was saved in the dictionary.", "Fresh", "1:5"},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.label);
      User u;
      u.name = k.line;
      u.typed = k.typed;
      u.button = 16509;
      serverSetDiagId(c, 0);  // no stored diagram is the connection's: no line comes selected
      run(c, &u, nullptr, k.tables);
      EXPECT_EQ(u.pressed, k.pressed);
      EXPECT_EQ(u.proposed, k.proposed);
      EXPECT_EQ(u.questions.size(), k.asked);
      // The last box is the outcome when the save went through. The first case shows none, and
      // back() must not be called on an empty vector.
      EXPECT_EQ(u.questions.empty() ? std::string() : u.questions.back(), k.question);
      EXPECT_EQ(versions_of(c, k.name), k.versions);
    }
  }
}

TEST_F(DictManagerTest, TheDeleteKeyDeletesAndALockIsReleasedOnlyWhereOneIsHeld) {
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = fresh_dictionary(e);
    ASSERT_NE(c, nullptr);
    save(c, 2, "O'Neil");  // the name travels as a bound value through the delete
    save(c, 3, "O'Neil");
    save(c, 4, "Four");

    // Two versions were saved, so the key press deletes version 2, the one the line stands for,
    // and leaves version 1 with its two tables.
    User key;
    key.name = "O'Neil";
    key.delete_key = true;
    EXPECT_EQ(run(c, &key), 0);
    ASSERT_EQ(key.questions.size(), 1u);
    EXPECT_EQ(key.questions[0], "Delete version 2 of O'Neil from the dictionary?");
    EXPECT_EQ(versions_of(c, "O'Neil"), "1:2");

    User unlocked;  // nothing to release on an unlocked line
    unlocked.name = "Four";
    unlocked.button = 2002;
    run(c, &unlocked);
    EXPECT_FALSE(unlocked.release_enabled);

    // Opening without the read-only box is how the test gets a lock to release. The run after it
    // then finds the button enabled on the same line that had it disabled before.
    User take;
    take.name = "Four";
    take.button = 16518;
    EXPECT_EQ(run(c, &take), 1);
    ASSERT_NE(lock_of(c, "Four"), "");

    User release;
    release.name = "Four";
    release.button = 16507;
    EXPECT_EQ(run(c, &release), 0);
    EXPECT_TRUE(release.release_enabled);
    EXPECT_EQ(lock_of(c, "Four"), "");
    EXPECT_TRUE(release.questions.empty());
    bool unlocked_line = false;
    for (const std::string& l : release.after) unlocked_line |= l.rfind("Four\t   1\t\t", 0) == 0;
    EXPECT_TRUE(unlocked_line) << "the line shows the lock gone";
  }
}

TEST_F(DictManagerTest, TheVersionsDialogListsStoresDeletesAndOpensReadOnly) {
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = fresh_dictionary(e);
    ASSERT_NE(c, nullptr);
    save(c, 2, "Two");
    save(c, 3, "Two");
    save(c, 4, "Two");
    // Reduces the lines to their version numbers in the order the dialog shows them. Nothing is
    // sorted here, so "1 2 3" also checks that the dialog lists the oldest version first.
    auto versions = [](const std::vector<std::string>& lines) {
      std::string text;
      for (const std::string& l : lines)
        text += (text.empty() ? "" : " ") + std::to_string(std::atoi(l.c_str()));
      return text;
    };

    User store;  // a description stored on version 1, holding a quote
    store.name = "Two";
    store.button = 16519;
    store.version = 1;
    store.description = "Ann's first cut";
    EXPECT_EQ(run(c, &store), 0);
    EXPECT_EQ(versions(store.version_lines), "1 2 3");
    EXPECT_EQ(description_of(c, "Two", 1), "Ann's first cut");

    // The second case starts from what the first leaves. Deleting version 2 gives 1 and 3 with no
    // renumbering, and the manager's line stays at 3. Deleting 3 then moves that line back to 1.
    struct Case {
      const char* label;
      int32_t version;
      bool delete_key;
      int button;
      const char* question;
      const char* left;     // the versions dialog's lines after
      const char* stored;   // the name's stored versions after
      const char* manager;  // the head of the name's manager line after
    } cases[] = {
        {"the middle version by its button", 2, false, 16527,
         "Delete version 2 of Two from the dictionary?", "1 3", "1:2 3:4", "Two\t   3\t"},
        {"the latest version by the Delete key", 3, true, 0,
         "Delete version 3 of Two from the dictionary?", "1", "1:2", "Two\t   1\t"},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.label);
      User u;
      u.name = "Two";
      u.button = 16519;
      u.version = k.version;
      u.version_delete_key = k.delete_key;
      u.version_button = k.button;
      EXPECT_EQ(run(c, &u), 0);
      ASSERT_EQ(u.questions.size(), 1u);
      EXPECT_EQ(u.questions[0], k.question);
      EXPECT_EQ(versions(u.version_after), k.left);
      EXPECT_EQ(versions_of(c, "Two"), k.stored);
      bool line = false;
      for (const std::string& l : u.after) line |= l.rfind(k.manager, 0) == 0;
      EXPECT_TRUE(line) << "the manager's line follows the latest version left";
    }

    User open;  // a version opened from the list is only read: its box is set and fixed
    open.name = "Two";
    open.button = 16519;
    open.version = 1;
    open.version_button = 16523;
    int entities = 0;
    EXPECT_EQ(run(c, &open, &entities), 1);
    // Version 1 was saved with two tables, so a count of 2 shows that the picked version was read
    // and not another one.
    EXPECT_EQ(entities, 2);
    EXPECT_FALSE(open.read_only_box_enabled);
    EXPECT_EQ(lock_of(c, "Two"), "");
  }
}

TEST_F(DictManagerTest, AReadThatCannotCompleteLeavesTheWindowAsItWasAndTakesNoLock) {
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = fresh_dictionary(e);
    ASSERT_NE(c, nullptr);
    save(c, 4, "Four");
    save(c, 3, "Damaged");
    std::vector<DictStoredDiagram> stored;
    ASSERT_TRUE(DictListDiagrams(c, &stored));
    // The update addresses the diagram by id, which only the listing gives. It sets ENT_ID to 999
    // in all of its KVO_ATT rows, and the open is then expected to fail with a message that names
    // such a row.
    int32_t damaged = 0;
    for (const DictStoredDiagram& d : stored)
      if (d.name == "Damaged") damaged = d.id;
    std::string update =
        "UPDATE KVO_ATT SET ENT_ID = 999 WHERE DIAG_ID = " + std::to_string(damaged);
    ASSERT_EQ(serverExecStatement(c, kvostr_copy(update.c_str()), 1, nullptr, 0), 1);
    struct Case {
      const char* label;
      const char* name;
      int tables;  // the model the window holds before
      const char* said;
    } cases[] = {
        {"a window holding a model", "Four", 2, "the diagram window holds a model"},
        {"a damaged stored diagram", "Damaged", 0, "KVO_ATT row"},
    };
    // The first case must keep its two tables and the second must end with none, so neither a
    // refusal nor a read broken off halfway may change the window.
    for (const Case& k : cases) {
      SCOPED_TRACE(k.label);
      User u;
      u.name = k.name;
      u.button = 16518;
      // Starts at a value no count can have, so a 0 in the second case comes from the run itself.
      int entities = -1;
      EXPECT_EQ(run(c, &u, &entities, k.tables), 0);
      EXPECT_EQ(entities, k.tables) << "the window holds what it held";
      ASSERT_FALSE(u.questions.empty());
      EXPECT_NE(u.questions.back().find(k.said), std::string::npos) << u.questions.back();
      EXPECT_EQ(lock_of(c, k.name), "");
    }
  }
}

// The manager left and connected anew: what the user saw, and the new connection's lines.
struct Reconnect {
  bool open = false;  // open the first line of the new connection, else close
  std::vector<std::string> disconnected, connected;
  bool open_enabled = true, connect_enabled = true, connect_enabled_after = true;
  const char* dsn = nullptr;  // where Connect logs on
  int connects = 0;
};
// The connector gets only a window and no context pointer, so it finds its data source and counter
// here. The pointer must be set before the manager runs and refers to a local of the test loop.
Reconnect* g_reconnect = nullptr;

// Opening is tried only after the record was created with result 0. If either step fails, the
// record is released and null tells the manager that there is no connection.
ServerRecord* connect_anew(HWND) {
  ++g_reconnect->connects;
  ServerRecord* c = nullptr;
  if (serverCreate(&c, 0, nullptr, 19, 171, 0, nullptr) != 0 ||
      serverOpenDatabase(c, g_reconnect->dsn, nullptr, nullptr, nullptr) != 0) {
    serverCleanup(&c);
    return nullptr;
  }
  return c;
}

// Each state is read at its own moment: Connect before the disconnect, the empty list and the Open
// button after it, then the new list and Connect again once connected. Moving a read past a press
// would record a different state.
void reconnect_acts(HWND dialog, int, void* context) {
  auto* r = static_cast<Reconnect*>(context);
  r->connect_enabled = IsWindowEnabled(GetDlgItem(dialog, 16538)) != 0;
  kvoAutoPress(dialog, 16533);
  r->disconnected = lines_of(dialog);
  r->open_enabled = IsWindowEnabled(GetDlgItem(dialog, 16518)) != 0;
  kvoAutoPress(dialog, 16538);
  r->connected = lines_of(dialog);
  r->connect_enabled_after = IsWindowEnabled(GetDlgItem(dialog, 16538)) != 0;
  if (r->open) {
    kvoAutoClickListItem(dialog, 16503, 0, FALSE);
    kvoAutoPress(dialog, 16518);
  }
  if (IsWindow(dialog)) kvoAutoPress(dialog, 2002);
}

// Reaches the same choice as open_acts with read_only set, but needs no User, which the reconnect
// test does not have.
void read_only_open(HWND dialog, int, void*) {
  if (IsDlgButtonChecked(dialog, 16520) != BST_CHECKED) kvoAutoPress(dialog, 16520);
  kvoAutoPress(dialog, IDOK);
}

TEST_F(DictManagerTest, DisconnectingAndConnectingAgainListsTheNewDictionary) {
  const DictEngine& first = kDictEngines[0];
  const DictEngine& second = kDictEngines[1];
  KVO_LIVE_ENGINE(first.label, engine_ready(first), first.label + std::string(" is not available"));
  KVO_LIVE_ENGINE(second.label, engine_ready(second),
                  second.label + std::string(" is not available"));
  ServerRecord* a = fresh_dictionary(first);
  ServerRecord* b = fresh_dictionary(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  save(a, 2, "OnFirst");
  save(b, 3, "OnSecond");
  DictManagerSetConnector(&connect_anew);
  // Both passes use connection a, so the second also shows that it can be handed to the manager
  // again after the first pass disconnected from it.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "a diagram read over the new connection" : "closed without a read");
    Reconnect r;
    r.open = open;
    r.dsn = second.dsn;
    g_reconnect = &r;
    kvoAutoOnDialog(16502, &reconnect_acts, &r);
    kvoAutoOnDialog(16529, &read_only_open, nullptr);
    kvoAutoOnMessageBox(&answers, nullptr);
    HWND w = fuzz::model_window_open();
    // Receives the connection in use when the manager ends: the new one if a diagram was read over
    // it, otherwise a itself.
    ServerRecord* in_use = nullptr;
    int done = DictManagerRun(w, a, &in_use);
    int32_t count = 0;
    EntityRecord** list = kvoGetEntityList(w, &count, 0, 0, 0, 1, 1, 1);
    kvoFreeMem(list);
    // The window is closed and the global cleared before the checks, because a failing ASSERT_
    // returns from the test at once and would skip them.
    fuzz::model_window_close(w);
    g_reconnect = nullptr;
    EXPECT_FALSE(r.connect_enabled) << "Connect waits for a Disconnect";
    EXPECT_TRUE(r.disconnected.empty());
    EXPECT_FALSE(r.open_enabled);
    EXPECT_EQ(r.connects, 1);
    ASSERT_EQ(r.connected.size(), 1u);
    EXPECT_EQ(r.connected[0].rfind("OnSecond\t", 0), 0u) << r.connected[0];
    EXPECT_FALSE(r.connect_enabled_after);
    EXPECT_EQ(done, open ? 1 : 0);
    if (open) {
      EXPECT_EQ(count, 3);
      ASSERT_NE(in_use, a) << "the holder gets the connection the read used";
      EXPECT_EQ(versions_of(in_use, "OnSecond"), "1:3");
      // After a read the new connection belongs to the caller, so the test closes and releases it.
      // In the other branch in_use is a, which is still needed below.
      serverCloseDatabase(in_use);
      serverCleanup(&in_use);
    } else {
      EXPECT_EQ(in_use, a) << "the holder keeps its own connection";
    }
    // Disconnect in the dialog must not close the connection the caller passed in. A query over it
    // proves that it is still open.
    EXPECT_EQ(versions_of(a, "OnFirst"), "1:2") << "the holder's connection still works";
  }
  DictManagerSetConnector(nullptr);
}

// What the window was asked for by the save dialog's resets button.
struct ResetAsked {
  intptr_t mode;
  UdsTable* resets;
  HWND window;
};
std::vector<ResetAsked> g_resets_asked;

// Takes the place of the window's procedure and answers the reset request with 1. The fields are
// copied out because the request block belongs to the sender and may be gone once the message
// returns.
LRESULT answering_resets(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == KVO_MSG_RESET_PROPERTIES) {
    auto* block = reinterpret_cast<KvoResetRequest*>(lp);
    g_resets_asked.push_back({block->mode, block->resets, block->window});
    return 1;
  }
  return DefWindowProc(w, m, wp, lp);
}

// Two presses give two requests whose tables can be compared, and 2002 then leaves the save dialog
// without saving.
void resets_then_cancel(HWND dialog, int, void*) {
  kvoAutoPress(dialog, 16513);
  kvoAutoPress(dialog, 16513);
  kvoAutoPress(dialog, 2002);
}

TEST_F(DictManagerTest, TheSaveDialogsResetsAskTheWindowForTableResetsOnOneTable) {
  const DictEngine& e = kDictEngines[0];
  KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
  ServerRecord* c = fresh_dictionary(e);
  ASSERT_NE(c, nullptr);
  User u;
  u.typed = "Fresh";
  u.button = 16509;
  // Registered by hand instead of through run(), which would install save_acts for the save dialog
  // and gives no access to the window whose procedure is replaced.
  kvoAutoOnDialog(16502, &manager_acts, &u);
  kvoAutoOnDialog(16532, &resets_then_cancel, nullptr);
  kvoAutoOnMessageBox(&answers, &u);
  HWND w = fuzz::model_window_open();
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  // Replaced only once the model is built and put back before the window closes, so both of those
  // steps run under the window's usual procedure.
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answering_resets));
  g_resets_asked.clear();
  EXPECT_EQ(DictManagerRun(w, c), 0);
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&fuzz::model_window_proc));
  fuzz::model_window_close(w);
  // An ASSERT_ because the comparison below indexes both entries, one for each press.
  ASSERT_EQ(g_resets_asked.size(), 2u);
  for (const ResetAsked& a : g_resets_asked) {
    EXPECT_EQ(a.mode, 6);
    EXPECT_EQ(a.window, w);
    EXPECT_NE(a.resets, nullptr);
  }
  // The same table pointer in both requests means that the second press works on the table of the
  // first and not on a new one.
  EXPECT_EQ(g_resets_asked[0].resets, g_resets_asked[1].resets) << "the choice is kept";
  EXPECT_EQ(versions_of(c, "Fresh"), "") << "cancelled: nothing saved";
}

}  // namespace
}  // namespace kvo_test
