// Host accessors and preferences: host memory, menus and icons, the current window and
// activation, the level-dependent settings, naming macros and defaults, and the display
// and synchronisation preference bits, on windows set up through the lifecycle.
#include "diagram/host_accessors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/menus.h"
#include "dbms/dbms_descriptor.h"
#include "diagram/lifecycle.h"
#include "diagram/startup.h"
#include "diagram_window_fixture.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_menu.h"
#include "render/shared_objects.h"
#include "state/current_window.h"
#include "state/window_count.h"

namespace {

// Checks the host accessors mostly by writing a window property slot and reading it through the
// accessor, or the other way round. The fixture makes one diagram window, w_, for each test, and
// tests add a second one or a bare child window where the difference matters. Commands sent to a
// window pass through diagram_proc into g_sent, which SetUp empties before w_ exists. Many
// accessors choose between two separate property tables, one read by GetWindowProp and one by
// KelvoGetWindowProp, so the same slot number means different storage in each.
std::vector<SentMessage> g_sent;

// A window procedure has no access to the test object, so it records into the namespace-level
// g_sent. WM_COMMAND ends here with 0; everything else gets default handling. A posted command
// reaches it only when a message loop dispatches it.
LRESULT diagram_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) {
    g_sent.push_back({w, m, wp, lp});
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

class HostAccessors : public DiagramWindowFixture {
 protected:
  HostAccessors() : DiagramWindowFixture("access", "AccessDiagram", diagram_proc) {}
  void SetUp() override {
    g_sent.clear();
    DiagramWindowFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before a window is made on a half-built fixture.
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
  }

  HWND w_ = nullptr;
};

// kvoNew hands out a pointer 8 bytes into its block and stores the block's own address in those 8
// bytes. A request for 24 bytes therefore needs a block of at least 32, and kvoDelete can find the
// block from the pointer.
TEST(HostMemory, NewKeepsTheBlockAddressBeforeThePointer) {
  auto* p = static_cast<unsigned char*>(kvoNew(24));
  ASSERT_NE(p, nullptr);
  void* stored;
  std::memcpy(&stored, p - 8, sizeof stored);
  EXPECT_EQ(stored, p - 8);
  EXPECT_GE(mem_block_size(p - 8), 32u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(p[i], 0);
  kvoDelete(p);  // the sanitizer reports a leak or a bad free if this frees the wrong block
  kvoDelete(nullptr);
  // A pointer that kvoNew did not make is left alone.
  auto* block = static_cast<unsigned char*>(kvoAllocMem(32));
  // The 8 bytes before this pointer are not a header written by kvoNew, so kvoDelete must not free
  // the block; the unchanged size of 32 shows that it is still allocated.
  kvoDelete(block + 8);
  EXPECT_EQ(mem_block_size(block), 32u);
  EXPECT_EQ(kvoLockMem(block), block);
  kvoUnlockMem(block);
  // 0 is the success result, and freeing null gives it as well.
  EXPECT_EQ(kvoFreeMem(block), 0);
  EXPECT_EQ(kvoFreeMem(nullptr), 0);
}

TEST_F(HostAccessors, MenusFromTheResourceLibrary) {
  // These two checks only hold before the menu is registered, so they must stay ahead of
  // res_add_menu.
  EXPECT_EQ(kvoLoadMenu(), nullptr);  // no "KelvoJTR" menu yet
  EXPECT_EQ(kvoHelpMenu(), nullptr);
  // The first number is the nesting level: the three rows at level 0 become the menu bar entries,
  // and the level 1 rows after each become its popup.
  const ResMenuItem items[] = {
      {0, "&File"}, {1, "&New", 49801},   {0, "&Edit"},         {1, "&Undo", 49820},
      {0, "&Help"}, {1, "&Index", 49950}, {1, "&About", 49951},
  };
  ASSERT_TRUE(res_add_menu({"KelvoJTR", 0, items, std::size(items)}));
  HMENU a = kvoLoadMenu();
  HMENU b = kvoLoadMenu();
  ASSERT_NE(a, nullptr);
  // Each call builds a new menu, so the caller destroys each one it received.
  EXPECT_NE(a, b);
  EXPECT_EQ(GetMenuItemCount(a), 3);
  HMENU help = kvoHelpMenu();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(IsMenu(help));
  EXPECT_EQ(GetMenuItemCount(help), 2);
  // Positions count from 0, so position 1 of the Help popup is its second row, 49951.
  EXPECT_EQ(GetMenuItemID(help, 1), 49951u);
  DestroyMenu(help);
  DestroyMenu(a);
  DestroyMenu(b);

  // The same rows are registered under two names, so the differing handles below come from the
  // names and not from the content. Both menus are kept between calls, which is why the test does
  // not destroy them.
  const ResMenuItem popup[] = {{0, "&Display"}, {1, "&Level", 49808}};
  ASSERT_TRUE(res_add_menu({"DisplayMenu", 0, popup, std::size(popup)}));
  ASSERT_TRUE(res_add_menu({"EditorMenu", 0, popup, std::size(popup)}));
  HMENU display = KelvoGetDisplayMenu();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(KelvoGetDisplayMenu(), display);  // kept
  HMENU editor = KelvoGetEditorMenu();
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(editor, display);
  EXPECT_TRUE(IsMenu(editor));
  EXPECT_EQ(KelvoGetEditorMenu(), editor);  // kept

  EXPECT_STREQ(kvoAppName(), "Torvane Kelvo/KVX");
  EXPECT_EQ(kvoAccelTable(), kvo_accel_table_handle());
}

TEST_F(HostAccessors, WindowMenuOfTheFileRecord) {
  HMENU menu = CreateMenu();
  kvoSetMenu(w_, menu);
  EXPECT_EQ(kvoGetMenu(w_), menu);
  EXPECT_EQ(DiagramGetFileRecord(w_)->window_menu, menu);
  // This child has the diagram class but never goes through the diagram set-up, so setting a menu
  // on it has no effect and reading it gives null.
  HWND bare = CreateWindowEx(0, "AccessDiagram", "", WS_CHILD, 0, 0, 10, 10, frame_, nullptr,
                             nullptr, nullptr);
  kvoSetMenu(bare, menu);
  EXPECT_EQ(kvoGetMenu(bare), nullptr);
  DestroyWindow(bare);
  // The window only refers to the menu; the test made it and destroys it.
  DestroyMenu(menu);
}

TEST_F(HostAccessors, IconsAreTheToolboxBitmapsInIconOrder) {
  // The index is the icon number and the entry is the position in the toolbox array. Icon 2 is
  // toolbox[7] and icon 8 is toolbox[5]. Entry 0 is a filler, since icons start at 1.
  const int bitmap_of_icon[9] = {-1, 0, 7, 1, 2, 3, 4, 6, 5};
  const DiagramSharedObjects& shared = diagram_shared_objects();
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(KelvoGetIcon(n), shared.toolbox[bitmap_of_icon[n]]) << n;
  // One below, one above and a negative number: outside 1 to 8 the result is null.
  for (int n : {0, 9, -1}) EXPECT_EQ(KelvoGetIcon(n), nullptr) << n;
}

// Only the address matters to the test; the signature has to match the repository_event field it
// is compared with.
int RepositoryEvent(HWND, int, void*, void*, void*, void*, int*) { return 0; }

TEST_F(HostAccessors, CurrentWindowAndItsCallback) {
  EXPECT_EQ(kvoGetCurrentWindow(), w_);
  HWND second = NewDiagram();
  kvoSetCurrentWindowEx(w_, reinterpret_cast<void*>(&RepositoryEvent));
  EXPECT_EQ(kvoGetCurrentWindow(), w_);
  EXPECT_EQ(DiagramGetFileRecord(w_)->repository_event, &RepositoryEvent);
  // A null window leaves w_ current, even though a callback is passed along.
  kvoSetCurrentWindowEx(nullptr, reinterpret_cast<void*>(&RepositoryEvent));
  EXPECT_EQ(kvoGetCurrentWindow(), w_);
  // Changing to a real window with a null callback does take effect and stores the null in that
  // window's record.
  kvoSetCurrentWindowEx(second, nullptr);
  EXPECT_EQ(kvoGetCurrentWindow(), second);
  EXPECT_EQ(DiagramGetFileRecord(second)->repository_event, nullptr);
}

TEST_F(HostAccessors, DeactivationKeepsThePreferenceWord) {
  // 0x20000 is the display-owner bit that PreferenceBits checks, set on top of the 0x19 that new
  // windows start with, so a reset to the default word would show.
  SetWindowProp(w_, 116, 0x20019);
  kvoDeactivateMenu(w_);  // one window counted: menus rebuilt, the word is kept
  EXPECT_EQ(GetWindowProp(w_, 116), 0x20019);
  // With two windows counted the word must also survive deactivation, and then activation again.
  HWND second = NewDiagram();
  ASSERT_EQ(kvo_diagram_window_count(), 2);
  SetWindowProp(second, 116, 0x19);
  kvoDeactivateMenu(second);
  EXPECT_EQ(GetWindowProp(second, 116), 0x19);
  kvoActivateMenu(second, nullptr);
  EXPECT_EQ(GetWindowProp(second, 116), 0x19);
}

TEST_F(HostAccessors, ToolBoxAndServerRefreshSendCommands) {
  DiagramGetFileRecord(w_)->current_tool = 50019;
  kvoActivateToolBox(w_);
  // The tool command is sent, not posted, so it is already in g_sent when the call returns.
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].window, w_);
  EXPECT_EQ(g_sent[0].wparam, 50019u);
  EXPECT_EQ(g_sent[0].lparam, reinterpret_cast<LPARAM>(w_));
  g_sent.clear();
  kvoServerRefresh();
  EXPECT_TRUE(g_sent.empty());  // posted, not sent
  MSG msg;
  // The refresh is posted to the frame, not to w_; PM_REMOVE takes it out of the queue so that it
  // isn't dispatched later.
  ASSERT_TRUE(PeekMessage(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 49948u);
  EXPECT_EQ(msg.lParam, 0);
}

TEST_F(HostAccessors, TopWindowAndDiagramLists) {
  // The parent chain is inner, w_, frame_, so the lookup has to climb two steps; for the frame
  // itself it stays where it is.
  HWND inner =
      CreateWindowEx(0, "AccessDiagram", "", WS_CHILD, 0, 0, 10, 10, w_, nullptr, nullptr, nullptr);
  EXPECT_EQ(KelvoGetTopWindow(inner), frame_);
  EXPECT_EQ(KelvoGetTopWindow(frame_), frame_);
  DestroyWindow(inner);
  for (HandleList* list : {kvoGetDiagrams(), kvoGetDiagramsWithoutDefinitions()}) {
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(HandleListGetHandle(list, 0), reinterpret_cast<intptr_t>(w_));
    // The caller owns the list: HandleListDelete comes first and kvoFreeMem then releases the list
    // structure itself.
    HandleListDelete(list);
    kvoFreeMem(list);
  }
  // Unlike kvoSetCurrentWindowEx, this call acts on a null window. Without a current window the
  // list is empty but still allocated, so it needs the same two release steps.
  kvoSetCurrentWindow(nullptr);
  HandleList* none = kvoGetDiagrams();
  EXPECT_EQ(none->count, 0);
  HandleListDelete(none);
  kvoFreeMem(none);
  kvoSetCurrentWindow(w_);
  AskAndDoLayout(w_);  // an empty model is not laid out
}

TEST_F(HostAccessors, SettingsOfTheWindow) {
  EXPECT_EQ(kvoPrefs(w_), static_cast<uint32_t>(GetWindowProp(w_, 116)));
  EXPECT_EQ(kvoGetSQLHandle(w_), nullptr);
  // Stores both options and returns the second; for a window without the diagram set-up it stores
  // nothing and returns 0.
  EXPECT_EQ(kvoQBSetWindowOptions(w_, 11, 22), 22);
  EXPECT_EQ(DiagramGetReposOption1(w_), 11);
  EXPECT_EQ(DiagramGetReposOption2(w_), 22);
  HWND bare = CreateWindowEx(0, "AccessDiagram", "", WS_CHILD, 0, 0, 10, 10, frame_, nullptr,
                             nullptr, nullptr);
  EXPECT_EQ(kvoQBSetWindowOptions(bare, 1, 2), 0);
  EXPECT_EQ(DiagramGetReposOption2(bare), 0);
  DestroyWindow(bare);

  EXPECT_EQ(kvoGetCurrentViewEditor(w_), 49960);
  kvoSetCurrentViewEditor(w_, 49961);
  EXPECT_EQ(KelvoGetWindowProp(w_, 73), 49961);

  // Large icons belong to level 7, small ones to level 5 with bit 0x20000000 in slot 140, both
  // only at the logical level. The third row has level 7 but physical 1, so neither shows.
  struct Case {
    intptr_t physical;
    intptr_t level;
    intptr_t bits;
    int icons;
    int small_icons;
  } cases[] = {
      {0, 7, 0, 1, 0}, {0, 5, 0x20000000, 0, 1}, {1, 7, 0x20000000, 0, 0}, {0, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    SetWindowProp(w_, 40, c.physical);
    // The level goes into both places, 76 for the logical and K 79 for the physical level, so that
    // every row really has the level it names whichever one slot 40 selects.
    SetWindowProp(w_, 76, c.level);
    KelvoSetWindowProp(w_, 79, c.level);
    SetWindowProp(w_, 140, c.bits);
    EXPECT_EQ(KelvoIsDisplayingPhysicalLevel(w_), c.physical);
    EXPECT_EQ(KelvoIsDisplayingEntityIcons(w_), c.icons) << c.level;
    EXPECT_EQ(KelvoIsDisplayingSmallEntityIcons(w_), c.small_icons) << c.level;
  }
}

TEST_F(HostAccessors, LevelDependentSettingsChooseTheirSlot) {
  // Each setting has two slots, and slot 40 decides which one its accessors use: 0 the logical
  // slot, 1 the physical one. The physical slot is in the K table in every row; logical_kelvo
  // marks the one row whose logical slot is there too.
  struct Case {
    int32_t (*get)(HWND);
    void (*set)(HWND, int32_t);
    int physical;  // K slot
    int logical;
    bool logical_kelvo;
  };
  // The lambdas give accessors of differing types the one function pointer type of Case; they
  // capture nothing, so they convert to it.
  auto get_card = [](HWND w) -> int32_t { return KelvoIsShowingCardinality(w); };
  auto set_card = [](HWND w, int32_t v) { KelvoSetShowCardinality(w, v); };
  auto get_rel = [](HWND w) -> int32_t { return KelvoIsShowingRelationshipName(w); };
  auto set_rel = [](HWND w, int32_t v) { KelvoSetShowRelationshipName(w, v); };
  auto get_ak = [](HWND w) -> int32_t { return KelvoIsShowingAlternateKeys(w); };
  auto set_ak = [](HWND w, int32_t v) { KelvoSetShowAlternateKeys(w, v); };
  auto get_ri = [](HWND w) -> int32_t { return KelvoIsShowingRefIntegrity(w); };
  auto set_ri = [](HWND w, int32_t v) { KelvoSetShowRefIntegrity(w, v); };
  const Case cases[] = {
      {&KelvoGetDisplayLevel, &KelvoSetDisplayLevel, 79, 76, false},
      {get_card, set_card, 81, 2, false},
      {get_rel, set_rel, 80, 0, false},
      {get_ak, set_ak, 83, 70, false},
      {get_ri, set_ri, 82, 32, true},
  };
  for (const Case& c : cases) {
    auto logical = [&] {
      return c.logical_kelvo ? KelvoGetWindowProp(w_, c.logical) : GetWindowProp(w_, c.logical);
    };
    SetWindowProp(w_, 40, 0);
    c.set(w_, 5);
    EXPECT_EQ(logical(), 5) << c.physical;
    // A different value goes straight into the physical slot, so a getter that reads the wrong
    // slot returns 9 instead of 5. After the switch to physical the getter gives 9, and setting 3
    // must leave the logical 5 alone.
    KelvoSetWindowProp(w_, c.physical, 9);
    EXPECT_EQ(c.get(w_), 5) << c.physical;
    SetWindowProp(w_, 40, 1);
    EXPECT_EQ(c.get(w_), 9) << c.physical;
    c.set(w_, 3);
    EXPECT_EQ(KelvoGetWindowProp(w_, c.physical), 3) << c.physical;
    EXPECT_EQ(logical(), 5) << c.physical;
  }
  SetWindowProp(w_, 40, 0);
}

TEST_F(HostAccessors, NamingMacros) {
  EXPECT_STREQ(KelvoGetIndexNameMacro(w_), "X%KeyType%TableName");
  KelvoSetIndexNameMacro(w_, "IX_%TableName");
  EXPECT_STREQ(KelvoGetIndexNameMacro(w_), "IX_%TableName");

  EXPECT_STREQ(KelvoGetTableNameMacro(w_), "%TableName()");
  // The setter replaces each %EntityName, whatever its case, with %TableName and keeps the text
  // around it: %entityname_T becomes %TableName_T.
  struct Case {
    const char* set;
    const char* stored;
  } cases[] = {
      {"%entityname_T", "%TableName_T"},
      {"A%EntityName%ENTITYNAME", "A%TableName%TableName"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    KelvoSetTableNameMacro(w_, c.set);
    EXPECT_STREQ(KelvoGetTableNameMacro(w_), c.stored) << c.set;
  }
  // Blank and null both store %EntityName literally; this default does not go through the
  // replacement above.
  for (const char* blank : {"   ", static_cast<const char*>(nullptr)}) {
    KelvoSetTableNameMacro(w_, blank);
    EXPECT_STREQ(KelvoGetTableNameMacro(w_), "%EntityName");
    EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(w_, 91)), "%EntityName");
  }

  KelvoSetDBMSTriggerDelim(w_, "/");
  EXPECT_STREQ(KelvoGetDBMSTriggerDelim(w_), "/");
  KelvoSetDBMSTriggerDelim(w_, nullptr);
  EXPECT_EQ(KelvoGetDBMSTriggerDelim(w_), nullptr);
}

TEST_F(HostAccessors, DefaultOwner) {
  // With 1 as the second argument a target may supply an owner of its own: SYSTEM for 174,
  // INFORMIX for 179, none for 172. With 0 there is no such fallback.
  EXPECT_STREQ(KelvoGetDefaultOwner(w_, 1, 174), "SYSTEM");
  EXPECT_STREQ(KelvoGetDefaultOwner(w_, 1, 179), "INFORMIX");
  EXPECT_EQ(KelvoGetDefaultOwner(w_, 1, 172), nullptr);
  EXPECT_EQ(KelvoGetDefaultOwner(w_, 0, 174), nullptr);
  // An owner set on the window takes precedence over the target's, whatever the second argument.
  KelvoSetDefaultOwner(w_, "dbo");
  EXPECT_STREQ(KelvoGetDefaultOwner(w_, 0, 174), "dbo");
  EXPECT_STREQ(KelvoGetDefaultOwner(w_, 1, 174), "dbo");
}

TEST_F(HostAccessors, DefaultDatatypeAndNullOptionOfTheDefaultDomain) {
  hstring datatype = KelvoGetDefaultDatatype(w_);
  EXPECT_STREQ(datatype, dbms_default_datatype(174, KelvoGetDBMSVersion(w_)));
  // KelvoGetDefaultDatatype returns a string that the caller frees, here and after the second
  // read.
  mem_free(datatype);
  KelvoSetDefaultDatatype(w_, "NUMBER(9)");
  KelvoSetDefaultNullOption(w_, 101);
  datatype = KelvoGetDefaultDatatype(w_);
  EXPECT_STREQ(datatype, "NUMBER(9)");
  mem_free(datatype);
  ColDoms* table = ColDomsGet(w_);
  ASSERT_NE(table, nullptr);
  int defaults = 0;
  ColDomsForEach(table, [&](ColDom* set) {
    // Returning true continues the walk, here and below, so a second default domain would be
    // counted too.
    if (set->kind != COLDOM_DEFAULT) return true;
    ++defaults;
    EXPECT_EQ(ColDomGetInt(set, CDT_NULL_OPTION), 101);
    return true;
  });
  EXPECT_EQ(defaults, 1);  // made once, then reused
  KelvoLoadDatatypeTable(w_, 0, 0);
  EXPECT_EQ(KelvoGetDatatypeTable(w_), nullptr);
  KelvoLoadDatatypeTable(w_, 174, KelvoGetDBMSVersion(w_));
  EXPECT_NE(KelvoGetDatatypeTable(w_), nullptr);
}

TEST_F(HostAccessors, PreferenceBits) {
  // An inverted row stores its preference as a cleared bit: switching synch_newdb on clears
  // 0x10000 in slot 116, while its getter still returns 1.
  struct Case {
    int (*get)(HWND);
    void (*set)(HWND, int);
    int slot;
    uint32_t mask;
    bool inverted;
  } cases[] = {
      {kvoPrefsGetDisplayOwner, kvoPrefsSetDisplayOwner, 116, 0x20000, false},
      {kvoPrefsGetDisplayConn, kvoPrefsSetDisplayConn, 116, 0x40000, false},
      {kvoprefs_get_synch_diff_only, kvoprefs_set_synch_diff_only, 140, 0x8, false},
      {kvoprefs_get_synch_newkelvo, kvoprefs_set_synch_newkelvo, 140, 0x10, false},
      {kvoprefs_get_synch_newdb, kvoprefs_set_synch_newdb, 116, 0x10000, true},
      {kvoprefs_get_match_owner, kvoprefs_set_match_owner, 116, 0x80000, true},
      {kvoprefs_get_match_db_id, kvoprefs_set_match_db_id, 116, 0x40000000, true},
      {kvoprefs_get_include_sys_tables, kvoprefs_set_include_sys_tables, 116, 0x8000, false},
      {kvoprefs_get_synch_owned_only, kvoprefs_set_synch_owned_only, 116, 0x400000, false},
  };
  for (const Case& c : cases) {
    // 0x1 lies outside each mask in the table, so it shows whether a setter disturbs the rest of
    // the word.
    SetWindowProp(w_, c.slot, 0x1);
    // Only the low 16 bits of the argument count: 0x10000 means off, while 7 means on and is read
    // back as 1.
    for (int on : {1, 0x10000, 7, 0}) {
      c.set(w_, on);
      bool wanted = (on & 0xFFFF) != 0;
      auto word = static_cast<uint32_t>(GetWindowProp(w_, c.slot));
      EXPECT_EQ((word & c.mask) != 0, wanted != c.inverted) << std::hex << c.mask << " " << on;
      EXPECT_EQ(word & ~c.mask, 0x1u) << std::hex << c.mask;
      EXPECT_EQ(c.get(w_), wanted ? 1 : 0) << std::hex << c.mask;
    }
  }
}

TEST_F(HostAccessors, FilterTextsAreUpperCasedForSomeDbmss) {
  kvoprefs_set_only_prop(w_, "scott,hr", 65);  // ORACLE folds names to upper case
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoprefs_get_only_prop(w_, 65)), "SCOTT,HR");
  KelvoSetDBMS(w_, DBMS_SQLSERVER);
  kvoprefs_set_only_prop(w_, "dbo", 84);
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoprefs_get_only_prop(w_, 84)), "dbo");
  // Null removes the text, and the slot reads 0 afterwards.
  kvoprefs_set_only_prop(w_, nullptr, 84);
  EXPECT_EQ(kvoprefs_get_only_prop(w_, 84), 0);
  // A slot that holds no filter text is never freed or replaced.
  DiagramFileRecord* record = DiagramGetFileRecord(w_);
  kvoprefs_set_only_prop(w_, "x", 22);
  EXPECT_EQ(DiagramGetFileRecord(w_), record);
  // The window keeps "SCOTT,HR" in slot 65: tearing it down frees the text (the leak check
  // of the sanitizer fails the run otherwise).
  kvoprefs_set_only_prop(w_, "dbo", 85);
}

}  // namespace
