// Column-list macros: lists of a table's columns (all, primary key, non-key, twice with
// two prefixes, or the foreign-key columns of a relationship paired with the parent's key
// columns), each item written in one of six forms. Items after the first start on a new
// line with the indentation of the macro, so a list lines up under its first item.
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/relationship_access.h"
#include "schemagen/column_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/column_lists.h"
#include "templates/handlers.h"
#include "templates/triggers.h"

namespace {

// Tells whose columns are listed: those of the object's own table, or of the parent or child of
// the current relationship. The last two need a relationship, see side_table.
enum class Side { Table, Parent, Child };
// All, Key and NonKey are filters over one table's columns in walk_set. Foreign cannot be had by
// filtering one table and goes through the key pairs of a relationship instead.
enum class Set { All, Key, NonKey, Twice, Foreign };

// One list: what its items are made of.
struct ListLayout {
  // The pointers are borrowed. The strings behind them must outlive the call that writes the list,
  // which is why the handlers keep them in named locals.
  const char* prefix1 = nullptr;
  // Its meaning depends on mode: the prefix of the second column in modes 0 and 4, the whole right
  // side in mode 1, and text put straight after the name in mode 3. Modes 2 and 5 do not use it.
  const char* text2 = nullptr;
  const char* separator = nullptr;
  const char* indent = "";
  // In mode 2 a function wrapped round the name, in mode 5 a word before the datatype, and in
  // modes 0, 1 and 4 the operator that replaces " = ". Mode 3 ignores it.
  const char* op = nullptr;
  // The item forms are: 0 column against column, 1 column against fixed text, 2 name or
  // function(name), 3 name followed by text, 4 variable name against qualified column, 5 name with
  // datatype.
  int mode = 2;
};

// Column names as the lists write them, kept while a column cache scope lives (nothing
// in such a scope renames a column): a trigger writes the same key columns in each action.
struct NameKey {
  // All three parts belong to the key because the name is asked for with all three. Records are
  // compared by address, so an entry must not outlive its records.
  const AttributeRecord* att;
  const EntityRecord* table;
  DbmsId dbms;
  bool operator==(const NameKey& o) const {
    return att == o.att && table == o.table && dbms == o.dbms;
  }
};
struct NameKeyHash {
  // Uses the same three fields as operator==, so equal keys get equal hashes, as the map requires.
  size_t operator()(const NameKey& k) const {
    return std::hash<const void*>()(k.att) * 31u ^ std::hash<const void*>()(k.table) ^
           static_cast<size_t>(k.dbms);
  }
};
// When this many names are held the whole map is emptied rather than single entries. That is
// harmless to callers, as column_name returns copies.
constexpr size_t kKeptNamesLimit = 65536;
std::unordered_map<NameKey, std::string, NameKeyHash>& kept_names() {
  static std::unordered_map<NameKey, std::string, NameKeyHash> names;
  return names;
}
// Declared ahead because the answer comes from the cache structure defined further down.
bool names_kept();

std::string column_name(const AttributeRecord* att, DbmsId dbms, const EntityRecord* table) {
  // Outside a cache scope the map is neither read nor filled, so a renamed column shows its new
  // name at once.
  bool keep = names_kept();
  NameKey key{att, table, dbms};
  if (keep) {
    auto found = kept_names().find(key);
    if (found != kept_names().end()) return found->second;
  }
  // The name is appended to a fresh empty string, which gives a string of its own to copy and
  // free. A null result becomes an empty name.
  hstring name = AttAppendColumnName(att, kvostr_dup(""), dbms, false, 0, nullptr, table);
  std::string out = name ? name : "";
  mem_free(name);
  if (keep) {
    if (kept_names().size() >= kKeptNamesLimit) kept_names().clear();
    kept_names().emplace(key, out);
  }
  return out;
}

std::string legal_name(const std::string& name, DbmsId dbms) {
  hstring out = DBMSValidateNameAppend(kvostr_dup(""), kvostr_dup(name.c_str()), dbms, 0,
                                       DBMS_NAME_COLUMN, 0, nullptr);
  std::string s = out ? out : "";
  mem_free(out);
  return s;
}

// prefix and name, with a period between unless the prefix ends in an underscore; joined
// without one and made a legal name when legal is set.
std::string join(const char* prefix, const std::string& name, bool legal, DbmsId dbms) {
  // From here on the prefix has at least one character, which p.back() below relies on.
  if (!prefix || !*prefix) return name;
  // A legal name is one identifier, so no period goes in: "new" and "id" are checked as "newid".
  // The check runs on the joined text because the prefix counts towards the name too.
  if (legal) return legal_name(prefix + name, dbms);
  std::string p(prefix);
  // So "new" and "id" give "new.id", while "old_" and "id" give "old_id".
  return p + (p.back() == '_' ? "" : ".") + name;
}

// Only the first character of the prefix is tested, and a null or empty prefix is never a host
// variable.
bool host_variable(const char* prefix, DbmsId dbms) {
  return prefix && *prefix && dbms_is_host_var_prefix(*prefix, dbms);
}

// Tells which columns are left out of the lists altogether. The whole datatype text is compared
// without regard to case, so a longer type that merely contains "text" is kept.
bool skipped_datatype(const AttributeRecord* att, DbmsId dbms, const EntityRecord* table) {
  // The other DBMSs leave before the datatype is built, which spares the work for every column.
  if (dbms != DBMS_SQLSERVER && dbms != DBMS_SYBASE) return false;
  hstring type = AttAppendDatatype(att, kvostr_dup(""), dbms, table);
  bool skip = type && (kvostr_icmp(type, "text") == 0 || kvostr_icmp(type, "image") == 0 ||
                       kvostr_icmp(type, "timestamp") == 0);
  mem_free(type);
  return skip;
}

// User-defined datatype names are used only when the schema option is on and the DBMS is one of
// those listed here.
bool udd_names(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_USE_UDD)) return false;
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_RDB:
    case DBMS_DB2CS:
    case DBMS_INTERBASE:
      return true;
    case DBMS_WATCOM:
      // The version comes from the current window and not from an argument, so the answer depends
      // on which window is current.
      return KelvoGetDBMSVersion(kvo_current_window()) > 4;
    default:
      return false;
  }
}

}  // namespace

