// Statement text: terminators, line breaks, table names with owner and quotes, literals,
// DROP TABLE and the table and column comments.
#include "schemagen/statement_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_neighbours.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom_neighbours.h"
#include "foundation/memory.h"
#include "foundation/pointer_map.h"
#include "foundation/string_env.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/property_sets.h"
#include "schemagen/column_access.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "targets/ddl_writers.h"

namespace {

using schemagen::case_repository;
using schemagen::is_sqlserver;
using schemagen::is_xbase;

enum : int32_t { kPropColumnComment = 25 };

// Column comments quote names on a shorter list of DBMSs than the other statements.
bool column_comment_quotes(DbmsId dbms) {
  return SchemaGenOptionOn(SGO_QUOTE_NAMES) && !is_sqlserver(dbms) && !is_xbase(dbms) &&
         dbms != DBMS_INFORMIX && dbms != DBMS_REDBRICK && dbms != DBMS_INTERBASE;
}

// "COMMENT ON TABLE ", "SQLSERVER_COMMENT ON TABLE " or Red Brick's "ALTER TABLE ".
hstring comment_start(DbmsId dbms, const char* object) {
  if (dbms == DBMS_REDBRICK) return kvostr_dup("ALTER TABLE ");
  hstring text = kvostr_dup(is_sqlserver(dbms) ? "SQLSERVER_COMMENT ON " : "COMMENT ON ");
  return SchemaAppendText(text, object);
}

// The table names of the current run (see SchemaTableNamesCache); a table without a
// name keeps none. The texts stand one after another in blocks that are kept from run to
// run and never move while a run lasts, so that a name handed out stays where it is.
struct KeptName {
  bool none = false;
  const char* text = "";
  size_t length = 0;
};
class NameBytes {
 public:
  const char* add(const char* text, size_t n) {
    size_t need = n + 1;
    if (block_ == kNone || used_ + need > blocks_[block_].size) {
      ++block_;  // from kNone to the first block
      size_t size = need > kBlock ? need : kBlock;
      if (block_ == blocks_.size())
        blocks_.push_back({std::make_unique<char[]>(size), size});
      else if (blocks_[block_].size < need)  // a kept block too small for a long name
        blocks_[block_] = {std::make_unique<char[]>(size), size};
      used_ = 0;
    }
    char* at = blocks_[block_].bytes.get() + used_;
    std::memcpy(at, text, n);
    at[n] = '\0';
    used_ += need;
    return at;
  }
  // The blocks stay for the next run.
  void clear() {
    block_ = kNone;
    used_ = 0;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t block_ = kNone;
  size_t used_ = 0;
};
bool g_names_cached = false;
PointerMap<KeptName> g_table_names;
NameBytes g_name_bytes;
void reset_table_names() {
  g_names_cached = false;
  g_table_names.clear();
  g_name_bytes.clear();
}
const KvoResetRegistrar kResetNames(&reset_table_names);

// The DBMS, its version and the repository kind of the current run (see
// SchemaRunDbmsKeep).
bool g_run_dbms_kept = false;
DbmsId g_run_dbms = 0;
int32_t g_run_version = 0;
bool g_run_case_repository = false;
bool g_run_maps_datatypes = false;
uint64_t g_run_serial = 0, g_runs_begun = 0;
void reset_run_dbms() {
  g_run_serial = 0;
  g_runs_begun = 0;
  g_run_dbms_kept = false;
  g_run_dbms = 0;
  g_run_version = 0;
  g_run_case_repository = false;
  g_run_maps_datatypes = false;
}
const KvoResetRegistrar kResetRunDbms(&reset_run_dbms);

// Released blocks a run keeps for its next statements (see SchemaRunRecycleText).
class SparePool {
 public:
  bool put(void* block) {
    if (count_ == kBlocks) return false;
    blocks_[count_++] = block;
    return true;
  }
  // The last kept block of at least need bytes, or null.
  void* take(size_t need) {
    for (int i = count_ - 1; i >= 0; --i) {
      if (mem_block_size(blocks_[i]) < need) continue;
      void* block = blocks_[i];
      blocks_[i] = blocks_[--count_];
      return block;
    }
    return nullptr;
  }
  void free_all() {
    while (count_ > 0) mem_free(blocks_[--count_]);
  }

