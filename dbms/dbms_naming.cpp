// Name lengths, name validation, quotes and the names a DBMS generates itself.
#include "dbms/dbms_naming.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/entity_access.h"

namespace {

enum : int { kNameKinds = 12 };

// Maximum lengths by kind 0..11, then the value of every other kind; -1 means no limit.
struct LengthRow {
  int32_t kinds[kNameKinds];
  int32_t other;
};

// clang-format off
const LengthRow kLengths[kDbmsCount] = {
    /* 170 DB2 */        {{18, 8, 18, 18, 18, 18, 18, 18, 18, 18, 18, 254}, 18},
    /* 171 SMARTSTAR */  {{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, -1}, 18},
    /* 172 SQL Server */ {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1}, 30},
    /* 173 SYBASE */     {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, -1}, 30},
    /* 174 ORACLE */     {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 2000}, 30},
    /* 175 Ingres */     {{32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, -1}, 32},
    /* 176 SQLBase */    {{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 254}, 18},
    /* 177 dBASE IV */   {{65, 25, 65, 8, 10, 8, 10, 100, 220, 220, 65, -1}, 65},
    /* 178 NetWare */    {{20, 20, 20, 20, 20, 20, 20, 20, 20, 20, -1, -1}, 20},
    /* 179 INFORMIX */   {{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, -1}, 18},
    /* 180 dBASE III */  {{65, 25, 65, 8, 10, 8, 10, 10, 220, 220, 65, -1}, 65},
    /* 181 FoxPro */     {{65, 25, 65, 8, 10, 8, 10, 100, 220, 220, 65, -1}, 65},
    /* 182 Clipper */    {{65, 25, 65, 8, 10, 8, 10, 10, 220, 250, 65, -1}, 65},
    /* 183 Rdb */        {{31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, -1}, 31},
    /* 184 ADABAS */     {{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, -1, -1}, 18},
    /* 185 WATCOM */     {{128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, -1}, 128},
    /* 186 Access */     {{64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, -1}, 64},
    /* 187 Paradox */    {{25, 25, 25, 25, 25, 8, 25, 66, 25, 25, 25, -1}, 25},
    /* 188 Progress */   {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 128, -1}, 30},
    /* 189 AS/400 */     {{128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 2000}, 128},
    /* 190 TERADATA */   {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 255}, 30},
    /* 191 Red Brick */  {{128, 128, 128, 128, 128, 128, 128, 128, 128, 128, -1, 256}, 128},
    /* 192 DB2/CS */     {{18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 254}, 18},
    /* 193 InterBase */  {{31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31}, 31},
};
// clang-format on

enum : int { kOptQuoteNames = 26, kOptSqlOutput = 54 };

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool all_digits(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!is_digit(p[i])) return false;
  }
  return true;
}