// Appends one item and returns the possibly moved text, so the caller must go on with the returned
// pointer. The counter belongs to the caller and may run over several calls, which makes them one
// list. The unnamed parameter is ignored.
hstring TmplAppendColumnItem(hstring out, const AttributeRecord* c1, const AttributeRecord* c2,
                             const char* prefix1, const char* text2, int* counter,
                             const char* separator, const char*, const char* indent, const char* op,
                             DbmsId dbms, int mode, const EntityRecord* table) {
  // This test comes before the separator and the counter. With columns a, b and c where b is
  // skipped, the list reads a, separator, c, with no empty place left for b.
  if (skipped_datatype(c1, dbms, table)) return out;
  // The separator is written ahead of every item but the first, so a list never ends in one and
  // needs no look ahead.
  if (*counter) {
    out = kvostr_append(out, separator);
    out = kvostr_append_newline(out, nullptr);
    out = kvostr_append(out, indent);
  }
  std::string name1 = column_name(c1, dbms, table);
  // With the function "update", no prefix and the column "id" the item is "update(id)". Without a
  // function, mode 2 writes just the name.
  if (mode == 2 && op) {
    out = kvostr_append(out,
                        (std::string(op) + "(" + join(prefix1, name1, false, dbms) + ")").c_str());
  } else {
    // Modes 4 and 5 name a variable here and not a column, so prefix and name become one
    // identifier without a period.
    bool legal = host_variable(prefix1, dbms) || mode == 4 || mode == 5;
    out = kvostr_append(out, join(prefix1, name1, legal, dbms).c_str());
  }
  // No space is added, so the text has to bring its own: " is null" after "t.id" gives "t.id is
  // null".
  if (mode == 3) {
    out = kvostr_append(out, text2);
  } else if (mode == 5) {
    // The result is the name, a space, the optional word with a space after it, then the datatype.
    out = kvostr_append(out, " ");
    if (op) out = kvostr_append(out, (std::string(op) + " ").c_str());
    out = SchemaAppendColumnDatatype(out, c1, dbms, udd_names(dbms), 5, table);
  } else if (mode != 2) {
    // A given operator is written exactly as it is, while the default has spaces round it. So "<>"
    // gives "a.id<>b.id" and " <> " gives "a.id <> b.id".
    out = kvostr_append(out, op ? op : " = ");
    // A null text2 and an empty one differ: null writes the word NULL, empty leaves the second
    // column without a prefix.
    if (!text2) {
      out = kvostr_append(out, "NULL");
    } else if (mode == 1) {
      out = kvostr_append(out, text2);
    } else {
      // Mode 4 keeps the period on the right even for a host variable prefix. That way "new" and
      // "id" can give "newid = new.id", a variable set beside its column. Both names are looked up
      // with the same table.
      bool legal = host_variable(text2, dbms) && mode != 4;
      out = kvostr_append(out, join(text2, column_name(c2, dbms, table), legal, dbms).c_str());
    }
  }
  // Counts written items only; skipped columns have returned before this.
  ++*counter;
  return out;
}

