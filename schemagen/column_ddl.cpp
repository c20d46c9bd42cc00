// CREATE TABLE and its column clauses, the null-option texts by the DBMS's null style,
// the datatype text of a column and the width and decimals of a datatype.
#include "schemagen/column_ddl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "domains/coldom_neighbours.h"
#include "domains/coldom_read.h"
#include "domains/default_ddl.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/property_sets.h"
#include "schemagen/column_access.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/driver.h"
#include "schemagen/key_ddl.h"
#include "schemagen/statement_text.h"
#include "schemagen/udd_ddl.h"
#include "state/current_window.h"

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

// The default clause of a column, from the default writer of the property sets. SQL
// Server and SYBASE write only defaults flagged as clauses (the others are bound after the
// table); DB2 below 4 and SQLBase only their "WITH DEFAULT", on a NOT NULL column; with user
// datatypes, InterBase, WATCOM from 5 and Rdb leave a default of the datatype to it.
void append_default_clause(SchemaText* text, const AttributeRecord* att, const EntityRecord*,
                           DbmsId dbms) {
  ColDom* set = att ? att->property_set : nullptr;
  if (!set) return;
  ColDom* udd = nullptr;
  auto row = reinterpret_cast<UdsRow>(ColDomGetDefaultValue(set, nullptr, nullptr, 1, &udd));
  if (!row) return;
  bool udd_dbms =
      dbms == DBMS_INTERBASE || (dbms == DBMS_WATCOM && version() >= 5) || dbms == DBMS_RDB;
  if (udd && udd_dbms && SchemaGenOptionOn(SGO_USE_UDD)) return;
  int32_t flags = DefaultGetFlags(row);
  if (is_sqlserver(dbms) && !(flags & DEF_NOT_BOUND)) return;
  if ((dbms == DBMS_DB2 && version() < 4) || dbms == DBMS_SQLBASE) {
    if (!(flags & DEF_WITH)) return;
    if ((ColDomGetNullOption(set, dbms) & 0x0B) != 1) return;
  }
  SchemaTextApply(text, [&](hstring plain) {
    return DefaultAppendColumnDefault(row, plain, nullptr, nullptr, dbms, 0, nullptr);
  });
}
// The check clause of a column: the rule its set yields, in the DBMS's form. SQL Server and
// SYBASE bind a rule after the table instead unless the rule asks for a CHECK constraint.
void append_check_clause(SchemaText* text, const AttributeRecord* att, const EntityRecord* table,
                         DbmsId dbms) {
  ColDom* set = att ? att->property_set : nullptr;
  auto rule = reinterpret_cast<UdsRow>(
      set ? ColDomGetHandle(set, CDT_VALIDATION, nullptr, nullptr, nullptr) : 0);
  if (!rule) return;
  if (is_sqlserver(dbms) && (version() == 4 || !(ValidRuleFlags(rule) & VRF_NOT_BOUND))) return;
  auto* entity = const_cast<EntityRecord*>(table);
  hstring table_name = TableGetNameForDBMS(entity, dbms);
  SchemaTextApply(text, [&](hstring plain) {
    return ValidRuleAppendColumnCheck(rule, plain, table_name, entity,
                                      const_cast<AttributeRecord*>(att), dbms, 1, 0);
  });
  mem_free(table_name);
}
// The Access Basic field writer and the TERADATA column attributes.
// stand-in: targets
void access_write_field(SchemaText*, const AttributeRecord*, const EntityRecord*) {}
// stand-in: targets
void teradata_column_attributes(SchemaText*, const AttributeRecord*, const EntityRecord*) {}
// The storage clause of a table.
// stand-in: dbms
void append_storage_clause(SchemaText*, const EntityRecord*, DbmsId) {}

bool udd_compare(DbmsId dbms) {
  return SchemaGenOptionOn(SGO_USE_UDD) &&
         (is_sqlserver(dbms) || (dbms == DBMS_WATCOM && version() >= 5) || dbms == DBMS_INTERBASE);
}

