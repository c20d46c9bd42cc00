// The typed command list: joining and writing texts, walking statements, the statement
// predicates, what deleting a list frees, and script files that replace the target only
// when they were written whole.
#include "schemagen/command_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "schemagen/schemagen_fixture.h"
#include "schemagen/statement_text.h"

namespace {

namespace fs = std::filesystem;

// A command owns its text and frees it with the list, so a literal has to go in as a heap copy.
hstring dup(const char* text) { return kvostr_dup(text); }

using schemagen_test::take;

// Opens in binary mode so that CR LF and a lone LF stay distinct. A file that cannot be opened
// also reads as "", so a test for an empty file has to check separately that it exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives every test a folder of its own for script files and an empty record of message boxes, so
// that both can be compared as a whole.
class CommandList : public schemagen_test::SchemaGenTest {
 protected:
  void SetUp() override {
    SchemaGenTest::SetUp();
    std::string tmpl = "/tmp/kelvo_cmdlist_XXXXXX";
    // mkdtemp writes the generated name over the X's, so it needs the string's own writable
    // buffer, which then holds the folder's path.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    kvoAutoClearRecord();
  }
  void TearDown() override {
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be removed does not keep the
    // base class from cleaning up.
    fs::remove_all(dir_, ec);
    SchemaGenTest::TearDown();
  }
  // The texts of the message boxes shown so far.
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    // A box without a text is kept as "", so that positions in the result stay those of the
    // record.
    for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
      out.push_back(kvoAutoMessageBoxAt(i)->text ? kvoAutoMessageBoxAt(i)->text : "");
    return out;
  }
  fs::path dir_;
};

// No texts at all is not a failure: the join answers null without an error, and the file is still
// created, with nothing in it.
TEST_F(CommandList, EmptyListJoinsToNullAndWritesAnEmptyFile) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  EXPECT_EQ(SchemaCommands2String(&list, 0, nullptr), nullptr);
  fs::path path = dir_ / "empty.sql";
  EXPECT_EQ(SchemaCommandsWriteFile(&list, path.c_str()), 1);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(read_file(path), "");
  SchemaCommandsDelete(&list);
}

// The join leaves line ends as they are, while the file turns a lone LF into CR LF and does not
// double the CR of a break that already has one. The command without a text adds nothing to
// either.
TEST_F(CommandList, JoinSkipsNullTextsAndFilesGetCrLfLineEnds) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  SchemaCommandsAdd(&list, SCT_DROP_TABLE, dup("DROP TABLE A;\n"));
  SchemaCommandsAdd(&list, SCT_COMMENT_TABLE, nullptr);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE A (\r\n x INT);\r\n"));
  // With the free argument 0 the list stays whole, which lets the file and the second join below
  // read the same commands.
  EXPECT_EQ(take(SchemaCommands2String(&list, 0, nullptr)),
            "DROP TABLE A;\nCREATE TABLE A (\r\n x INT);\r\n");
  fs::path path = dir_ / "a.sql";
  EXPECT_EQ(SchemaCommandsWriteFile(&list, path.c_str()), 1);
  EXPECT_EQ(read_file(path), "DROP TABLE A;\r\nCREATE TABLE A (\r\n x INT);\r\n");
  // Joining with free set takes every text and the cells.
  EXPECT_EQ(take(SchemaCommands2String(&list, 1, nullptr)),
            "DROP TABLE A;\nCREATE TABLE A (\r\n x INT);\r\n");
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.cells, nullptr);
}

// The free argument is honoured even when the joined string cannot be allocated, so a caller must
// not touch or free the texts after a failed join.
TEST_F(CommandList, JoinWithoutMemoryShowsTheMessageAndStillFreesTheTexts) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE T (x INT);"));
  // Set only after the text is copied and the command added, so that the failure falls into the
  // join and not into the preparation.
  mem_fail_next(1);
  EXPECT_EQ(SchemaCommands2String(&list, 1, nullptr), nullptr);
  ASSERT_GE(kvoAutoMessageBoxCount(), 1);
  const KvoShownMessageBox* last = kvoAutoMessageBoxAt(kvoAutoMessageBoxCount() - 1);
  EXPECT_STREQ(last->text, res_string(128));
  EXPECT_STREQ(last->caption, "Torvane Kelvo/KVX");
  EXPECT_EQ(list.count, 0);  // the texts and cells went all the same
}

