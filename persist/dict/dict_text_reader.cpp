// The KVX text file reader: a tokenizer over the file's bytes that serves the table reads
// (select the next table, fetch a row, fetch a value), and the read of every table of the
// image into its staging table. Tables are taken by position: selecting a table skips the
// next comment whatever it names, so the file holds the tables in descriptor order.
//
// Bytes pair into one double-byte character only under a double-byte code page, so that an
// accented letter of code page 1252 before a backslash never swallows the escape.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "companions/resources/dict_layouts.h"
#include "companions/resources/resources.h"
#include "connect/server.h"
#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_tables.h"
#include "persist/dict/dict_text.h"

namespace {

constexpr uint16_t kEnd = 255;
constexpr char kCaption[] = "Torvane Kelvo/KVX";

// The tokenizer's state for one read.
struct TextReader {
  const unsigned char* bytes = nullptr;
  size_t size = 0, at = 0;
  bool dbcs = false;
  uint16_t current = 0;
  bool quoted = false, end_of_row = false, row_start = false, delivered = false;
  bool first_row = false;
  uint32_t values_in_row = 0;
  uint32_t line = 1;
  bool start_of_line = true;
  std::string token;
} g_reader;

bool double_byte_code_page() {
  switch (GetACP()) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
      return true;
    default:
      return false;
  }
}

bool blank(uint16_t ch) {
  return ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r' || ch == ' ';
}

}  // namespace

uint16_t DictReadChar(void) {
  TextReader& r = g_reader;
  if (r.at >= r.size) return kEnd;
  unsigned char first = r.bytes[r.at++];
  if (first == 255) {
    r.at = r.size;  // a byte 255 reads as the end, again and again
    return kEnd;
  }
  if (r.dbcs && r.at < r.size && kvostr_is_dbcs_pair(first, r.bytes[r.at]))
    return static_cast<uint16_t>(first << 8 | r.bytes[r.at++]);
  if (first == '\n') {
    ++r.line;
    r.start_of_line = true;
  }
  return first;
}

uint16_t DictNextNonBlank(void) {
  uint16_t ch;
  do ch = DictReadChar();
  while (ch != kEnd && blank(ch));
  return ch;
}

uint16_t DictNextNonBlankInLine(void) {
  uint16_t ch;
  do ch = DictReadChar();
  while (ch != kEnd && ch != '\n' && blank(ch));
  return ch;
}

void DictTokenBegin(void) { g_reader.token.clear(); }
void DictTokenPutChar(uint16_t ch) {
  if (ch > 0xff) g_reader.token += static_cast<char>(ch >> 8);
  g_reader.token += static_cast<char>(ch & 0xff);
}
void DictTokenTerminate(void) {}
void DictTokenReset(void) { g_reader.token.clear(); }
void DictTokenFree(void) { std::string().swap(g_reader.token); }

int DictTextSelectTable(int32_t* columns, int32_t count) {
  TextReader& r = g_reader;
  if (DictReadChar() != '*') return 2;
  uint16_t previous = 0;
  for (;;) {
    uint16_t ch = DictReadChar();
    if (ch == kEnd) return 2;
    if (previous == '*' && ch == '/') break;
    previous = ch;
  }
  r.first_row = true;
  if (columns) *columns = count;
  return 0;
}

int DictTextFetchRow(void) {
  TextReader& r = g_reader;
  r.first_row = false;
  uint16_t ch = DictNextNonBlank();
  if (ch == '/' || ch == kEnd) return 1;
  r.current = ch;
  r.row_start = true;
  r.values_in_row = 0;
  return 0;
}

int DictTextFetchValue(void) {
  TextReader& r = g_reader;
  if (r.row_start) {
    r.token.clear();
    r.quoted = r.end_of_row = r.row_start = r.delivered = false;
  } else if (r.delivered) {
    ++r.values_in_row;
    r.quoted = false;
    r.delivered = false;
    if (r.current == '\n')
      r.end_of_row = true;
    else
      r.current = DictNextNonBlankInLine();
  } else {
    if (r.current == '"') {
      r.quoted = true;
      for (;;) {
        uint16_t ch = DictReadChar();
        if (ch == kEnd || ch == '"') break;
        if (ch == '\\') {
          uint16_t next = DictReadChar();
          if (next == kEnd) break;
          if (next == 'n') {
            r.token += "\r\n";
          } else if (next == 't') {
            r.token += '\t';
          } else if (next == 0x01) {
          } else if (next == 'm') {
            r.token += '\0';
          } else {
            DictTokenPutChar(next);
          }
          continue;
        }
        DictTokenPutChar(ch);
      }
    } else {
      DictTokenPutChar(r.current);
    }
    r.current = DictNextNonBlankInLine();
  }
  if (r.end_of_row || r.current == kEnd) {
    if (r.current == kEnd && !r.end_of_row && (r.quoted || !r.token.empty())) {
      // The last value of a file that ends without a line end.
      r.end_of_row = true;
      r.delivered = true;
      return 0;
    }
    return 1;
  }
  if (r.current == ',' || r.current == '\n') {
    if (!r.quoted && r.token.empty()) return 2;
    r.delivered = true;
    return 0;
  }
  r.delivered = false;
  return 3;
}

