// Notes and note links: numbers reused by slot, links kept once, the text of all notes
// with its wrapping, and the links' stored form after each object's record.
#include "model/notes.h"

#include <gtest/gtest.h>

#include <string>

#include "../persist/persist_fixture.h"
#include "foundation/mem_stream.h"
#include "indexes/udp_keys.h"
#include "kelvo/udp_holders.h"

namespace persist_test {
namespace {

class Notes : public PersistTest {
 protected:
  static std::string Take(hstring text) {
    std::string out = text ? text : "<null>";
    mem_free(text);
    return out;
  }
};

TEST_F(Notes, WrappingCutsLinesAtSixtyFiveThenSixtyFour) {
  struct Case {
    const char* label;
    std::string text, expected;
  } cases[] = {
      {"130 characters give 65, 64 and 1", std::string(130, 'a'),
       std::string(65, 'a') + "\r\n" + std::string(64, 'a') + "\r\n" + "a"},
      {"65 characters stay one line", std::string(65, 'b'), std::string(65, 'b')},
      {"66 characters break once", std::string(66, 'c'), std::string(65, 'c') + "\r\nc"},
      {"a line break starts the count again", "x\n" + std::string(64, 'd'),
       "x\n" + std::string(63, 'd') + "\r\nd"},
      {"empty text gives none", "", "<null>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Take(NoteTextWrap(kvostr_dup(c.text.c_str()))), c.expected) << c.label;
  EXPECT_EQ(NoteTextWrap(nullptr), nullptr);
}

TEST_F(Notes, NumbersFollowSlotsAndLinksAreKeptOnce) {
  EntityRecord* t = Entity("T");
  Att(t, "T_ID");
  for (const char* text : {"one", "two", "three"}) NotesAddNew(text);
  NotesDelete(1);
  UdsRow again = NotesAddNew("again");
  EXPECT_EQ(uds_GetInt(kNoteNumber, again), 1);  // the freed number is taken again
  EXPECT_EQ(NoteAttach(t, 7), 0);                // no such note
  EXPECT_EQ(NoteAttach(t, 2), 1);
  EXPECT_EQ(NoteAttach(t, 0), 1);
  EXPECT_EQ(NoteAttach(t, 2), 1);  // the same link again: still one
  EXPECT_EQ(Take(NoteNumbersForObject(t)), "3,1");
  EXPECT_EQ(NoteNumbersForObject(EntFirstAtt(t)), nullptr);
  EXPECT_EQ(Take(NotesToText()), "1. one\r\n2. again\r\n3. three\r\n");
  NotesDelete(2);  // its links go with it
  EXPECT_EQ(Take(NoteNumbersForObject(t)), "1");
  NoteLinksDeleteForObject(t);
  EXPECT_EQ(NoteNumbersForObject(t), nullptr);
}

TEST_F(Notes, LinksOfTablesColumnsAndRelationshipsReopenAsSaved) {
  EntityRecord* a = Entity("A");
  Att(a, "A_ID");
  EntityRecord* b = Entity("B");
  Att(b, "B_ID");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, a, b);
  ASSERT_NE(rel, nullptr);
  NotesAddNew("first");
  NotesAddNew("second");
  NoteAttach(a, 0);
  NoteAttach(EntFirstAtt(b), 1);
  NoteAttach(EntFirstAtt(b), 0);
  NoteAttach(rel, 1);
  ASSERT_EQ(Save(window, "n.KV1"), 1);
  HWND again = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(again, "n.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  std::string lines = Take(kvoNoteLinkLines(again));
  for (const char* line : {"link A 1\n", "link B.B_ID 2,1\n", "link A>B 2\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
  EXPECT_EQ(Take(NotesToText()), "1. first\r\n2. second\r\n");
}

// The stored rows of one object: the owner field is 4 bytes in 175 and 177, 2 in others;
// a number that no note has gives a link with a null note; a stored empty slot is passed
// by; a row of another value count makes the file damaged.
TEST_F(Notes, StoredLinkRowsReadByVersion) {
  UdsTable* notes = NotesListGet(window);
  NotesAddNew("zero");
  NotesAddNew("one");
  struct Case {
    const char* label;
    int32_t version;
    std::vector<int32_t> counts;  // per row: value count (0 empty, 3 link)
    std::vector<int32_t> numbers;
    bool ok;
    std::string expected;  // numbers of the links read, "-" for a null note
  } cases[] = {
      {"current form", KV1_VERSION, {3, 3}, {1, 0}, true, "1,0"},
      {"177 takes four owner bytes", 177, {3}, {1}, true, "1"},
      {"175 takes four owner bytes", 175, {3}, {0}, true, "0"},
      {"176 takes two", 176, {3}, {1}, true, "1"},
      {"an unknown number gives a null note", KV1_VERSION, {3}, {9}, true, "-"},
      {"an empty slot is passed by", KV1_VERSION, {0, 3}, {0, 1}, true, "1"},
      {"another value count is refused", KV1_VERSION, {2}, {0}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, c.version);
    auto put_int = [&](int32_t v) {
      if (udsio_int_size(&s) == 4)
        udsio_write_int32(&s, v);
      else
        udsio_write_u16(&s, static_cast<uint16_t>(v));
    };
    put_int(static_cast<int32_t>(c.counts.size()));
    for (size_t i = 0; i < c.counts.size(); ++i) {
      put_int(c.counts[i]);
      if (c.counts[i] == 0) continue;
      put_int(0);
      for (int k = 0; k < (c.version == 175 || c.version == 177 ? 4 : 2); ++k)
        udsio_write(&s, "\0", 1);
      put_int(c.numbers[i]);
    }
    kvoMemStreamRewind(ms);
    UdsTable* links = uds_create();
    for (int col = 0; col < 3; ++col) uds_add_col(links, UDS_HANDLE, nullptr, 0, nullptr, 0);
    int object = 0;
    EXPECT_EQ(NoteLinksReadForObject(&s, &object, links, notes), c.ok);
    std::string got;
    for (int32_t i = 0; i < kvoUdsGetNRows(links); ++i) {
      UdsRow row = kvoUdsRowByIndex(links, i);
      if (!row) continue;
      EXPECT_EQ(reinterpret_cast<void*>(row[kLinkObject]), &object);
      auto note = reinterpret_cast<UdsRow>(row[kLinkNote]);
      got += (got.empty() ? "" : ",") + (note ? std::to_string(note[kNoteNumber]) : "-");
    }
    if (c.ok) {
      EXPECT_EQ(got, c.expected);
    }
    uds_delete(links);
    kvoMemStreamFree(ms);
  }
}

// A file written before the links of columns and the value lists of column property sets
// were put among the gathered bytes (links on tables, columns and a relationship, a column
// with two links, two columns with value lists, one of them holding a value longer than a
// list keeps in its own block) reads with all of it, and saves its own bytes again: a
// reload reverses the table list, so the second save is the file read.
TEST_F(Notes, AFileWrittenBeforeReadsTheSameAndSavesItsBytesAgain) {
  const std::string fixture = std::string(KELVO_TEST_DATA) + "/model/notes_and_values.KV1";
  const Bytes stored = ReadAll(fixture);
  ASSERT_FALSE(stored.empty());
  WriteAll(Path("before.KV1"), stored);
  HWND read = MakeWindow();
  std::string last_save = "before.KV1";
  for (const char* name : {"once.KV1", "twice.KV1"}) {
    SCOPED_TRACE(name);
    kvoAutoClearRecord();
    ASSERT_EQ(Load(read, last_save), 1);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
    std::string links = Take(kvoNoteLinkLines(read));
    for (const char* line :
         {"link A 1\n", "link A.A_NAME 2\n", "link B 2\n", "link B.B_CODE 2,1\n", "link A>B 1\n"})
      EXPECT_NE(links.find(line), std::string::npos) << line << links;
    EXPECT_EQ(Take(NotesToText()), "1. first\r\n2. second\r\n");
    std::string values = Take(kvoUdpLines(read));
    std::string long_value;
    for (int i = 0; i < 30; ++i) long_value += "long";
    for (const std::string& line :
         {std::string("value Table A Owner ops\n"), std::string("value Column A.A_NAME Note x\n"),
          "value Column A.A_NAME Status " + long_value + "\n",
          std::string("value Column B.B_CODE Note from the order form\n")})
      EXPECT_NE(values.find(line), std::string::npos) << line << values;
    ASSERT_EQ(Save(read, name), 1);
    last_save = name;
    read = MakeWindow();
  }
  EXPECT_EQ(ReadAll(Path("twice.KV1")), stored);
  EXPECT_NE(ReadAll(Path("once.KV1")), stored);  // the tables in the other order
}

// A link and a value on every table and column, and on one column links to so many notes
// that its record is longer than a save gathers in one piece: every reload gives back the
// same links and values, and saves of reloaded models repeat their bytes every second time
// (a reload reverses the table list).
TEST_F(Notes, LinksAndValuesOnEveryObjectSaveTheSameBytesEveryOtherReload) {
  if (!kvoUdpKeysGet(window)) kvoUdpKeysSet(window, kvoUdpKeysCreate());
  uint32_t owner = AddKeyToUdpKeyList(GetUdpKeyList(window, 2), "Owner");
  uint32_t note = AddKeyToUdpKeyList(GetUdpKeyList(window, 4), "Note");
  constexpr int kNotes =
      5000;  // 70,000 bytes of links: more than a save gathers or a load reads at once
  for (int n = 0; n < kNotes; ++n) NotesAddNew(("note " + std::to_string(n)).c_str());
  for (int t = 0; t < 30; ++t) {
    std::string table = "T" + std::to_string(t);
    EntityRecord* e = Entity(table.c_str());
    NoteAttach(e, t % 3);
    SetUdpListVal(kvoTableGetUdpHandle(e, window, 1), owner, "operations");
    for (int c = 0; c < 3; ++c) {
      AttributeRecord* a =
          Att(e, (table + "_C" + std::to_string(c)).c_str(), c == 0 ? KEY_PRIMARY : KEY_NON_KEY);
      ASSERT_NE(a, nullptr);
      NoteAttach(a, c);
      SetUdpListVal(kvoColumnGetUdpHandle(a, window, 1), note,
                    std::string(c * 40 + 1, 'v').c_str());
      if (t == 7 && c == 1)
        for (int n = 0; n < kNotes; ++n) NoteAttach(a, n);
    }
  }
  const std::string links = Take(kvoNoteLinkLines(window));
  const std::string values = Take(kvoUdpLines(window));
  ASSERT_NE(links.find("link T7.T7_C1 2,1,3,4,"), std::string::npos) << links.substr(0, 200);
  HWND from = window;
  std::vector<Bytes> saved;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::string name = "round" + std::to_string(round) + ".KV1";
    ASSERT_EQ(Save(from, name), 1);
    saved.push_back(ReadAll(Path(name)));
    from = MakeWindow();
    ASSERT_EQ(Load(from, name), 1);
    EXPECT_EQ(Take(kvoNoteLinkLines(from)), links);
    EXPECT_EQ(Take(kvoUdpLines(from)), values);
  }
  EXPECT_EQ(saved[3], saved[1]);
  EXPECT_EQ(saved[2].size(), saved[1].size());
}

}  // namespace
}  // namespace persist_test