// The flag behind a text says whether the command takes it over: 1 for a heap copy, which is then
// freed, 0 for a literal, which must not be. The first piece starts the string and later ones grow
// it.
TEST_F(CommandList, AppendedTextsAndPayloadsGrowOrStartTheString) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ACCESS);
  SchemaCommand* c = SchemaCommandAlloc(&list);
  SchemaCommandAppendText(c, dup("CREATE"), 1);
  SchemaCommandAppendText(c, const_cast<char*>(" TABLE"), 0);
  EXPECT_STREQ(SchemaCommandGetText(c), "CREATE TABLE");
  SchemaCommandAppendPayload(c, const_cast<char*>("a"), 0, 7);
  // The payload strings are joined to "ab", but the value is replaced, not added up: 7 and then 8
  // leaves 8.
  SchemaCommandAppendPayload(c, dup("b"), 1, 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(SchemaCommandGetPayload(c)), "ab");
  EXPECT_EQ(SchemaCommandGetPayloadValue(c), 8u);
  // The getters accept a null command and answer 0 or null.
  EXPECT_EQ(SchemaCommandGetType(nullptr), 0u);
  EXPECT_EQ(SchemaCommandGetText(nullptr), nullptr);
  SchemaCommandsDelete(&list);  // Access: the payload string is freed
}

// The list holds, from index 0: separator, remark, a statement without text, the real statement,
// remark, separator. The walk returns only the real one; remarks go to the log on the way, and
// separators and the empty statement are passed over in silence.
TEST_F(CommandList, NextStatementPassesSeparatorsAndLogsRemarks) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  SchemaCommandsAddSeparator(&list);
  SchemaCommandsAdd(&list, SCT_SCRIPT_REMARK, dup("-- first"));
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, nullptr);
  SchemaCommand* create = SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE T (x INT)"));
  SchemaCommandsAdd(&list, SCT_SCRIPT_REMARK, dup("-- last"));
  SchemaCommandsAddSeparator(&list);

  // The callback gets only the base pointer, so the lines are kept in a derived log and reached by
  // a cast, which holds because this is the only log passed in.
  struct Log : SchemaStatusLog {
    std::vector<std::string> lines;
  } log;
  log.append = [](SchemaStatusLog* l, const char* text) {
    static_cast<Log*>(l)->lines.push_back(text);
  };
  int index = 0;
  SchemaCommand* command = nullptr;
  EXPECT_STREQ(SchemaCommandsNextStatement(&list, &index, &command, &log),
               "CREATE TABLE T (x INT)");
  EXPECT_EQ(command, create);
  // The index points behind the returned statement, from 3 to 4, so the next call goes on from
  // there. That call logs the remark at 4, passes the separator at 5 and reaches the end, where
  // the command is cleared too.
  EXPECT_EQ(index, 4);
  EXPECT_EQ(SchemaCommandsNextStatement(&list, &index, &command, &log), nullptr);
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"-- first", "-- last"}));
  // A separator's text is one line break.
  EXPECT_STREQ(SchemaCommandGetText(static_cast<SchemaCommand*>(HandleListGetCell(&list, 0))),
               "\r\n");
  SchemaCommandsDelete(&list);
}

// The text to run is an argument of its own, separate from the text the command holds. Execution
// frees the argument whether it succeeds or not, and the command's text stays until the list is
// deleted, so the caller must pass a copy and never the command's own pointer.
TEST_F(CommandList, ExecuteTakesTheTextOnEveryPath) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ACCESS);
  SchemaCommand* plain = SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE T (x INT)"));
  SchemaCommand* with_payload = SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("x"));
  SchemaCommandSetPayload(with_payload, reinterpret_cast<intptr_t>(dup("payload")), 1);
  // No connection can run anything yet; the texts are freed all the same (the sanitizer
  // reports a leak otherwise).
  EXPECT_EQ(SchemaCommandExecute(plain, nullptr, dup("CREATE TABLE T (x INT)"), DBMS_ACCESS), 0);
  EXPECT_EQ(SchemaCommandExecute(with_payload, nullptr, dup("x"), DBMS_ACCESS), 0);
  // Even without a command the text is taken.
  EXPECT_EQ(SchemaCommandExecute(nullptr, nullptr, dup("x"), DBMS_SQLSERVER), 0);
  SchemaCommandsDelete(&list);
}