 private:
  static constexpr int kBlocks = 32;
  void* blocks_[kBlocks] = {};
  int count_ = 0;
};
// Statement texts of at most this size are kept; a larger block goes back to the heap.
constexpr size_t kLargestSpareText = 4096;
SparePool g_spare_texts, g_spare_cells;
void free_spares() {
  g_spare_texts.free_all();
  g_spare_cells.free_all();
}
const KvoResetRegistrar kResetSpares(&free_spares);

DbmsId run_dbms() {
  return g_run_dbms_kept ? g_run_dbms : static_cast<DbmsId>(kvostr_env_target_dbms());
}

// The first block of a statement text: most statements fit in it.
constexpr size_t kFirstBlock = 128;

// One and two indent units, of seven blanks and of Progress's two.
const char* const kIndents[2][2] = {{"       ", "              "}, {"  ", "    "}};

// One or two indent units.
const char* indent_units(int n) {
  bool two = run_dbms() == DBMS_PROGRESS && !SchemaGenOption(SGO_SQL_MODE);
  return kIndents[two ? 1 : 0][n - 1];
}

const char* g_field_separator = ",";
void reset_field_separator() { g_field_separator = ","; }
const KvoResetRegistrar kReset(&reset_field_separator);

// The run's name of the table, made on its first use.
const KeptName& kept_name(const EntityRecord* table, DbmsId dbms) {
  bool fresh = false;
  KeptName& kept = g_table_names.emplace(table, &fresh);
  if (fresh) {
    // A name the table has is put through the DBMS's name rules in one pass; only a name
    // made from the name macro takes the model's whole path.
    hstring name = table->table_name ? DBMSValidateName(dbms, kvostr_dup(table->table_name),
                                                        DBMS_NAME_TABLE, 0, 0, nullptr)
                                     : TableGetNameWithSA(table, nullptr, dbms);
    kept.none = name == nullptr;
    kept.length = name ? std::strlen(name) : 0;
    kept.text = g_name_bytes.add(name ? name : "", kept.length);
    mem_free(name);
  }
  return kept;
}

hstring comment_end(hstring text, const char* comment, DbmsId dbms) {
  text = SchemaAppendText(text, dbms == DBMS_REDBRICK ? " COMMENT " : " IS ");
  text = SchemaAppendLiteral(text, comment, dbms);
  return SchemaAppendTerminator(text, dbms);
}

}  // namespace

bool SchemaQuoteNames(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_QUOTE_NAMES)) return false;
  if (is_xbase(dbms) || dbms == DBMS_INFORMIX || dbms == DBMS_REDBRICK || dbms == DBMS_INTERBASE)
    return false;
  return !is_sqlserver(dbms) || SchemaRunVersion() >= 5;
}

bool SchemaOwnerPrefix(DbmsId dbms) {
  return SchemaGenOptionOn(SGO_OWNER_PREFIX) && !is_xbase(dbms);
}

hstring SchemaProgressFixName(hstring text) {
  for (char* p = text; p && *p; ++p)
    if (*p == '-') *p = '_';
  return text;
}

SchemaNameCallback SchemaNameCallbackFor(DbmsId dbms) {
  return dbms == DBMS_PROGRESS ? &SchemaProgressFixName : nullptr;
}

