// xBase indexes: tag and file names of dBASE IV, dBASE III, FoxPro and Clipper indexes,
// key expressions built from the member columns, and the index script lines (USE table,
// then INDEX ON ...) that the schema generator attaches to each CREATE INDEX command.
#include <cstdio>
#include <cstring>

#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "model/entity_access.h"
#include "model/key_groups.h"
#include "schemagen/column_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

// Turns index rows and their member rows into xBase index names, key expressions and INDEX ON
// lines. XbaseDeriveIndexNames fills the name, file and IX_MDX cells of a row; IndexXbaseScript
// filters rows by the generator options and hands them to XbaseIndexOnStatement, which gets the
// key from XbaseKeyExpression. The IX_MDX cell steers most of this: text starting with 'Y' asks
// for a tag, other text for a separate file, and no text leaves the choice to the DBMS. Some
// functions take the DBMS as an argument and others read it from the current window, so both must
// agree during a run.
DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// Name kinds of the naming rules.
enum : int { kIndexFileName = 3, kIndexTagName = 4, kIndexName = 5 };

// Chooses which naming limit a default index name must fit: the tag limit where indexes are tags,
// the file limit where each index is its own file, and the general index limit for any other DBMS.
int cut_kind(DbmsId dbms) {
  if (dbms == DBMS_DBASE4 || dbms == DBMS_FOXPRO) return kIndexTagName;
  if (dbms == DBMS_DBASE3 || dbms == DBMS_CLIPPER) return kIndexFileName;
  return kIndexName;
}

// The row keeps the string it is given, so text must be a string of its own and not one that
// another cell or the caller still owns.
void set_string(UdsRow row, int col, hstring text) { udsrow_set_string_col(row, col, text); }

}  // namespace

// True for every DBMS except these two, including those that are not xBase at all, so the answer
// means something only once the DBMS is known to be xBase.
bool XbaseHasProductionFile(DbmsId dbms) { return dbms != DBMS_DBASE3 && dbms != DBMS_CLIPPER; }

// Three states: 1 for a missing row or a text starting with 'Y', 0 for any other text, 2 when
// nothing is stored. The test is case-sensitive, so "yes" gives 0.
int entindex_mdx_row_val(UdsRow row) {
  if (!row) return 1;
  const char* mdx = uds_GetText(IX_MDX, row);
  if (!mdx) return 2;
  return mdx[0] == 'Y' ? 1 : 0;
}

// An unset flag counts as a tag here, unlike a stored "NO". A flag of "YES" still gives false for
// dBASE III and Clipper.
bool XbaseIndexIsTag(UdsRow row, DbmsId dbms) {
  const char* mdx = row ? uds_GetText(IX_MDX, row) : nullptr;
  return XbaseHasProductionFile(dbms) && (!mdx || mdx[0] == 'Y');
}

hstring XbaseDefaultIndexName(const char* table_name, const char* code, DbmsId dbms) {
  // "X", the code and the table name, joined on the stack when they fit.
  size_t code_len = kvostr_len(code), table_len = kvostr_len(table_name);
  char joined[128];
  hstring name;
  // Strictly less, which leaves room for the terminating zero: at most 127 characters go into the
  // 128 bytes.
  if (1 + code_len + table_len < sizeof joined) {
    joined[0] = 'X';
    std::memcpy(joined + 1, code ? code : "", code_len);
    // The extra byte copies the terminator of the table name along with it.
    std::memcpy(joined + 1 + code_len, table_name ? table_name : "", table_len + 1);
    // A name of single-byte characters alone (no byte of a double-byte pair, which all
    // have the high bit) is cut to the kind's length here, before it is copied.
    size_t n = 1 + code_len + table_len;
    unsigned char high = 0;
    for (size_t i = 0; i < n; ++i) high |= static_cast<unsigned char>(joined[i]);
    if (!(high & 0x80)) {
      int32_t limit = dbms_type_length(dbms, cut_kind(dbms));
      // A negative limit means no cut. With a limit of 8, "X" + "PK" + "ORDERS" has 9 characters
      // and becomes "XPKORDER".
      if (limit >= 0 && n > static_cast<size_t>(limit)) joined[limit] = '\0';
      return kvostr_dup(joined);
    }
    name = kvostr_dup(joined);
  } else {
    name = kvostr_append(kvostr_append(kvostr_dup("X"), code), table_name);
  }
  // Long names and names with high-bit bytes are cut here, since a plain cut at a byte count could
  // split a double-byte pair.
  DBMSTruncateName(dbms, cut_kind(dbms), name);
  return name;
}

void XbaseSetProductionFlag(UdsRow row, bool yes) {
  if (row) set_string(row, IX_MDX, kvostr_dup(yes ? "YES" : "NO"));
}

