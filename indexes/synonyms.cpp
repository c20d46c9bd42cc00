// The synonym table of a table record, its edits, and the synonym statements.
#include "indexes/synonyms.h"

#include <cstring>
#include <unordered_set>

#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"
#include "indexes/index_tables.h"
#include "indexes/udp_list.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

// A property is named by DBMS and id together. The id alone says nothing, and 0 is a real id
// (kSqlBasePublic), not a mark for "none".
struct SynProp {
  DbmsId dbms;
  int32_t id;
};
// The two public properties and kDb2NoComment are flags tested by presence. The others carry text
// and are read through value().
constexpr SynProp kOraclePublic{DBMS_ORACLE, 66}, kOracleLink{DBMS_ORACLE, 67},
    kSqlBasePublic{DBMS_SQLBASE, 0}, kInformixType{DBMS_INFORMIX, 15},
    kInformixDb{DBMS_INFORMIX, 18}, kDb2NoComment{DBMS_DB2, 38}, kDb2Comment{DBMS_DB2, 39},
    kDb2Db{DBMS_DB2, 40}, kRedBrickComment{DBMS_REDBRICK, 19}, kDb2csComment{DBMS_DB2CS, 3};

UdsTable* props(UdsRow row) { return row ? reinterpret_cast<UdsTable*>(row[SYN_EPPS]) : nullptr; }
// Presence is what counts here; the stored value is not looked at.
bool is_set(UdsRow row, SynProp p) { return epp_find_prop(props(row), p.dbms, p.id) != nullptr; }
// The cell is handed out as text, so this fits string properties alone. Null means that the
// property is absent. Callers read the text and do not free it.
const char* value(UdsRow row, SynProp p) {
  if (!is_set(row, p)) return nullptr;
  return reinterpret_cast<const char*>(epp_get_prop_by_id(props(row), p.dbms, p.id));
}
// Blank text counts as no value, so a property left blank adds nothing to a statement.
bool has_value(const char* v) { return v && !kvostr_is_blank(v); }

// The legal name, in the identifier quotes when the options ask for them.
hstring append_name(hstring text, UdsRow row, DbmsId dbms) {
  hstring name = SynonymLegalName(row, dbms);
  text = SchemaAppendName(text, name ? name : "", dbms, SchemaQuoteNames(dbms));
  mem_free(name);
  return text;
}
// The word ends with a space, so the name can be appended directly. A DBMS that gives no word of
// its own gets SYNONYM.
hstring synonym_word(hstring text, DbmsId dbms, UdsRow row) {
  const char* word = dbms_synonym_name(dbms, 0, row, 0);
  return kvostr_append(kvostr_append(text, word ? word : "SYNONYM"), " ");
}
void add(SchemaCommands* commands, hstring text, DbmsId dbms) {
  SchemaCommandsAdd(commands, SCT_SYNONYM, SchemaEndStatement(text, dbms));
}

// The previous file format holds an old-form table in place of the values: an empty one.
void write_udps(UdsValue v, UdsStream* s, UdsRow row) {
  if (s->saveAsPrevious)
    udsio_write_int32(s, 0);
  else
    UdpListColumnWrite(v, s, row);
}

bool is_row_of(UdsTable* t, UdsRow row) { return row && t && uds_row_index(t, row) >= 0; }