namespace {

// Room for need bytes in the text's block (a new block for no text), grown by doubling;
// false, the text left as it is, when no memory is to be had.
bool make_room(hstring* text, size_t need) {
  if (!*text) {
    // A block a run's drained statement left is taken first; the builders terminate
    // whatever they write, so that what it held before does not matter.
    size_t size = std::max(need, kFirstBlock);
    *text = static_cast<hstring>(g_run_dbms_kept ? g_spare_texts.take(size) : nullptr);
    if (*text) {
      (*text)[0] = '\0';
      return true;
    }
    // Neither is a new block cleared: every byte is written before it is read.
    *text = static_cast<hstring>(mem_alloc_unfilled(size));
    if (*text) (*text)[0] = '\0';
    return *text != nullptr;
  }
  bool shared = *text == mem_shared_empty();
  if (need > mem_block_size(*text) || shared) {
    size_t grown = std::max(need, std::max(2 * mem_block_size(*text), kFirstBlock));
    auto* larger = static_cast<hstring>(mem_realloc_unfilled(*text, grown));
    if (!larger) return false;
    if (shared) larger[0] = '\0';  // a new block in place of the shared empty text
    *text = larger;
  }
  return true;
}

// The builder's block grown for need bytes; false when no memory is to be had.
bool builder_room(SchemaText* text, size_t need) {
  if (need <= text->room) return true;
  if (!make_room(&text->text, need)) {
    text->failed = true;
    return false;
  }
  text->room = mem_block_size(text->text);
  return true;
}

}  // namespace

SchemaText SchemaTextFrom(hstring text) {
  SchemaText built;
  built.text = text;
  built.length = text ? std::strlen(text) : 0;
  // The shared empty text is never written into: the first append moves to a block.
  built.room = text && text != mem_shared_empty() ? mem_block_size(text) : 0;
  return built;
}

void SchemaTextAppendGrowing(SchemaText* text, const char* piece, size_t n) {
  if (!piece || !builder_room(text, text->length + n + 1)) return;
  std::memcpy(text->text + text->length, piece, n);
  text->length += n;
  text->text[text->length] = '\0';
}

void SchemaTextAppend(SchemaText* text, const char* piece) {
  if (piece) SchemaTextAppend(text, piece, std::strlen(piece));
}

void SchemaTextAppendPaddedGrowing(SchemaText* text, const char* piece, size_t n, size_t width) {
  size_t add = std::max(n, width);
  if (!piece || !builder_room(text, text->length + add + 1)) return;
  std::memcpy(text->text + text->length, piece, n);
  std::memset(text->text + text->length + n, ' ', add - n);
  text->length += add;
  text->text[text->length] = '\0';
}

void SchemaTextReserve(SchemaText* text, size_t n) { builder_room(text, text->length + n + 1); }

hstring SchemaAppendText(hstring text, const char* piece) {
  if (!piece) return text;
  SchemaText built = SchemaTextFrom(text);
  SchemaTextAppend(&built, piece, std::strlen(piece));
  return built.text;
}

hstring SchemaAppendPadded(hstring text, const char* piece, size_t n, size_t width) {
  if (!piece) return text;
  SchemaText built = SchemaTextFrom(text);
  SchemaTextAppendPadded(&built, piece, n, width);
  return built.text;
}

hstring SchemaAppendTextFree(hstring text, hstring piece) {
  if (!piece) return text;
  text = SchemaAppendText(text, piece);
  mem_free(piece);
  return text;
}

void SchemaTextAppendLineBreak(SchemaText* text) {
  if (SchemaGenLfFlag())
    SchemaTextAppend(text, "\n", 1);
  else
    SchemaTextAppend(text, "\r\n", 2);
}

hstring SchemaAppendLineBreak(hstring text) {
  SchemaText built = SchemaTextFrom(text);
  SchemaTextAppendLineBreak(&built);
  return built.text;
}

const char* SchemaContinuationText(void) {
  bool lf = SchemaGenLfFlag() != 0;
  // The blank after the break is written only into SQL Server and SYBASE script files.
  if (!SchemaGenScriptToFile()) return lf ? "\n" : "\r\n";
  DbmsId dbms = run_dbms();
  bool blank = dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE;
  if (lf) return blank ? "\n " : "\n";
  return blank ? "\r\n " : "\r\n";
}