// The null-option texts by code, with the blank in front (length -1 until first needed).
struct NullTexts {
  enum : int { kCodes = 16 };
  void forget() { std::memset(length, -1, sizeof length); }
  int16_t length[kCodes];
  char text[kCodes][kNullOptionTextSize + 1];
};
// Those of the generation run that keeps its DBMS (see SchemaRunSerial): a text depends on
// the DBMS, its version and the code alone, so that the run makes each code's text once.
struct RunNullTexts : NullTexts {
  uint64_t run = 0;
  DbmsId dbms = 0;
};
RunNullTexts g_run_null_texts;
void reset_run_null_texts() { g_run_null_texts.run = 0; }
const KvoResetRegistrar kResetRunNullTexts(&reset_run_null_texts);

// The null-option texts a list uses: the run's, else its own.
NullTexts* null_texts_for(DbmsId dbms, NullTexts& own) {
  uint64_t run = SchemaRunSerial();
  if (!run) {
    own.forget();
    return &own;
  }
  RunNullTexts& kept = g_run_null_texts;
  if (kept.run != run || kept.dbms != dbms) {
    kept.forget();
    kept.run = run;
    kept.dbms = dbms;
  }
  return &kept;
}

// What the clauses of one column list read of the run rather than of a column, read once
// for the list: the name rules, the user-datatype switches, whether datatypes go through
// the repository datatype mapping, and the null-option texts met so far.
struct ClauseRun {
  ClauseRun(const ClauseRun&) = delete;  // its texts may be its own
  explicit ClauseRun(DbmsId of) : dbms(of) {
    fix = SchemaNameCallbackFor(dbms);
    quote = SchemaQuoteNames(dbms);
    use_udd = SchemaUseUdd(dbms);
    compare_udd = udd_compare(dbms);
    null_by_set = compare_udd || is_sqlserver(dbms);
    map_datatypes = SchemaRunMapsDatatypes();
    name_limit = ModelDbmsNameLength(dbms, 6);
    identity = ColDomIdentityColumns(dbms);
    null_texts = null_texts_for(dbms, own_null_texts);
  }
  DbmsId dbms;
  int name_limit;  // the DBMS's column-name length, as AttColumnNameRef reads it
  SchemaNameCallback fix;
  bool quote, use_udd, compare_udd, null_by_set, map_datatypes;
  bool identity;  // the DBMS has identity columns (ColDomGetNullOption keeps code 8)
  // The null-option texts met so far: the run's, or the list's own outside a run.
  NullTexts* null_texts;
  NullTexts own_null_texts;
  // What the sets above the columns' overrides answer for the ids the clauses read, kept
  // for the list: the columns of a table mostly share their domain.
  ColDomAboveAnswer logical_only, field_name, att_name, datatype, null_option;
};

// kvostr_is_blank without a call for a text that starts with a visible character (every
// white character is a control character or the blank).
inline bool blank_text(const char* text) {
  if (!text || !text[0]) return true;
  return static_cast<unsigned char>(text[0]) <= ' ' && kvostr_is_blank(text);
}

bool is_column_reference(const AttributeRecord* att) {
  return att->view_col_type == 1 && att->source_column;
}

// AttGetLogicalOnly through the run's kept answers.
bool logical_only(const AttributeRecord* att, ClauseRun& run) {
  intptr_t value = 0;
  ColDom* holder = nullptr;
  return ColDomReadKept(att->property_set, CDT_LOGICAL_ONLY, &value, &holder, run.logical_only) &&
         std::toupper(static_cast<unsigned char>(value & 0xFF)) == 'Y';
}

// SchemaColumnIsPhysical through the run's kept answers.
bool column_is_physical(const AttributeRecord* att, const EntityRecord* table, bool table_physical,
                        ClauseRun& run) {
  if (is_column_reference(att)) return ColumnIsPhysical(att, table);
  return table_physical && !logical_only(att, run);
}

// AttColumnNameRefWithin through the run's kept answers: the column name, else the
// attribute name, of the column's own set (a column that shows another column follows it).
const char* column_name_ref(const AttributeRecord* att, ClauseRun& run, size_t* length) {
  if (is_column_reference(att)) return AttColumnNameRefWithin(att, run.name_limit, length);
  const ColDom* set = att->property_set;
  const char* column = ColDomTextRefKept(set, CDT_FIELD_NAME, run.field_name);
  // A name inherited as a template is expanded for this column by kvoAttGetFieldName.
  if (column && std::strchr(column, '%') && AttColumnNameExpands(att)) return nullptr;
  const char* name =
      !blank_text(column) ? column : ColDomTextRefKept(set, CDT_ATT_NAME, run.att_name);
  if (!name) return nullptr;
  size_t n = std::strlen(name);
  if (run.name_limit > 0 && n > static_cast<size_t>(run.name_limit))
    n = static_cast<size_t>(run.name_limit);
  *length = n;
  return name;
}

