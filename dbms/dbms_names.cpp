// DBMS display names, name parsing, the built-in version table and version texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "kelvo/win_window.h"

#ifndef CB_ADDSTRING
// Fallback values of the Windows combo box messages that dbms_fill_combo sends, used only where
// the included headers do not define them.
#define CB_ADDSTRING 0x0143
#endif
#ifndef CB_RESETCONTENT
#define CB_RESETCONTENT 0x014B
#endif
#ifndef CB_SETITEMDATA
#define CB_SETITEMDATA 0x0151
#endif

namespace {

// The versions offered per DBMS, in the order the choice dialog lists them.
const DbmsVersionRow kVersionRows[] = {
    {DBMS_ACCESS, 1, "1.1", 0},
    {DBMS_ACCESS, 2, "2.0", 0},
    {DBMS_ACCESS, 7, "7", 0},
    {DBMS_ACCESS, 8, "97", 0},
    {DBMS_SYBASE, 4, "4.2", 0},
    {DBMS_SYBASE, 10, "10", 0},
    {DBMS_SYBASE, 11, "11", 0},
    {DBMS_SQLSERVER, 4, "4.x", 0},
    {DBMS_SQLSERVER, 6, "6.x", 0},
    {DBMS_ORACLE, 6, "6", 0},
    {DBMS_ORACLE, 7, "7.0", 0},
    {DBMS_ORACLE, 7, "7.1", 1},
    {DBMS_ORACLE, 7, "7.2", 2},
    {DBMS_ORACLE, 7, "7.3", 3},
    {DBMS_ORACLE, 8, "8.x", 0},
    {DBMS_WATCOM, 3, "Watcom 3", 0},
    {DBMS_WATCOM, 4, "Watcom 4", 0},
    {DBMS_WATCOM, 5, "SQL Anywhere 5", 0},
    {DBMS_INFORMIX, 5, "5.x", 0},
    {DBMS_INFORMIX, 6, "6.x", 0},
    {DBMS_INFORMIX, 7, "7.x", 0},
    {DBMS_INFORMIX, 9, "9.x", 0},
    {DBMS_SQLBASE, 5, "5.0", 0},
    {DBMS_SQLBASE, 6, "6.x", 0},
    {DBMS_AS400, 2, "2", 0},
    {DBMS_AS400, 3, "3", 0},
    {DBMS_AS400, 4, "4.x", 0},
    {DBMS_RDB, 4, "4", 0},
    {DBMS_RDB, 6, "6", 0},
    {DBMS_RDB, 7, "7", 0},
    {DBMS_DB2, 2, "DB2/MVS 2", 0},
    {DBMS_DB2, 3, "DB2/MVS 3", 0},
    {DBMS_DB2, 4, "DB2/MVS 4", 0},
    {DBMS_DB2, 5, "DB2/390 5", 0},
    {DBMS_DB2, 10, "DB2/CS 2", 0},
    {DBMS_DB2, 11, "DB2/UDB 5", 0},
    {DBMS_PARADOX, 4, "4.x", 0},
    {DBMS_PARADOX, 5, "5.x", 0},
    {DBMS_PARADOX, 7, "7.x", 0},
    {DBMS_REDBRICK, 3, "3.0", 0},
    {DBMS_REDBRICK, 4, "4.0", 0},
    {DBMS_REDBRICK, 5, "5.x", 0},
    {DBMS_PROGRESS, 7, "7.0", 0},
    {DBMS_PROGRESS, 8, "8.x", 0},
    {DBMS_INGRES, 0, "6.4", 0},
    {DBMS_INGRES, 1, "1.x", 0},
    {DBMS_INGRES, 2, "2.x", 0},
    {DBMS_DB2CS, 10, "DB2/CS 2", 0},
    {DBMS_DB2CS, 11, "DB2/UDB 5", 0},
    {DBMS_TERADATA, 1, "1", 0},
    {DBMS_TERADATA, 2, "2", 0},
    {0, 0, nullptr, 0},
};

// Default version numbers in id order from 170.
const int32_t kDefaultVersions[kDbmsCount] = {4, 0, 6, 11, 7, 1, 6, 0, 0, 7, 0,  2,
                                              0, 6, 0, 5,  8, 5, 8, 3, 2, 5, 10, 0};

// Stops at the row whose text is null, so that row must stay last in kVersionRows. The minor
// number plays no part: the four ORACLE 7 rows all count as version 7.
bool has_version_row(DbmsId dbms, int32_t version) {
  for (const DbmsVersionRow* r = kVersionRows; r->text; ++r) {
    if (r->dbms == dbms && r->version == version) return true;
  }
  return false;
}

// The lengths are compared first, so a name that merely begins with the other one does not match:
// "DB2" and "DB2/CS" differ here, unlike in the prefix test of dbms_parse_name.
bool equal_nocase(const char* a, const char* b) {
  size_t n = std::strlen(b);
  return std::strlen(a) == n && dbms_prefix_equal_nocase(a, b, n);
}

// Shared by dbms_fill_combo and dbms_type_from_name, so the names offered and the names recognised
// cover the same targets.
bool is_selectable(DbmsId dbms) {
  return dbms != DBMS_SMARTSTAR && dbms != DBMS_NETWARESQL && dbms != DBMS_ADABAS;
}

// The buffer must already hold a terminated string, since the append starts at its end. The result
// is the new length.
size_t append_bounded(char* buffer, size_t size, const char* text) {
  size_t len = std::strlen(buffer);
  // This test also keeps the subtraction below from wrapping, as size - len - 1 is at least 1
  // afterwards. With size 8 and 6 characters present, one more character fits before the
  // terminator.
  if (!text || len + 1 >= size) return len;
  size_t n = std::strlen(text);
  if (n > size - len - 1) n = size - len - 1;
  std::memcpy(buffer + len, text, n);
  buffer[len + n] = '\0';
  return len + n;
}

}  // namespace