int32_t DictTextValueLong(void) {
  return static_cast<int32_t>(std::strtol(g_reader.token.c_str(), nullptr, 10));
}

// The token of a value taken, emptied for the next value.
std::string DictTextTakeToken(void) {
  std::string out;
  out.swap(g_reader.token);
  return out;
}

int DictTextCheckBanner(HWND window, const std::string& path) {
  std::string line;
  for (uint16_t ch = DictReadChar(); ch != kEnd && ch != '\n' && line.size() < 254;
       ch = DictReadChar()) {
    if (ch > 0xff) line += static_cast<char>(ch >> 8);
    line += static_cast<char>(ch & 0xff);
  }
  // The banner is "/* CAPTION VERSION */": the "/" is read already.
  std::string expected = std::string(kCaption) + " " + kDictVersion;
  if (line.size() >= 2 && line.compare(2, expected.size(), expected) == 0) return 0;
  std::string shown = line.size() > 4 ? line.substr(1, line.size() - 4) : line;
  while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
  const char* before = res_string(2590);
  const char* after = res_string(2591);
  std::string text = path + (before ? before : ": ") + shown + (after ? after : "");
  int answer =
      KelvoMessageBox(window, text.c_str(), "Kelvo", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  return answer == IDYES ? 0 : 1;
}

void DictTextBegin(const std::string& bytes) {
  TextReader& r = g_reader;
  r = TextReader{};
  r.bytes = reinterpret_cast<const unsigned char*>(bytes.data());
  r.size = bytes.size();
  r.dbcs = double_byte_code_page();
}

bool DictTextValueQuoted(void) { return g_reader.quoted; }

namespace {

// Reads the rows of descriptor row index (its comment skipped already) into its staging
// table: 0, or 2 with the reason.
int read_table_rows(int index, int count, std::string* why) {
  TextReader& r = g_reader;
  const DictTableDescriptor& d = kDictTables[index];
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return 2;
  };
  auto table = std::make_unique<DictStagingTable>();
  table->index = index;
  table->columns = count;
  for (;;) {
    DictYield(nullptr);
    if (DictReadAborted()) return fail("the read was stopped");
    int row_status = DictTextFetchRow();
    if (row_status == 1) break;
    DictStagingRow row;
    row.line = static_cast<int32_t>(r.line);
    for (int col = 0; col < count; ++col) {
      int rc;
      while ((rc = DictTextFetchValue()) == 3) {
      }
      if (rc != 0) {
        const char* short_row = res_string(2881);
        return fail(std::string(d.name) + " line " + std::to_string(r.line) + ": " +
                    (rc == 1 ? (short_row ? short_row : "a row holds too few values")
                             : "an empty value outside quotes"));
      }
      bool quoted = r.quoted;
      std::string token = DictTextTakeToken();
      if (quoted && token.empty())
        row.values.emplace_back(std::nullopt);
      else
        row.values.emplace_back(std::move(token));
    }
    // Values beyond the layout's columns are passed over to the row's end.
    while (!r.end_of_row && r.current != '\n' && r.current != kEnd) {
      int rc = DictTextFetchValue();
      if (rc == 1 || rc == 2) break;
      DictTextTakeToken();
    }
    table->rows.push_back(std::move(row));
    if (r.current == kEnd) break;
  }
  DictStagingHold(std::move(table));
  return 0;
}

}  // namespace

int DictReadTextTableList(const int* indexes, int n, std::string* why) {
  TextReader& r = g_reader;
  for (int k = 0; k < n; ++k) {
    int i = indexes ? indexes[k] : k;
    const DictTableDescriptor& d = kDictTables[i];
    int count = 0;
    DictColumnLayout* layout = serverLoadTableLayout(static_cast<int>(d.text_layout), &count);
    if (!layout) {
      if (why) *why = std::string("no column layout for ") + d.name;
      return 2;
    }
    mem_free(layout);
    if (DictReadAborted()) {
      if (why) *why = "the read was stopped";
      return 2;
    }
    DictShowReading(d.name);
    int32_t columns = 0;
    if (DictTextSelectTable(&columns, count) != 0) {
      if (why)
        *why = std::string("the table ") + d.name + " is missing (line " + std::to_string(r.line) +
               ")";
      return 2;
    }
    if (read_table_rows(i, count, why) != 0) return 2;
  }
  return 0;
}

int DictReadTextTables(const std::string& bytes, HWND window, const std::string& path,
                       std::string* why) {
  res_dict_layouts_registered();
  DictTextBegin(bytes);
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    DictTokenFree();
    return 2;
  };
  uint16_t ch;
  while ((ch = DictReadChar()) != '/')
    if (ch == kEnd) return fail("the file holds no dictionary text");
  if (DictTextCheckBanner(window, path) != 0) return fail("the file's version was not accepted");
  while ((ch = DictReadChar()) != '/')
    if (ch == kEnd) return fail("the file holds no table");
  int rc = DictReadTextTableList(nullptr, kDictTableCount, why);
  DictTokenFree();
  return rc;
}
