// Report tables as one HTML page: self-contained (inline style, no script, nothing
// fetched), UTF-8 converted from the interface code page, every cell escaped so that a
// model's text always shows as text.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "exchange/reports/report_output.h"
#include "foundation/memory.h"
#include "foundation/uds_sort.h"

namespace {

// Any page other than 932 and 949 is read as CP1252, so a new interface language with another code
// page needs its own case here.
const char* code_page_name() {
  switch (res_ui_codepage()) {
    case 932:
      return "CP932";
    case 949:
      return "CP949";
    default:
      return "CP1252";
  }
}

// The text in UTF-8; a byte the code page does not map becomes U+FFFD.
std::string to_utf8(const char* text) {
  std::string out;
  if (!text || !*text) return out;
  // The descriptor stays open between calls, since a page converts many cells. It is shared state
  // with a conversion position of its own, so two threads must not convert at the same time.
  static iconv_t cd = iconv_open("UTF-8", code_page_name());
  static int cd_page = res_ui_codepage();
  // A changed interface language needs a new descriptor. The value -1 marks a failed iconv_open
  // and must not be passed to iconv_close.
  if (cd_page != res_ui_codepage()) {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    cd = iconv_open("UTF-8", code_page_name());
    cd_page = res_ui_codepage();
  }
  std::string in(text);
  bool ascii = true;
  for (unsigned char c : in) ascii = ascii && c < 0x80;
  if (ascii || cd == reinterpret_cast<iconv_t>(-1)) {
    if (ascii) return in;
    for (unsigned char c : in) {  // Latin-1 as the last resort
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else {
        // Without a converter each high byte becomes a two-byte sequence: 0xE9 gives 0xC0 | 3 =
        // 0xC3 here and 0x80 | 0x29 = 0xA9 on the next line.
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    return out;
  }
  // Null buffers put the descriptor back into its initial state, so nothing left over from the
  // previous text affects this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = in.data();
  size_t src_left = in.size();
  while (src_left) {
    char buffer[1024];
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, dst - buffer);
    // E2BIG only means that the 1024-byte buffer is full, and the loop goes on with the rest. Any
    // other failure skips one source byte, which guarantees progress even when the text ends in
    // the middle of a character.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++src;
      --src_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

bool is_ascii(const char* text) {
  for (const char* c = text; c && *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return false;
  return true;
}

// Escaping works byte by byte on the UTF-8 form. That cannot split a character, because the bytes
// of a multi-byte character are all 0x80 or above and match none of the cases.
void append_escaped(std::string* out, const char* text) {
  if (!text) return;
  // Most model texts are ASCII, which is UTF-8 as it stands.
  std::string converted;
  size_t n = 0;
  if (is_ascii(text)) {
    n = std::strlen(text);
  } else {
    converted = to_utf8(text);
    // From here text points into converted, which is declared outside the branch so that it
    // outlives the loop below.
    text = converted.c_str();
    n = converted.size();
  }
  const char* utf8 = text;
  for (size_t i = 0; i < n; ++i) {
    char c = utf8[i];
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      case '\'':
        *out += "&#39;";
        break;
      case '\r':
        *out += "<br>";
        // A carriage return with its line feed counts as one break: "a\r\nb" gives a single br
        // element, not two.
        if (i + 1 < n && utf8[i + 1] == '\n') ++i;
        break;
      case '\n':
        *out += "<br>";
        break;
      default:
        out->push_back(c);
    }
  }
}

const char kStyle[] =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.3em}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #bbb;padding:.25em .6em;text-align:left;vertical-align:top}"
    "thead th{background:#e8e8e8}"
    "tbody tr:nth-child(even){background:#f6f6f6}";

}  // namespace

// The title is escaped once and used for both the title element and the heading. Report "Sales" of
// model "Shop" gives "Sales - Shop"; a null or empty report name gives "Report".
std::string ReportHtmlText(UdsTable* table, const int* cols, const char* report_name,
                           const char* model_name) {
  std::string title;
  append_escaped(&title, report_name && *report_name ? report_name : "Report");
  if (model_name && *model_name) {
    title += " - ";
    append_escaped(&title, model_name);
  }
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                    "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + title +
                    "</h1>\n<table>\n<thead>\n<tr>";
  for (const int* c = cols; c && *c != UDS_COLS_END; ++c) {
    out += "<th>";
    // A column number outside the table still gets an empty header cell. The body loop does the
    // same, so headers and cells stay aligned.
    if (*c >= 0 && *c < uds_get_ncols(table)) append_escaped(&out, uds_get_col_name(table, *c));
    out += "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  // Room for the body at a guess of its size, so that a large page is not copied often.
  int ncols = uds_cols_count(cols);
  // The guess is 12 bytes a row plus 20 a cell: 100 slots with 3 columns reserve 100 * (12 + 60) =
  // 7200 bytes more. A wrong guess costs time only, as the string still grows.
  out.reserve(out.size() + static_cast<size_t>(table ? uds_get_nslots(table) : 0) *
                               (12 + static_cast<size_t>(ncols) * 20));
  for (int i = 0; table && i < uds_get_nslots(table); ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row) continue;
    out += "<tr>";
    for (const int* c = cols; c && *c != UDS_COLS_END; ++c) {
      out += "<td>";
      if (*c >= 0 && *c < uds_get_ncols(table)) {
        // The cell text is a string of its own, to be freed after its escaped copy has been
        // appended.
        hstring text = uds_col_to_string(table, *c, row[*c], row);
        append_escaped(&out, text);
        mem_free(text);
      }
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}
