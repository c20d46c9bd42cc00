// User-defined datatype statements and comments, the domain lookups of older files and
// the checked readers of stored user-datatype references.
#include "schemagen/udd_ddl.h"

#include <cstring>
#include <string>

#include "dbms/dbms_naming.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "domains/default_ddl.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "model/attribute.h"
#include "model/property_sets.h"
#include "schemagen/column_ddl.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

using schemagen::case_repository;
using schemagen::is_sqlserver;
using schemagen::version;

namespace {

enum : int { kOldTableColumns = 8 };
// The null option value that keeps a user domain out of the datatype section on SQL Server from
// version 5. It equals the column count above only by coincidence; the two are unrelated.
enum : int16_t { kIdentity = 8 };

// The words after COMMENT ON. SchemaCreateUdds asks for comments on Rdb and DB2/CS only, so the
// last return serves direct callers of SchemaCommentUdd.
const char* datatype_word(DbmsId dbms) {
  if (dbms == DBMS_RDB || dbms == DBMS_INTERBASE) return "DOMAIN";
  if (dbms == DBMS_DB2CS) return "DISTINCT TYPE";
  return "DATATYPE";
}

// Gates the section in SchemaCreateUdds only. SchemaCreateUdd does not ask it and goes by whether
// the DBMS has a create keyword, so a new target has to be known in both places.
bool writes_udds(DbmsId dbms) {
  return is_sqlserver(dbms) || dbms == DBMS_RDB || (dbms == DBMS_WATCOM && version() >= 5) ||
         dbms == DBMS_INTERBASE || dbms == DBMS_DB2CS;
}

// The append calls take the text and hand back the one to go on with, so only the returned string
// may be used afterwards. A null piece gives an empty pair of quotes.
hstring quoted(hstring text, const char* piece) {
  text = SchemaAppendText(text, "\"");
  text = SchemaAppendText(text, piece ? piece : "");
  return SchemaAppendText(text, "\"");
}

// The repository writer of user datatypes.
// stand-in: targets
void case_gen_udd(SchemaCommands*, ColDom*) {}

}  // namespace

// The name may still belong to the set, with is_copy telling when it is ours to free, so
// validation works on a separate copy. The caller frees the result.
hstring SchemaUddName(ColDom* set, DbmsId dbms) {
  if (!set) return nullptr;
  int is_copy = 0;
  hstring name = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
  hstring copy = kvostr_dup(name ? name : "");
  if (is_copy) mem_free(name);
  return DBMSValidateName(dbms, copy, DBMS_NAME_DATATYPE, 0, 0, nullptr);
}

hstring SchemaUddAppendNullOption(ColDom* set, hstring text, bool quote_null_text, DbmsId dbms) {
  int16_t option = ColDomGetNullOptionForDBMS(set, dbms);
  char buffer[kNullOptionTextSize];
  get_null_option_str(option, dbms, buffer, set);
  // Option 0 on WATCOM is spelled out whatever get_null_option_str wrote.
  if (dbms == DBMS_WATCOM && option == 0) std::strcpy(buffer, "NULL");
  // Tested before the comma goes in, so a DBMS without a null text gets no dangling separator.
  // With NOT NULL in the buffer and quoting asked for, SQL Server gets , "NOT NULL" and WATCOM
  // gets a blank and the bare words.
  if (!buffer[0]) return text;
  if (is_sqlserver(dbms)) text = SchemaAppendText(text, ",");
  text = SchemaAppendText(text, " ");
  return quote_null_text && is_sqlserver(dbms) ? quoted(text, buffer)
                                               : SchemaAppendText(text, buffer);
}

namespace {

// The datatype's own default with a server value, through the default writer in its
// datatype form: SQL Server and SYBASE bind it (a built-in, and above version 4 one written
// as a clause, is left out); InterBase, WATCOM from 5 and Rdb write the clause.
hstring append_udd_default(ColDom* set, hstring text, DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_DEFAULTS)) return text;
  if (!(dbms == DBMS_INTERBASE || (dbms == DBMS_WATCOM && version() >= 5) || dbms == DBMS_RDB ||
        is_sqlserver(dbms)))
    return text;
  intptr_t own = 0;
  // Only a row in the set's own values counts; this lookup does not go to the parent domain.
  if (!set->values || !ColDomValuesFindRow(set->values, CDT_DEFAULT, &own)) return text;
  auto row = reinterpret_cast<UdsRow>(own);
  if (!row || !DefaultGetServerValue(row)) return text;
  int32_t flags = DefaultGetFlags(row);
  // With DEF_NOT_BOUND set, version 4 still binds the default and version 6 leaves it out; a
  // built-in is left out at both.
  if (is_sqlserver(dbms) && ((flags & DEF_BUILTIN) || (version() > 4 && (flags & DEF_NOT_BOUND))))
    return text;
  hstring name = SchemaUddName(set, dbms);
  text = DefaultAppendColumnDefault(row, text, name, nullptr, dbms, 1, nullptr);
  mem_free(name);
  return text;
}

