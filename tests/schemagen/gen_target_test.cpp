// The current generation target: each text added is flushed at once to the callback,
// whose answer becomes the run's continue flag; blank texts and a cleared target add
// nothing.
#include "schemagen/gen_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "schemagen/command_list.h"

namespace {

// Context handed to Collect through the target: texts gathers each flushed command as "type:text",
// and answer is what the callback returns, so a test can change it between two adds.
struct Seen {
  std::vector<std::string> texts;
  int16_t answer = 1;
};

int16_t Collect(int, void* context, SchemaCommands* list) {
  auto* seen = static_cast<Seen*>(context);
  for (int32_t i = 0; i < list->count; ++i) {
    auto* command = static_cast<SchemaCommand*>(list->cells[i]);
    hstring text = SchemaCommandGetText(command);
    seen->texts.push_back(std::to_string(SchemaCommandGetType(command)) + ":" + (text ? text : ""));
  }
  return seen->answer;
}

TEST(GenTarget, TextsAreFlushedOneByOneAndBlankOnesSkipped) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  Seen seen;
  int16_t go = 1;
  SchemaGenTargetSet(nullptr, &Collect, &seen, &list, &go);
  SchemaGenTargetAdd(kvostr_dup("CREATE PROCEDURE p"), 24);
  SchemaGenTargetAdd(kvostr_dup("  \r\n"), 29);
  SchemaGenTargetAdd(nullptr, 29);
  // The answer changes only before the last add, so go must follow the latest flush. "-- after" is
  // still recorded because Collect stores the texts before it returns 0.
  seen.answer = 0;
  SchemaGenTargetAdd(kvostr_dup("-- after"), 30);
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"24:CREATE PROCEDURE p", "30:-- after"}));
  EXPECT_EQ(go, 0);
  // The list is empty after the adds, so a flushed command is not handed to the callback a second
  // time.
  EXPECT_EQ(list.count, 0);
  SchemaGenTargetClear();
  SchemaGenTargetAdd(kvostr_dup("ignored"), 24);
  EXPECT_EQ(seen.texts.size(), 2u);
  SchemaCommandsDelete(&list);
  SchemaGenTarget target;
  // A non-zero value shows that the init overwrites the field.
  target.spare = 5;
  SchemaGenTargetInit(&target);
  EXPECT_EQ(target.list, nullptr);
  EXPECT_EQ(target.spare, 0);
}

}  // namespace