namespace {

// One item of a list.
hstring append_item(hstring out, const AttributeRecord* c1, const AttributeRecord* c2,
                    const ListLayout& layout, int* counter, DbmsId dbms,
                    const EntityRecord* table) {
  return TmplAppendColumnItem(out, c1, c2, layout.prefix1, layout.text2, counter, layout.separator,
                              nullptr, layout.indent, layout.op, dbms, layout.mode, table);
}

// The physical columns of the table, each name once, in list order.
std::vector<AttributeRecord*> find_columns(EntityRecord* table) {
  // Keeps the order in which EntGetDistinctAtts delivers the attributes, since this order becomes
  // the order of the lists.
  std::vector<AttributeRecord*> out;
  int count = 0;
  AttributeRecord** atts = EntGetDistinctAtts(&count, table);
  for (int i = 0; atts && i < count; ++i)
    if (ColumnIsPhysical(atts[i], table)) out.push_back(atts[i]);
  // Only the array is released. The attribute records in it belong to the model and stay valid in
  // the returned vector.
  mem_free(atts);
  return out;
}

// The child columns that migrated through a relationship, each with its parent key column.
typedef std::vector<std::pair<AttributeRecord*, AttributeRecord*>> KeyPairs;
// The relationship and the child identify an entry. The parent is not stored because the caller
// derives it from the relationship.
struct KeptPairs {
  const RelationshipRecord* rel;
  const EntityRecord* child;
  KeyPairs pairs;
};

// The lists kept while a cache scope lives: the last few tables read, most recent last,
// and the key pairs of the last few relationships.
struct ColumnCache {
  // The nesting depth of the live TmplColumnCacheScope objects. Above zero, the column, pair and
  // name caches are in use.
  int scopes = 0;
  // New entries go to the end and a hit does not move its entry, so the front holds the table read
  // longest ago, not the one used least.
  std::vector<std::pair<EntityRecord*, std::vector<AttributeRecord*>>> tables;
  std::vector<KeptPairs> pairs;
};
ColumnCache& column_cache() {
  static ColumnCache cache;
  return cache;
}
// Limits the kept tables and, separately, the kept key pairs. Both are searched linearly, which
// suits so small a number.
constexpr size_t kCachedTables = 8;

bool names_kept() { return column_cache().scopes > 0; }

// The reference points into the cache and is good only until the next call that adds or drops a
// table. This is why columns_of hands out a copy.
const std::vector<AttributeRecord*>& cached_columns(EntityRecord* table) {
  auto& tables = column_cache().tables;
  for (auto& entry : tables)
    if (entry.first == table) return entry.second;
  // Room is made before the new entry is added. With eight tables held, reading a ninth drops the
  // first.
  if (tables.size() >= kCachedTables) tables.erase(tables.begin());
  tables.emplace_back(table, find_columns(table));
  return tables.back().second;
}

// The physical columns of the table, found once per table while a cache scope lives.
std::vector<AttributeRecord*> columns_of(EntityRecord* table) {
  // The return type is a value, so the cached list is copied here and a caller may loop over it
  // while other tables are read.
  if (column_cache().scopes > 0) return cached_columns(table);
  return find_columns(table);
}

// The columns of one set (all, primary key or non-key) on one counter.
hstring walk_set(hstring out, EntityRecord* table, Set set, const ListLayout& layout, int* counter,
                 DbmsId dbms) {
  for (AttributeRecord* att : columns_of(table)) {
    // An attribute is either primary key or not, so the Key and NonKey lists of a table together
    // hold the same columns as All.
    bool key = att->key_kind == KEY_PRIMARY;
    if ((set == Set::Key && !key) || (set == Set::NonKey && key)) continue;
    // The column is passed as both partners. In mode 0 with the prefixes "a" and "b" this gives
    // "a.id = b.id".
    out = append_item(out, att, att, layout, counter, dbms, table);
  }
  return out;
}

}  // namespace

namespace {
hstring append_columns(hstring out, EntityRecord* table, Set set, const char* prefix1,
                       const char* text2, const char* separator, const char* indent, const char* op,
                       DbmsId dbms, int mode) {
  // A null indent becomes an empty string here, so the item writer gets a real string from these
  // entry points.
  ListLayout layout{prefix1, text2, separator, indent ? indent : "", op, mode};
  // Each call starts its own count, so two lists made by two calls need a separator from the
  // caller between them.
  int counter = 0;
  return walk_set(out, table, set, layout, &counter, dbms);
}
}  // namespace

hstring TmplAppendAllColumns(hstring out, EntityRecord* table, const char* prefix1,
                             const char* text2, const char* separator, const char* indent,
                             const char* op, DbmsId dbms, int mode) {
  return append_columns(out, table, Set::All, prefix1, text2, separator, indent, op, dbms, mode);
}

// Writes the primary key columns with each one matched to itself, which suits comparing two rows
// of the same table under two prefixes.
hstring TmplAppendPKPKPairs(hstring out, EntityRecord* table, const char* prefix1,
                            const char* text2, const char* separator, const char* indent,
                            const char* op, DbmsId dbms, int mode) {
  return append_columns(out, table, Set::Key, prefix1, text2, separator, indent, op, dbms, mode);
}

hstring TmplAppendNonKeyColumns(hstring out, EntityRecord* table, const char* prefix1,
                                const char* text2, const char* separator, const char* indent,
                                const char* op, DbmsId dbms, int mode) {
  return append_columns(out, table, Set::NonKey, prefix1, text2, separator, indent, op, dbms, mode);
}

hstring TmplAppendColumnsTwice(hstring out, EntityRecord* table, const char* indent, DbmsId dbms,
                               const char* prefix_a, const char* prefix_b, const char* op,
                               const char* separator, int mode) {
  ListLayout layout{nullptr, nullptr, separator, indent ? indent : "", op, mode};
  // One counter serves both passes, so the second prefix's first column gets a separator and a new
  // line like any other item.
  int counter = 0;
  for (const char* prefix : {prefix_a, prefix_b}) {
    // A null prefix drops its whole pass. An empty prefix is not null: the columns are then
    // written without a prefix.
    if (!prefix) continue;
    layout.prefix1 = prefix;
    // The same prefix serves both sides, which mode 4 needs to pair the variable with the column
    // it stands for.
    layout.text2 = prefix;
    out = walk_set(out, table, Set::All, layout, &counter, dbms);
  }
  return out;
}