const DbmsVersionRow* dbms_version_table(void) { return kVersionRows; }

// Three targets change their name with the version: DB2CS 10 gives the row's name, 11 gives
// "DB2/UDB". An id outside the table gets the name of the default row.
const char* dbms_get_name(DbmsId dbms, int32_t version) {
  if (dbms == DBMS_WATCOM && version > 4) return "SQL Anywhere";
  if (dbms == DBMS_INGRES && version > 0) return "OpenIngres";
  if (dbms == DBMS_DB2CS && version > 10) return "DB2/UDB";
  return dbms_row(dbms)->name;
}

// The version is the current diagram's, whichever target is asked about. A caller that holds a
// version of its own passes it to dbms_get_name.
const char* get_dbms_name(DbmsId dbms) { return dbms_get_name(dbms, dbms_current_version()); }

// An id of -1 stands for the target of the current window; ids outside the descriptor table are
// looked up among the client tools.
const char* kvoGetSysName(int32_t id) {
  if (id == -1) return get_dbms_name(KelvoGetDBMS(dbms_current_window()));
  if (dbms_id_is_valid(id)) return get_dbms_name(id);
  return dbms_client_tool_name(id);
}

// Takes the stored row name, not the version-dependent one of dbms_get_name, because
// dbms_parse_name matches against the same row names when the text is read back.
char* dbms_format_name(char* buffer, DbmsId dbms, int32_t version) {
  if (!buffer) return buffer;
  if (version >= 1) {
    std::snprintf(buffer, kDbmsFormatNameSize, "%s %ld", dbms_row(dbms)->name,
                  static_cast<long>(version));
  } else {
    std::snprintf(buffer, kDbmsFormatNameSize, "%s", dbms_row(dbms)->name);
  }
  return buffer;
}

// Ids are tried in ascending order and the first row that passes wins. On failure the result is 0
// and neither output is written.
int dbms_parse_name(const char* text, DbmsId* id, int32_t* version) {
  if (!text) return 0;
  for (DbmsId dbms = kDbmsFirst; dbms < kDbmsEnd; ++dbms) {
    const char* name = dbms_row(dbms)->name;
    size_t len = std::strlen(name);
    if (!dbms_prefix_equal_nocase(text, name, len)) continue;
    // A text naming DB2/CS or DB2/UDB must not be taken for plain DB2.
    if (dbms_prefix_equal_nocase(text, "DB2/CS", 6) && !dbms_prefix_equal_nocase(name, "DB2/CS", 6))
      continue;
    if (dbms_prefix_equal_nocase(text, "DB2/UDB", 7) &&
        !dbms_prefix_equal_nocase(name, "DB2/UDB", 7))
      continue;
    if (id) *id = dbms;
    if (version) {
      if (text[len] == '\0') {
        *version = -1;
      } else {
        // Skips one separator, whatever it is, and reads up to the first non-digit: a name
        // followed by " 7.3" gives 7, and one followed by " x" gives 0. The clamp below matters
        // where long is wider than 32 bits.
        long v = std::strtol(text + len + 1, nullptr, 10);
        *version =
            v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
      }
    }
    return 1;
  }
  return 0;
}

// 0 can mean "no match" because valid ids start at 170.
DbmsId dbms_id_from_name(const char* text) {
  DbmsId id = 0;
  return dbms_parse_name(text, &id, nullptr) ? id : 0;
}

// Reverses the naming of dbms_fill_combo: the whole text must equal the name a target has at its
// default version, ignoring case.
DbmsId dbms_type_from_name(const char* text) {
  if (!text) return 0;
  for (DbmsId dbms = kDbmsFirst; dbms < kDbmsEnd; ++dbms) {
    if (!is_selectable(dbms)) continue;
    if (equal_nocase(text, dbms_get_name(dbms, dbms_default_version(dbms)))) return dbms;
  }
  return 0;
}

LRESULT dbms_fill_combo(HWND combo) {
  LRESULT result = SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (DbmsId dbms = kDbmsFirst; dbms < kDbmsEnd; ++dbms) {
    if (!is_selectable(dbms)) continue;
    const char* name = dbms_get_name(dbms, dbms_default_version(dbms));
    LRESULT item = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The id is stored under the index CB_ADDSTRING returned, as a sorting combo may not place the
    // item last. Readers can then take the DbmsId from the item data instead of deriving it from
    // the position.
    result = SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), dbms);
  }
  return result;
}