// One walk over the relationships for any number of rows about to go.
void clear_refs(const std::unordered_set<UdsRow>& rows) {
  // Relationships hold bare row pointers, so this has to run before the rows are deleted;
  // otherwise the pointers would be left dangling. The two ends are tested separately because one
  // relationship can refer to two of the rows.
  if (rows.empty()) return;
  auto gone = [&](void* synonym) { return synonym && rows.count(static_cast<UdsRow>(synonym)); };
  for (RelationshipRecord* r = DiagramFirstRel(kvo_current_window()); r; r = r->next) {
    if (gone(r->parent_synonym)) r->parent_synonym = nullptr;
    if (gone(r->child_synonym)) r->child_synonym = nullptr;
  }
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

void SynonymUdsSetLayout(UdsTable* t) {
  // A table of another shape keeps the default operations and is refused by the reader.
  if (!t || uds_get_ncols(t) != SYN_NCOLS) return;
  // The types stand in the order of the SYN_ column numbers.
  const uint16_t types[SYN_NCOLS] = {UDS_STRING, UDS_HANDLE, UDS_HANDLE, UDS_LONG, UDS_HANDLE};
  for (int c = 0; c < SYN_NCOLS; ++c) {
    uds_set_col_type(t, c, types[c]);
    uds_set_col_width(t, c, c == SYN_NAME ? 30 : 0);
    uds_set_col_name(t, c, nullptr);
    uds_set_col_format(t, c, nullptr);
    uds_set_col_pad(t, c, 0);
  }
  // The case-blind compare sits on column 0, the one uds_sort_by_col0 sorts by, so "emp" and "EMP"
  // sort as equals.
  uds_set_col_compare(t, SYN_NAME, uds_cmp_string_nocase);
  EppColumnInstall(t, SYN_EPPS);
  uds_set_col_to_string(t, SYN_EPPS, uds_tostring_empty);
  // The link is a pointer into another table in memory and means nothing in a file. Writer and
  // reader both skip it, which keeps the two in step.
  uds_set_col_write(t, SYN_LINK, uds_write_nothing);
  uds_set_col_read(t, SYN_LINK, uds_read_nothing);
  UdpListInstallColumn(t, SYN_UDPS);
  // Set after the install of the column, so that this writer is the one in force.
  uds_set_col_write(t, SYN_UDPS, write_udps);
}

UdsTable* SynonymsCreate(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  // The columns are added as plain handles just to reach SYN_NCOLS; the layout returns early on
  // any other count, and it is what gives them their real types.
  for (int c = 0; c < SYN_NCOLS; ++c) uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  SynonymUdsSetLayout(t);
  return t;
}

// Relationships are not cleared here. A table that belongs to a record is replaced through
// TableSetSynonyms, which clears them first.
void SynonymsDestroy(UdsTable* synonyms) { uds_delete(synonyms); }

int SynonymsWrite(UdsTable* synonyms, UdsStream* s) { return uds_write(synonyms, s, nullptr); }

UdsTable* SynonymsRead(UdsStream* s, bool* refused) {
  if (refused) *refused = false;
  // A table with, say, four columns passes through the layout step unchanged and is then caught by
  // the count below, deleted, and the stream failed.
  UdsTable* t = uds_read(s, SynonymUdsSetLayout);
  // A table of another shape is not a synonym table: its cells are not read as one.
  if (t && uds_get_ncols(t) != SYN_NCOLS) {
    uds_delete(t);
    udsio_fail(s);
    if (refused) *refused = true;
    return nullptr;
  }
  return t;
}

UdsTable* TableGetSynonyms(EntityRecord* table, int create) {
  if (!table) return nullptr;
  if (!table->synonyms && create) table->synonyms = SynonymsCreate();
  return static_cast<UdsTable*>(table->synonyms);
}

// The record takes over the new table and deletes the old one, after the relationships have let go
// of its rows. Null takes the synonyms away. Setting the table the record already has changes
// nothing, which keeps it from being deleted while still in use.
void TableSetSynonyms(EntityRecord* table, UdsTable* synonyms) {
  if (!table) return;
  if (auto* old = static_cast<UdsTable*>(table->synonyms); old && old != synonyms) {
    std::unordered_set<UdsRow> rows;
    for (int i = 0; i < uds_get_nslots(old); ++i)
      if (UdsRow r = uds_row_by_index(old, i)) rows.insert(r);
    clear_refs(rows);
    uds_delete(old);
  }
  table->synonyms = synonyms;
}

const char* SynonymGetName(UdsRow row) { return row ? uds_GetText(SYN_NAME, row) : nullptr; }
void SynonymSetName(UdsRow row, const char* name) {
  // The text is duplicated before the cell is touched, so the row's own current name can be passed
  // in.
  if (row) udsrow_set_string_col(row, SYN_NAME, name ? kvostr_dup(name) : nullptr);
}
// A null row also answers 0, so 0 does not tell a missing row from a row without an id.
int32_t SynonymGetQBId(UdsRow row) { return row ? static_cast<int32_t>(row[SYN_QBID]) : 0; }
void SynonymSetQBId(UdsRow row, int32_t id) {
  if (row) row[SYN_QBID] = id;
}
UdsTable* SynonymGetEpps(UdsRow row, int create) {
  if (!row) return nullptr;
  if (!row[SYN_EPPS] && create) row[SYN_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  return props(row);
}
void SynonymSetEpps(UdsRow row, UdsTable* properties) {
  // The pointer is stored as it is; a caller that replaces an existing table releases that one
  // itself.
  if (row) row[SYN_EPPS] = reinterpret_cast<UdsValue>(properties);
}
void SynonymSetPublic(UdsRow, int) {}

// The new row is sorted into place, so slot indexes taken earlier may no longer fit; keep the
// returned row instead. A name that is already there is accepted.
UdsRow SynonymsNewSynonym(UdsTable* synonyms, const char* name) {
  if (!synonyms) return nullptr;
  UdsRow row = uds_add_new_row(synonyms);
  SynonymSetName(row, name);
  uds_sort_by_col0(synonyms);
  return row;
}

void SynonymsSort(UdsTable* synonyms) {
  if (synonyms) uds_sort_by_col0(synonyms);
}

// Makes the working copy for an edit. With link set, each copied row remembers its source, and
// SynonymsCommit uses that to update the same model row. Repository ids and property values are
// not copied, so the commit leaves those of a linked row as they are.
UdsTable* SynonymsCopy(UdsTable* synonyms, int link) {
  if (!synonyms) return nullptr;
  UdsTable* copy = SynonymsCreate();
  int n = copy ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow source = uds_row_by_index(synonyms, i);
    if (!source) continue;
    UdsRow row = uds_append_new_row(copy);
    if (!row) break;
    SynonymSetName(row, SynonymGetName(source));
    // The property table is copied, not shared, so an edit of the copy does not reach the model
    // before the commit.
    row[SYN_EPPS] = uds_copy_value(synonyms, SYN_EPPS, source);
    if (link) row[SYN_LINK] = reinterpret_cast<UdsValue>(source);
  }
  return copy;
}

// Brings the model in line with the edited copy while keeping the model's row pointers, so a
// relationship still finds its synonym after a rename. Example: the model has A and B, the copy
// has A renamed to X and a new C. A's row is renamed, C gets a new row, and B is removed. The copy
// stays with the caller, and the model is not sorted here.
void SynonymsCommit(UdsTable* copy, UdsTable* model) {
  if (!copy || !model) return;
  std::unordered_set<UdsRow> kept;
  int n = uds_get_nslots(copy);
  for (int i = 0; i < n; ++i) {
    UdsRow edited = uds_row_by_index(copy, i);
    if (!edited) continue;
    // A link to a row the model no longer holds counts as a new synonym.
    UdsRow original = reinterpret_cast<UdsRow>(edited[SYN_LINK]);
    if (!is_row_of(model, original)) {
      original = uds_add_new_row(model);
      if (!original) continue;
      // With the link written back, a second commit of the same copy updates this row instead of
      // adding another.
      edited[SYN_LINK] = reinterpret_cast<UdsValue>(original);
    }
    kept.insert(original);
    SynonymSetName(original, SynonymGetName(edited));
    // The model's old property table is freed before its cell is overwritten, and the model gets a
    // copy of its own, so both tables can be deleted independently.
    uds_free_value(model, SYN_EPPS, original[SYN_EPPS], original);
    original[SYN_EPPS] = uds_copy_value(copy, SYN_EPPS, edited);
  }
  std::unordered_set<UdsRow> removed;
  for (int i = 0; i < uds_get_nslots(model); ++i)
    if (UdsRow row = uds_row_by_index(model, i); row && !kept.count(row)) removed.insert(row);
  // References go before the rows do; once the rows are deleted, the relationships would hold dead
  // pointers.
  clear_refs(removed);
  // The walk goes on with the next index after a deletion, so it counts on the deleted row leaving
  // an empty slot. The gaps are closed once, at the end.
  for (int i = 0; i < uds_get_nslots(model); ++i)
    if (removed.count(uds_row_by_index(model, i))) uds_delete_row_at(model, i);
  if (!removed.empty()) uds_compact(model);
}

// The first match in slot order wins, and rows without a name are passed over.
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
  // A null row must give 0 slots to search: an empty slot also reads as null and would otherwise
  // match it.
  int n = synonyms && row ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i)
    if (uds_row_by_index(synonyms, i) == row) {
      // Done after the row has been found in this table, so a row of another table keeps its
      // references.
      RelClearSynonymRefs(row);
      uds_delete_row_at(synonyms, i);
      return;
    }
}

