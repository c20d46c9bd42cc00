// Writes the seed corpora of the fuzz targets from the library's own writers:
//   make_seeds FOLDER   (FOLDER/<target>/<name> for every target)
// The files under tests/fuzz/corpus/ were made with it; run it again when a writer's
// format changes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "dbms/epp.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "foundation/counted_str.h"
#include "foundation/dib.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "host_window.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "indexes/udp_list.h"
#include "kelvo/automation.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/reset.h"
#include "kelvo/schemagen.h"
#include "kelvo/templates.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "persist/kv1_format.h"
#include "tests/support/model_window.h"

namespace {

namespace fs = std::filesystem;
// The output folder, set once in main before any seed is made. Scratch files such as table.tmp are
// also created directly in it and removed again, so only the target folders remain.
fs::path g_root;

// Writes one seed as g_root/target/name, creating the target's folder on first use. A seed of the
// same name is replaced, so the tool can run again over an existing corpus.
void save(const std::string& target, const std::string& name, const void* data, size_t n) {
  fs::create_directories(g_root / target);
  std::ofstream(g_root / target / name, std::ios::binary)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty vector, which
// model_host_seeds takes as "nothing was saved".
std::vector<char> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small table of every column type, a hole and a nested table in column 6.
UdsTable* sample_table(int columns) {
  UdsTable* t = uds_create();
  // Column c takes types[c % 8], so a table wider than eight columns repeats the cycle: with 22
  // columns the nested tables sit in columns 6 and 14.
  const uint16_t types[] = {UDS_STRING, UDS_INT,        UDS_LONG,   UDS_TEXT,
                            UDS_BYTE,   UDS_STRING_REF, UDS_HANDLE, UDS_TEXT_REF};
  for (int c = 0; c < columns; ++c)
    uds_add_col(t, types[c % 8], c == 0 ? kvostr_dup("name") : nullptr, 8,
                c == 0 ? kvostr_dup("-") : nullptr, c == 0 ? '_' : 0);
  for (int c = 0; c < columns; ++c)
    if (types[c % 8] == UDS_HANDLE) {
      // The handle columns need both callbacks before rows are deleted or written: one writes the
      // nested table in place of a bare pointer, the other frees it with its row. Row 1 already
      // holds a nested table when it is deleted below.
      uds_set_col_write(t, c, uds_write_nested);
      uds_set_col_free(t, c, uds_delete_checked);
    }
  for (int r = 0; r < 3; ++r) {
    UdsRow row = uds_add_new_row(t);
    for (int c = 0; c < columns; ++c) {
      switch (types[c % 8]) {
        case UDS_STRING:
        case UDS_TEXT:
          udsrow_set_string_col_str(row, c, r == 1 ? "" : "a-b\r\nc");
          break;
        case UDS_HANDLE: {
          UdsTable* nested = uds_create();
          uds_add_col(nested, UDS_STRING, nullptr, 0, nullptr, 0);
          udsrow_set_string_col_str(uds_add_new_row(nested), 0, "inner");
          row[c] = reinterpret_cast<UdsValue>(nested);
          break;
        }
        case UDS_STRING_REF:
        case UDS_TEXT_REF:
          break;  // given a text only while the table is written
        default:
          // Rows 0, 1 and 2 get -1, 999 and 1999, so the rows that stay hold one negative value
          // and one too large for a single byte.
          row[c] = r * 1000 - 1;
      }
    }
  }
  // Leaves an empty slot between two live rows. This is why the loops in uds_seeds test every slot
  // for null before they touch the row.
  uds_delete_row_at(t, 1);
  return t;
}

// Returns what uds_write produces for the table, either through a descriptor on a scratch file or
// through a memory stream, since the two kinds of stream are seeded separately. Columns of
// borrowed text must hold valid pointers or zero when this is called.
std::vector<unsigned char> table_bytes(UdsTable* t, bool file, int32_t version) {
  if (file) {
    fs::path p = g_root / "table.tmp";
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    UdsStream s;
    udsio_init_file(&s, fd, version);
    uds_write(t, &s, nullptr);
    close(fd);
    auto bytes = read_all(p);
    fs::remove(p);
    // The braces pick the iterator-range constructor, which turns the chars into unsigned chars
    // one by one.
    return {bytes.begin(), bytes.end()};
  }
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, version);
  uds_write(t, &s, nullptr);
  // The bytes are copied out before the stream is freed, because the block belongs to the stream.
  std::vector<unsigned char> out(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return out;
}

void uds_seeds() {
  // The writer always writes 4-byte integers; the target reads every seed in each version.
  const struct {
    const char* name;
    int columns;
    bool file;
  } seeds[] = {{"memory-8-columns", 8, false},
               {"file-8-columns", 8, true},
               {"file-22-columns", 22, true},
               {"memory-1-column", 1, false}};
  for (const auto& s : seeds) {
    UdsTable* t = sample_table(s.columns);
    // Borrowed values are written as their text: give them one while writing.
    for (int32_t i = 0; i < t->nslots; ++i)
      if (UdsRow row = t->slots[i])
        for (int c = 0; c < s.columns; ++c)
          if (t->cols[c].type == UDS_STRING_REF || t->cols[c].type == UDS_TEXT_REF)
            row[c] = reinterpret_cast<UdsValue>("ref");
    // The reference columns point at a string literal only around this call. They are set to zero
    // again right after it, so that uds_delete never meets a pointer the table does not own.
    auto bytes = table_bytes(t, s.file, UDS_VERSION_INDEX_COLUMNS);
    for (int32_t i = 0; i < t->nslots; ++i)
      if (UdsRow row = t->slots[i])
        for (int c = 0; c < s.columns; ++c)
          if (t->cols[c].type == UDS_STRING_REF || t->cols[c].type == UDS_TEXT_REF) row[c] = 0;
    uds_delete(t);
    save("uds_stream", s.name, bytes.data(), bytes.size());
  }
  // The literal has a fifth byte, its closing NUL, so the length is given by hand.
  save("uds_stream", "empty-table", "\0\0\0\0", 4);
}

void string_seeds() {
  KvoMemStream* ms = kvoMemStreamNew();
  kvoMemStreamWriteStr(ms, "first");
  // The empty string here and the null one in the file variant below cover the cases without text,
  // between strings that do have some.
  kvoMemStreamWriteStr(ms, "");
  kvoMemStreamWriteBuf(ms, "a counted text");
  kvoMemStreamWriteStr(ms, "last");
  save("mem_stream", "memory-strings", ms->block, ms->size);
  kvoMemStreamFree(ms);
  fs::path p = g_root / "strings.tmp";
  int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  kvoFileWriteCountedStr(fd, "model");
  kvoFileWriteCountedStr(fd, nullptr);
  kvoFileWriteCountedBuf(fd, "file text");
  close(fd);
  auto bytes = read_all(p);
  fs::remove(p);
  save("mem_stream", "file-strings", bytes.data(), bytes.size());
  const char text[] = "0403020100000005";
  // The closing NUL is left out: the array has 17 bytes and the seed 16.
  save("mem_stream", "struct-text", text, sizeof text - 1);
}

// A 5 x 3 DIB with a few colours, in each format the library converts to.
void dib_seeds() {
  // Each row has 5 * 3 = 15 bytes of pixels, padded to 16 because DIB rows end on a 4-byte
  // boundary. Three rows make the 48 bytes filled below.
  HGLOBAL base = DibCreateEmpty(5, 3, 24);
  {
    auto* p = static_cast<BYTE*>(GlobalLock(base));
    // The pixels follow the 40-byte BITMAPINFOHEADER directly, since a 24-bit DIB made here has no
    // colour table between them.
    BYTE* bits = p + 40;
    // The cast wraps the product at 256, which spreads the values: i = 6 gives 222, i = 7 gives
    // 259 - 256 = 3.
    for (int i = 0; i < 3 * 16; ++i) bits[i] = static_cast<BYTE>(i * 37);
    GlobalUnlock(base);
  }
  const struct {
    const char* name;
    int bits;
    DWORD compression;
  } formats[] = {{"1-bit", 1, BI_RGB}, {"4-bit", 4, BI_RGB},      {"4-bit-rle", 4, BI_RLE4},
                 {"8-bit", 8, BI_RGB}, {"8-bit-rle", 8, BI_RLE8}, {"24-bit", 24, BI_RGB}};
  for (const auto& f : formats) {
    // Every format is converted afresh from the same 24-bit base, so losses in one do not reach
    // the next. A format that cannot be made is reported and skipped, and the other seeds are
    // still written.
    HGLOBAL dib = DibConvert(base, f.bits, f.compression);
    if (!dib) {
      std::fprintf(stderr, "no %s DIB\n", f.name);
      continue;
    }
    fs::path file = g_root / "dib.tmp";
    // Zero is the success value here. The .bmp seed is written only then, while the packed seed
    // below does not depend on it.
    if (WriteDIB(dib, file.c_str()) == 0) {
      auto bytes = read_all(file);
      save("dib_file", std::string(f.name) + ".bmp", bytes.data(), bytes.size());
      fs::remove(file);
    }
    // The packed form is the global block itself, so it must stay locked until save has copied it
    // to disk.
    save("packed_dib", std::string(f.name) + ".dib", GlobalLock(dib), GlobalSize(dib));
    GlobalUnlock(dib);
    GlobalFree(dib);
  }
  GlobalFree(base);
}

void profile_seeds() {
  fs::path file = g_root / "profile.tmp";
  // The profile calls change an existing file in place, so a file left by an interrupted run would
  // mix its sections into the seed.
  fs::remove(file);
  WritePrivateProfileString("Kelvo", "Fonts", "1", file.c_str());
  WritePrivateProfileString("Kelvo", "Path", "\"/a b/c\"", file.c_str());
  WritePrivateProfileString("Printer Setup", "Margins", "10,10,20,20", file.c_str());
  // The section text is a list of NUL-terminated entries closed by one more NUL, which the literal
  // supplies itself. The second entry has no equals sign.
  WritePrivateProfileSection("Lists", "one=1\0two\0", file.c_str());
  auto bytes = read_all(file);
  fs::remove(file);
  save("profile", "settings.ini", bytes.data(), bytes.size());
  // Written by hand for forms the calls above do not give: a comment, CRLF line ends, blanks
  // around the equals sign, single quotes, a backslash in a section name, a negative number, and
  // sections and keys that differ only in case.
  const char handmade[] = "; comment\r\n[A]\r\nk = v\r\n\r\n[a]\r\nK='q'\r\n[B\\C]\r\nn=-12\r\n";
  save("profile", "crlf-and-cases.ini", handmade, sizeof handmade - 1);
}

// The bytes written into a memory stream by fn.
template <class Fn>
std::vector<unsigned char> stream_bytes(int32_t version, bool previous, Fn fn) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, version);
  // Must be set before fn runs, since the writers are handed only the stream and learn from it
  // which form to write.
  s.saveAsPrevious = previous ? 1 : 0;
  fn(&s);
  std::vector<unsigned char> out(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return out;
}

void index_seeds() {
  UdsTable* indexes = IndexUdsCreate();
  UdsTable* members = IndexMemberUdsCreate();
  for (const char* code : {"PK", "AK1", "IF7"}) {
    UdsRow r = uds_append_new_row(indexes);
    // Each row gets its own heap copy of the text, never the literal, because the table is deleted
    // at the end with these values still in it.
    r[IX_CODE] = reinterpret_cast<UdsValue>(kvostr_dup(code));
    r[IX_NAME] = reinterpret_cast<UdsValue>(kvostr_dup("X"));
    r[IX_COMMENT] = reinterpret_cast<UdsValue>(kvostr_dup("comment"));
    IndexGetPhysProps(r);
    // One member per index, tied to it by the same code, with no attribute behind it and placed
    // first.
    IndexMemberNew(members, nullptr, code, DBMS_ORACLE, nullptr)[IM_POSITION] = 1;
  }
  EntityRecord table{};
  for (bool previous : {false, true}) {
    auto bytes = stream_bytes(239, previous, [&](UdsStream* s) {
      // The previous form has fewer index columns, so the table is narrowed just for this write.
      // The count handed back is restored straight after, which keeps the table whole for
      // uds_delete.
      int32_t kept = previous ? uds_set_ncols(indexes, IX_PREVIOUS_NCOLS) : 0;
      uds_write(indexes, s, nullptr);
      if (previous) uds_set_ncols(indexes, kept);
      IndexMembersWrite(&table, members, s);
    });
    save("index_tables", previous ? "previous-version" : "current", bytes.data(), bytes.size());
  }
  uds_delete(indexes);
  uds_delete(members);
}

void synonym_seeds() {
  UdsTable* synonyms = SynonymsCreate();
  SynonymsNewSynonym(synonyms, "b");
  UdsRow a = SynonymsNewSynonym(synonyms, "A");
  SynonymSetQBId(a, 7);
  epp_put_prop(SynonymGetEpps(a, 1), DBMS_ORACLE, "SYNDBLINK", "L", 1, nullptr, true, 67);
  auto* values = new UdpList();
  values->set(2, "value");
  a[SYN_UDPS] = reinterpret_cast<UdsValue>(values);
  SynonymsNewSynonym(synonyms, "GONE");
  // Leaves a deleted row in the table, so the writer runs over a table that has lost a row as well
  // as over live ones.
  uds_delete_row_at(synonyms, uds_row_index(synonyms, SynonymsFindByName(synonyms, "GONE")));
  for (bool previous : {false, true}) {
    auto bytes = stream_bytes(239, previous, [&](UdsStream* s) { SynonymsWrite(synonyms, s); });
    save("synonyms", previous ? "previous-version" : "current", bytes.data(), bytes.size());
  }
  uds_delete(synonyms);
}

void coldom_seeds() {
  ColDoms* table = ColDomsNew();
  ColDom* base = ColDomNew(table, kvostr_dup("Base"), nullptr, 0, COLDOM_DEFAULT, 0, nullptr);
  ColDom* money = ColDomNew(table, kvostr_dup("Money"), nullptr, 0, COLDOM_USER, 0, base);
  ColDomSetStringValue(money, kvostr_dup("NUMBER(10,2)"), CDT_DATATYPE, nullptr, 1, 0);
  ColDomSetIntValue(money, CDT_DOMAIN_FLAGS, 1, 1);
  ColDomNew(table, nullptr, nullptr, 0, COLDOM_LOCAL, 0, money);
  // Runs once all three domains exist and before any write. The chain is local to Money to Base,
  // linked by pointers in memory, which a file cannot hold.
  ColDomsStoreParentIndexes(table, table);
  for (bool previous : {false, true}) {
    auto bytes = stream_bytes(239, previous, [&](UdsStream* s) { ColDomsWrite(table, s); });
    save("coldoms", previous ? "previous-form" : "current-form", bytes.data(), bytes.size());
  }
  ColDomsDelete(table);
}

}  // namespace