// The datatype's server rule (checks on): SQL Server and SYBASE bind it (above version 4
// not a rule flagged as a column constraint), InterBase, WATCOM from 5 and Rdb from 6 write
// it as the datatype's check.
hstring append_udd_rule(ColDom* set, hstring text, DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_CHECKS)) return text;
  bool writes = is_sqlserver(dbms) || dbms == DBMS_INTERBASE ||
                (dbms == DBMS_WATCOM && version() >= 5) || (dbms == DBMS_RDB && version() >= 6);
  if (!writes) return text;
  auto rule =
      reinterpret_cast<UdsRow>(ColDomGetHandle(set, CDT_VALIDATION, nullptr, nullptr, nullptr));
  if (!rule || !ValidRuleIsServer(rule)) return text;
  // The flag counts only above version 4; at version 4 and below a flagged rule is still bound.
  if (is_sqlserver(dbms) && version() > 4 && (ValidRuleFlags(rule) & VRF_NOT_BOUND)) return text;
  hstring name = SchemaUddName(set, dbms);
  text = ValidRuleAppendColumnCheck(rule, text, name, nullptr, nullptr, dbms, 1, 1);
  mem_free(name);
  return text;
}

}  // namespace

// Assembles the statement strictly left to right, so the order of the steps is the order of the
// clauses. For a domain code of varchar(10) that is NOT NULL, SQL Server without quoted names
// gets: exec sp_addtype code, "varchar(10)", "NOT NULL". Nothing is added to the list when the
// DBMS has no create keyword.
void SchemaCreateUdd(ColDom* set, SchemaCommands* list, DbmsId dbms) {
  const char* keyword = dbms_udd_create_statement(dbms);
  if (!set || !list || !keyword) return;
  hstring text = SchemaAppendLineBreak(nullptr);
  text = SchemaAppendText(text, keyword);
  hstring name = SchemaUddName(set, dbms);
  text = SchemaQuoteNames(dbms) ? quoted(text, name) : SchemaAppendText(text, name ? name : "");
  mem_free(name);
  text = SchemaAppendText(text, is_sqlserver(dbms) ? ", " : " ");
  if (dbms == DBMS_DB2CS) text = SchemaAppendText(text, "AS ");
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, 0, 0, dbms, set);
  hstring datatype = ColDomGetDatatype(set, &context, nullptr, nullptr);
  const char* type = datatype ? datatype : "";
  if (is_sqlserver(dbms)) {
    // The type is an argument of a procedure here, and one with parentheses has to be passed as a
    // string.
    text = quoted(text, type);
  } else {
    text = SchemaAppendText(text, type);
    if (dbms == DBMS_DB2CS) {
      text = ColDomAppendChartype(set, text, dbms, 0);
      // Nonzero means the type does not begin with LONG in either case: CHAR(5) gets the clause,
      // LONG VARCHAR does not. The type points into the datatype string, which therefore is freed
      // only after this test.
      if (kvostr_nicmp(type, "LONG", 4) != 0) text = SchemaAppendText(text, " WITH COMPARISONS");
    }
  }
  mem_free(datatype);
  // For SQL Server this is the third argument of sp_addtype, so it must directly follow the type,
  // ahead of whatever the default and rule writers append. InterBase gets its null option after
  // both of them, and Rdb and DB2/CS get none here.
  if (is_sqlserver(dbms) || (dbms == DBMS_WATCOM && version() >= 5))
    text = SchemaUddAppendNullOption(set, text, true, dbms);
  text = append_udd_default(set, text, dbms);
  text = append_udd_rule(set, text, dbms);
  if (dbms == DBMS_INTERBASE) text = SchemaUddAppendNullOption(set, text, false, dbms);
  // The list takes the finished string over; it is not freed here.
  SchemaCommandsAdd(list, SCT_USER_DATATYPE, SchemaAppendTerminator(text, dbms));
}

void SchemaCommentUdd(ColDom* set, SchemaCommands* list, DbmsId dbms) {
  if (!set || !list) return;
  hstring comment = ColDomGetDomainComment(set, dbms);
  if (kvostr_is_blank(comment)) {
    mem_free(comment);
    return;
  }
  hstring text = kvostr_dup("COMMENT ON ");
  text = SchemaAppendText(text, datatype_word(dbms));
  text = SchemaAppendText(text, " ");
  // The name is a new string, so the freeing form of the append is used.
  text = SchemaAppendTextFree(text, SchemaUddName(set, dbms));
  text = SchemaAppendText(text, " IS ");
  text = SchemaAppendLiteral(text, comment, dbms);
  mem_free(comment);
  SchemaCommandsAdd(list, SCT_COMMENT_UDD, SchemaAppendTerminator(text, dbms));
}

