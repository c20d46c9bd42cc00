// The synonym table of a table record, its edits, and the synonym statements.
#include "indexes/synonyms.h"

#include <cstring>

#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "model/lookups.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

struct SynProp {
  DbmsId dbms;
  int32_t id;
};
constexpr SynProp kOraclePublic{DBMS_ORACLE, 66}, kOracleLink{DBMS_ORACLE, 67},
    kSqlBasePublic{DBMS_SQLBASE, 0}, kInformixType{DBMS_INFORMIX, 15},
    kInformixDb{DBMS_INFORMIX, 18}, kDb2NoComment{DBMS_DB2, 38}, kDb2Comment{DBMS_DB2, 39},
    kDb2Db{DBMS_DB2, 40}, kRedBrickComment{DBMS_REDBRICK, 19}, kDb2csComment{DBMS_DB2CS, 3};

UdsTable* props(UdsRow row) { return row ? reinterpret_cast<UdsTable*>(row[SYN_EPPS]) : nullptr; }
bool is_set(UdsRow row, SynProp p) { return epp_find_prop(props(row), p.dbms, p.id) != nullptr; }
const char* value(UdsRow row, SynProp p) {
  if (!is_set(row, p)) return nullptr;
  return reinterpret_cast<const char*>(epp_get_prop_by_id(props(row), p.dbms, p.id));
}
bool has_value(const char* v) { return v && !kvostr_is_blank(v); }

// The legal name, in the identifier quotes when the options ask for them.
hstring append_name(hstring text, UdsRow row, DbmsId dbms) {
  hstring name = SynonymLegalName(row, dbms);
  text = SchemaAppendName(text, name ? name : "", dbms, SchemaQuoteNames(dbms));
  mem_free(name);
  return text;
}
hstring synonym_word(hstring text, DbmsId dbms, UdsRow row) {
  const char* word = dbms_synonym_name(dbms, 0, row, 0);
  return kvostr_append(kvostr_append(text, word ? word : "SYNONYM"), " ");
}
void add(SchemaCommands* commands, hstring text, DbmsId dbms) {
  SchemaCommandsAdd(commands, SCT_SYNONYM, SchemaEndStatement(text, dbms));
}
}  // namespace

bool SynonymsSupported(DbmsId dbms) {
  switch (dbms) {
    case DBMS_REDBRICK:
    case DBMS_ORACLE:
    case DBMS_INFORMIX:
    case DBMS_SQLBASE:
    case DBMS_DB2:
    case DBMS_DB2CS:
      return true;
    default:
      return false;
  }
}

UdsTable* SynonymsCreate(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  const uint16_t types[SYN_NCOLS] = {UDS_STRING, UDS_HANDLE, UDS_HANDLE, UDS_LONG, UDS_HANDLE};
  for (int c = 0; c < SYN_NCOLS; ++c)
    uds_add_col(t, types[c], nullptr, c == 0 ? 30 : 0, nullptr, 0);
  uds_set_col_compare(t, SYN_NAME, uds_cmp_string_nocase);
  uds_set_col_free(t, SYN_EPPS, [](UdsValue v, UdsRow) {
    if (v) uds_delete(reinterpret_cast<UdsTable*>(v));
  });
  return t;
}

UdsTable* TableGetSynonyms(EntityRecord* table, int create) {
  if (!table) return nullptr;
  if (!table->synonyms && create) table->synonyms = SynonymsCreate();
  return static_cast<UdsTable*>(table->synonyms);
}

void TableSetSynonyms(EntityRecord* table, UdsTable* synonyms) {
  if (!table) return;
  if (auto* old = static_cast<UdsTable*>(table->synonyms); old && old != synonyms) {
    for (int i = 0; i < uds_get_nslots(old); ++i)
      if (UdsRow r = uds_row_by_index(old, i)) RelClearSynonymRefs(r);
    uds_delete(old);
  }
  table->synonyms = synonyms;
}

const char* SynonymGetName(UdsRow row) { return row ? uds_GetText(SYN_NAME, row) : nullptr; }
void SynonymSetName(UdsRow row, const char* name) {
  if (row) udsrow_set_string_col(row, SYN_NAME, name ? kvostr_dup(name) : nullptr);
}
UdsTable* SynonymGetEpps(UdsRow row, int create) {
  if (!row) return nullptr;
  if (!row[SYN_EPPS] && create) row[SYN_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  return props(row);
}

UdsRow SynonymsNewSynonym(UdsTable* synonyms, const char* name) {
  if (!synonyms) return nullptr;
  UdsRow row = uds_add_new_row(synonyms);
  SynonymSetName(row, name);
  uds_sort_by_col0(synonyms);
  return row;
}

UdsRow SynonymsFindByName(UdsTable* synonyms, const char* name) {
  int n = synonyms && name ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(synonyms, i);
    if (r && SynonymGetName(r) && kvostr_cmp(SynonymGetName(r), name, 1) == 0) return r;
  }
  return nullptr;
}

void RelClearSynonymRefs(UdsRow synonym) {
  if (!synonym) return;
  for (RelationshipRecord* r = DiagramFirstRel(kvo_current_window()); r; r = r->next) {
    if (r->parent_synonym == synonym) r->parent_synonym = nullptr;
    if (r->child_synonym == synonym) r->child_synonym = nullptr;
  }
}