hstring SchemaAppendContinuation(hstring text) {
  return SchemaAppendText(text, SchemaContinuationText());
}

const char* SchemaIndentText(void) { return indent_units(1); }

hstring SchemaAppendIndent(hstring text, int n) {
  if (n <= 0) return text;
  if (n <= 2) return SchemaAppendText(text, indent_units(n));
  for (int i = 0; i < n; ++i) text = SchemaAppendText(text, indent_units(1));
  return text;
}

void SchemaRunRecycleText(hstring text) {
  if (!text) return;
  bool keep = g_run_dbms_kept && text != mem_shared_empty() &&
              mem_block_size(text) <= kLargestSpareText && g_spare_texts.put(text);
  if (!keep) mem_free(text);
}

void SchemaRunRecycleCell(void* cell) {
  if (cell && !(g_run_dbms_kept && g_spare_cells.put(cell))) mem_free(cell);
}

void* SchemaRunTakeCell(size_t size) {
  return g_run_dbms_kept ? g_spare_cells.take(size) : nullptr;
}

void SchemaRunDbmsKeep(bool on, DbmsId dbms) {
  free_spares();
  g_run_dbms_kept = false;
  g_run_version = on ? SchemaRunVersion() : 0;
  g_run_case_repository = on && SchemaRunCaseRepository();
  g_run_maps_datatypes = on && SchemaRunMapsDatatypes();
  g_run_dbms_kept = on;
  g_run_dbms = on ? dbms : 0;
  g_run_serial = on ? ++g_runs_begun : 0;
}

uint64_t SchemaRunSerial(void) { return g_run_serial; }

int32_t SchemaRunVersion(void) { return g_run_dbms_kept ? g_run_version : dbms_current_version(); }

DbmsId SchemaRunDbms(void) {
  return g_run_dbms_kept ? g_run_dbms : KelvoGetDBMS(dbms_current_window());
}

bool SchemaRunMapsDatatypes(void) {
  if (g_run_dbms_kept) return g_run_maps_datatypes;
  HWND window = kvo_current_window();
  return KelvoGetRepos(window) != KelvoGetOldRepos(window);
}

bool SchemaRunCaseRepository(void) {
  if (g_run_dbms_kept) return g_run_case_repository;
  return dbms_repository_kind(dbms_current_window()) == schemagen::kRepositoryCase;
}

hstring SchemaAppendName(hstring text, const char* name, DbmsId dbms, bool quote) {
  if (!quote && !dbms_name_needs_quotes(dbms, name))
    return SchemaAppendText(text, name ? name : "");
  return dbms_append_quoted_identifier(text, name ? name : "", dbms_identifier_quote_open(dbms),
                                       dbms_identifier_quote_close(dbms));
}

void SchemaTextAppendTerminator(SchemaText* text, DbmsId dbms) {
  if (is_sqlserver(dbms)) SchemaTextAppendLineBreak(text);
  if (const char* terminator = dbms_statement_terminator(dbms)) SchemaTextAppend(text, terminator);
  SchemaTextAppendLineBreak(text);
}

void SchemaTextEndStatement(SchemaText* text, DbmsId dbms) {
  if (dbms == DBMS_NETWARESQL) return;
  SchemaTextAppendTerminator(text, dbms);
  SchemaTextAppendLineBreak(text);
}

hstring SchemaAppendTerminator(hstring text, DbmsId dbms) {
  SchemaText built = SchemaTextFrom(text);
  SchemaTextAppendTerminator(&built, dbms);
  return built.text;
}

hstring SchemaEndStatement(hstring text, DbmsId dbms) {
  if (dbms == DBMS_NETWARESQL) return text;
  SchemaText built = SchemaTextFrom(text);
  SchemaTextEndStatement(&built, dbms);
  return built.text;
}

hstring SchemaAppendOwner(const EntityRecord* table, hstring text, DbmsId dbms, bool quote,
                          const char* suffix) {
  if (!table || kvostr_is_blank(table->owner)) return text;
  text = SchemaAppendName(text, table->owner, dbms, quote);
  return suffix ? SchemaAppendText(text, suffix) : text;
}