namespace {

// The child's columns that migrated from the parent's primary key through the relationship,
// in the parent's key order, each with its parent column.
KeyPairs find_key_pairs(EntityRecord* child, RelationshipRecord* rel, EntityRecord* parent) {
  KeyPairs pairs;
  // A category between parent and child adds a step of its own to the migration path, see below.
  int category = CategoryGetParentRelId(rel->parent);
  std::vector<AttributeRecord*> child_columns = columns_of(child);
  // The parent's keys drive the outer loop, so the pairs come in the parent's key order, whatever
  // the order of the child's columns.
  for (AttributeRecord* key : columns_of(parent)) {
    if (key->key_kind != KEY_PRIMARY) continue;
    std::string path = std::string(key->path ? key->path : "") + ".";
    if (category > 0) path += std::to_string(category) + ".";
    path += std::to_string(rel->id);
    // The paths must match in full, so a column of the same name that came by another route is not
    // paired. The null test stands before the comparison because a std::string cannot be compared
    // with a null pointer. Several child columns may match one key, and each makes a pair.
    for (AttributeRecord* att : child_columns)
      if (att->name_item == key->name_item && att->path && path == att->path &&
          AttGetMigratingRelId(att->path) == rel->id)
        pairs.emplace_back(att, key);
  }
  return pairs;
}

// The key pairs, found once per relationship while a cache scope lives (every action of a
// trigger lists them, some twice); else found into own.
const KeyPairs& key_pairs(EntityRecord* child, RelationshipRecord* rel, EntityRecord* parent,
                          KeyPairs* own) {
  ColumnCache& cache = column_cache();
  // Outside a scope the result lives in the caller's own, so own must stay alive as long as the
  // returned reference is used.
  if (cache.scopes == 0) return *own = find_key_pairs(child, rel, parent);
  for (const KeptPairs& kept : cache.pairs)
    if (kept.rel == rel && kept.child == child) return kept.pairs;
  // The oldest pairs are dropped first, in the same way as the tables.
  if (cache.pairs.size() >= kCachedTables) cache.pairs.erase(cache.pairs.begin());
  KeyPairs pairs = find_key_pairs(child, rel, parent);
  cache.pairs.push_back(KeptPairs{rel, child, std::move(pairs)});
  // A later call may add or erase entries and so invalidate this reference, which is why
  // TmplAppendFKPKPairs copies the pairs.
  return cache.pairs.back().pairs;
}

}  // namespace

// Child columns that migrated from the parent's primary key through the relationship,
// with their parent columns; the child is the table of both names.
hstring TmplAppendFKPKPairs(hstring out, EntityRecord* child, RelationshipRecord* rel,
                            const char* prefix1, const char* text2, const char* separator,
                            const char* indent, const char* op, DbmsId dbms, int mode) {
  EntityRecord* parent = rel ? RelGetParent(rel) : nullptr;
  // The child may be left out, and the relationship then supplies it. Without a relationship there
  // is no parent either, and the text goes back unchanged.
  if (!child && rel) child = rel->child;
  if (!parent || !child) return out;
  ListLayout layout{prefix1, text2, separator, indent ? indent : "", op, mode};
  int counter = 0;
  // A copy: writing the items may read other relationships' pairs.
  KeyPairs own, pairs = key_pairs(child, rel, parent, &own);
  for (const auto& [att, key] : pairs)
    out = append_item(out, att, key, layout, &counter, dbms, child);
  return out;
}

// Scopes may be nested; an inner one only raises the count and shares what the outer one has
// gathered. While one lives, the columns, keys and names of the model must not change, or the
// lists would be written from old data.
TmplColumnCacheScope::TmplColumnCacheScope() { ++column_cache().scopes; }

TmplColumnCacheScope::~TmplColumnCacheScope() {
  // Only the end of the outermost scope empties the caches. The kept entries hold bare record
  // pointers, so they must not remain once the model may change again.
  if (--column_cache().scopes == 0) {
    column_cache().tables.clear();
    column_cache().pairs.clear();
    kept_names().clear();
  }
}

