// ORACLE's PARTITION BY RANGE clause: the partition list its grammar actions build (the
// partitioning columns, each partition's bounds and its storage values), turned into the
// clause text the model keeps, or left for the partition reader.
#include <strings.h>

#include <string>

#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/oracle_partitions.h"
#include "reverse/script/ddl_parser_internal.h"
#include "reverse/script/ddl_partitions.h"

namespace {

// The partition clause is gathered here as it is read: `oracle_range_partitions()` opens a list,
// adds columns, then for each partition runs begin, values, storage and end, and closes the list
// into text. `values` and `attributes` point at tables also held in the current partition's row,
// so they are valid only while `list` is. They are set between `sqlimpor_partition_begin()` and
// `sqlimpor_partition_end()` and null elsewhere, which makes the value and storage actions do
// nothing.
struct PartitionState {
  UdsTable* list = nullptr;        // the current list
  UdsTable* values = nullptr;      // the current partition's bounds
  UdsTable* attributes = nullptr;  // the current partition's segment attributes
  bool reader = false;
} g_partitions;

// The list's first row holds its sub-tables: cell 0 the partitioning columns, cell 1 the
// partitions. Null when there is no list or it has no row.
UdsTable* list_table(int col) {
  UdsTable* list = g_partitions.list;
  UdsRow head = list && uds_get_nslots(list) ? uds_row_by_index(list, 0) : nullptr;
  return head ? reinterpret_cast<UdsTable*>(head[col]) : nullptr;
}

}  // namespace

void sqlimpor_set_partition_reader(int on) { g_partitions.reader = on != 0; }

// The caller owns the list it gets. The reader flag outlives the list; everything else is reset.
UdsTable* sqlimpor_take_partition_list() {
  UdsTable* list = g_partitions.list;
  g_partitions = PartitionState{nullptr, nullptr, nullptr, g_partitions.reader};
  return list;
}

void sqlimpor_partition_list_begin() {
  // A syntax error thrown in mid-clause leaves its list behind; it is deleted here before a new
  // one starts.
  uds_delete(sqlimpor_take_partition_list());
  g_partitions.list = PartnListNew();
}

void sqlimpor_partition_column(const char* name) {
  UdsTable* columns = list_table(0);
  if (!columns || !name) return;
  if (UdsRow row = uds_add_new_row(columns)) row[0] = reinterpret_cast<UdsValue>(kvostr_dup(name));
}

void sqlimpor_partition_begin(const char* name) {
  UdsTable* partitions = list_table(1);
  // Cleared before the early returns, so that bounds read after a failed begin can't land in the
  // previous partition.
  g_partitions.values = g_partitions.attributes = nullptr;
  if (!partitions) return;
  UdsRow row = uds_add_new_row(partitions);
  if (!row) return;
  row[0] = reinterpret_cast<UdsValue>(kvostr_dup_opt(name));
  g_partitions.values = LTValNew(0);
  g_partitions.attributes = SegAttrNew();
  row[1] = reinterpret_cast<UdsValue>(g_partitions.values);
  row[2] = reinterpret_cast<UdsValue>(g_partitions.attributes);
}

// Cell 0 tells the kind of bound: -1 for MAXVALUE, 0 for a blank one, 1 for a text, which goes in
// cell 1. LESS THAN (100, MAXVALUE) gives the rows 1 with "100", then -1.
void sqlimpor_partition_value(const char* text) {
  if (!g_partitions.values) return;
  UdsRow row = uds_add_new_row(g_partitions.values);
  if (!row) return;
  if (text && strcasecmp(text, "MAXVALUE") == 0) {
    row[0] = -1;
  } else if (kvostr_is_blank(text)) {
    row[0] = 0;
  } else {
    row[0] = 1;
    row[1] = reinterpret_cast<UdsValue>(kvostr_dup(text));
  }
}

void sqlimpor_partition_end() { g_partitions.values = g_partitions.attributes = nullptr; }

UdsTable* sqlimpor_partition_segment() { return g_partitions.attributes; }

void sqlimpor_partition_stage(const char* keyword, const char* value) {
  UdsTable* attributes = g_partitions.attributes;
  if (!attributes || !keyword) return;
  UdsRow row = epp_set_prop_by_name(attributes, DBMS_ORACLE, keyword, value ? value : "");
  if (const EppDefinition* definition = epp_definition_of(DBMS_ORACLE))
    if (row) epp_row_resolve(attributes, row, DBMS_ORACLE, definition);
}

// In reader mode the result is null and the list stays for `sqlimpor_take_partition_list()`;
// otherwise the list is turned into text and deleted.
hstring sqlimpor_partition_list_end(int index) {
  sqlimpor_partition_end();
  if (!g_partitions.list || g_partitions.reader) return nullptr;
  UdsTable* list = sqlimpor_take_partition_list();
  hstring text = ConvertPartnListUdsToString(list, index);
  uds_delete(list);
  return text;
}