void SynonymsDeleteSynonymByName(UdsTable* synonyms, const char* name) {
  // A name that is not found gives a null row, which deletes nothing.
  SynonymsDeleteSynonym(synonyms, SynonymsFindByName(synonyms, name));
}

hstring SynonymLegalName(UdsRow row, DbmsId dbms) {
  const char* name = SynonymGetName(row);
  if (!name) return nullptr;
  // The validation works on a duplicate, so the name stored in the row stays as the user typed it.
  // Trailing spaces are then cut: "ORD  " becomes "ORD".
  hstring legal = DBMSValidateName(dbms, kvostr_dup(name), DBMS_NAME_CONSTRAINT, 0, 0, nullptr);
  size_t n = legal ? std::strlen(legal) : 0;
  while (n > 0 && legal[n - 1] == ' ') legal[--n] = '\0';
  return legal;
}

UdsTable* RelParentSynonymTable(const RelationshipRecord* rel) {
  EntityRecord* parent = rel && rel->parent ? CategoryGetGenericParent(rel->parent) : nullptr;
  return TableGetSynonyms(parent, 0);
}

// Null detaches the synonym and succeeds. A refused synonym leaves the previous one in place.
int RelAttachParentSynonym(RelationshipRecord* rel, UdsRow synonym) {
  if (!rel) return 0;
  if (synonym && !is_row_of(RelParentSynonymTable(rel), synonym)) return 0;
  rel->parent_synonym = synonym;
  return 1;
}