// Model files written by the model-file writer: an empty model and a small model with keys
// and relationships, in the current and the previous version.
void model_file_seeds() {
  for (int model = 0; model < 2; ++model)
    for (bool previous : {false, true}) {
      // Each of the four combinations starts from a fresh window, so neither the model nor the
      // previous-version bit carries over.
      HWND w = fuzz::model_window_open();
      if (model == 1) {
        EntityRecord* a = EntCreate(w, ENT_INDEPENDENT, false, false);
        EntityRecord* b = EntCreate(w, ENT_DEPENDENT, false, false);
        EntSetNameChecked(a, "CUSTOMER", false);
        EntSetNameChecked(b, "ORDER", false);
        AttributeRecord* key = AttInsertByName(a, "customer_id", KEY_PRIMARY, 0, nullptr, false);
        KeyMigrateAtt(a, key, key, 0, nullptr);
        AttInsertByName(b, "order_date", KEY_NON_KEY, 0, nullptr, false);
        RelationshipRecord* r = RelCreate(w, nullptr, REL_IDENTIFYING, a, b, false, true);
        if (r) RelSetName(r, "places", 1, 1);
      }
      // Adds the bit to whatever the property already holds, so the window's other flags stay as
      // they were.
      if (previous) SetWindowProp(w, 140, GetWindowProp(w, 140) | KV1_SAVE_PREVIOUS_BIT);
      // Gives names such as "small-235". model_host_seeds opens the two small files by these exact
      // names, so change both together.
      std::string name = std::string(model ? "small" : "empty") + (previous ? "-235" : "-241");
      fs::path path = fs::temp_directory_path() / ("kelvo-seed-" + name + ".KV1");
      KelvoSetFileName(w, path.c_str());
      if (KV1SaveFile(w)) {
        std::vector<char> bytes = read_all(path);
        save("model_file", name, bytes.data(), bytes.size());
      }
      fs::remove(path);
      fuzz::model_window_close(w);
    }
}