void SchemaCreateUdds(ColDoms* table, DbmsId dbms, SchemaCommands* list) {
  if (!table || !list) return;
  bool repository = case_repository();
  ColDomsForEach(table, [&](ColDom* set) {
    // Returning true from the callback goes on to the next set, so each skip here passes over one
    // set without ending the section.
    if (set->kind != COLDOM_USER || !ColDomIsGenAsUdd(set)) return true;
    if (dbms == DBMS_SQLSERVER && version() >= 5 &&
        ColDomGetNullOptionForDBMS(set, dbms) == kIdentity)
      return true;
    if (repository) {
      if (SchemaGenOptionOn(SGO_USE_UDD)) case_gen_udd(list, set);
    } else if (writes_udds(dbms)) {
      SchemaCreateUdd(set, list, dbms);
      // The comment comes after the create command because it names the datatype that command
      // makes.
      if ((dbms == DBMS_RDB || dbms == DBMS_DB2CS) && SchemaGenOptionOn(SGO_COMMENTS))
        SchemaCommentUdd(set, list, dbms);
    }
    return true;
  });
}

// The first match in table order wins. For Code and char(5), a set Code with CHAR(5) matches,
// while code with char(5) or Code with char(6) does not.
int UddFindDomain(ColDoms* table, const char* name, const char* datatype, ColDom** out) {
  if (out) *out = nullptr;
  if (!table || !name || !datatype) return 0;
  ColDom* found = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (set->kind == COLDOM_LOCAL) return true;
    const char* own = ColDomStringRef(set, CDT_DOMAIN_NAME);
    const char* type = ColDomStringRef(set, CDT_DATATYPE);
    if (own && !std::strcmp(own, name) && type && !kvostr_icmp(type, datatype)) {
      found = set;
      // Returning false ends the walk at the first match.
      return false;
    }
    return true;
  });
  if (out) *out = found;
  return found ? 1 : 0;
}

ColDom* UddCreateDomain(ColDoms* table, const char* name, const char* datatype, int null_option) {
  if (!table) return nullptr;
  ColDom* parent = nullptr;
  ColDomsFindByKind(table, COLDOM_DEFAULT, &parent);
  ColDom* set = ColDomNew(table, COLDOM_USER, parent);
  if (!set) return nullptr;
  ColDomSetStringValue(set, CDT_DOMAIN_NAME, name, true, false);
  ColDomSetStringValue(set, CDT_DATATYPE, datatype, true, false);
  ColDomSetIntValue(set, CDT_NULL_OPTION, null_option, true);
  return set;
}

// Splits at the first colon: Code:char(5) looks for domain Code with datatype char(5). Since both
// must match, a known name with another datatype gets a second domain of that name.
void AttSetDatatypeFromText(AttributeRecord* att, const char* text, EntityRecord* table) {
  if (!att || !text) return;
  const char* colon = std::strchr(text, ':');
  if (!colon) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(att, table), CDT_DATATYPE, text, true, false);
    return;
  }
  std::string name(text, static_cast<size_t>(colon - text));
  const char* datatype = colon + 1;
  ColDoms* sets = ColDomsGetIfAny(kvo_current_window());
  ColDom* domain = nullptr;
  // Without property sets for the current window both calls fail, the domain stays null and the
  // attribute is left as it was.
  if (!UddFindDomain(sets, name.c_str(), datatype, &domain))
    domain = UddCreateDomain(sets, name.c_str(), datatype, 0);
  if (domain) AttSetDomainColDom(att, domain);
}

// Unlike SchemaUddName, the physical name is used as it stands, without being made legal for the
// DBMS. A missing name gives just the colon.
hstring UddGetLabelPrefix(ColDom* set, bool physical, DbmsId dbms) {
  if (!set) return nullptr;
  hstring text = nullptr;
  if (physical) {
    int is_copy = 0;
    hstring name = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
    text = kvostr_dup(name ? name : "");
    if (is_copy) mem_free(name);
  } else {
    text = kvostr_dup(ColDomStringRef(set, CDT_DOMAIN_NAME) ? ColDomStringRef(set, CDT_DOMAIN_NAME)
                                                            : "");
  }
  return SchemaAppendText(text, ":");
}

ColDom* UddReadRef(UdsStream* stream) {
  uint16_t word = 0;
  if (!stream || !udsio_read_u16(stream, &word)) return nullptr;
  // The signed reading turns a stored 0xFFFF into -1, which the range check below rejects.
  auto index = static_cast<int16_t>(word);
  ColDoms* table = ColDomsGetIfAny(kvo_current_window());
  if (index < 0 || !table || index >= uds_get_nslots(table)) return nullptr;
  UdsRow row = uds_row_by_index(table, index);
  // An index in range may still have no row, which also gives null.
  return row ? ColDomOfRow(row) : nullptr;
}

UdsTable* UddReadOldTable(UdsStream* stream) {
  if (!stream) return nullptr;
  UdsTable* table = uds_read(stream, nullptr);
  if (!table) return nullptr;
  // A table can come back although the stream failed on the way, so both are checked, and a
  // rejected table is deleted here. An accepted one belongs to the caller.
  if (udsio_failed(stream) || uds_get_ncols(table) != kOldTableColumns) {
    uds_delete(table);
    return nullptr;
  }
  return table;
}

void ModelChangedStub(HWND) {}
