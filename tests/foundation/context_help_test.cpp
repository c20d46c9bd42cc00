// Context help: topics by kind and id with the entries that follow the diagram's state,
// the dialog id read from a window, and the help engine's success and failure.
#include "foundation/context_help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "companions/resources/resources.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/win_help.h"
#include "kelvo/window_props.h"
#include "support/model_window.h"

namespace {

// Covers the way from a help request to the help engine. An id and a kind, together with the
// diagram's state, select a topic number; the engine is then called with the help file, and the
// automation layer records the call so that a test can read it back. The fixture creates a real
// file, because the engine fails on a missing one, and clears the records before and after a test.
// The state helper sets the three window properties on which some topics depend.
class ContextHelp : public testing::Test {
 protected:
  void SetUp() override {
    window_ = fuzz::model_window_open();
    ASSERT_NE(window_, nullptr);
    help_file_ = "/tmp/kelvo_help_" + std::to_string(getpid()) + ".hlp";
    std::ofstream(help_file_) << "help";
    KelvoSetHelpFileName(help_file_.c_str());
    kvoAutoClearHelpRequests();
    kvoAutoClearRecord();
  }
  void TearDown() override {
    KelvoSetHelpFileName(nullptr);
    std::remove(help_file_.c_str());
    kvoAutoClearHelpRequests();
    kvoAutoClearRecord();
    fuzz::model_window_close(window_);
    kvoSetCurrentWindow(nullptr);
  }
  void state(int32_t client, bool physical, DbmsId dbms) {
    KelvoSetWindowProp(window_, 30, client);
    SetWindowProp(window_, 40, physical ? 1 : 0);
    SetWindowProp(window_, 98, dbms);
  }
  HWND window_ = nullptr;
  std::string help_file_;
};

TEST_F(ContextHelp, TopicsByKindIdAndDiagramState) {
  struct Case {
    int kind;
    int32_t id;
    int32_t client;
    bool physical;
    DbmsId dbms;
    // The same id can lead to different topics. 49894 gives 1102 for client 3, 4134 for client 1
    // and nothing for client 0; 216 changes with the physical flag; 15000 has a topic for DBMS 180
    // but none for 174. Some unmatched requests, such as kind 7, fall back to the contents topic 1
    // instead of giving no help.
    int32_t topic;  // 0: no help
  } cases[] = {
      {0, 50016, 0, false, 174, 32201}, {2, 49801, 0, false, 174, 0},
      {0, 49801, 0, false, 174, 307},   {3, 15000, 0, false, 174, 0},
      {3, 15000, 0, false, 180, 32029}, {0, 49894, 3, false, 174, 1102},
      {0, 49894, 0, false, 174, 0},     {0, 49894, 1, false, 174, 4134},
      {7, 5, 0, false, 174, 1},         {0, 216, 0, true, 174, 32203},
      {0, 216, 0, false, 174, 32202},   {4, 50017, 0, false, 174, 31139},
      {4, 50025, 0, true, 174, 30108},  {2, 12345, 0, false, 174, 0},
      {3, 9000, 0, false, 174, 32214},  {3, 400, 0, false, 174, 0},
      {0, 49816, 0, false, 174, 0},     {3, 63000, 0, false, 174, 1},
      {1, 49947, 0, false, 174, 873},   {1, 49947, 3, false, 174, 769},
      {3, 16651, 0, false, 174, 32213}, {3, 16140, 0, false, 174, 362},
  };
  for (const auto& c : cases) {
    state(c.client, c.physical, c.dbms);
    // Requests pile up across calls, so they are cleared for each case; the count of one and the
    // entry at index 0 then belong to this call.
    kvoAutoClearHelpRequests();
    int shown = KelvoDisplayContextHelp(window_, c.id, c.kind);
    EXPECT_EQ(shown, c.topic ? 1 : 0) << c.kind << " " << c.id;
    if (c.topic) {
      ASSERT_EQ(kvoAutoHelpRequestCount(), 1) << c.kind << " " << c.id;
      const KvoHelpRequest* r = kvoAutoHelpRequestAt(0);
      EXPECT_EQ(r->data, static_cast<ULONG_PTR>(c.topic)) << c.kind << " " << c.id;
      EXPECT_EQ(r->command, static_cast<UINT>(HELP_CONTEXT));
      EXPECT_EQ(std::string(r->file), help_file_);
    } else {
      EXPECT_EQ(kvoAutoHelpRequestCount(), 0) << c.kind << " " << c.id;
    }
  }
}

LRESULT plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

TEST_F(ContextHelp, EditorControlOfADialogAsksForItsDialogsTopic) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain;
  wc.lpszClassName = "KelvoEditCtrl20";
  RegisterClass(&wc);  // may be there already
  HWND dialog =
      CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // The id is attached to the dialog alone. The edit control created next has none of its own, so
  // its topic has to come from its parent.
  SetProp(dialog, "_KVODLGID", reinterpret_cast<HANDLE>(static_cast<intptr_t>(22380)));
  HWND edit = CreateWindowEx(0, "KelvoEditCtrl20", "", WS_CHILD, 0, 0, 50, 10, dialog, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // A window of the editor class passes the question up to the dialog, and both give the topic for
  // id 22380.
  EXPECT_EQ(KelvoHelpTopic(edit, 0, 3), 30222);
  EXPECT_EQ(KelvoHelpTopic(dialog, 0, 3), 30222);
  // A window of another class without a dialog id gives the contents.
  HWND other =
      CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 50, 10, dialog, nullptr, nullptr, nullptr);
  // This child has the same parent, but its class is not the editor's, so the dialog's id is not
  // used.
  EXPECT_EQ(KelvoHelpTopic(other, 0, 3), 1);
  // The property is removed while the window still exists. Destroying the dialog then takes its
  // child windows with it.
  RemoveProp(dialog, "_KVODLGID");
  DestroyWindow(dialog);
}

TEST_F(ContextHelp, FailingHelpEngineShowsMessage102) {
  struct Case {
    const char* file;
    int expected;
  } cases[] = {{nullptr, 0}, {"/nonexistent/kelvo.hlp", 0}, {nullptr, 1}};
  for (auto& c : cases) {
    // The table cannot name the fixture's file, whose path is made at run time. A null entry
    // therefore stands for that file where success is expected, and for a real null where failure
    // is.
    const char* file = c.file ? c.file : (c.expected ? help_file_.c_str() : nullptr);
    kvoAutoClearRecord();
    EXPECT_EQ(kvoWinHelp(window_, file, HELP_CONTEXT, 5), c.expected) << (file ? file : "null");
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.expected ? 0 : 1);
    // EXPECT_EQ does not stop the test, so the count is checked again before the first message box
    // is read.
    if (!c.expected && kvoAutoMessageBoxCount()) {
      EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, res_string(102));
      EXPECT_STREQ(kvoAutoMessageBoxAt(0)->caption, "Torvane Kelvo/KVX");
    }
  }
  // The window part of a help file name is not part of the file.
  std::string with_window = help_file_ + " >menu";
  // The text from " >" onwards names a help window. It has to be split off before the file is
  // looked for, or this call would fail like the missing file above.
  EXPECT_EQ(kvoWinHelp(window_, with_window.c_str(), HELP_CONTENTS, 0), 1);
}

}  // namespace
