// The dictionary manager as a host starts it: the open dictionary connection of the previous
// window is taken over without a new log-in and goes back to that window when the manager
// ends without work; a window without one connects first, and a cancelled DBMS choice stops
// before anything is connected; a connection whose database holds no dictionary is refused
// with its message.
#include <gtest/gtest.h>

#include <string>

#include "connect/server.h"
#include "diagram/file_commands.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/window_props.h"

namespace {

constexpr int kPropDictConnection = 138;
constexpr int kOdbcKind = 19;

class DictManager : public DiagramWindowFixture {
 protected:
  DictManager() : DiagramWindowFixture("dictmanager", "DictManagerDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    previous_ = NewDiagram();
    current_ = NewDiagram();
    kvoAutoClearRecord();
  }
  void TearDown() override {
    for (HWND w : {previous_, current_}) {
      auto* c = reinterpret_cast<ServerRecord*>(GetWindowProp(w, kPropDictConnection));
      SetWindowProp(w, kPropDictConnection, 0);
      if (c) serverCleanup(&c);
    }
    DiagramWindowFixture::TearDown();
  }
  // A connection record as a log-in leaves it, open or not.
  ServerRecord* Connection(bool open) {
    ServerRecord* c = nullptr;
    serverCreate(&c, 0, nullptr, kOdbcKind, 171, 50, nullptr);
    if (c) c->connected = open ? 1 : 0;
    return c;
  }
  HWND previous_ = nullptr;
  HWND current_ = nullptr;
};

TEST_F(DictManager, TheOpenConnectionOfThePreviousWindowIsTakenOverAndGoesBack) {
  ServerRecord* c = Connection(true);
  ASSERT_NE(c, nullptr);
  SetWindowProp(previous_, kPropDictConnection, reinterpret_cast<intptr_t>(c));
  EXPECT_EQ(kvoDictManager(previous_, current_), 0);  // the manager did no work
  // The record's database is not really open: the listing fails with the driver's word,
  // and no DBMS choice, log-in or manager is shown.
  for (int i = 0; i < kvoAutoShownCount(); ++i)
    EXPECT_NE(kvoAutoShownAt(i)->kind, KVO_SHOWN_DIALOG) << kvoAutoShownAt(i)->id;
  EXPECT_EQ(GetWindowProp(previous_, kPropDictConnection), reinterpret_cast<intptr_t>(c));
  EXPECT_EQ(GetWindowProp(current_, kPropDictConnection), 0);
}

TEST_F(DictManager, WithoutAnOpenConnectionACancelledChoiceConnectsNothing) {
  struct Case {
    const char* label;
    bool previous_given;
    bool previous_open;
  } cases[] = {
      {"no previous window", false, false},
      {"a previous window without a connection", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DbmsId dbms = KelvoGetDBMS(current_);
    int32_t version = KelvoGetDBMSVersion(current_);
    EXPECT_EQ(kvoDictManager(c.previous_given ? previous_ : nullptr, current_), 0);
    EXPECT_EQ(GetWindowProp(current_, kPropDictConnection), 0);
    EXPECT_EQ(KelvoGetDBMS(current_), dbms);
    EXPECT_EQ(KelvoGetDBMSVersion(current_), version);
  }
  EXPECT_EQ(DictConnect(), 0);
}

TEST_F(DictManager, ADatabaseWithoutDictionaryTablesIsRefusedWithItsMessage) {
  ServerRecord* c = Connection(false);
  ASSERT_NE(c, nullptr);
  kvoAutoClearRecord();
  EXPECT_EQ(DictConnectionCheck(current_, c), 0);
  // The driver's own messages about the failed lookups may come first; the refusal is last.
  int shown = kvoAutoMessageBoxCount();
  EXPECT_GE(shown, 1);
  if (shown >= 1) {
    EXPECT_NE(std::string(kvoAutoMessageBoxAt(shown - 1)->text).find("no model dictionary"),
              std::string::npos);
  }
  serverCleanup(&c);
}

}  // namespace
