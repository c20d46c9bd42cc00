// The row values of both media. In a text file a row is one line of comma-separated values:
// numbers as decimal digits, strings always between double quotes (an unquoted empty value
// would end the table's read).
#include "persist/dict/dict_rows.h"

#include <cstdio>

#include "connect/server.h"

namespace {

std::string* g_sink = nullptr;
std::string g_row;
bool g_first = true;

void separate() {
  if (!g_first) g_row += ',';
  g_first = false;
}

}  // namespace

std::string DictTextQuote(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        // CR LF reads back from \n; a CR alone stands for itself.
        if (p[1] == '\n') {
          out += "\\n";
          ++p;
        } else {
          out += '\r';
        }
        break;
      default:
        out += *p;  // a line feed alone stands for itself inside the quotes
        break;
    }
  }
  out += '"';
  return out;
}

void DictTextSinkBegin(std::string* out) {
  g_sink = out;
  g_row.clear();
  g_first = true;
}
void DictTextSinkEnd(void) { g_sink = nullptr; }
bool DictTextSinkActive(void) { return g_sink != nullptr; }
void DictTextSinkTable(const char* name) {
  if (g_sink) *g_sink += std::string("/* ") + name + " */\n";
}

void DictRowReset(ServerRecord* c) {
  if (!g_sink) return serverResetRow(c);
  g_row.clear();
  g_first = true;
}

int DictAddLong(ServerRecord* c, int32_t value) {
  if (!g_sink) return serverAddLongValue(c, value);
  separate();
  g_row += std::to_string(value);
  return 0;
}

int DictAddString(ServerRecord* c, const char* text) {
  if (!g_sink) return serverAddStringValue(c, text, 1);
  separate();
  g_row += DictTextQuote(text);
  return 0;
}

int DictAddText(ServerRecord* c, const char* text) {
  if (!g_sink) return serverAddTextValue(c, text, 1);
  separate();
  g_row += DictTextQuote(text);
  return 0;
}

int DictRowFlush(ServerRecord* c) {
  if (!g_sink) return serverFlushRow(c);
  *g_sink += g_row;
  *g_sink += '\n';
  g_row.clear();
  g_first = true;
  return 0;
}

int32_t DictDiagId(ServerRecord* c) {
  return g_sink || !c ? 0 : static_cast<int32_t>(serverGetDiagId(c));
}