// The macro's body contains semicolons, so cutting at them would break the statement. For Teradata
// the procedure command must go out whole, and one such command is enough to make the whole list
// unsplittable; for Oracle the same command and list may be split.
TEST_F(CommandList, OnlyATeradataProcedureRunsUnsplit) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_TERADATA);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE T (x INT);"));
  EXPECT_EQ(SchemaCommandsAllSplittable(&list, DBMS_TERADATA), 1);
  SchemaCommand* proc =
      SchemaCommandsAdd(&list, SCT_CREATE_PROCEDURE, dup("CREATE MACRO m AS (;;);"));
  EXPECT_EQ(SchemaCommandIsSplittable(proc, DBMS_TERADATA), 0);
  EXPECT_EQ(SchemaCommandIsSplittable(proc, DBMS_ORACLE), 1);
  EXPECT_EQ(SchemaCommandIsSplittable(nullptr, DBMS_ORACLE), 0);
  EXPECT_EQ(SchemaCommandsAllSplittable(&list, DBMS_TERADATA), 0);
  EXPECT_EQ(SchemaCommandsAllSplittable(&list, DBMS_ORACLE), 1);
  SchemaCommandsDelete(&list);
}

// Keywords match in either case, with blanks, line breaks and other control characters allowed
// before and between them. For Access both predicates answer 0 even for texts that match
// elsewhere. "INSER" ends inside the keyword, so the comparison must stop at the end of the text.
TEST_F(CommandList, StatementPredicatesReadTheLeadingKeywords) {
  struct Case {
    const char* text;
    DbmsId dbms;
    int drop, insert;
  } cases[] = {
      {"drop \t\r\n table t", DBMS_ORACLE, 1, 0},
      {"DROP\b\a\f\vTABLE t", DBMS_ORACLE, 1, 0},
      {"DROP VIEW v", DBMS_ORACLE, 0, 0},
      {"DROP TABLE t", DBMS_ACCESS, 0, 0},
      {"\nDROP TABLE x", DBMS_ORACLE, 1, 0},
      {" \t\r\nDROP TABLE t", DBMS_ORACLE, 1, 0},
      {" ", DBMS_ORACLE, 0, 0},
      {"insert into t values (1)", DBMS_SQLSERVER, 0, 1},
      {"INSERT INTO t VALUES (1)", DBMS_ACCESS, 0, 0},
      {"INSER", DBMS_ORACLE, 0, 0},
      {nullptr, DBMS_ORACLE, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SchemaTextIsDropTable(c.text, c.dbms), c.drop) << (c.text ? c.text : "null");
    EXPECT_EQ(SchemaTextIsInsert(c.text, c.dbms), c.insert) << (c.text ? c.text : "null");
  }
}

// A payload that is the model's: freeing it would be caught by the address sanitizer.
struct TableHandle {
  int word = 0;
} g_table;

