// CREATE TABLE and its column clauses, the null-option texts by the DBMS's null style,
// the datatype text of a column and the width and decimals of a datatype.
#include "schemagen/column_ddl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/property_sets.h"
#include "schemagen/column_access.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/driver.h"
#include "schemagen/key_ddl.h"
#include "schemagen/statement_text.h"
#include "schemagen/udd_ddl.h"

using schemagen::access_basic;
using schemagen::case_repository;
using schemagen::is_sqlserver;
using schemagen::is_xbase;
using schemagen::version;

namespace {

enum : int {
  kResNullWithDefault2 = 3054,
  kResWithDefault = 3056,
  kResNotNull = 3057,
  kResNull = 3058,
  kResIdentity = 3059,
  kResNoDatatype = 2267,
  kResFlagIndexTag = 169,
};
const char kFlagColumn[] = "R_i_f_l_ag";

// The text, cut to the buffer.
void put(char* buffer, const char* text) {
  size_t n = text ? strnlen(text, kNullOptionTextSize - 1) : 0;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

bool null_after_default(DbmsId dbms) {
  return dbms == DBMS_INFORMIX || dbms == DBMS_SYBASE || dbms == DBMS_ORACLE || dbms == DBMS_RDB ||
         dbms == DBMS_INTERBASE;
}

bool defaults_inline(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_DEFAULTS)) return false;
  switch (dbms) {
    case DBMS_ACCESS:
      return access_basic(dbms);
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
      return version() > 4;
    case DBMS_FOXPRO:
      return version() > 2;
    case DBMS_WATCOM:
    case DBMS_ORACLE:
    case DBMS_PROGRESS:
    case DBMS_INFORMIX:
    case DBMS_DB2:
    case DBMS_TERADATA:
    case DBMS_RDB:
    case DBMS_AS400:
    case DBMS_INTERBASE:
    case DBMS_PARADOX:
    case DBMS_REDBRICK:
    case DBMS_INGRES:
    case DBMS_DB2CS:
    case DBMS_SQLBASE:
      return true;
    default:
      return false;
  }
}

bool checks_inline(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_CHECKS)) return false;
  if (dbms == DBMS_INGRES && version() < 1) return false;
  return dbms != DBMS_ACCESS || access_basic(dbms);
}

// The default clause and the check clause of a column come from the default and rule
// writers of the property sets.
// stand-in: domains
hstring append_default_clause(hstring text, const AttributeRecord*, const EntityRecord*, DbmsId) {
  return text;
}
// stand-in: domains
hstring append_check_clause(hstring text, const AttributeRecord*, const EntityRecord*, DbmsId) {
  return text;
}
// The Access Basic field writer and the TERADATA column attributes.
// stand-in: targets
hstring access_write_field(hstring text, const AttributeRecord*, const EntityRecord*) {
  return text;
}
// stand-in: targets
hstring teradata_column_attributes(hstring text, const AttributeRecord*, const EntityRecord*) {
  return text;
}
// The storage clause of a table.
// stand-in: dbms
hstring append_storage_clause(hstring text, const EntityRecord*, DbmsId) { return text; }

bool udd_compare(DbmsId dbms) {
  return SchemaGenOptionOn(SGO_USE_UDD) &&
         (is_sqlserver(dbms) || (dbms == DBMS_WATCOM && version() >= 5) || dbms == DBMS_INTERBASE);
}

// The column's null option after a blank. Only SQL Server and SYBASE, and a comparison
// with the user datatype, need the property sets' test of whether the option shows; every
// other DBMS writes it as it is, which spares a datatype lookup per column.
hstring append_null_option(hstring text, ColDom* set, DbmsId dbms) {
  if (udd_compare(dbms) || is_sqlserver(dbms))
    return ColDomAppendNullOption(set, dbms, text, udd_compare(dbms) ? 1 : 0, " ");
  char spaced[kNullOptionTextSize + 1];  // the blank and the option in one piece
  spaced[0] = ' ';
  get_null_option_str(ColDomGetNullOptionForDBMS(set, dbms), dbms, spaced + 1, set);
  if (!spaced[1]) return text;
  return SchemaAppendText(text, spaced);
}

bool parse_number(const char*& p, int32_t* out) {
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  int64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return false;
    ++p;
  }
  *out = static_cast<int32_t>(value);
  return true;
}

// TERADATA below version 2 splits a long column list into ALTER TABLE statements.
struct ColumnSplit {
  bool active = false;
  int in_part = 0;
  hstring alter = nullptr;  // the ALTER TABLE text being filled
  int alter_columns = 0;
};