// Takes the first base name it finds: the index name, the stored file name, the column name of a
// single member, then the default name. The base is cut to the kind's limit and stored in both or
// one of the name cells, depending on whether the DBMS has a production file.
void XbaseDeriveIndexNames(UdsTable*, UdsRow row, UdsRow last_member, const char* code,
                           EntityRecord* table, int member_count) {
  if (!row) return;
  DbmsId dbms = current_dbms();
  int state = entindex_mdx_row_val(row);
  bool production = XbaseHasProductionFile(dbms);
  hstring name = IndexGetName(row, 1, table, dbms, 0);
  if (name && kvostr_is_blank(name)) name = static_cast<hstring>(mem_free(name));  // none derived
  // A flag other than 'Y' keeps the row as it is. With 'Y', a production-file DBMS needs nothing
  // more once a name exists, while dBASE III and Clipper go on only when there is a name to turn
  // into a file name.
  if (state == 0 || (state == 1 && production == (name != nullptr))) {
    mem_free(name);
    return;
  }
  hstring base = name;
  if (!base) base = kvostr_dup(uds_GetText(IX_FILE, row));
  if (!base) {
    if (member_count == 1 && last_member)
      base = kvostr_dup(uds_GetText(IM_NAME, last_member));
    else {
      hstring table_name = TableGetNameForDBMS(table, dbms);
      base = XbaseDefaultIndexName(table_name, code, dbms);
      mem_free(table_name);
    }
  }
  if (!base) return;
  if (production) {
    DBMSTruncateName(dbms, kIndexTagName, base);
    set_string(row, IX_NAME, base);
    // The tag lives in the file named after the table, which is why XbaseIndexOnStatement can
    // later leave out its OF clause.
    set_string(row, IX_FILE, TableGetNameForDBMS(table, dbms));
  } else {
    DBMSTruncateName(dbms, kIndexFileName, base);
    set_string(row, IX_FILE, base);
    // The second cell gets a copy because each cell owns its string.
    set_string(row, IX_NAME, kvostr_dup(base));
  }
  // Storing the flag settles the state for later calls: dBASE III gets "NO", so the next call
  // returns at once with state 0.
  if (state == 2) XbaseSetProductionFlag(row, dbms != DBMS_DBASE3);
}

// A stored expression wins over the members. Otherwise the member columns are joined with "+" in
// table order, each wrapped in a conversion to text when their datatypes differ. The result is a
// new string for the caller to free, or null without a row.
hstring XbaseKeyExpression(UdsTable*, UdsTable* members, UdsRow row, EntityRecord* table,
                           DbmsId dbms) {
  if (!row) return nullptr;
  if (uds_GetText(IX_KEY_EXPR, row))
    return kvostr_remove_set(kvostr_dup(uds_GetText(IX_KEY_EXPR, row)), "\n\r ");
  const char* code = IndexCode(row);
  DbmsId current = current_dbms();
  int n = members ? uds_get_nslots(members) : 0;
  // Mixed when the members' datatypes do not all begin with one letter.
  char first = 0;
  bool mixed = false;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    // Members without a column have no datatype to compare, but the second loop still gives them a
    // place in the expression.
    if (!m || kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) != 0 || !m[IM_COLUMN]) continue;
    hstring type = AttGetDatatype(reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]), current, table);
    if (type && type[0]) {
      if (!first)
        first = type[0];
      else if (type[0] != first)
        mixed = true;
    }
    mem_free(type);
  }
  hstring out = kvostr_dup("");
  bool any = false;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) != 0) continue;
    auto* column = reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]);
    if (any) out = kvostr_append(out, "\r\n+ ");
    any = true;
    // Datatypes are fetched again only for a mixed key; otherwise type stays null, no prefix is
    // chosen and the bare column names are joined.
    hstring type = mixed && column ? AttGetDatatype(column, current, table) : nullptr;
    char letter = type ? type[0] : 0;
    const char* prefix = letter == 'D' ? (dbms == DBMS_DBASE3 ? "DTOC(" : "DTOS(")
                         : letter == 'F' || letter == 'N' ? "STR("
                                                          : nullptr;
    if (prefix) out = kvostr_append(out, prefix);
    out = kvostr_append_free(out, IndexColumnName(column, dbms, table));
    if (prefix) {
      int32_t width = 0, decimals = 0;
      // The bare parenthesis stays for dates and for types without a readable width. NUMERIC(10,2)
      // on PRICE gives STR(PRICE,10,2), and with no decimals STR(PRICE,10).
      char buffer[32] = ")";
      if (letter != 'D' && datatype_get_width_dec(type, &width, &decimals, dbms, 0)) {
        if (decimals)
          std::snprintf(buffer, sizeof buffer, ",%d,%d)", width, decimals);
        else
          std::snprintf(buffer, sizeof buffer, ",%d)", width);
      }
      out = kvostr_append(out, buffer);
    }
    mem_free(type);
  }
  return kvostr_remove_set(out, "\n\r ");
}