// Who owns a payload depends on the command type, the DBMS and the repository setting together.
// Type 2 under Oracle shows it: with 51 its payload is a heap string to be freed, with 50 it is a
// handle that belongs to the model.
TEST_F(CommandList, DeleteFreesTheHeapStringPayloadsOnly) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t repository;
    std::vector<uint32_t> string_types;  // payloads that are heap strings
    std::vector<uint32_t> handle_types;  // payloads that are table handles
  } cases[] = {
      {"Progress file names", DBMS_PROGRESS, 50, {37, 38}, {1, 35}},
      {"Access statements", DBMS_ACCESS, 50, {1, 2, 5, 17}, {}},
      {"FoxPro index tag and xBase index scripts", DBMS_FOXPRO, 50, {5}, {1, 2}},
      {"dBASE III index script", DBMS_DBASE3, 50, {5}, {1, 2}},
      {"repository statements", DBMS_ORACLE, 51, {6, 18, 2}, {}},
      {"no payload owned", DBMS_ORACLE, 50, {}, {1, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set before the list is made and left alone until it is deleted, so that the whole life of
    // the list runs under the row's setting.
    KelvoSetWindowProp(window, 31, c.repository);
    SchemaCommands list;
    SchemaCommandsInit(&list, c.dbms);
    // The command text is a heap copy in both loops; only the payloads differ in who owns them.
    for (uint32_t type : c.string_types)
      SchemaCommandSetPayload(SchemaCommandsAdd(&list, type, dup("text")),
                              reinterpret_cast<intptr_t>(dup("payload")), 0);
    for (uint32_t type : c.handle_types)
      SchemaCommandSetPayload(SchemaCommandsAdd(&list, type, dup("text")),
                              reinterpret_cast<intptr_t>(&g_table), 0);
    SchemaCommandsDelete(&list);  // leaks and bad frees fail under the sanitizer
    EXPECT_EQ(list.count, 0);
  }
}

// Three failures are tried: a write that stops halfway, a target that is a folder, and a target in
// a folder that does not exist. Each returns 0 and shows one message, and whatever stood at the
// target stays.
TEST_F(CommandList, FailedWritesReportFailureAndKeepTheOldScript) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup(std::string(64 * 1024, 'x').c_str()));

  fs::path old_script = dir_ / "old.sql";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the script is written.
  std::ofstream(old_script) << "old script\r\n";
  fs::path folder_target = dir_ / "folder.sql";
  fs::create_directory(folder_target);

  // A file-size limit makes the write itself fail, as a full disk would.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because a process can raise that again up to its hard limit.
  // The 64 KB text is far beyond 1024 bytes.
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept in a variable and checked later, since the limit holds for the whole
  // process and could also cut off what a failing check prints to a file.
  int cut_short = SchemaCommandsWriteFile(&list, old_script.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(cut_short, 0);
  EXPECT_EQ(read_file(old_script), "old script\r\n");
  EXPECT_EQ(SchemaCommandsWriteFile(&list, folder_target.c_str()), 0);  // cannot replace
  EXPECT_TRUE(fs::is_directory(folder_target));
  EXPECT_EQ(SchemaCommandsWriteFile(&list, (dir_ / "missing" / "a.sql").c_str()), 0);

  std::vector<std::string> expected;
  // The same order as the calls above, because the messages are compared as a sequence.
  for (const fs::path& p : {old_script, folder_target, dir_ / "missing" / "a.sql"})
    expected.push_back(std::string("The report file cannot be opened for writing: ") + p.string());
  EXPECT_EQ(Messages(), expected);
  // Nothing is left behind beside the targets.
  int entries = 0;
  // Exactly old.sql and folder.sql remain. A temporary file left by a failed write, or a created
  // "missing" folder, would raise the count.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
  SchemaCommandsDelete(&list);
}