hstring alter_start(const EntityRecord* table, DbmsId dbms) {
  hstring text = SchemaAppendLineBreak(nullptr);
  text = SchemaAppendText(text, "ALTER TABLE ");
  return SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
}

void alter_finish(ColumnSplit& split, DbmsId dbms, SchemaCommands* list) {
  if (split.alter && split.alter_columns > 0) {
    hstring text = SchemaAppendLineBreak(split.alter);
    text = SchemaAppendTerminator(text, dbms);
    SchemaCommandsAdd(list, SCT_CREATE_TABLE, SchemaAppendLineBreak(text));
  } else {
    mem_free(split.alter);
  }
  split.alter = nullptr;
  split.alter_columns = 0;
}

// True when the list is in key-first logical order and in physical order at once, with
// the positions numbered 0, 1, 2, ... in both: sorting either way would change nothing.
bool in_both_orders(const EntityRecord* table) {
  int index = 0;
  bool keys = true;
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next, ++index) {
    if (att->logical_pos != index || att->physical_pos != index) return false;
    if (att->key_kind == KEY_PRIMARY && !keys) return false;
    if (att->key_kind != KEY_PRIMARY) keys = false;
  }
  return true;
}

}  // namespace

char* get_null_option_str(int code, DbmsId dbms, char* buffer, const ColDom* set) {
  if (!buffer) return buffer;
  buffer[0] = '\0';
  switch (dbms_null_option_style(dbms)) {
    case 1:
      if (code == 0 || code == 4) put(buffer, res_string(kResNull));
      if (code == 1 || code == 2) put(buffer, res_string(kResNotNull));
      break;
    case 3:
      if (code == 4) put(buffer, res_string(kResWithDefault));
      break;
    case 4:
      if (code == 0 || code == 4) put(buffer, res_string(kResNull));
      if (code == 1 || code == 2) put(buffer, res_string(kResNotNull));
      if (code == 8) {
        std::string text = res_string(kResIdentity) ? res_string(kResIdentity) : "";
        hstring seed = dbms == DBMS_SQLSERVER && version() > 4 && set
                           ? ColDomGetIdentitySeed(const_cast<ColDom*>(set))
                           : nullptr;
        if (!kvostr_is_blank(seed)) {
          bool enclosed = seed[0] == '(';
          text += enclosed ? "" : "(";
          text += seed;
          text += enclosed ? "" : ")";
        }
        mem_free(seed);
        put(buffer, text.c_str());
      }
      break;
    case 5:
      if (code == 1) put(buffer, res_string(kResNotNull));
      break;
    case 6:
      if (code == 4)
        put(buffer, res_string(kResWithDefault));
      else
        put(buffer, code != 0 ? "not null" : "with null");
      break;
    default:
      if (code == 1) put(buffer, res_string(kResNotNull));
      if (code == 2) put(buffer, res_string(kResNullWithDefault2));
      break;
  }
  return buffer;
}

hstring AttAppendNullOption(const AttributeRecord*, hstring text, int null_option,
                            const char* separator) {
  char buffer[kNullOptionTextSize];
  DbmsId dbms = dbms_current_window() ? KelvoGetDBMS(dbms_current_window()) : 0;
  get_null_option_str(null_option, dbms, buffer, nullptr);
  if (!buffer[0]) return text;
  if (separator) text = SchemaAppendText(text, separator);
  return SchemaAppendText(text, buffer);
}

int NullOptionIsNotNull(int null_option, DbmsId dbms) {
  int masked = NullOptionMaskForDBMS(null_option, dbms);
  return masked != 0 && masked != 4 ? 1 : 0;
}

uint32_t NullOptionToFlags(DbmsId dbms, int null_option, int, int identity) {
  auto choice = static_cast<uint32_t>(null_option);
  bool set = (choice & 0xFFFFu) != 0;
  int style = dbms_null_option_style(dbms);
  uint32_t bits;
  if (style == 3)
    bits = set ? 4u : 0u;
  else if (style == 4 && identity)
    bits = 8u;
  else
    bits = set ? 1u : 0u;
  return (choice & 0xFFFF0000u) | bits;
}