// The column's null option after a blank. Only SQL Server and SYBASE, and a comparison
// with the user datatype, need the property sets' test of whether the option shows; every
// other DBMS writes it as it is, which spares a datatype lookup per column, and its text
// depends on the code alone, so that each code's text is made once per list.
void append_null_option(SchemaText* text, ColDom* set, ClauseRun& run) {
  DbmsId dbms = run.dbms;
  if (run.null_by_set) {
    SchemaTextApply(text, [&](hstring plain) {
      return ColDomAppendNullOption(set, dbms, plain, run.compare_udd ? 1 : 0, " ");
    });
    return;
  }
  // ColDomGetNullOptionForDBMS with what the run read once, the set's option read through
  // the list's kept answers.
  int code = static_cast<int16_t>(NullOptionMaskForDBMS(
      ColDomNullOptionReadKept(set, run.identity, run.null_option) & 0xFFFF, dbms));
  char spaced[kNullOptionTextSize + 1];  // the blank and the option in one piece
  char* option = spaced;
  int16_t* length = nullptr;
  if (code >= 0 && code < NullTexts::kCodes) {
    option = run.null_texts->text[code];
    length = &run.null_texts->length[code];
  }
  if (!length || *length < 0) {
    option[0] = ' ';
    get_null_option_str(code, dbms, option + 1, set);
    size_t n = option[1] ? std::strlen(option) : 0;
    if (length) *length = static_cast<int16_t>(n);
    if (n) SchemaTextAppend(text, option, n);
    return;
  }
  if (*length) SchemaTextAppend(text, option, static_cast<size_t>(*length));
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

// The bytes a column clause usually takes: break and indent, the padded name, a datatype
// and a null option.
constexpr size_t kClauseRoom = 64;
// What CREATE TABLE, the name and the closing lines usually take beside the columns.
constexpr size_t kTableHeadRoom = 128;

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

namespace {

// The column's datatype without its trailing blanks (resource text 2267 when the set names
// none); with use_udd, a user-defined datatype's name instead. A text of the column's own
// set is read where it stands; only an inherited one, which the domain expands, or one
// the repository mapping rewrites, is a copy. With kept (the clauses of one list), the plain
// read goes through the list's kept answers, and an override's own text, or none, is taken
// without the expansion's context.
void append_datatype(SchemaText* text, const AttributeRecord* att, const EntityRecord* table,
                     DbmsId dbms, bool use_udd, bool map_datatypes,
                     ColDomAboveAnswer* kept = nullptr) {
  ColDom* set = att->property_set;  // AttGetColDom, read in place
  ColDom* udd = nullptr;
  ColDom** udd_out = use_udd ? &udd : nullptr;
  int copy = 1;
  hstring datatype = nullptr;
  // ColDomGetStringValue answers a text of an override in place, and none as none; only a
  // text of another set is expanded into a copy.
  bool settled = false;
  if (set && kept && !use_udd && !map_datatypes) {
    intptr_t value = 0;
    ColDom* holder = nullptr;
    bool found = ColDomReadKept(set, CDT_DATATYPE, &value, &holder, *kept);
    if (!found || (holder && holder->kind == COLDOM_LOCAL)) {
      datatype = found ? reinterpret_cast<hstring>(value) : nullptr;
      copy = 0;
      settled = true;
    }
  }
  if (set && !settled) {
    ColDomExpandCtx context;
    ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(att),
                        reinterpret_cast<intptr_t>(table), dbms, set);
    // The user-datatype ancestor is sought only where it is used: the plain read may take
    // the answer the run keeps for the domain chain.
    if (map_datatypes)
      datatype = ColDomGetDatatype(set, &context, nullptr, udd_out);
    else
      datatype = ColDomGetStringValue(set, CDT_DATATYPE, &context, nullptr, udd_out, &copy);
  }
  auto release = [&] {
    if (copy) mem_free(datatype);
  };
  if (use_udd && udd && ColDomIsGenAsUdd(udd)) {
    release();
    hstring name = SchemaUddName(udd, dbms);
    SchemaTextAppend(text, name);
    mem_free(name);
    return;
  }
  if (blank_text(datatype)) {
    release();
    SchemaTextAppend(text, res_string(kResNoDatatype));
    return;
  }
  size_t n = std::strlen(datatype);
  while (n > 0 && datatype[n - 1] == ' ') --n;
  SchemaTextAppend(text, datatype, n);
  release();
}

// One column clause into the text; see SchemaColumnClause.
void column_clause(SchemaText* text, const AttributeRecord* att, const EntityRecord* table,
                   ClauseRun& run, bool pad, bool with_datatype, bool with_check,
                   bool with_default) {
  DbmsId dbms = run.dbms;
  if (access_basic(dbms)) {
    access_write_field(text, att, table);
    return;
  }
  size_t length = 0;
  const char* plain = !run.fix && !run.quote ? column_name_ref(att, run, &length) : nullptr;
  if (plain && dbms_name_needs_quotes(dbms, plain, length)) plain = nullptr;
  if (plain) {
    // The name as it stands goes straight into the statement.
    SchemaTextAppendPadded(text, plain, length, pad ? kColumnNameWidth : 0);
  } else {
    hstring name = kvoAttGetFieldName(att, dbms, table);
    if (run.fix) name = run.fix(name);
    hstring column = name;
    if (run.quote || !name) {
      column = SchemaAppendName(nullptr, name, dbms, run.quote);
      mem_free(name);
    }
    if (pad) column = kvostr_pad_right(column, kColumnNameWidth);
    if (text->text) {
      SchemaTextAppend(text, column);
      mem_free(column);
    } else {
      *text = SchemaTextFrom(column);  // a clause of its own starts in the name's block
    }
  }
  if (dbms == DBMS_AS400 && version() > 2) {
    hstring system = AttGetForColumn(att, table, dbms);
    hstring own = kvoAttGetFieldName(att, dbms, table);
    if (!kvostr_is_blank(system) && kvostr_cmp(system, own, 0) != 0) {
      SchemaTextAppend(text, " FOR COLUMN ");
      SchemaTextAppend(text, system);
    }
    mem_free(system);
    mem_free(own);
  }
  ColDom* set = att->property_set;  // AttGetColDom, read in place
  if (with_datatype) {
    SchemaTextAppend(text, " ", 1);
    append_datatype(text, att, table, dbms, run.use_udd, run.map_datatypes, &run.datatype);
  }
  if (dbms == DBMS_AS400) {
    hstring allocation = AttGetAllocation(att, table, dbms);
    if (allocation && std::atol(allocation) > 0) {
      SchemaTextAppend(text, " ALLOCATE(");
      SchemaTextAppend(text, allocation);
      SchemaTextAppend(text, ")");
    }
    mem_free(allocation);
  }
  if (dbms == DBMS_AS400 || dbms == DBMS_DB2 || dbms == DBMS_DB2CS)
    SchemaTextApply(text, [&](hstring plain_text) {
      return ColDomAppendChartype(set, plain_text, dbms, run.use_udd ? 1 : 0);
    });
  bool with_null = with_datatype && dbms != DBMS_ACCESS && dbms != DBMS_PARADOX;
  bool null_late = null_after_default(dbms);
  if (with_null && !null_late) append_null_option(text, set, run);
  if (with_default && dbms != DBMS_PROGRESS) append_default_clause(text, att, table, dbms);
  if (with_null && null_late) append_null_option(text, set, run);
  if (dbms == DBMS_TERADATA) teradata_column_attributes(text, att, table);
  if (with_check) append_check_clause(text, att, table, dbms);
}

}  // namespace