int32_t dbms_default_version(DbmsId dbms) {
  return dbms_id_is_valid(dbms) ? kDefaultVersions[dbms - kDbmsFirst] : 0;
}

// The default is accepted even without a row in the version table, as for targets that have no
// rows. ORACLE 7 stays 7, while ORACLE 9 has no row and becomes the default.
int32_t dbms_version_validate(DbmsId dbms, int32_t version) {
  int32_t def = dbms_default_version(dbms);
  return version == def || has_version_row(dbms, version) ? version : def;
}

// A minor of 0 matches any row of the version, so table order decides: ORACLE 7 with minor 0 gives
// "7.0", with minor 3 "7.3". ORACLE 8 with minor 3 matches nothing and gives null.
const char* dbms_version_text(DbmsId dbms, int32_t version, int32_t minor,
                              const DbmsVersionRow* table) {
  for (const DbmsVersionRow* r = table ? table : kVersionRows; r->text; ++r) {
    if (r->dbms == dbms && r->version == version && (minor == 0 || r->minor == minor))
      return r->text;
  }
  return nullptr;
}

// The text must match exactly, case included. ORACLE "7.2" returns 7 and sets minor to 2; a null
// or unknown text returns -1 and leaves minor as it was.
int32_t dbms_version_from_text(DbmsId dbms, const char* text, const DbmsVersionRow* table,
                               int32_t* minor) {
  if (!text) return -1;
  for (const DbmsVersionRow* r = table ? table : kVersionRows; r->text; ++r) {
    if (r->dbms == dbms && std::strcmp(r->text, text) == 0) {
      if (minor) *minor = r->minor;
      return r->version;
    }
  }
  return -1;
}

int32_t dbchoice_get_dbms_version(DbmsId dbms, const char* text, int32_t* minor) {
  return dbms_version_from_text(dbms, text, nullptr, minor);
}

// To walk all matches, start with after_index -1 and pass back each result. ORACLE version 7 in
// the built-in table yields 10, 11, 12, 13 and then -1.
int dbms_version_table_find(const DbmsVersionRow** row, DbmsId dbms, int32_t version,
                            const char* text, int after_index, int32_t minor,
                            const DbmsVersionRow* table) {
  const DbmsVersionRow* rows = table ? table : kVersionRows;
  int start = after_index < 0 ? 0 : after_index + 1;
  // Never step past the end row, even for an index beyond it.
  for (int i = 0; i < start; ++i) {
    if (!rows[i].text) return -1;
  }
  for (int i = start; rows[i].text; ++i) {
    const DbmsVersionRow& r = rows[i];
    if (dbms != 0 && r.dbms != dbms) continue;
    // Since 0 means no restriction, the INGRES row with version 0 cannot be selected by its
    // version, only by target or text.
    if (version != 0 && r.version != version) continue;
    if (minor != 0 && r.minor != minor) continue;
    if (text && std::strcmp(r.text, text) != 0) continue;
    if (row) *row = &r;
    return i;
  }
  return -1;
}

// The minor version is read from the current window. When no row fits the version and that minor,
// the descriptor's default version text is appended instead.
hstring dbms_version_text_append(hstring text, DbmsId dbms, int32_t version) {
  int32_t minor = KelvoGetDBMSMinorVersion(dbms_current_window());
  const char* version_text = dbms_version_text(dbms, version, minor, nullptr);
  return kvostr_append(text, version_text ? version_text : dbms_default_version_text(dbms));
}

char* dbms_append_version_text(DbmsId dbms, int32_t version, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  int32_t minor = KelvoGetDBMSMinorVersion(dbms_current_window());
  const char* version_text = dbms_version_text(dbms, version, minor, nullptr);
  append_bounded(buffer, size, version_text ? version_text : dbms_default_version_text(dbms));
  return buffer;
}

char* dbms_append_name_and_version(DbmsId dbms, int32_t version, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  // The version texts of WATCOM, DB2 and DB2/CS carry the name themselves.
  if (dbms != DBMS_WATCOM && dbms != DBMS_DB2 && dbms != DBMS_DB2CS) {
    // Each append measures the buffer again, so the parts follow one another, and once it is full
    // the later ones change nothing.
    append_bounded(buffer, size, get_dbms_name(dbms));
    append_bounded(buffer, size, " ");
  }
  return dbms_append_version_text(dbms, version, buffer, size);
}

// The cases are exactly the targets that have rows in kVersionRows; a target that gains its first
// row there needs a case here too.
int dbms_has_version_list(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_SQLBASE:
    case DBMS_INFORMIX:
    case DBMS_RDB:
    case DBMS_WATCOM:
    case DBMS_ACCESS:
    case DBMS_PARADOX:
    case DBMS_PROGRESS:
    case DBMS_AS400:
    case DBMS_TERADATA:
    case DBMS_REDBRICK:
    case DBMS_DB2CS:
      return 1;
    default:
      return 0;
  }
}