// Builds one statement from left to right, and text is reassigned after each append because the
// append may return another string. An Oracle row EMP with the public property and the link HQ
// gives, with the word SYNONYM, CREATE PUBLIC SYNONYM EMP FOR, then the table's name and @HQ.
void SynonymAppendCreate(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord* table) {
  if (!row || !commands) return;
  hstring text = kvostr_dup("CREATE ");
  if ((dbms == DBMS_ORACLE && is_set(row, kOraclePublic)) ||
      (dbms == DBMS_SQLBASE && is_set(row, kSqlBasePublic)))
    text = kvostr_append(text, "PUBLIC ");
  // The Informix type is written as stored, at the place where the other two targets have PUBLIC.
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
    // The separator is added when the stored text does not end with it: for DB2 both "PAY" and
    // "PAY." give "PAY.". has_value() has ruled out blank text, so there is a last character to
    // look at.
    if (db[std::strlen(db) - 1] != point[0]) text = kvostr_append(text, point);
  }
  text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
  // The link qualifies the table, not the synonym, so it follows the table's name at the very end.
  if (dbms == DBMS_ORACLE)
    if (const char* link = value(row, kOracleLink); has_value(link))
      text = kvostr_append(kvostr_append(text, "@"), link);
  add(commands, text, dbms);
}

void SynonymAppendComment(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord*) {
  if (!row || !commands || !props(row)) return;
  const char* comment = nullptr;
  // On DB2 the no-comment property wins over a comment that is still stored.
  if (dbms == DBMS_DB2 && !is_set(row, kDb2NoComment)) comment = value(row, kDb2Comment);
  if (dbms == DBMS_REDBRICK) comment = value(row, kRedBrickComment);
  if (dbms == DBMS_DB2CS) comment = value(row, kDb2csComment);
  // Tested before any text is allocated, so leaving here has nothing to free.
  if (!has_value(comment)) return;
  bool red_brick = dbms == DBMS_REDBRICK;
  // With the word SYNONYM, Red Brick gets ALTER SYNONYM name COMMENT text; DB2 and DB2/CS get
  // COMMENT ON SYNONYM name IS text.
  hstring text = kvostr_dup(red_brick ? "ALTER " : "COMMENT ON ");
  text = append_name(synonym_word(text, dbms, row), row, dbms);
  text = kvostr_append(text, red_brick ? " COMMENT " : " IS ");
  text = kvostr_append_quoted(text, comment, dbms_string_quote_char(dbms), 1);
  add(commands, text, dbms);
}

void SynonymAppendDrop(UdsRow row, DbmsId dbms, SchemaCommands* commands, EntityRecord*) {
  if (!row || !commands) return;
  hstring text = kvostr_dup("DROP ");
  // The same test as in the CREATE statement. The two must agree, because a public synonym is
  // dropped with PUBLIC and a private one without it.
  if ((dbms == DBMS_ORACLE && is_set(row, kOraclePublic)) ||
      (dbms == DBMS_SQLBASE && is_set(row, kSqlBasePublic)))
    text = kvostr_append(text, "PUBLIC ");
  add(commands, append_name(synonym_word(text, dbms, row), row, dbms), dbms);
}

// The comment of a synonym comes directly after its CREATE, since it names an object that must
// exist by then. The two have separate options, so comments can be written with the creation
// switched off.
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

// Neither SynonymsSupported nor the options are asked here; the caller decides whether drops are
// wanted for this DBMS.
void TableSynonymsAppendDrop(EntityRecord* table, DbmsId dbms, SchemaCommands* commands) {
  UdsTable* synonyms = TableGetSynonyms(table, 0);
  int n = synonyms ? uds_get_nslots(synonyms) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(synonyms, i)) SynonymAppendDrop(row, dbms, commands, table);
}