int datatype_get_width_dec(char* datatype, int32_t* width, int32_t* decimals, DbmsId dbms,
                           int cut) {
  int32_t w = 0, d = 0;
  if (width) *width = 0;
  if (decimals) *decimals = 0;
  if (!datatype) return 0;
  char* open = std::strchr(datatype, '(');
  if (!open) {
    if (!is_xbase(dbms)) return 0;
    switch (std::toupper(static_cast<unsigned char>(datatype[0]))) {
      case 'D':
        w = 8;
        break;
      case 'L':
        w = 1;
        break;
      case 'M':
        w = 10;
        break;
      default:
        return 0;
    }
    if (width) *width = w;
    return 1;
  }
  const char* p = open + 1;
  bool ok = parse_number(p, &w);
  if (ok && *p == ',') {
    ++p;
    ok = parse_number(p, &d);
  }
  ok = ok && *p == ')';
  if (cut) *open = '\0';
  if (!ok) return 0;
  if (width) *width = w;
  if (decimals) *decimals = d;
  return 1;
}

bool SchemaUseUdd(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_USE_UDD)) return false;
  return is_sqlserver(dbms) || dbms == DBMS_RDB || (dbms == DBMS_WATCOM && version() >= 5) ||
         dbms == DBMS_INTERBASE || dbms == DBMS_DB2CS;
}

hstring SchemaAppendColumnDatatype(hstring text, const AttributeRecord* att, DbmsId dbms,
                                   bool use_udd, int, const EntityRecord* table) {
  if (!att) return text;
  ColDom* set = AttGetColDom(att);
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(att), reinterpret_cast<intptr_t>(table),
                      dbms, set);
  ColDom* udd = nullptr;
  // The user-datatype ancestor is sought only where it is used: the plain read may take
  // the answer the run keeps for the domain chain.
  hstring datatype =
      set ? ColDomGetDatatype(set, &context, nullptr, use_udd ? &udd : nullptr) : nullptr;
  if (use_udd && udd && ColDomIsGenAsUdd(udd)) {
    mem_free(datatype);
    return SchemaAppendTextFree(text, SchemaUddName(udd, dbms));
  }
  if (kvostr_is_blank(datatype)) {
    mem_free(datatype);
    return SchemaAppendText(text, res_string(kResNoDatatype));
  }
  text = SchemaAppendText(text, kvostr_trim_right_blanks(datatype));
  mem_free(datatype);
  return text;
}

hstring SchemaAppendColumnDatatypeSpaced(hstring text, const AttributeRecord* att, DbmsId dbms,
                                         bool use_udd, int context, const EntityRecord* table) {
  return SchemaAppendColumnDatatype(SchemaAppendText(text, " "), att, dbms, use_udd, context,
                                    table);
}

hstring SchemaColumnClause(const AttributeRecord* att, hstring text, const EntityRecord* table,
                           DbmsId dbms, bool pad, bool with_datatype, bool with_check,
                           bool with_default) {
  if (!att) return text;
  if (access_basic(dbms)) return access_write_field(text, att, table);
  SchemaNameCallback fix = SchemaNameCallbackFor(dbms);
  size_t length = 0;
  const char* plain =
      text && !fix && !SchemaQuoteNames(dbms) ? AttColumnNameRef(att, dbms, &length) : nullptr;
  if (plain) {
    // The name as it stands goes straight into the statement.
    text = SchemaAppendPadded(text, plain, length, pad ? kColumnNameWidth : 0);
  } else {
    hstring name = kvoAttGetFieldName(att, dbms, table);
    if (fix) name = fix(name);
    hstring column = name;
    if (SchemaQuoteNames(dbms) || !name) {
      column = SchemaAppendName(nullptr, name, dbms, SchemaQuoteNames(dbms));
      mem_free(name);
    }
    if (pad) column = kvostr_pad_right(column, kColumnNameWidth);
    // A clause of its own starts in the name's block.
    text = text ? SchemaAppendTextFree(text, column) : column;
  }
  if (dbms == DBMS_AS400 && version() > 2) {
    hstring system = AttGetForColumn(att, table, dbms);
    hstring own = kvoAttGetFieldName(att, dbms, table);
    if (!kvostr_is_blank(system) && kvostr_cmp(system, own, 0) != 0) {
      text = SchemaAppendText(text, " FOR COLUMN ");
      text = SchemaAppendText(text, system);
    }
    mem_free(system);
    mem_free(own);
  }
  ColDom* set = AttGetColDom(att);
  if (with_datatype)
    text = SchemaAppendColumnDatatypeSpaced(text, att, dbms, SchemaUseUdd(dbms), kSchemaContextDdl,
                                            table);
  if (dbms == DBMS_AS400) {
    hstring allocation = AttGetAllocation(att, table, dbms);
    if (allocation && std::atol(allocation) > 0) {
      text = SchemaAppendText(text, " ALLOCATE(");
      text = SchemaAppendText(text, allocation);
      text = SchemaAppendText(text, ")");
    }
    mem_free(allocation);
  }
  if (dbms == DBMS_AS400 || dbms == DBMS_DB2 || dbms == DBMS_DB2CS)
    text = ColDomAppendChartype(set, text, dbms, SchemaUseUdd(dbms) ? 1 : 0);
  bool with_null = with_datatype && dbms != DBMS_ACCESS && dbms != DBMS_PARADOX;
  bool null_late = null_after_default(dbms);
  if (with_null && !null_late) text = append_null_option(text, set, dbms);
  if (with_default && dbms != DBMS_PROGRESS) text = append_default_clause(text, att, table, dbms);
  if (with_null && null_late) text = append_null_option(text, set, dbms);
  if (dbms == DBMS_TERADATA) text = teradata_column_attributes(text, att, table);
  if (with_check) text = append_check_clause(text, att, table, dbms);
  return text;
}