namespace {

// A list of one column set through its named function.
hstring append_set(hstring out, EntityRecord* table, Set set, const ListLayout& s, DbmsId dbms) {
  // Covers the sets taken from a single table. The callers send Foreign to append_foreign
  // beforehand, because here it would fall into the default and list all columns.
  switch (set) {
    case Set::Key:
      return TmplAppendPKPKPairs(out, table, s.prefix1, s.text2, s.separator, s.indent, s.op, dbms,
                                 s.mode);
    case Set::NonKey:
      return TmplAppendNonKeyColumns(out, table, s.prefix1, s.text2, s.separator, s.indent, s.op,
                                     dbms, s.mode);
    default:
      return TmplAppendAllColumns(out, table, s.prefix1, s.text2, s.separator, s.indent, s.op, dbms,
                                  s.mode);
  }
}

// The relationship is used without a test, so callers make sure there is one. A relationship
// without a child yields an empty list.
hstring append_foreign(hstring out, RelationshipRecord* rel, const ListLayout& s, DbmsId dbms) {
  return TmplAppendFKPKPairs(out, rel->child, rel, s.prefix1, s.text2, s.separator, s.indent, s.op,
                             dbms, s.mode);
}

bool fk_mandatory(RelationshipRecord* rel, DbmsId dbms) {
  // These kinds settle the answer by themselves, without a look at the columns.
  if (rel->kind == 2 || rel->kind == 9 || rel->kind == 16) return true;
  if (!rel->child) return false;
  // One column that migrated through this relationship and has null option 1 is enough to make the
  // whole foreign key count as mandatory.
  for (AttributeRecord* att = EntFirstAtt(rel->child); att; att = att->next)
    if (att->path && AttGetMigratingRelId(att->path) == rel->id && AttGetNullOption(att, dbms) == 1)
      return true;
  return false;
}

// Returns null when a side of a relationship is asked for and there is none, so every caller has
// to test the result.
EntityRecord* side_table(Side side, const TmplObjects& objects) {
  if (side == Side::Table) return objects.table;
  if (!objects.rel) return nullptr;
  return side == Side::Parent ? RelGetParent(objects.rel) : objects.rel->child;
}

// Up to count tokens in parentheses: the first up to one of first_stops, the others up to
// "," or ")" and the last up to ")"; reading stops after ")". False when one is missing.
bool read_tokens(char** cursor, std::vector<std::string>* tokens, std::vector<bool>* present,
                 const std::vector<const char*>& stops) {
  // stops holds one set of stop characters per token, and its size is the largest number of
  // arguments. For the stops ",", ",)", ",)", ")" the text "(a,b)" fills the first two tokens and
  // leaves the others empty and not present.
  char* open = TmplFindChar(*cursor, '(');
  // Without an opening parenthesis the cursor itself becomes null, unlike the failures further
  // down, which leave it where it was.
  if (!open) {
    *cursor = nullptr;
    return false;
  }
  // The reading moves a copy, so the cursor gets past the arguments only when all of them were
  // read.
  char* p = open + 1;
  // Both vectors get their full size at once, so callers may index every token even when optional
  // ones are missing.
  tokens->assign(stops.size(), std::string());
  present->assign(stops.size(), false);
  for (size_t i = 0; i < stops.size(); ++i) {
    char stop = 0;
    hstring token = TmplReadToken(&p, stops[i], &stop);
    if (!token) return false;
    (*tokens)[i] = token;
    (*present)[i] = true;
    mem_free(token);
    // A closing parenthesis ends the list early, and the remaining tokens keep their empty values.
    if (stop == ')') break;
    // The last allowed token has to end at ")". Any other ending counts as a malformed argument
    // list.
    if (i + 1 == stops.size()) return false;
  }
  *cursor = p;
  return true;
}

std::string strip_quotes(const std::string& token) {
  // TmplStripQuotes changes its argument in place, hence the copy.
  hstring copy = kvostr_dup(token.c_str());
  TmplStripQuotes(copy);
  std::string out = copy ? copy : "";
  mem_free(copy);
  return out;
}

std::string expanded(const std::string& text, const TmplObjects& objects, TmplVars* vars,
                     TmplContext* context) {
  hstring out = TmplExpandNested(text.c_str(), objects, vars, context);
  std::string s = out ? out : "";
  mem_free(out);
  return s;
}

// "%m" becomes the expansion of the macro, ":%m" ":" and that expansion.
std::string macro_token(const std::string& token, const TmplObjects& objects, TmplVars* vars,
                        TmplContext* context) {
  // compare() on a token shorter than two characters just gives unequal, so empty tokens need no
  // test of their own here.
  if (token.compare(0, 2, ":%") == 0)
    return ":" + expanded(token.substr(1), objects, vars, context);
  if (!token.empty() && token[0] == '%') return expanded(token, objects, vars, context);
  return token;
}

std::string table_name(EntityRecord* table, DbmsId dbms) {
  hstring name = TableGetNameForDBMS(table, dbms);
  std::string s = name ? name : "";
  mem_free(name);
  return s;
}

// Turns an empty string into the null that stands for "not given" in a layout. The pointer belongs
// to s, so s must be a lasting variable that is not changed afterwards, never a temporary.
const char* opt(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// Form A (and B): (separator [, function [, prefix]]).
hstring form_a(hstring result, char** cursor, const char* indent, const TmplObjects& objects,
               TmplVars* vars, TmplContext* context, int id, Side side, Set set,
               const char* default_separator, bool update_function) {
  // The foreign list differs from the others in three places: it echoes the macro's name without a
  // relationship, it takes its items from the key pairs, and its text is appended untrimmed.
  bool foreign = set == Set::Foreign;
  // This comes before the arguments are read, so the cursor still stands in front of them when the
  // macro gives up here.
  if (side != Side::Table && !objects.rel) return foreign ? TmplEchoMacroName(result, id) : result;
  EntityRecord* table = side_table(side, objects);
  if (!table) return TmplEchoMacroName(result, id);
  std::vector<std::string> t;
  std::vector<bool> present;
  if (!read_tokens(cursor, &t, &present, {",)", ",)", ")"})) return TmplEchoMacroName(result, id);
  std::string separator = strip_quotes(t[0]);
  // Where the default is null the separator stays empty, and the items are then divided by the new
  // line alone.
  if (separator.empty() && default_separator) separator = default_separator;
  std::string function = t[1];
  // The update variants take the DBMS's own keyword only when the template names no function, so a
  // function given in the template wins.
  if (function.empty() && update_function) {
    const char* keyword = dbms_trigger_update_keyword(objects.dbms);
    function = keyword ? keyword : "";
  }
  std::string prefix = t[2];
  // Only a prefix that starts with a percent sign is expanded; all others are taken literally.
  if (!prefix.empty() && prefix[0] == '%') prefix = expanded(prefix, objects, vars, context);
  ListLayout layout;
  layout.prefix1 = opt(prefix);
  layout.separator = separator.c_str();
  layout.indent = indent;
  layout.op = opt(function);
  layout.mode = 2;
  hstring list = foreign ? append_foreign(kvostr_dup(""), objects.rel, layout, objects.dbms)
                         : append_set(kvostr_dup(""), table, set, layout, objects.dbms);
  if (foreign) {
    result = kvostr_append(result, list);
    mem_free(list);
    return result;
  }
  return TmplAppendTrimmed(result, list);
}

// Form C: (a, b [, c [, d]]).
bool read_form_c(char** cursor, std::string* a, std::string* b, std::string* c, std::string* d) {
  std::vector<std::string> t;
  std::vector<bool> present;
  if (!read_tokens(cursor, &t, &present, {",", ",)", ",)", ")"})) return false;
  // The second argument is required, though it may be an empty text. The third and fourth are
  // optional and come back empty.
  if (!present[1]) return false;
  *a = t[0];
  *b = t[1];
  *c = strip_quotes(t[2]);
  *d = strip_quotes(t[3]);
  return true;
}

hstring declarations(hstring result, char** cursor, const char* indent, const TmplObjects& objects,
                     int id, Side side, Set set) {
  // For these two ids a missing relationship echoes the macro's name; the other declaration macros
  // yield nothing.
  bool echo_without = id == 11 || id == 13;
  std::string a, b, c, d;
  // The arguments are read before the relationship is tested, so they are consumed even when the
  // macro yields nothing.
  if (!read_form_c(cursor, &a, &b, &c, &d)) return TmplEchoMacroName(result, id);
  if (side != Side::Table && !objects.rel)
    return echo_without ? TmplEchoMacroName(result, id) : result;
  EntityRecord* table = side_table(side, objects);
  if (!table) return result;
  ListLayout layout;
  std::string separator = c.empty() ? ", " : c;
  layout.separator = separator.c_str();
  layout.indent = indent;
  layout.op = opt(d);
  layout.mode = 5;
  bool written = false;
  // Each prefix gets its own list with its own count. With "old" and "new" and the key "id" the
  // result declares "oldid" and then "newid", each with the datatype. An empty prefix skips its
  // list.
  for (const std::string* prefix : {&a, &b}) {
    if (prefix->empty()) continue;
    layout.prefix1 = prefix->c_str();
    hstring list = set == Set::Foreign
                       ? append_foreign(kvostr_dup(""), objects.rel, layout, objects.dbms)
                       : append_set(kvostr_dup(""), table, set, layout, objects.dbms);
    // The two lists do not share a counter, so the separator between them is added by hand, and
    // only if both have text. Otherwise an empty list would leave a stray separator. No new line
    // goes in here.
    if (written && !kvostr_is_blank(list)) result = kvostr_append(result, separator.c_str());
    written = written || !kvostr_is_blank(list);
    result = TmplAppendTrimmed(result, list);
  }
  return result;
}

hstring columns_twice(hstring result, char** cursor, const char* indent, const TmplObjects& objects,
                      int id, Side side) {
  std::string a, b, c, d;
  if (!read_form_c(cursor, &a, &b, &c, &d)) return TmplEchoMacroName(result, id);
  if (side != Side::Table && !objects.rel) return result;
  EntityRecord* table = side_table(side, objects);
  if (!table) return TmplEchoMacroName(result, id);
  ListLayout layout;
  layout.indent = indent;
  std::string separator;
  // These pointers are never null to begin with, so an empty prefix still writes its columns,
  // unlike in declarations. Only the trigger variant below sets one to null.
  const char *prefix_a = a.c_str(), *prefix_b = b.c_str();
  // The trigger variant has the last two arguments the other way round: operator third and
  // separator fourth, where the declarations have separator third and operator fourth.
  if (id == 29) {
    if (!objects.trigger) return TmplEchoMacroName(result, id);
    intptr_t events = uds_GetInt(kTrgEvents, objects.trigger);
    // The second prefix stands for the new row, which exists on insert and update, and the first
    // for the old row, which exists on delete and update. A trigger for insert alone thus lists
    // only the second prefix, while one for update lists both.
    if (!(events & (kTrgInsert | kTrgUpdate))) prefix_b = nullptr;
    if (!(events & (kTrgDelete | kTrgUpdate))) prefix_a = nullptr;
    layout.op = opt(c);
    separator = d.empty() ? ", " : d;
    layout.mode = 4;
  } else {
    layout.op = opt(d);
    separator = c.empty() ? ", " : c;
    layout.mode = 5;
  }
  // Set only after the separator has its final value, because assigning to the string could move
  // its characters.
  layout.separator = separator.c_str();
  return TmplAppendTrimmed(
      result, TmplAppendColumnsTwice(kvostr_dup(""), table, layout.indent, objects.dbms, prefix_a,
                                     prefix_b, layout.op, layout.separator, layout.mode));
}

// Form D's arguments as read from a template text, kept by the address they were read at:
// a template is read again for every object it is expanded for, and the same bytes always
// read the same way. An entry serves only while the bytes there are still the ones it was
// read from (compared up to the first difference, so a shorter text is never read past).
struct FormDArgs {
  // The exact bytes that were read. Their length is also the distance the cursor moves on a hit.
  std::string span;  // from the cursor to past ")"
  // Kept as the caller receives them, with the quotes already taken off the third and fourth.
  std::vector<std::string> tokens;
};
constexpr size_t kFormDCacheLimit = 4096;
// Holds only text taken from templates and nothing of the model, so it does not depend on the
// column cache scopes.
std::unordered_map<const char*, FormDArgs>& form_d_cache() {
  static std::unordered_map<const char*, FormDArgs> cache;
  return cache;
}

// Form D: (t1, t2 [, t3 [, t4]]).
bool read_form_d(char** cursor, std::vector<std::string>* t) {
  // Remembered because read_tokens moves the cursor, while the start is needed afterwards as key
  // and as the beginning of the span.
  char* start = *cursor;
  auto& cache = form_d_cache();
  if (start) {
    auto hit = cache.find(start);
    if (hit != cache.end() &&
        std::strncmp(start, hit->second.span.data(), hit->second.span.size()) == 0) {
      *t = hit->second.tokens;
      *cursor = start + hit->second.span.size();
      return true;
    }
  }
  std::vector<bool> present;
  if (!read_tokens(cursor, t, &present, {",", ",)", ",)", ")"})) return false;
  if (!present[1]) return false;
  (*t)[2] = strip_quotes((*t)[2]);
  (*t)[3] = strip_quotes((*t)[3]);
  if (start && *cursor > start) {
    // Emptying the map at the limit keeps templates at ever new addresses from filling memory.
    if (cache.size() >= kFormDCacheLimit) cache.clear();
    // Assignment and not emplace, so an entry left by another text at the same address is
    // replaced. Only successful reads are kept; failures are read again.
    cache[start] = FormDArgs{std::string(start, static_cast<size_t>(*cursor - start)), *t};
  }
  return true;
}

}  // namespace

#define TMPL_FORM_A(name, id, side, set, separator, update)                                 \
  TMPL_HANDLER(name) {                                                                      \
    return form_a(result, cursor, indent, objects, vars, context, id, Side::side, Set::set, \
                  separator, update);                                                       \
  }
// The key and foreign lists fall back to ", " as separator, while the non-key and full lists have
// no default. The last argument is true for the three variants that supply the update keyword.
TMPL_FORM_A(tmpl_macro_key_list, 28, Table, Key, ", ", false)
TMPL_FORM_A(tmpl_macro_key_list_update, 40, Table, Key, ", ", true)
TMPL_FORM_A(tmpl_macro_parent_key_list, 6, Parent, Key, ", ", false)
TMPL_FORM_A(tmpl_macro_parent_key_list_update, 38, Parent, Key, ", ", true)
TMPL_FORM_A(tmpl_macro_child_key_list, 10, Child, Key, ", ", false)
TMPL_FORM_A(tmpl_macro_nonkey_list, 43, Table, NonKey, nullptr, false)
TMPL_FORM_A(tmpl_macro_parent_nonkey_list, 8, Parent, NonKey, nullptr, false)
TMPL_FORM_A(tmpl_macro_child_nonkey_list, 14, Child, NonKey, nullptr, false)
TMPL_FORM_A(tmpl_macro_column_list, 41, Table, All, nullptr, false)
TMPL_FORM_A(tmpl_macro_parent_column_list, 3, Parent, All, nullptr, false)
TMPL_FORM_A(tmpl_macro_child_column_list, 160, Child, All, nullptr, false)
TMPL_FORM_A(tmpl_macro_fk_list, 12, Child, Foreign, ", ", false)
TMPL_FORM_A(tmpl_macro_fk_list_update, 39, Child, Foreign, ", ", true)
#undef TMPL_FORM_A

#define TMPL_DECLARE(name, id, side, set)                                           \
  TMPL_HANDLER(name) {                                                              \
    (void)vars, (void)context;                                                      \
    return declarations(result, cursor, indent, objects, id, Side::side, Set::set); \
  }
TMPL_DECLARE(tmpl_macro_key_decl, 27, Table, Key)
TMPL_DECLARE(tmpl_macro_parent_key_decl, 5, Parent, Key)
TMPL_DECLARE(tmpl_macro_child_key_decl, 9, Child, Key)
TMPL_DECLARE(tmpl_macro_nonkey_decl, 42, Table, NonKey)
TMPL_DECLARE(tmpl_macro_parent_nonkey_decl, 7, Parent, NonKey)
TMPL_DECLARE(tmpl_macro_child_nonkey_decl, 13, Child, NonKey)
TMPL_DECLARE(tmpl_macro_fk_decl, 11, Child, Foreign)
#undef TMPL_DECLARE

#define TMPL_TWICE(name, id, side)                                         \
  TMPL_HANDLER(name) {                                                     \
    (void)vars, (void)context;                                             \
    return columns_twice(result, cursor, indent, objects, id, Side::side); \
  }
TMPL_TWICE(tmpl_macro_twice_decl, 30, Table)
TMPL_TWICE(tmpl_macro_parent_twice_decl, 17, Parent)
TMPL_TWICE(tmpl_macro_child_twice_decl, 16, Child)
TMPL_TWICE(tmpl_macro_trigger_twice, 29, Table)
#undef TMPL_TWICE

// (t1, t2 [, operator [, separator]]): t1.child column = t2.parent column per key column.
TMPL_HANDLER(tmpl_macro_fk_join) {
  std::vector<std::string> t;
  // The arguments are read first, so they are consumed even when there is no relationship and the
  // name is echoed.
  if (!read_form_d(cursor, &t) || !objects.rel) return TmplEchoMacroName(result, 19);
  std::string t1 = macro_token(t[0], objects, vars, context);
  std::string t2 = macro_token(t[1], objects, vars, context);
  // The default begins with a space because it is written straight after an item, and the new line
  // follows it.
  std::string separator = t[3].empty() ? " and" : t[3];
  // t2 is passed as it is and never as null, so an empty t2 leaves the parent column bare instead
  // of writing NULL. For "c" and "p" an item looks like "c.cust_id = p.id".
  ListLayout layout{opt(t1), t2.c_str(), separator.c_str(), indent, opt(t[2]), 0};
  hstring list = append_foreign(kvostr_dup(""), objects.rel, layout, objects.dbms);
  return TmplAppendTrimmed(result, list);
}

// (side, value [, operator [, separator]]): the key columns of one table against a value.
TMPL_HANDLER(tmpl_macro_key_join) {
  std::vector<std::string> t;
  if (!read_form_d(cursor, &t)) return TmplEchoMacroName(result, 20);
  // The arguments may come in either order: a percent sign at the start of the second makes that
  // one the side and the first the value.
  bool second = !t[1].empty() && t[1][0] == '%';
  std::string side = second ? t[1] : t[0];
  std::string value = second ? t[0] : t[1];
  EntityRecord* table = objects.table;
  if (side.compare(0, 2, ":%") == 0) {
    side = ":" + expanded(side.substr(1), objects, vars, context);
  } else {
    bool percent = !side.empty() && side[0] == '%';
    // The first letter after an optional percent sign, or a zero character when there is none, so
    // an empty side is never indexed.
    char letter = side.size() > (percent ? 1u : 0u) ? side[percent ? 1 : 0] : '\0';
    // C and P select the relationship's child or parent even without a percent sign. A plain "P"
    // therefore lists the parent's keys and still stays as the literal prefix "P". Without a
    // relationship the object's own table is used.
    if (objects.rel && (letter == 'C' || letter == 'P'))
      table = letter == 'C' ? objects.rel->child : RelGetParent(objects.rel);
    // With a percent sign the side becomes the name of the chosen table and is not expanded as a
    // macro.
    if (percent && table) side = table_name(table, objects.dbms);
  }
  // A macro is looked for only at the start of the value or after one leading character, where a
  // colon is kept. A percent sign further in stays plain text.
  size_t at = value.find('%');
  if (at == 0 || at == 1)
    value = (value[0] == ':' ? ":" : "") + expanded(value.substr(at), objects, vars, context);
  if (!table) return result;
  std::string separator = t[3].empty() ? " and" : t[3];
  ListLayout layout{opt(side), value.c_str(), separator.c_str(), indent, opt(t[2]), 0};
  return TmplAppendTrimmed(result,
                           append_set(kvostr_dup(""), table, Set::Key, layout, objects.dbms));
}

// (t1, t2 [, heading [, separator]]): the child's foreign-key columns, t1.column = t2 (21)
// or t1.column followed by t2 (15, only where the foreign key may be null).
static hstring child_fk_items(hstring result, char** cursor, const char* indent,
                              const TmplObjects& objects, TmplVars* vars, TmplContext* context,
                              int id) {
  std::vector<std::string> t;
  if (!read_form_d(cursor, &t) || !objects.rel) return TmplEchoMacroName(result, id);
  // A mandatory foreign key gives no text at all, not even the heading. The arguments have been
  // consumed by then.
  if (id == 15 && fk_mandatory(objects.rel, objects.dbms)) return result;
  std::string t1 = t[0];
  if (t1.compare(0, 2, ":%") == 0)
    t1 = macro_token(t1, objects, vars, context);
  else if (!t1.empty() && t1[0] == '%' && objects.rel->child)
    t1 = table_name(objects.rel->child, objects.dbms);
  // For 15 the second argument is text to follow the column, so its quotes only delimit it. For 21
  // it is the assigned value, where quotes may belong to a literal and are kept.
  std::string t2 = id == 15 ? strip_quotes(t[1]) : t[1];
  std::string item_indent = indent;
  // A heading gets a line of its own, and the items follow two spaces deeper. The first item needs
  // its indentation written here, because the list writer indents only from the second item on.
  if (!t[2].empty()) {
    result = kvostr_append(result, t[2].c_str());
    result = kvostr_append_newline(result, nullptr);
    item_indent += "  ";
    result = kvostr_append(result, item_indent.c_str());
  }
  // The assignments are divided by a comma. The items of 15 have no default separator, so only the
  // new line divides them.
  std::string separator = t[3].empty() ? (id == 21 ? "," : "") : t[3];
  ListLayout layout{opt(t1), t2.c_str(),      separator.c_str(), item_indent.c_str(),
                    nullptr, id == 21 ? 1 : 3};
  // The list is appended as it is, without the trimming the joins use.
  return kvostr_append_free(result,
                            append_foreign(kvostr_dup(""), objects.rel, layout, objects.dbms));
}

TMPL_HANDLER(tmpl_macro_fk_assign) {
  return child_fk_items(result, cursor, indent, objects, vars, context, 21);
}

TMPL_HANDLER(tmpl_macro_fk_nullable) {
  return child_fk_items(result, cursor, indent, objects, vars, context, 15);
}

// (t1, t2): the parent's key columns as t1.column = t2.
TMPL_HANDLER(tmpl_macro_parent_key_assign) {
  (void)vars, (void)context;
  std::vector<std::string> t;
  std::vector<bool> present;
  if (!read_tokens(cursor, &t, &present, {",", ")"}) || !present[1] || !objects.rel)
    return TmplEchoMacroName(result, 22);
  EntityRecord* parent = RelGetParent(objects.rel);
  if (!parent) return TmplEchoMacroName(result, 22);
  // Any first argument that starts with a percent sign is replaced by the parent's table name,
  // whichever macro it names.
  std::string t1 = !t[0].empty() && t[0][0] == '%' ? table_name(parent, objects.dbms) : t[0];
  // Mode 1 puts the same second argument on the right of every key column: "t" and "0" with the
  // keys a and b give "t.a = 0," and then "t.b = 0".
  ListLayout layout{opt(t1), t[1].c_str(), ",", indent, nullptr, 1};
  return kvostr_append_free(result,
                            append_set(kvostr_dup(""), parent, Set::Key, layout, objects.dbms));
}