hstring SchemaAppendTableName(const EntityRecord* table, hstring text, DbmsId dbms, bool quote,
                              SchemaNameCallback callback, bool with_owner,
                              const void* subject_area) {
  if (!table) return text;
  if (with_owner) text = SchemaAppendOwner(table, text, dbms, quote, ".");
  if (!subject_area && g_names_cached) {
    // A run names each table several times; the model does not change during it.
    text = SchemaAppendName(text, kept_name(table, dbms).text, dbms, quote);
  } else {
    hstring name = TableGetNameWithSA(table, subject_area, dbms);
    text = SchemaAppendName(text, name, dbms, quote);
    mem_free(name);
  }
  return callback ? callback(text) : text;
}

void SchemaTextAppendTableName(SchemaText* text, const EntityRecord* table, DbmsId dbms, bool quote,
                               SchemaNameCallback callback, bool with_owner) {
  if (!table) return;
  if (g_names_cached && !quote && !callback && (!with_owner || kvostr_is_blank(table->owner))) {
    // The usual name: the run's copy goes in as it stands, its length known.
    const KeptName& name = kept_name(table, dbms);
    if (!dbms_name_needs_quotes(dbms, name.text)) {
      SchemaTextAppend(text, name.text, name.length);
      return;
    }
  }
  SchemaTextApply(text, [&](hstring plain) {
    return SchemaAppendTableName(table, plain, dbms, quote, callback, with_owner, nullptr);
  });
}

hstring SchemaTableName(const EntityRecord* table, DbmsId dbms) {
  if (!table) return nullptr;
  if (!g_names_cached) return TableGetNameWithSA(table, nullptr, dbms);
  const KeptName& name = kept_name(table, dbms);
  return name.none ? nullptr : kvostr_dup(name.text);
}

const char* SchemaTableNameRef(const EntityRecord* table, DbmsId dbms, hstring* copy) {
  *copy = nullptr;
  if (!table) return nullptr;
  if (!g_names_cached) return *copy = TableGetNameWithSA(table, nullptr, dbms);
  const KeptName& name = kept_name(table, dbms);
  return name.none ? nullptr : name.text;
}

void SchemaTableNamesCache(bool on) {
  g_table_names.clear();
  g_name_bytes.clear();
  g_names_cached = on;
}

hstring SchemaAppendWithBreak(hstring text, const char* piece, DbmsId, int kind) {
  text = SchemaAppendText(text, piece);
  if (kind == 0 || kind == 1 || kind == 4) return text;
  return SchemaAppendLineBreak(text);
}

hstring SchemaAppendCloseParen(hstring text, DbmsId, const char* piece) {
  return SchemaAppendText(SchemaAppendLineBreak(text), piece);
}

hstring SchemaAppendLiteral(hstring text, const char* literal, DbmsId dbms) {
  return kvostr_append_quoted(text, literal ? literal : "", dbms_string_quote_char(dbms), 1);
}

void SchemaDropTable(EntityRecord* table, intptr_t table_handle, DbmsId dbms,
                     SchemaCommands* list) {
  if (!table || !list) return;
  if (dbms == DBMS_ACCESS) {
    AccessWriteDropTable(list, table);
    return;
  }
  if (case_repository()) {
    CaseGenDropTable(list, table);
    return;
  }
  if (dbms == DBMS_TERADATA && SchemaRunVersion() >= 2)
    TeradataDropReferencingKeys(table, dbms, list);
  hstring text = SchemaAppendLineBreak(nullptr);
  text = SchemaAppendText(text, "DROP TABLE ");
  text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
  if (dbms == DBMS_ORACLE && SchemaRunVersion() != 6)
    text = SchemaAppendText(text, " CASCADE CONSTRAINTS");
  else if (dbms == DBMS_RDB)
    text = SchemaAppendText(text, " CASCADE");
  text = SchemaAppendTerminator(text, dbms);
  SchemaCommand* command = SchemaCommandsAdd(list, SCT_DROP_TABLE, text);
  if (command && is_xbase(dbms)) SchemaCommandSetPayload(command, table_handle, 0);
}