// Appends one statement to text and returns the string to go on with. A descending unique tag
// stored outside the table's own file gives, spacing aside, INDEX ON CUSTNO TAG XPKCUST OF ARCHIVE
// UNIQUE DESCENDING.
hstring XbaseIndexOnStatement(hstring text, UdsTable* indexes, UdsRow row, EntityRecord* table) {
  DbmsId dbms = current_dbms();
  text = kvostr_append(text, "INDEX ON ");
  text = kvostr_append_free(
      text, XbaseKeyExpression(indexes, EntIndexMemberTable(table), row, table, dbms));
  bool tag = XbaseIndexIsTag(row, dbms);
  const char* file = uds_GetText(IX_FILE, row);
  if (tag) {
    text = kvostr_append(text, " TAG ");
    text = kvostr_append_free(text, IndexGetName(row, 1, table, dbms, 0));
    hstring table_name = TableGetNameForDBMS(table, dbms);
    // OF is written only when the stored file differs from the table name.
    if (file && kvostr_cmp(file, table_name, 1) != 0) {
      text = kvostr_append(text, " OF ");
      text = kvostr_append(text, file);
    }
    mem_free(table_name);
  } else {
    text = kvostr_append(text, " TO ");
    text = file ? kvostr_append(text, file)
                : kvostr_append_free(text, IndexGetName(row, 1, table, dbms, 0));
  }
  const char* condition = uds_GetText(IX_FOR, row);
  // A separate file can carry a condition only for FoxPro; for the other systems it is dropped
  // unless the index is a tag.
  if ((tag || dbms == DBMS_FOXPRO) && condition) {
    text = kvostr_append(text, " FOR ");
    text = kvostr_append(text, condition);
  }
  if (dbms == DBMS_FOXPRO && !tag && IndexPPGetCompact(IndexGetPhysProps(row)))
    text = kvostr_append(text, " COMPACT ");
  if (IndexIsUnique(row)) text = kvostr_append(text, " UNIQUE ");
  const char* sort = uds_GetText(IX_SORT, row);
  if (tag && sort && (sort[0] == 'D' || sort[0] == 'd')) text = kvostr_append(text, " DESCENDING");
  return text;
}

// Returns text unchanged when the options leave the index out. Every index that is not the primary
// one follows the alternate-key option, inversion entries and foreign keys included.
hstring IndexXbaseScript(hstring text, EntityRecord* table, DbmsId dbms, int* use_flag,
                         UdsRow row) {
  if (!row) return text;
  if (!SchemaGenOption(IsPrimaryIndex(row) ? SGO_PK_INDEX : SGO_AK_INDEX)) return text;
  int state = entindex_mdx_row_val(row);
  bool production =
      (state == 1 || (state == 2 && XbaseHasProductionFile(dbms))) && dbms != DBMS_DBASE3;
  if (!SchemaGenOption(production ? SGO_XBASE_INDEX_TAGS : SGO_XBASE_INDEX_FILES)) return text;
  // The caller passes the same flag for all indexes of a table, so USE is written once, before the
  // first index that passes the options. A null flag leaves USE out.
  if (use_flag && !*use_flag) {
    text = kvostr_append(kvostr_append_newline(text, " "), "USE ");
    text = SchemaAppendTableName(table, text, dbms, false, nullptr, false, nullptr);
    *use_flag = 1;
  }
  text = kvostr_append_newline(text, " ");
  return XbaseIndexOnStatement(text, EntIndexTable(table), row, table);
}

void XbaseSetIndexAttributes(EntityRecord* table, const char* code, hstring key_expression,
                             hstring production_flag, hstring file_name) {
  // Must come before the lookup, as this call can derive the index rows that the code is searched
  // in.
  TableHasIndexes(table);
  UdsRow row = IndexesFindByKindCode(EntIndexTable(table), code);
  if (!row) {
    // The row would have taken the strings over; without one they are released here.
    mem_free(key_expression);
    mem_free(production_flag);
    mem_free(file_name);
    return;
  }
  if (file_name)
    if (char* dot = std::strchr(file_name, '.')) *dot = 0;
  set_string(row, IX_KEY_EXPR, key_expression);
  set_string(row, IX_MDX, production_flag);
  set_string(row, IX_FILE, file_name);
}

// Returns the index text and, when statement is given, also stores a matching CREATE INDEX command
// on r_i_f_l_ag there. Both are new strings for the caller to free; the old value of *statement is
// overwritten without being freed.
hstring FoxProRiFlagIndex(EntityRecord* table, DbmsId dbms, hstring* statement) {
  hstring text = kvostr_append_newline(nullptr, " ");
  text = kvostr_append_rc(text, 169);
  text = kvostr_append(text, " OF ");
  text = kvostr_append_free(text, TableGetNameForDBMS(table, dbms));
  if (statement) {
    hstring s = kvostr_append_newline(kvostr_dup("CREATE INDEX "), " ");
    s = kvostr_append(s, "  ON ");
    s = SchemaAppendTableName(table, s, dbms, false, nullptr, false, nullptr);
    s = kvostr_append(kvostr_append_newline(s, " "), "(");
    s = kvostr_append_newline(s, " ");
    s = kvostr_append_indent(s, 1);
    s = kvostr_append(s, "r_i_f_l_ag");
    s = kvostr_append(kvostr_append_newline(s, " "), ")");
    *statement = SchemaAppendTerminator(s, dbms);
  }
  return text;
}