hstring SchemaColumnList(hstring text, EntityRecord* table, const char* separator, DbmsId dbms,
                         SchemaCommand*, SchemaCommands* list) {
  if (!table) return text;
  bool repository = case_repository();
  bool basic = access_basic(dbms);
  bool with_default = defaults_inline(dbms);
  bool with_check = checks_inline(dbms);
  ColumnSplit split;
  split.active = dbms == DBMS_TERADATA && version() < 2 && list;
  bool flag_column = dbms == DBMS_FOXPRO && SchemaGenOptionOn(SGO_FOXPRO_RI_FLAG) &&
                     SchemaGenOptionOn(SGO_XBASE_INDEX_TAGS);
  bool flag_written = false;
  int written = 0;
  // The clauses are gathered in one buffer, so that a long list costs its length once.
  std::string columns;
  hstring scratch = nullptr;
  bool physical = TableIsPhysical(table);
  {
    // The columns' own sets are read one column after another below; fetched together
    // first, they no longer wait for memory one by one (a large model is not in cache).
    ColDom* sets[64];
    int n = 0;
    for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next) {
      sets[n++] = AttGetColDom(att);
      if (n == 64) ColDomsPrefetch(sets, n), n = 0;
    }
    ColDomsPrefetch(sets, n);
  }
  ForEachDistinctAtt(table, [&](AttributeRecord* att) {
    // The repository column writer takes logical attributes.
    if (repository || !SchemaColumnIsPhysical(att, table, physical)) return;
    if (flag_column) {
      hstring name = kvoAttGetFieldName(att, dbms, table);
      if (name && kvostr_icmp(name, kFlagColumn) == 0) flag_written = true;
      mem_free(name);
    }
    if (split.active && split.in_part == kTeradataColumnsPerStatement) {
      if (split.alter) alter_finish(split, dbms, list);
      split.alter = alter_start(table, dbms);
      split.in_part = 0;
    }
    if (split.alter) {
      hstring piece = nullptr;
      if (split.alter_columns > 0) piece = SchemaAppendText(piece, separator);
      piece = SchemaAppendIndent(SchemaAppendContinuation(piece), 1);
      piece = SchemaAppendText(piece, "ADD ");
      piece = SchemaColumnClause(att, piece, table, dbms, true, true, with_check, with_default);
      split.alter = SchemaAppendTextFree(split.alter, piece);
      ++split.alter_columns;
    } else {
      // Separator, break and indent go straight into the list; the clause comes on its own.
      if (written > 0 && separator) columns += separator;
      if (!basic) {
        columns += SchemaContinuationText();
        columns += SchemaIndentText();
      }
      // Each clause is written into the one scratch text, emptied for every column.
      if (scratch) scratch[0] = '\0';
      scratch = SchemaColumnClause(att, scratch ? scratch : SchemaAppendText(nullptr, ""), table,
                                   dbms, true, true, with_check, with_default);
      if (scratch) columns += scratch;
    }
    ++split.in_part;
    ++written;
  });
  mem_free(scratch);
  if (!columns.empty()) text = SchemaAppendText(text, columns.c_str());
  if (split.alter) alter_finish(split, dbms, list);
  if (flag_column && !flag_written) {
    if (written) {
      text = SchemaAppendText(text, separator);
      text = SchemaAppendContinuation(text);
      text = SchemaAppendIndent(text, 1);
    }
    text = SchemaAppendTextFree(text, kvostr_pad_right(kvostr_dup(kFlagColumn), kFlagColumnWidth));
    text = SchemaAppendText(text, "Numeric(8)");
  }
  return text;
}