namespace ddl_parse {

namespace {

std::string upper_word(const SqlToken& t) {
  std::string text = t.text;
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A quoted name is never taken as a storage keyword.
bool is_plain_word(const SqlToken& t) { return is_name(t) && t.code != TK_QUOTED; }

// The value after a storage keyword: one name, number or quoted text as written.
std::string storage_value() {
  if (is_statement_end(code()) || code() == ',' || code() == ')' || code() == '(') fail();
  size_t from = peek().start;
  take();
  return squeeze(from, g.last.end);
}

// STORAGE (INITIAL 64K NEXT 1M ...): each value by its own keyword.
void partition_storage_group() {
  Nest nest;
  expect('(');
  while (!accept(')')) {
    if (!is_plain_word(peek())) fail();
    std::string keyword = upper_word(take());
    // FREELIST GROUPS 2 is one keyword of two words; without this, GROUPS would be taken as the
    // value of FREELIST.
    if (keyword == "FREELIST" && word_is(peek(), "GROUPS")) {
      take();
      keyword = "FREELIST GROUPS";
    }
    sqlimpor_partition_stage(keyword.c_str(), storage_value().c_str());
  }
}

// The storage clauses of one partition, up to the ',' or ')' that ends it.
void partition_storage() {
  while (code() != ',' && code() != ')') {
    // Input that ends before the closing ',' or ')' fails here.
    if (is_statement_end(code())) fail();
    if (code() == '(') {
      skip_group();
      continue;
    }
    if (!is_plain_word(peek())) fail();
    std::string keyword = upper_word(take());
    if (keyword == "STORAGE" && code() == '(') {
      partition_storage_group();
    } else if (keyword == "LOGGING" || keyword == "NOLOGGING") {
      // The word itself is the value, so both spellings set the same property.
      sqlimpor_partition_stage("LOGGING_GRP", keyword.c_str());
    } else if (keyword == "TABLESPACE" || keyword == "PCTFREE" || keyword == "PCTUSED" ||
               keyword == "INITRANS" || keyword == "MAXTRANS") {
      sqlimpor_partition_stage(keyword.c_str(), storage_value().c_str());
    } else if (code() == '(') {
      // SUBPARTITIONS (...) and the like: kept nothing of.
      skip_group();
    } else {
      // A word on its own is kept as a property with an empty value.
      sqlimpor_partition_stage(keyword.c_str(), "");
    }
  }
}

}  // namespace

bool oracle_range_partition_follows() {
  // Only looks ahead, so a caller can still read the tokens another way.
  return g.dbms == DBMS_ORACLE && code() == SK_PARTITION && code(1) == SK_BY &&
         word_is(peek(2), "RANGE");
}

hstring oracle_range_partitions(bool index) {
  Nest nest;
  expect(SK_PARTITION);
  expect(SK_BY);
  take();  // RANGE
  sqlimpor_partition_list_begin();
  expect('(');
  for (;;) {
    sqlimpor_partition_column(name_part().c_str());
    if (accept(')')) break;
    expect(',');
  }
  // The interval is passed over and leaves nothing in the list.
  if (word_is(peek(), "INTERVAL")) {
    take();
    skip_group();
  }
  expect('(');
  for (;;) {
    expect(SK_PARTITION);
    std::string name;
    // The name is optional: in PARTITION VALUES LESS THAN (10), VALUES must not be taken as the
    // name, which stays empty.
    if (is_name(peek()) && !word_is(peek(), "VALUES")) name = name_part();
    sqlimpor_partition_begin(name.c_str());
    if (!word_is(peek(), "VALUES")) fail();
    take();
    if (!word_is(peek(), "LESS") || !word_is(peek(1), "THAN")) fail();
    take();
    take();
    expect('(');
    for (;;) {
      // Commas inside parentheses don't split a bound: TO_DATE('2020', 'YYYY') is one value.
      std::string value = expression([](const SqlToken& t) { return t.code == ','; });
      sqlimpor_partition_value(value.c_str());
      if (accept(')')) break;
      expect(',');
    }
    // Must come before the partition's end, while its attributes are still current.
    partition_storage();
    sqlimpor_partition_end();
    if (accept(')')) break;
    expect(',');
  }
  return sqlimpor_partition_list_end(index ? 1 : 0);
}

// The text is dropped; what the clause leaves behind is the list itself, when the reader flag is
// on.
void partition_clause_statement() {
  hstring text = oracle_range_partitions(false);
  mem_free(text);
}

}  // namespace ddl_parse