hstring SchemaAppendColumnDatatype(hstring text, const AttributeRecord* att, DbmsId dbms,
                                   bool use_udd, int, const EntityRecord* table) {
  if (!att) return text;
  HWND window = kvo_current_window();
  SchemaText built = SchemaTextFrom(text);
  append_datatype(&built, att, table, dbms, use_udd,
                  KelvoGetRepos(window) != KelvoGetOldRepos(window));
  return built.text;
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
  ClauseRun run(dbms);
  SchemaText built = SchemaTextFrom(text);
  column_clause(&built, att, table, run, pad, with_datatype, with_check, with_default);
  return built.text;
}

namespace {

// The number of the table's attributes. The columns' own sets are read one column after
// another by the clauses; fetched together first, they no longer wait for memory one by
// one (a large model is not in cache). The run's look-ahead (SchemaPrefetchAhead) asks for
// the same lines with prefetch hints only; these loads still pay on top of it: without them
// the first two runs of a model of 10,000 tables took longer in every paired measurement,
// though they count fewer instructions.
size_t prepare_columns(const EntityRecord* table) {
  ColDom* sets[64];
  int n = 0;
  size_t columns = 0;
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next, ++columns) {
    sets[n++] = att->property_set;  // AttGetColDom, read in place
    if (n == 64) ColDomsPrefetch(sets, n), n = 0;
  }
  ColDomsPrefetch(sets, n);
  return columns;
}

