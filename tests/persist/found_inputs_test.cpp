// Model files that a damaged or mutated input made the reader or the save get wrong: a
// saved model always opens again, damaged files are refused with a reason naming the file
// and the part being read, a name without extension opens that file, and a save that the
// reader would refuse keeps the old file.
#include <fstream>
#include <iterator>
#include <string>

#include "persist_fixture.h"

namespace persist_test {
namespace {

std::string found(const char* name) {
  return std::string(KELVO_FIXTURES) + "/found-inputs/" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The texts of the messages shown since the record was last cleared, one after the other.
std::string shown() {
  std::string all;
  for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
    all += std::string(kvoAutoMessageBoxAt(i)->text) + "\n";
  return all;
}

class FoundInputs : public PersistTest {
 protected:
  int Open(HWND w, const std::string& path) {
    kvoSetCurrentWindow(w);
    int changed = 0;
    return KV1ReadModel(w, path.c_str(), &changed);
  }
  struct Counts {
    int32_t entities = 0, attributes = 0, relationships = 0;
  };
  static Counts CountsOf(HWND w) {
    Counts c;
    kvoGetModelCounts(w, &c.entities, &c.attributes, &c.relationships);
    return c;
  }
};

// Each found model file opens (and then saves and opens again with the same model) or is
// refused with a message that names the file and the part of it that is wrong; the test's
// leak check sees what a load or a failed load keeps.
TEST_F(FoundInputs, EachFoundModelFileOpensAndSavesOrIsRefusedWithItsReason) {
  struct Case {
    const char* file;
    bool opens;
    const char* reason;  // a part of the refusal
  } cases[] = {
      {"kv1-saved-copy-refused-name-ids.kv1", true, ""},
      // Read into a window without referential-integrity templates the file ends inside its
      // first entity, after the check constraints: the failed load frees them too.
      {"kv1-entity-check-constraints-leak.kv1", false, "record 1 of the entity records"},
      {"kv1-window-datatype-table-double-free.kv1", true, ""},
      {"kv1-value-list-half-read.kv1", false, "column and domain property sets"},
  };
  for (const Case& c : cases) {
    HWND w = MakeWindow();
    kvoAutoClearRecord();
    std::string path = found(c.file);
    ASSERT_EQ(Open(w, path), c.opens ? 1 : 0) << c.file << ": " << shown();
    if (!c.opens) {
      EXPECT_NE(shown().find(path), std::string::npos) << c.file << ": " << shown();
      EXPECT_NE(shown().find(c.reason), std::string::npos) << c.file << ": " << shown();
      continue;
    }
    Counts read = CountsOf(w);
    std::string copy = std::string(c.file) + ".copy.KV1";
    ASSERT_EQ(Save(w, copy), 1) << c.file << ": " << shown();
    HWND again = MakeWindow();
    ASSERT_EQ(Load(again, copy), 1) << c.file << ": " << shown();
    Counts reread = CountsOf(again);
    EXPECT_EQ(reread.entities, read.entities) << c.file;
    EXPECT_EQ(reread.attributes, read.attributes) << c.file;
    EXPECT_EQ(reread.relationships, read.relationships) << c.file;
  }
}

// Cut or damaged files are refused with the file's name and the part being read, whatever
// reader found the fault: the version header, the short read, the damaged row.
TEST_F(FoundInputs, EveryRefusalNamesTheFileAndThePartBeingRead) {
  Entity("KEPT");
  ASSERT_EQ(Save(window, "whole.KV1"), 1);
  std::string whole = read_file(Path("whole.KV1"));
  ASSERT_GT(whole.size(), 200u);
  struct Case {
    const char* label;
    std::string bytes;
    const char* part;
  } cases[] = {
      {"an unknown version", "V9.99 Kelv" + whole.substr(10), "version"},
      {"cut in the header", whole.substr(0, 40), "window-property block"},
      {"cut in the records", whole.substr(0, whole.size() - 40), "Reading"},
      {"empty", "", "version header"},
  };
  for (const Case& c : cases) {
    std::string name = std::string("damaged-") + std::to_string(&c - cases) + ".KV1";
    write_file(Path(name), c.bytes);
    kvoAutoClearRecord();
    EXPECT_EQ(Load(window, name), 0) << c.label;
    std::string messages = shown();
    EXPECT_NE(messages.find(Path(name)), std::string::npos) << c.label << ": " << messages;
    EXPECT_NE(messages.find(c.part), std::string::npos) << c.label << ": " << messages;
    EXPECT_EQ(EntityNames(window), std::vector<std::string>{"KEPT"}) << c.label;
  }
}

// A counter stored lower than the ids in use is raised before any repair takes an id, so a
// repair never hands out an id already given.
TEST_F(FoundInputs, CountersAreRaisedToTheIdsInUseBeforeTheRepairs) {
  ASSERT_EQ(Open(window, found("kv1-saved-copy-refused-name-ids.kv1")), 1);
  int32_t highest = 0;
  AttNameDictItem* head = AttNameDictHead(window);
  for (AttNameDictItem* item = head->next; item != head; item = item->next)
    highest = std::max(highest, item->name_id);
  EXPECT_GE(static_cast<int32_t>(GetWindowProp(window, 112)), highest);
}

// A model whose name dictionary the reader would refuse is not written: the file it would
// replace stays as it was, and the message names it and says why.
TEST_F(FoundInputs, ASaveTheReaderWouldRefuseKeepsTheOldFile) {
  EntityRecord* e = Entity("T");
  Att(e, "a");
  Att(e, "b", KEY_NON_KEY);
  ASSERT_EQ(Save(window, "kept.KV1"), 1);
  std::string before = read_file(Path("kept.KV1"));
  AttNameDictItem* head = AttNameDictHead(window);
  ASSERT_NE(head->next, head);
  ASSERT_NE(head->next->next, head);
  struct Case {
    const char* label;
    int32_t first, second;
    const char* reason;
  } cases[] = {
      {"an id given twice", 7, 7, "to two names"},
      {"a negative id", -3, 8, "name id -3"},
      {"id 0, which ends the list", 0, 8, "name id 0"},
  };
  int32_t kept_first = head->next->name_id, kept_second = head->next->next->name_id;
  for (const Case& c : cases) {
    head->next->name_id = c.first;
    head->next->next->name_id = c.second;
    kvoAutoClearRecord();
    EXPECT_EQ(Save(window, "kept.KV1"), 0) << c.label;
    EXPECT_EQ(read_file(Path("kept.KV1")), before) << c.label;
    EXPECT_NE(shown().find(Path("kept.KV1")), std::string::npos) << c.label << ": " << shown();
    EXPECT_NE(shown().find(c.reason), std::string::npos) << c.label << ": " << shown();
  }
  head->next->name_id = kept_first;
  head->next->next->name_id = kept_second;
  EXPECT_EQ(Save(window, "kept.KV1"), 1);
}

// The name given is the file opened; ".KV1" is added only when that name names no file.
TEST_F(FoundInputs, ANameWithoutExtensionOpensThatFile) {
  Entity("PLAIN");
  ASSERT_EQ(Save(window, "model"), 1);
  HWND second = MakeWindow();
  kvoSetCurrentWindow(second);
  EntityRecord* other = EntCreate(second, ENT_INDEPENDENT, false, false);
  EntSetNameChecked(other, "WITH_EXTENSION", false);
  ASSERT_EQ(Save(second, "model.KV1"), 1);
  struct Case {
    const char* label;
    const char* name;
    bool remove_plain;
    const char* table;
    const char* bound;
  } cases[] = {
      {"both exist", "model", false, "PLAIN", "model"},
      {"the name with extension", "model.KV1", false, "WITH_EXTENSION", "model.KV1"},
      {"only the file with extension", "model", true, "WITH_EXTENSION", "model.KV1"},
  };
  for (const Case& c : cases) {
    if (c.remove_plain) std::remove(Path("model").c_str());
    HWND w = MakeWindow();
    ASSERT_EQ(kvoOpenFile(w, Path(c.name).c_str(), 0, 1, 1), 1) << c.label;
    EXPECT_EQ(EntityNames(w), std::vector<std::string>{c.table}) << c.label;
    EXPECT_STREQ(reinterpret_cast<const char*>(GetWindowProp(w, 24)), Path(c.bound).c_str())
        << c.label;
    mem_free(FileReleaseLock(w));
  }
}

}  // namespace
}  // namespace persist_test