// The model files the kelvo command writes, through the host: an empty model, the small
// model above and a generated model of 20 tables, saved with the Save As command.
void answer_save(HWND dialog, int, void* context) {
  kvoAutoPress(dialog, 4012);  // the model file form
  kvoAutoTypeText(dialog, 1152, static_cast<const char*>(context));
  kvoAutoPress(dialog, IDOK);
  // If the dialog is still open after OK, it is cancelled, so that the command can return instead
  // of waiting for a user.
  if (kvoAutoFindDialog(4010)) kvoAutoPress(dialog, IDCANCEL);
}

void model_host_seeds() {
  // Zero tables skips the generator and saves the diagram as it was opened, which gives the empty
  // model.
  for (int tables : {0, 3, 20}) {
    fuzz::HostWindow host;
    HWND w = host.window();
    if (!w || (tables && !KelvoBuildGeneratedModel(w, tables))) continue;
    std::string name = "generated-" + std::to_string(tables);
    fs::path path = fs::temp_directory_path() / ("kelvo-seed-" + name + ".KV1");
    std::string file = path.string();
    // The answer must be in place before the command opens the dialog. It gets a pointer into
    // file, so it is withdrawn below while that string is still alive.
    kvoAutoOnDialog(4010, &answer_save, file.data());
    host.command(w, 49814);
    kvoAutoOnDialog(4010, nullptr, nullptr);
    std::vector<char> bytes = read_all(path);
    if (!bytes.empty()) save("model_host", name, bytes.data(), bytes.size());
    fs::remove(path);
  }
  // These come from the folder model_file_seeds filled, so that function has to run first. A
  // missing file is passed over.
  for (const char* name : {"small-241", "small-235"}) {
    std::vector<char> bytes = read_all(g_root / "model_file" / name);
    if (!bytes.empty()) save("model_host", name, bytes.data(), bytes.size());
  }
}