// Every text is a write of its own, and the file must hold their conversions one behind the other,
// whatever the calls or the block boundaries split. A CR is dropped even without an LF behind it,
// so "b\rc" becomes "bc".
TEST_F(CommandList, ScriptFilesWriteLineFeedsAsCrLfAndDropCarriageReturns) {
  // A long text with a line feed every 100 bytes, beyond the block the file gathers in, and
  // what is written of it (which written again stays as it is).
  std::string long_text, long_written;
  // Makes 300,000 bytes of text and 303,000 as written, one CR more per line. The letter changes
  // from line to line, so a lost or repeated line shows.
  for (int i = 0; i < 3000; ++i) {
    long_text += std::string(99, static_cast<char>('a' + i % 26)) + "\n";
    long_written += std::string(99, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  struct Case {
    const char* label;
    std::vector<std::string> texts;
    std::string written;
  } cases[] = {
      {"line feeds", {"a\nb\n"}, "a\r\nb\r\n"},
      {"carriage returns dropped", {"a\r\nb\rc\r"}, "a\r\nbc"},
      {"carriage returns side by side and at both ends",
       {"\r\rab\r\r\ncd\r\n\r\n\r", "\r"},
       "ab\r\ncd\r\n\r\n"},
      {"CR LF breaks beyond the block",
       {"head\r\n", long_written, "tail\r"},
       "head\r\n" + long_written + "tail"},
      {"no line end", {"abc"}, "abc"},
      {"empty texts and lone line feeds", {"", "\n", "", "\n\nx"}, "\r\n\r\n\r\nx"},
      {"a text beyond the block",
       {"head\n", long_text, "tail"},
       "head\r\n" + long_written + "tail"},
      {"many texts", std::vector<std::string>(2000, "x\n"),
       [] {
         // Two thousand writes of two bytes each, which fill the file in many small steps instead
         // of one large one.
         std::string out;
         for (int i = 0; i < 2000; ++i) out += "x\r\n";
         return out;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All rows use the same path, so every row after the first also replaces an existing script.
    fs::path path = dir_ / "lines.sql";
    SchemaScriptFile* file = SchemaScriptFileOpen(path.c_str());
    ASSERT_NE(file, nullptr);
    for (const std::string& text : c.texts) EXPECT_TRUE(SchemaScriptFileWrite(file, text.c_str()));
    // A null text counts as a successful write of nothing and must not mark the file as failed.
    EXPECT_TRUE(SchemaScriptFileWrite(file, nullptr));
    // The close comes before the file is read, as it reports whether the target now holds the
    // complete script.
    EXPECT_EQ(SchemaScriptFileClose(file), 1);
    EXPECT_EQ(read_file(path), c.written);
  }
}

// Texts of every length up to three pieces of sixteen bytes, with one line feed at every
// place, two side by side and two a piece apart, and with a carriage return at every place
// of a text that has line feeds, are written as the plain rule says: each line feed as
// CR LF, carriage returns dropped.
TEST_F(CommandList, ScriptFilesWriteALineFeedAtEveryPlaceOfAPieceAsCrLf) {
  // Works byte by byte without any pieces, so it cannot share a mistake with the block-wise
  // writing it is compared with.
  auto expected_of = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += "\r\n";
      if (c != '\n' && c != '\r') out += c;
    }
    return out;
  };
  std::vector<std::string> texts;
  // Up to 48 bytes, which is three pieces of sixteen, so each length in between also leaves a
  // shorter rest to be handled.
  for (size_t length = 1; length <= 48; ++length) {
    std::string plain(length, 'x');
    // Neighbouring bytes differ, so a byte that is lost, doubled or moved changes the result.
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<char>('a' + i % 26);
    texts.push_back(plain);
    for (size_t at = 0; at < length; ++at) {
      std::string one = plain;
      one[at] = '\n';
      texts.push_back(one);
      if (at + 1 < length) {
        std::string pair = one;
        pair[at + 1] = '\n';
        texts.push_back(pair);
      }
      // Sixteen bytes further is the same place in the next piece. This needs a text of at least
      // 17 bytes.
      if (at + 16 < length) {
        std::string apart = one;
        apart[at + 16] = '\n';
        texts.push_back(apart);
        std::string returned = apart;
        // Seven places behind the first line feed and nine before the second, so neither is
        // overwritten. For length 20 and place 2 the line feeds are at 2 and 18 and the carriage
        // return at 9.
        returned[(at + 7) % length] = '\r';
        texts.push_back(returned);
      }
    }
  }
  // All texts go into one file, so their pieces also start at many different fill levels of the
  // block behind it.
  fs::path path = dir_ / "pieces.sql";
  SchemaScriptFile* file = SchemaScriptFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  std::string expected;
  for (const std::string& text : texts) {
    EXPECT_TRUE(SchemaScriptFileWrite(file, text.c_str()));
    expected += expected_of(text);
  }
  EXPECT_EQ(SchemaScriptFileClose(file), 1);
  EXPECT_EQ(read_file(path), expected);
}

// A caller that cannot produce all its statements marks the file as failed. From then on writes
// are refused and the close returns 0, although the first write succeeded, so half a script never
// replaces the old one.
TEST_F(CommandList, AScriptMarkedFailedKeepsTheOldFile) {
  fs::path path = dir_ / "kept.sql";
  std::ofstream(path) << "old script\r\n";
  SchemaScriptFile* file = SchemaScriptFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(SchemaScriptFileWrite(file, "CREATE TABLE T;\n"));
  SchemaScriptFileFail(file);  // as when statements found no memory
  EXPECT_FALSE(SchemaScriptFileWrite(file, "more\n"));
  EXPECT_EQ(SchemaScriptFileClose(file), 0);
  EXPECT_EQ(read_file(path), "old script\r\n");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{std::string("The report file cannot be opened for writing: ") +
                                     path.string()});
}

// Draining empties the list in order into a text builder or a script file and frees the commands
// with the payloads they own. Unlike a join that frees, it keeps the cell array, so the list can
// be filled again without a new start.
TEST_F(CommandList, DrainHandsTheTextsOnInOrderAndLeavesTheListToReuse) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_FOXPRO);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("a\n"));
  SchemaCommandsAdd(&list, SCT_COMMENT_TABLE, nullptr);
  // An index text payload is freed with its command, a table handle is not.
  SchemaCommandSetPayload(SchemaCommandsAdd(&list, SCT_CREATE_INDEX, dup("b\n")),
                          reinterpret_cast<intptr_t>(dup("tag")), 0);
  SchemaCommandSetPayload(SchemaCommandsAdd(&list, SCT_DROP_TABLE, dup("c")),
                          reinterpret_cast<intptr_t>(&g_table), 0);
  SchemaText joined;
  SchemaCommandsDrain(&list, &joined, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_NE(list.cells, nullptr);  // kept for the commands that follow
  // Compared by its length, not up to a terminator. The command without a text left no trace
  // between "a" and "b".
  EXPECT_EQ(std::string(joined.text, joined.length), "a\nb\nc");

  // The emptied list takes new commands; without a builder they go to the file.
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("d\n"));
  fs::path path = dir_ / "drained.sql";
  SchemaScriptFile* file = SchemaScriptFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  // The same kind of text gets CR LF here, because the conversion belongs to the file; the builder
  // above kept its plain line feeds.
  SchemaCommandsDrain(&list, nullptr, file);
  EXPECT_EQ(SchemaScriptFileClose(file), 1);
  EXPECT_EQ(read_file(path), "d\r\n");
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("e"));
  SchemaCommandsDelete(&list);  // the last text and the kept array go; leaks fail the sanitizer
  EXPECT_EQ(list.cells, nullptr);

  // Hands the string over to the caller and leaves the builder empty. The second drain went to the
  // file, so the "d" is not in it.
  EXPECT_EQ(take(SchemaCommandsJoinedText(&joined)), "a\nb\nc");
  EXPECT_EQ(joined.text, nullptr);
  EXPECT_TRUE(Messages().empty());
}