hstring SchemaCreateTableHead(EntityRecord* table, hstring text, DbmsId dbms) {
  // A Red Brick major table below version 5 is a physical property of the table.
  text = SchemaAppendText(text, "CREATE TABLE ");
  return SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
}

void SchemaCreateTable(EntityRecord* table, intptr_t table_handle, DbmsId dbms,
                       const SchemaGenFlags* flags, SchemaCommands* list) {
  if (!table || !list) return;
  if (case_repository()) return;  // the repository writers receive the objects
  bool basic = access_basic(dbms);
  SchemaCommand* command = basic ? nullptr : SchemaCommandAlloc(list);
  if (!basic && !command) return;
  if (command) SchemaCommandSetType(command, SCT_CREATE_TABLE);
  hstring text = basic ? kvostr_empty() : SchemaAppendLineBreak(nullptr);
  text = SchemaCreateTableHead(table, text, dbms);
  if (kvostr_last_char(text) != '\n') text = SchemaAppendText(text, " ");
  text = SchemaAppendText(text, "(");
  // A table whose columns already stand in both orders needs no re-sort (the usual case,
  // and what keeps a large script linear).
  bool sorted = flags && flags->physical_order && !in_both_orders(table);
  if (sorted) EntSortAttributes(table, 2, true);
  text = SchemaColumnList(text, table, ",", dbms, command, list);
  if (sorted) EntSortAttributes(table, 1, true);
  bool create = SchemaGenOptionOn(SGO_CREATE_TABLE);
  bool clauses = DBMS_Has_Primary_Key_Clause(dbms) != 0;
  if (SchemaGenOptionOn(SGO_PK_IN_CREATE) && SchemaGenOptionOn(SGO_PK) && create && clauses &&
      SchemaCountPKColumns(table) > 0) {
    text = SchemaAppendText(text, ",");
    text = SchemaAppendContinuation(text);
    text = SchemaAppendPKClause(text, table, dbms, true, true);
  }
  if (SchemaGenOptionOn(SGO_FK_IN_CREATE) && SchemaGenOptionOn(SGO_FK) && create && clauses &&
      SchemaHasMigratedColumns(table))
    text = SchemaAppendFKClauses(text, table, ",", dbms, kSchemaContextDdl, nullptr);
  // The table checks come from the table-rule writer of the property sets (none yet).
  if (SchemaGenOptionOn(SGO_AK_UNIQUE) && DBMS_Has_Unique_Option(dbms))
    text = SchemaAppendUniqueClauses(text, table, dbms);
  if (basic) {
    mem_free(text);
    return;
  }
  text = SchemaAppendCloseParen(text, dbms, ")");
  if (dbms != DBMS_TERADATA && dbms != DBMS_NETWARESQL && SchemaGenOptionOn(SGO_TABLE_PHYSICAL))
    text = append_storage_clause(text, table, dbms);
  text = SchemaEndStatement(text, dbms);
  SchemaCommandSetText(command, text);
  if (is_xbase(dbms)) SchemaCommandSetPayload(command, table_handle, 0);
  if (dbms == DBMS_FOXPRO && SchemaGenOptionOn(SGO_FOXPRO_RI_FLAG) &&
      SchemaGenOptionOn(SGO_XBASE_INDEX_TAGS)) {
    hstring index = kvostr_dup("CREATE INDEX");
    index = SchemaAppendLineBreak(index);
    index = SchemaAppendText(index, "  ON ");
    index = SchemaAppendTableName(table, index, dbms, false, nullptr, false, nullptr);
    index = SchemaAppendLineBreak(index);
    index = SchemaAppendText(index, "(");
    index = SchemaAppendLineBreak(index);
    index = SchemaAppendIndent(index, 1);
    index = SchemaAppendText(index, "r_i_f_l_ag");
    index = SchemaAppendLineBreak(index);
    index = SchemaAppendText(index, ")");
    index = SchemaAppendTerminator(index, dbms);
    SchemaCommand* tag = SchemaCommandsAdd(list, SCT_CREATE_INDEX, index);
    if (tag) {
      hstring payload = kvostr_dup(res_string(kResFlagIndexTag));
      payload = SchemaAppendText(payload, " OF ");
      payload = SchemaAppendText(payload, EntGetName(table));
      SchemaCommandAppendPayload(tag, payload, 1, 0);
    }
  }
}