void SynonymsDeleteSynonym(UdsTable* synonyms, UdsRow row) {
  int n = synonyms && row ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i)
    if (uds_row_by_index(synonyms, i) == row) {
      RelClearSynonymRefs(row);
      uds_delete_row_at(synonyms, i);
      return;
    }
}

void SynonymsDeleteSynonymByName(UdsTable* synonyms, const char* name) {
  SynonymsDeleteSynonym(synonyms, SynonymsFindByName(synonyms, name));
}

hstring SynonymLegalName(UdsRow row, DbmsId dbms) {
  const char* name = SynonymGetName(row);
  if (!name) return nullptr;
  hstring legal = DBMSValidateName(dbms, kvostr_dup(name), DBMS_NAME_CONSTRAINT, 0, 0, nullptr);
  size_t n = legal ? std::strlen(legal) : 0;
  while (n > 0 && legal[n - 1] == ' ') legal[--n] = '\0';
  return legal;
}

int RelAttachParentSynonym(RelationshipRecord* rel, UdsRow synonym) {
  if (!rel) return 0;
  if (synonym) {
    UdsTable* own = rel->parent ? static_cast<UdsTable*>(rel->parent->synonyms) : nullptr;
    bool found = false;
    for (int i = 0; own && i < uds_get_nslots(own); ++i)
      found |= uds_row_by_index(own, i) == synonym;
    if (!found) return 0;
  }
  rel->parent_synonym = synonym;
  return 1;
}

void SynonymAppendCreate(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord* table) {
  if (!row || !commands) return;
  hstring text = kvostr_dup("CREATE ");
  if ((dbms == DBMS_ORACLE && is_set(row, kOraclePublic)) ||
      (dbms == DBMS_SQLBASE && is_set(row, kSqlBasePublic)))
    text = kvostr_append(text, "PUBLIC ");
  if (dbms == DBMS_INFORMIX)
    if (const char* type = value(row, kInformixType); has_value(type))
      text = kvostr_append(kvostr_append(text, type), " ");
  text = append_name(synonym_word(text, dbms, row), row, dbms);
  text = kvostr_append(text, " FOR ");
  const char* db = dbms == DBMS_DB2        ? value(row, kDb2Db)
                   : dbms == DBMS_INFORMIX ? value(row, kInformixDb)
                                           : nullptr;
  if (has_value(db)) {
    const char* point = dbms == DBMS_DB2 ? "." : ":";
    text = kvostr_append(text, db);
    if (db[std::strlen(db) - 1] != point[0]) text = kvostr_append(text, point);
  }
  text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
  if (dbms == DBMS_ORACLE)
    if (const char* link = value(row, kOracleLink); has_value(link))
      text = kvostr_append(kvostr_append(text, "@"), link);
  add(commands, text, dbms);
}

void SynonymAppendComment(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord*) {
  if (!row || !commands || !props(row)) return;
  const char* comment = nullptr;
  if (dbms == DBMS_DB2 && !is_set(row, kDb2NoComment)) comment = value(row, kDb2Comment);
  if (dbms == DBMS_REDBRICK) comment = value(row, kRedBrickComment);
  if (dbms == DBMS_DB2CS) comment = value(row, kDb2csComment);
  if (!has_value(comment)) return;
  bool red_brick = dbms == DBMS_REDBRICK;
  hstring text = kvostr_dup(red_brick ? "ALTER " : "COMMENT ON ");
  text = append_name(synonym_word(text, dbms, row), row, dbms);
  text = kvostr_append(text, red_brick ? " COMMENT " : " IS ");
  text = kvostr_append_quoted(text, comment, dbms_string_quote_char(dbms), 1);
  add(commands, text, dbms);
}

void SynonymAppendDrop(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord*) {
  if (!row || !commands) return;
  hstring text = kvostr_dup("DROP ");
  if ((dbms == DBMS_ORACLE && is_set(row, kOraclePublic)) ||
      (dbms == DBMS_SQLBASE && is_set(row, kSqlBasePublic)))
    text = kvostr_append(text, "PUBLIC ");
  add(commands, append_name(synonym_word(text, dbms, row), row, dbms), dbms);
}

void TableSynonymsAppendCreate(EntityRecord* table, DbmsId dbms, SchemaCommands* commands) {
  UdsTable* synonyms = TableGetSynonyms(table, 0);
  int n = synonyms ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(synonyms, i);
    if (!row) continue;
    if (SynonymsSupported(dbms) && SchemaGenOptionOn(SGO_CREATE_SYNONYM))
      SynonymAppendCreate(row, dbms, commands, table);
    bool comments = dbms == DBMS_DB2 || dbms == DBMS_DB2CS || dbms == DBMS_REDBRICK;
    if (comments && SchemaGenOptionOn(SGO_COMMENTS))
      SynonymAppendComment(row, dbms, commands, table);
  }
}

void TableSynonymsAppendDrop(EntityRecord* table, DbmsId dbms, SchemaCommands* commands) {
  UdsTable* synonyms = TableGetSynonyms(table, 0);
  int n = synonyms ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(synonyms, i)) SynonymAppendDrop(row, dbms, commands, table);
}