// The column clauses into the statement; see SchemaColumnList. With room, the statement is
// first given room for the usual clause of every column (else the caller made it).
void column_list(SchemaText* built, EntityRecord* table, const char* separator, DbmsId dbms,
                 SchemaCommands* list, bool room) {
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
  ClauseRun run(dbms);
  // Separator, break, indent and clause go straight into the statement, whose length is
  // kept beside it, so that a long list costs its length once.
  size_t separator_length = separator ? std::strlen(separator) : 0;
  const char* line_start = SchemaContinuationText();
  const char* indent = SchemaIndentText();
  size_t line_start_length = std::strlen(line_start), indent_length = std::strlen(indent);
  // What stands before a clause of the list in one piece: break and indent (none for Access
  // Basic), after the separator from the second clause on.
  std::string lead_first = basic ? std::string() : std::string(line_start) + indent;
  std::string lead_next = (separator ? std::string(separator) : std::string()) + lead_first;
  bool physical = TableIsPhysical(table);
  // Room for the usual clause of each column at once, instead of growing on the way.
  if (room) SchemaTextReserve(built, prepare_columns(table) * kClauseRoom);
  ForEachDistinctAtt(table, [&](AttributeRecord* att) {
    // The repository column writer takes logical attributes.
    if (repository || !column_is_physical(att, table, physical, run)) return;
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
      SchemaText piece;
      if (split.alter_columns > 0) SchemaTextAppend(&piece, separator, separator_length);
      SchemaTextAppend(&piece, line_start, line_start_length);
      SchemaTextAppend(&piece, indent, indent_length);
      SchemaTextAppend(&piece, "ADD ", 4);
      column_clause(&piece, att, table, run, true, true, with_check, with_default);
      split.alter = SchemaAppendTextFree(split.alter, piece.text);
      ++split.alter_columns;
    } else {
      const std::string& lead = written > 0 ? lead_next : lead_first;
      SchemaTextAppend(built, lead.data(), lead.size());
      column_clause(built, att, table, run, true, true, with_check, with_default);
    }
    ++split.in_part;
    ++written;
  });
  if (split.alter) alter_finish(split, dbms, list);
  if (flag_column && !flag_written) {
    if (written) {
      SchemaTextAppend(built, separator);
      SchemaTextAppend(built, line_start, line_start_length);
      SchemaTextAppend(built, indent, indent_length);
    }
    SchemaTextAppendPadded(built, kFlagColumn, sizeof kFlagColumn - 1, kFlagColumnWidth);
    SchemaTextAppend(built, "Numeric(8)");
  }
}

}  // namespace

hstring SchemaColumnList(hstring text, EntityRecord* table, const char* separator, DbmsId dbms,
                         SchemaCommand*, SchemaCommands* list) {
  if (!table) return text;
  SchemaText built = SchemaTextFrom(text);
  column_list(&built, table, separator, dbms, list, true);
  return built.text;
}

namespace {

void create_table_head(SchemaText* text, const EntityRecord* table, DbmsId dbms) {
  // A Red Brick major table below version 5 is a physical property of the table.
  SchemaTextAppend(text, "CREATE TABLE ", 13);
  SchemaTextAppendTableName(text, table, dbms, SchemaQuoteNames(dbms), SchemaNameCallbackFor(dbms),
                            SchemaOwnerPrefix(dbms));
}

}  // namespace

hstring SchemaCreateTableHead(EntityRecord* table, hstring text, DbmsId dbms) {
  SchemaText built = SchemaTextFrom(text);
  create_table_head(&built, table, dbms);
  return built.text;
}