bool begins_with(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool begins_with_nocase(const char* name, const char* prefix) {
  return dbms_prefix_equal_nocase(name, prefix, std::strlen(prefix));
}

// ORACLE: "SYS_C" and two digits, longer than 7 characters.
bool oracle_system_name(const char* name) {
  return std::strlen(name) > 7 && begins_with(name, "SYS_C") && all_digits(name + 5, 2);
}

// DB2/CS: empty, or 18 characters beginning with "SQL" (any case) and two digits.
bool db2cs_system_name(const char* name) {
  if (name[0] == '\0') return true;
  return std::strlen(name) == 18 && begins_with_nocase(name, "SQL") && all_digits(name + 3, 2);
}

// SYBASE: the first n (at most 10) characters of the table name, '_' at position n and six
// digits after it, the whole longer than the table name.
bool sybase_system_name(const char* name, const char* table) {
  if (!table) return false;
  size_t table_len = std::strlen(table);
  size_t n = table_len < 10 ? table_len : 10;
  size_t len = std::strlen(name);
  if (len <= table_len || len < n + 7) return false;
  return dbms_prefix_equal_nocase(name, table, n) && name[n] == '_' && all_digits(name + n + 1, 6);
}

// INFORMIX: exactly ten characters, lead, four digits, '_', four digits.
bool informix_system_name(const char* name, char lead) {
  return std::strlen(name) == 10 && name[0] == lead && all_digits(name + 1, 4) && name[5] == '_' &&
         all_digits(name + 6, 4);
}

// Red Brick from version 5: the table name and "_FKEY" (any case), ending "_CONSTRAINT".
bool redbrick_system_fk_name(const char* name, const char* table) {
  if (!table || dbms_current_version() < 5) return false;
  size_t table_len = std::strlen(table);
  if (!dbms_prefix_equal_nocase(name, table, table_len)) return false;
  if (!dbms_prefix_equal_nocase(name + table_len, "_FKEY", 5)) return false;
  const char* suffix = "_CONSTRAINT";
  size_t len = std::strlen(name), suffix_len = std::strlen(suffix);
  return len >= table_len + 5 + suffix_len && std::strcmp(name + len - suffix_len, suffix) == 0;
}

// The illegal characters of one DBMS as a table over the single bytes, for names of plain
// ASCII bytes: such a byte is always a character of its own.
struct IllegalBytes {
  bool usable = true;  // false when the set holds a byte above 0x7F
  bool hit[128] = {};
};

// Made once per DBMS (the descriptor rows never change); the last entry serves every id
// outside the table, which reads the default row.
const IllegalBytes& illegal_bytes(DbmsId dbms) {
  static const auto sets = [] {
    std::array<IllegalBytes, kDbmsCount + 1> out{};
    for (int i = 0; i <= kDbmsCount; ++i) {
      const char* set = dbms_illegal_chars(i < kDbmsCount ? kDbmsFirst + i : 0);
      for (const char* p = set; p && *p; ++p) {
        auto b = static_cast<unsigned char>(*p);
        if (b >= 0x80)
          out[i].usable = false;
        else
          out[i].hit[b] = true;
      }
    }
    return out;
  }();
  return sets[dbms_id_is_valid(dbms) ? dbms - kDbmsFirst : kDbmsCount];
}

constexpr size_t kNotSingleByte = static_cast<size_t>(-1);

// The first three steps of validation (trailing blanks unless padded, illegal characters
// to '_', the cut to the kind's length) for a name of ASCII bytes only, byte by byte: its
// length afterwards. kNotSingleByte, the name untouched, for any other name, which takes
// the character-by-character steps.
size_t legal_single_byte_name(DbmsId dbms, int kind, char* name, bool pad) {
  const IllegalBytes& illegal = illegal_bytes(dbms);
  if (!illegal.usable) return kNotSingleByte;
  size_t n = std::strlen(name);
  // One pass finds whether the name is plain ASCII and whether any byte is illegal; the
  // name is rewritten only then (most names have no illegal byte).
  unsigned char high = 0;
  bool illegal_byte = false;
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(name[i]);
    high |= b;
    illegal_byte |= illegal.hit[b & 0x7F];
  }
  if (high & 0x80) return kNotSingleByte;
  if (!pad)
    while (n > 0 && name[n - 1] == ' ') --n;
  if (illegal_byte)
    for (size_t i = 0; i < n; ++i)
      if (illegal.hit[static_cast<unsigned char>(name[i])]) name[i] = '_';
  int32_t limit = dbms_type_length(dbms, kind);
  if (limit >= 0 && n > static_cast<size_t>(limit)) n = static_cast<size_t>(limit);
  name[n] = '\0';
  return n;
}

}  // namespace

int32_t dbms_type_length(DbmsId dbms, int kind) {
  if (!dbms_id_is_valid(dbms)) return -1;
  const LengthRow& row = kLengths[dbms - kDbmsFirst];
  bool known_kind = kind >= 0 && kind < kNameKinds;
  int32_t length = known_kind ? row.kinds[kind] : row.other;
  if (dbms == DBMS_AS400 && kind != DBMS_NAME_COMMENT && dbms_current_version() < 2) length = 30;
  if (dbms == DBMS_SYBASE && dbms_current_version() >= 5 && dbms_schema_option(kOptQuoteNames) &&
      (dbms_schema_generation_active() || dbms_generate_cm())) {
    length -= 2;  // room for the quotes; -3 still means no limit
  }
  return length;
}

char* dbms_truncate_name(DbmsId dbms, int kind, char* name) {
  int32_t limit = dbms_type_length(dbms, kind);
  if (!name || limit < 0) return name;
  return kvostr_cut_chars(name, limit);
}

char* DBMSTruncateName(DbmsId dbms, int kind, char* name) {
  return dbms_truncate_name(dbms, kind, name);
}