void SchemaCommentTable(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  if (!table) return;
  hstring comment = TableGetComment(table, true);
  if (kvostr_is_blank(comment)) {
    mem_free(comment);
    return;
  }
  if (dbms == DBMS_ACCESS) {
    if (list) AccessWriteTableComment(list, table);
  } else if (case_repository()) {
    if (SchemaGenOptionOn(SGO_COMMENTS)) CaseGenTableComment(list, table);
  } else if (!is_xbase(dbms) && list) {
    hstring text = comment_start(dbms, "TABLE ");
    text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                                 SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
    SchemaCommandsAdd(list, SCT_COMMENT_TABLE, comment_end(text, comment, dbms));
  }
  mem_free(comment);
}

void SchemaCommentColumn(EntityRecord* table, AttributeRecord* column, DbmsId dbms,
                         SchemaCommands* list) {
  if (!table || !column) return;
  const char* source = ColDomStringRef(AttGetColDom(column), kPropColumnComment);
  if (kvostr_is_blank(source)) return;
  if (dbms == DBMS_ACCESS) {
    if (list) AccessWriteColumnComment(list, table, column);
    return;
  }
  if (is_xbase(dbms) || !list) return;
  hstring comment = DBMSTruncateName(dbms, DBMS_NAME_COMMENT, kvostr_dup(source));
  bool quote = column_comment_quotes(dbms);
  SchemaNameCallback fix = SchemaNameCallbackFor(dbms);
  hstring text = comment_start(dbms, "COLUMN ");
  text = SchemaAppendTableName(table, text, dbms, quote, fix, SchemaOwnerPrefix(dbms), nullptr);
  text = SchemaAppendText(text, dbms == DBMS_REDBRICK ? " ALTER COLUMN " : ".");
  hstring name = kvoAttGetFieldName(column, dbms, table);
  if (fix) name = fix(name);
  text = SchemaAppendName(text, name, dbms, quote);
  mem_free(name);
  SchemaCommandsAdd(list, SCT_COMMENT_COLUMN, comment_end(text, comment, dbms));
  mem_free(comment);
}

void SchemaCommentColumns(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  if (!table) return;
  bool repository = case_repository();
  EntClearAttMarks(table);
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next) {
    if (att->mark) continue;
    AttSetMark(att, 1, -1, 0);
    if (repository) {
      if (SchemaGenOptionOn(SGO_COMMENTS) && AttributeIsLogical(att, table))
        CaseGenColumnComment(list, table, att);
    } else if (ColumnIsPhysical(att, table)) {
      SchemaCommentColumn(table, att, dbms, list);
    }
  }
}

hstring StrAppendLinesWithPrefix(hstring text, const char* source, const char* prefix,
                                 bool first_too) {
  if (!source) return text;
  bool first = true;
  const char* p = source;
  while (true) {
    const char* end = std::strpbrk(p, "\r\n");
    size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (!first || first_too) {
      text = SchemaAppendLineBreak(text);
      text = SchemaAppendText(text, prefix);
    }
    if (n) text = SchemaAppendText(text, std::string(p, n).c_str());
    first = false;
    if (!end) break;
    p = end + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
  }
  return text;
}

const char* ReportSetFieldSeparator(int code) {
  switch (code) {
    case 0:
      g_field_separator = ",";
      break;
    case 1:
    case 4:
      g_field_separator = "\t";
      break;
    case 2:
      g_field_separator = SchemaGenLfFlag() ? "\n" : "\r\n";
      break;
    default:
      g_field_separator = " ";
      break;
  }
  return g_field_separator;
}

const char* ReportFieldSeparator(void) { return g_field_separator; }