// The stored displays the host writes for a generated model, behind a version byte.
void view_display_seeds() {
  for (int tables : {1, 3}) {
    fuzz::HostWindow host;
    HWND w = host.window();
    if (!w || !KelvoBuildGeneratedModel(w, tables)) continue;
    KvoMemStream* out = kvoMemStreamNew();
    ViewMgrStream stream{reinterpret_cast<intptr_t>(out), 241, 1, 0, 0};
    SendMessage(w, KVO_VM_SAVE_MESSAGE, 0, reinterpret_cast<LPARAM>(&stream));
    // The target computes 182 + byte % 60, so the byte 59 stored here leads back to version 241,
    // the one the displays were saved in.
    std::vector<char> bytes(1, static_cast<char>(241 - 182));
    // Saving leaves the stream at its end, so without the rewind the loop below would read
    // nothing.
    kvoMemStreamRewind(out);
    char c;
    while (kvoMemStreamRead(out, &c, 1)) bytes.push_back(c);
    kvoMemStreamFree(out);
    save("view_displays", "tables-" + std::to_string(tables), bytes.data(), bytes.size());
  }
}

// Texts of every macro of the Oracle tables, alone and in the shapes the iterating and
// control macros take, each behind the bytes that pick the DBMS, table and column.
void template_seeds() {
  fuzz::HostWindow host;
  HWND w = host.window();
  if (!w || !KelvoBuildGeneratedModel(w, 3)) return;
  KelvoSetDBMS(w, 174);
  // The target reads these as DBMS 170 + 4 = 174, the one set above, then the first table and its
  // first column.
  const std::string head = {4, 1, 1};
  std::string all;
  for (int id = 0; id < 165; ++id) {
    char name[64];
    // Numbers that give no macro name are skipped, so gaps in the range do no harm.
    if (kvoTmplMacroName(174, id, name, sizeof name) <= 0) continue;
    all += std::string("%") + name + "(x){y} ";
  }
  save("template", "every-macro", (head + all).data(), head.size() + all.size());
  const char* texts[] = {
      "%ForEachTable{%TableName: %ForEachColumn(\", \"){%ColName %DatatypeName}\n}",
      "%If(%TableName){yes}%else{no} %Concat(a, b) %Declare(v, 1)%Set(v, (%v 2))%v",
      "%Choose(%TableName){%choose(T00001){one}%default{other}}",
      "%ParentRels(, ){%Parent} %ChildRels(, ){%Child} %PK(, ){%ColName}",
      "%If(1){%If(1){%If(1){deep}}}",
  };
  int n = 0;
  for (const char* text : texts) {
    std::string seed = head + text;
    save("template", "shape-" + std::to_string(++n), seed.data(), seed.size());
  }
}