hstring dbms_append_quoted_identifier(hstring out, const char* text, const char* open,
                                      const char* close) {
  out = kvostr_append(out, open);
  size_t close_len = kvostr_len(close);
  if (!close_len) return kvostr_append(out, text);  // nothing inside to double
  const char* run = text;
  const char* p = text;
  while (p && *p) {
    if (close_len && std::strncmp(p, close, close_len) == 0) {
      // Write the text up to and including the delimiter, then the delimiter again.
      hstring piece = kvostr_assign_n(nullptr, run, static_cast<size_t>(p - run) + close_len);
      out = kvostr_append_free(out, piece);
      out = kvostr_append(out, close);
      p += close_len;
      run = p;
    } else {
      p = kvostr_next_char(p);
    }
  }
  out = kvostr_append(out, run);
  return kvostr_append(out, close);
}

namespace {

// The reserved words of SQL that the database systems share, in ascending order.
constexpr const char* kReservedWords[] = {
    "ALL",          "ALTER",   "AND",     "ANY",          "AS",           "ASC",
    "BETWEEN",      "BY",      "CASE",    "CAST",         "CHECK",        "COLUMN",
    "CONSTRAINT",   "CREATE",  "CROSS",   "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_USER", "DEFAULT", "DELETE",  "DESC",         "DISTINCT",     "DROP",
    "ELSE",         "END",     "EXCEPT",  "EXISTS",       "FALSE",        "FETCH",
    "FOR",          "FOREIGN", "FROM",    "FULL",         "GRANT",        "GROUP",
    "HAVING",       "IN",      "INNER",   "INSERT",       "INTERSECT",    "INTO",
    "IS",           "JOIN",    "LEADING", "LEFT",         "LIKE",         "LIMIT",
    "NATURAL",      "NOT",     "NULL",    "OFFSET",       "ON",           "OR",
    "ORDER",        "OUTER",   "PRIMARY", "REFERENCES",   "RIGHT",        "SELECT",
    "SESSION_USER", "SET",     "SOME",    "TABLE",        "THEN",         "TO",
    "TRAILING",     "TRUE",    "UNION",   "UNIQUE",       "UPDATE",       "USER",
    "USING",        "VALUES",  "WHEN",    "WHERE",        "WITH",
};

// The name's first length bytes (up to its end) are a reserved word.
bool is_reserved_word(const char* name, size_t length) {
  if (!name || !*name || !length) return false;
  char upper[24];
  size_t n = 0;
  for (; n < length && name[n]; ++n) {
    if (n + 1 >= sizeof upper) return false;
    char ch = name[n];
    upper[n] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  upper[n] = 0;
  const char* const* end = std::end(kReservedWords);
  const char* const* it =
      std::lower_bound(std::begin(kReservedWords), end, upper,
                       [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  return it != end && std::strcmp(*it, upper) == 0;
}

}  // namespace

bool dbms_name_needs_quotes(DbmsId dbms, const char* name, size_t length) {
  return dbms_schema_generation_active() && is_reserved_word(name, length) &&
         *dbms_identifier_quote_open(dbms);
}

char* DBMSValidateName(DbmsId dbms, char* name, int kind, uint16_t pad, uint16_t quote,
                       DbmsNameCallback callback) {
  if (!name) return nullptr;
  size_t length = legal_single_byte_name(dbms, kind, name, pad != 0);
  if (length == kNotSingleByte) {
    if (!pad) kvostr_trim_right_blanks(name);
    kvostr_replace_chars(name, '_', dbms_illegal_chars(dbms));
    dbms_truncate_name(dbms, kind, name);
    length = std::strlen(name);
  }
  if (quote || dbms_name_needs_quotes(dbms, name)) {
    hstring quoted = dbms_append_quoted_identifier(nullptr, name, dbms_identifier_quote_open(dbms),
                                                   dbms_identifier_quote_close(dbms));
    if (quoted) {
      mem_free(name);
      name = quoted;
    }
  }
  if (pad) {
    for (size_t i = length; i < 30; ++i) name = kvostr_append_char(name, ' ');
  }
  return callback ? callback(name, dbms) : name;
}

hstring DBMSValidateNameAppend(hstring text, hstring name, DbmsId dbms, uint16_t pad, int kind,
                               uint16_t quote, DbmsNameCallback callback) {
  return kvostr_append_free(text, DBMSValidateName(dbms, name, kind, pad, quote, callback));
}

void kvoValidatePhysName(char* buffer) {
  if (!buffer || !buffer[0]) return;
  size_t room = std::strlen(buffer);
  hstring name = kvostr_dup(buffer);
  if (!name) return;
  name =
      DBMSValidateName(KelvoGetDBMS(dbms_current_window()), name, DBMS_NAME_TABLE, 0, 0, nullptr);
  // Never longer than before, and never ending inside a double-byte pair.
  size_t n = kvostr_char_boundary(name, room);
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  mem_free(name);
}

char* kvoGetTableName(HWND window, const EntityRecord* table) {
  return TableGetNameForDBMS(table, KelvoGetDBMS(window));
}

const char* dbms_identifier_quote(DbmsId dbms) {
  bool sql_output = dbms_schema_option(kOptSqlOutput) != 0;
  if (dbms == DBMS_ACCESS && !sql_output) return dbms_access_open_quote();
  if (dbms == DBMS_PARADOX || dbms == DBMS_ACCESS) {
    const char* reported = dbms_connection_identifier_quote();
    if (reported) return reported[0] ? reported : "\"";
    return "`";
  }
  return "\"";
}

const char* dbms_identifier_quote_open(DbmsId dbms) { return dbms_identifier_quote(dbms); }

const char* dbms_identifier_quote_close(DbmsId dbms) {
  if (dbms == DBMS_ACCESS && !dbms_schema_option(kOptSqlOutput)) return dbms_access_close_quote();
  return dbms_identifier_quote(dbms);
}

char dbms_string_quote_char(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_SQLBASE:
    case DBMS_RDB:
    case DBMS_AS400:
    case DBMS_TERADATA:
    case DBMS_REDBRICK:
    case DBMS_DB2CS:
      return '\'';
    default:
      return '"';
  }
}

char dbms_literal_quote_char(DbmsId) { return '\''; }

bool dbms_check_name_is_system_generated(DbmsId dbms, const char* name) {
  if (!name) return false;
  switch (dbms) {
    case DBMS_SQLSERVER:
      return dbms_current_version() >= 5 && begins_with(name, "CK__");
    case DBMS_ORACLE:
      return oracle_system_name(name);
    case DBMS_INGRES:
      return name[0] == '$';
    case DBMS_RDB:
    case DBMS_INTERBASE:
      return begins_with_nocase(name, "RDB$");
    case DBMS_DB2CS:
      return db2cs_system_name(name);
    default:
      return false;
  }
}

int dbms_index_name_is_generated_by_system(DbmsId dbms, const char* name, const char* table_name) {
  if (!name) return 0;
  if (name[0] == '\0') return 1;
  switch (dbms) {
    case DBMS_SQLSERVER:
      return begins_with(name, "PK__");
    case DBMS_SYBASE:
      return sybase_system_name(name, table_name);
    case DBMS_ORACLE:
      return oracle_system_name(name);
    case DBMS_INGRES:
      return name[0] == '$';
    case DBMS_INFORMIX:
      return informix_system_name(name, ' ');
    case DBMS_RDB:
    case DBMS_INTERBASE:
      return begins_with_nocase(name, "RDB$");
    case DBMS_ACCESS: {
      const char* pk_name = res_string(2932);
      return (pk_name && std::strcmp(name, pk_name) == 0) || begins_with_nocase(name, "R/");
    }
    case DBMS_DB2CS:
      return db2cs_system_name(name);
    default:
      return 0;
  }
}

int kvoDBMSFKNameIsSystemGenerated(DbmsId dbms, const char* name, const char* table_name) {
  if (!name) return 0;
  switch (dbms) {
    case DBMS_SQLSERVER:
      return begins_with(name, "FK__");
    case DBMS_SYBASE:
      return sybase_system_name(name, table_name);
    case DBMS_ORACLE:
      return oracle_system_name(name);
    case DBMS_INGRES:
      return name[0] == '$';
    case DBMS_INFORMIX:
      return informix_system_name(name, 'r');
    case DBMS_RDB:
    case DBMS_INTERBASE:
      return begins_with_nocase(name, "INTEG");
    case DBMS_ACCESS:
      return begins_with_nocase(name, "R/");
    case DBMS_REDBRICK:
      return redbrick_system_fk_name(name, table_name);
    case DBMS_DB2CS:
      return db2cs_system_name(name);
    default:
      return 0;
  }
}

int dbms_pk_index_name_string_id(DbmsId dbms) {
  if (dbms == DBMS_ACCESS) return 2932;
  if (dbms == DBMS_PARADOX) return 2650;
  return dbms;
}