void SchemaCreateTable(EntityRecord* table, intptr_t table_handle, DbmsId dbms,
                       const SchemaGenFlags* flags, SchemaCommands* list) {
  if (!table || !list) return;
  if (case_repository()) return;  // the repository writers receive the objects
  bool basic = access_basic(dbms);
  SchemaCommand* command = basic ? nullptr : SchemaCommandAlloc(list);
  if (!basic && !command) return;
  if (command) SchemaCommandSetType(command, SCT_CREATE_TABLE);
  // The statement is built with its length beside it, in one block made at once for the
  // head and the usual clause of every column; writers of plain texts take it in between.
  SchemaText text;
  SchemaTextReserve(&text, kTableHeadRoom + prepare_columns(table) * kClauseRoom);
  if (!basic) SchemaTextAppendLineBreak(&text);
  create_table_head(&text, table, dbms);
  if (!text.length || text.text[text.length - 1] != '\n') SchemaTextAppend(&text, " ", 1);
  SchemaTextAppend(&text, "(", 1);
  // A table whose columns already stand in both orders needs no re-sort (the usual case,
  // and what keeps a large script linear).
  bool sorted = flags && flags->physical_order && !in_both_orders(table) &&
                !EntNumberPhysicalAsLogical(table);
  if (sorted) EntSortAttributes(table, 2, true);
  column_list(&text, table, ",", dbms, list, false);
  if (sorted) EntSortAttributes(table, 1, true);
  // Whether the DBMS has key clauses is asked only when keys go inside CREATE TABLE.
  bool create = SchemaGenOptionOn(SGO_CREATE_TABLE);
  auto clauses = [&] { return DBMS_Has_Primary_Key_Clause(dbms) != 0; };
  if (SchemaGenOptionOn(SGO_PK_IN_CREATE) && SchemaGenOptionOn(SGO_PK) && create && clauses() &&
      SchemaHasPKColumns(table)) {
    SchemaTextAppend(&text, ",", 1);
    SchemaTextAppend(&text, SchemaContinuationText());
    SchemaTextApply(
        &text, [&](hstring plain) { return SchemaAppendPKClause(plain, table, dbms, true, true); });
  }
  if (SchemaGenOptionOn(SGO_FK_IN_CREATE) && SchemaGenOptionOn(SGO_FK) && create && clauses() &&
      SchemaHasMigratedColumns(table))
    SchemaTextApply(&text, [&](hstring plain) {
      return SchemaAppendFKClauses(plain, table, ",", dbms, kSchemaContextDdl, nullptr);
    });
  if (SchemaGenOptionOn(SGO_TABLE_CHECKS) && table->check_constraints) {
    hstring table_name = TableGetNameForDBMS(table, dbms);
    SchemaTextApply(&text, [&](hstring plain) {
      return TableConstraintsAppendInline(static_cast<UdsTable*>(table->check_constraints), plain,
                                          table_name, table, dbms);
    });
    mem_free(table_name);
  }
  if (SchemaGenOptionOn(SGO_AK_UNIQUE) && DBMS_Has_Unique_Option(dbms))
    SchemaTextApply(&text,
                    [&](hstring plain) { return SchemaAppendUniqueClauses(plain, table, dbms); });
  if (basic) {
    mem_free(text.text);
    return;
  }
  SchemaTextAppendLineBreak(&text);
  SchemaTextAppend(&text, ")", 1);
  if (dbms == DBMS_DB2 && SchemaGenOptionOn(SGO_TABLE_CHECKS) && table->check_constraints) {
    // DB2's table rule follows the parentheses.
    hstring table_name = TableGetNameForDBMS(table, dbms);
    SchemaTextApply(&text, [&](hstring plain) {
      return TableConstraintsAppendDB2(static_cast<UdsTable*>(table->check_constraints), plain,
                                       table_name, table, dbms);
    });
    mem_free(table_name);
  }
  if (dbms != DBMS_TERADATA && dbms != DBMS_NETWARESQL && SchemaGenOptionOn(SGO_TABLE_PHYSICAL))
    append_storage_clause(&text, table, dbms);
  SchemaTextEndStatement(&text, dbms);
  SchemaCommandSetText(command, text.text);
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

bool SchemaDefaultsInline(DbmsId dbms) { return defaults_inline(dbms); }
bool SchemaChecksInline(DbmsId dbms) { return checks_inline(dbms); }