// Null has two meanings here: nothing was appended, which shows no message, or a piece was lost
// for lack of memory, which shows one.
TEST_F(CommandList, JoinedTextIsNullWhenEmptyOrCutShort) {
  SchemaText empty;
  EXPECT_EQ(SchemaCommandsJoinedText(&empty), nullptr);
  SchemaText nothing_written;
  // Reserved space alone is not text, so a builder with a buffer but no content still gives null.
  SchemaTextReserve(&nothing_written, 16);
  EXPECT_EQ(SchemaCommandsJoinedText(&nothing_written), nullptr);
  EXPECT_TRUE(Messages().empty());

  SchemaText cut;
  SchemaTextAppend(&cut, "first", 5);
  // The first five bytes are already in, so the failure hits the growth needed for the 4096 that
  // follow.
  mem_fail_next(1);
  SchemaTextAppend(&cut, std::string(4096, 'x').c_str(), 4096);  // no memory for the piece
  EXPECT_TRUE(cut.failed);
  // "first" was stored, yet it is not handed out: a script cut short must not pass for a complete
  // one.
  EXPECT_EQ(SchemaCommandsJoinedText(&cut), nullptr);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, res_string(128));
}

// Cancelling returns 0 like a failed write but shows no message, so the result alone does not tell
// the two apart. The list keeps its commands and still has to be deleted.
TEST_F(CommandList, CancelledSaveAsWritesNothing) {
  SchemaCommands list;
  SchemaCommandsInit(&list, DBMS_ORACLE);
  SchemaCommandsAdd(&list, SCT_CREATE_TABLE, dup("CREATE TABLE T (x INT);"));
  // The script filter (192); the dialog is cancelled.
  EXPECT_EQ(SchemaCommandsToFile(&list, window, "*.sql", "Save Script", 192), 0);
  EXPECT_TRUE(Messages().empty());
  SchemaCommandsDelete(&list);
}

// Commands are moved, not copied: they keep their order behind those of the target, and the source
// ends empty, so no text is freed twice when both lists go.
TEST_F(CommandList, AppendListMovesEveryCommandBehindTheTarget) {
  SchemaCommands main_list, deferred;
  SchemaCommandsInit(&main_list, DBMS_ORACLE);
  SchemaCommandsInit(&deferred, DBMS_ORACLE);
  SchemaCommandsAdd(&main_list, SCT_CREATE_TABLE, dup("a"));
  SchemaCommandsAdd(&deferred, SCT_FOREIGN_KEY, dup("b"));
  SchemaCommandsAdd(&deferred, SCT_FOREIGN_KEY, dup("c"));
  SchemaCommandsAppendList(&main_list, &deferred);
  EXPECT_EQ(deferred.count, 0);
  // The join frees the main list's commands and cells, which is why only the emptied source is
  // deleted below.
  EXPECT_EQ(take(SchemaCommands2String(&main_list, 1, nullptr)), "abc");
  SchemaCommandsDelete(&deferred);
}

}  // namespace