// Check texts of the shapes the analyser knows and of the ones it leaves as text.
void check_seeds() {
  const char* texts[] = {
      "STATUS\nSTATUS IN ('A', 'B', 'It''s')",
      "QTY\nQTY BETWEEN 1 AND 100",
      "QTY\nQTY >= 1 and (QTY <= 100)",
      "CODE\nCODE = 'X' or CODE = 'Y' or CODE = 'Z'",
      "C\n\"C\" NOT IN (1, 2)",
      "C\nC > 0 or C < -5",
      "C\nC = 1 or C >= 2 and C IN (3)",
      "C\nC <> 'a' and C <> 'b'",
  };
  int n = 0;
  for (const char* text : texts) {
    // The first byte is n before it is raised, the file name uses it after: check-1 starts with
    // byte 0, check-8 with byte 7. The column name and a line break follow, then the check text.
    std::string seed = std::string(1, static_cast<char>(n % 24)) + text;
    save("check_analyser", "check-" + std::to_string(++n), seed.data(), seed.size());
  }
}

// The library's own dialog templates, as its resource tables lay them out.
void dialog_seeds() {
  int written = 0;
  // Tries the numbers in rising order, passing over those without a template, and stops after 24
  // seeds to keep the corpus small.
  for (int id = 1; id < 40000 && written < 24; ++id) {
    size_t size = 0;
    const void* bytes = res_dialog_template(id, &size);
    if (!bytes || !size) continue;
    save("dialog_templates", "dialog-" + std::to_string(id), bytes, size);
    ++written;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // Everything below writes under this folder, so it is set and created first.
  g_root = argv[1];
  fs::create_directories(g_root);
  kvoResetLibraryState();
  uds_seeds();
  string_seeds();
  dib_seeds();
  profile_seeds();
  index_seeds();
  synonym_seeds();
  coldom_seeds();
  model_file_seeds();
  // The host seeds start the library through a host of their own, so the state left by the windows
  // opened directly above is reset first.
  kvoResetLibraryState();
  model_host_seeds();
  view_display_seeds();
  template_seeds();
  check_seeds();
  dialog_seeds();
  kvoResetLibraryState();
  return 0;
}
