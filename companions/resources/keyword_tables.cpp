// The keyword tables of the DDL script parser: one word list shared by every DBMS, with
// the batch separator "go" added for SQL Server and SYBASE, written out in the records the
// parser's keyword loader reads.
#include "companions/resources/keyword_tables.h"

#include <map>
#include <vector>

namespace {

// A keyword spelling and its token. Two bytes of the code reach the table, so it has to fit in 16
// bits.
struct Word {
  const char* text;
  int32_t code;
};

// Spellings may share a token: AUTOINCREMENT and AUTO_INCREMENT give the same one, as do TEMP and
// TEMPORARY. An entry must not have an empty text, because an empty keyword marks the end of the
// list.
const Word kWords[] = {
    {"ACTION", SK_ACTION},
    {"ADD", SK_ADD},
    {"AFTER", SK_AFTER},
    {"ALTER", SK_ALTER},
    {"ALWAYS", SK_ALWAYS},
    {"AND", SK_AND},
    {"AS", SK_AS},
    {"ASC", SK_ASC},
    {"ATTACH", SK_ATTACH},
    {"AUTOINCREMENT", SK_AUTOINCREMENT},
    {"AUTO_INCREMENT", SK_AUTOINCREMENT},
    {"BEFORE", SK_BEFORE},
    {"BEGIN", SK_BEGIN},
    {"BETWEEN", SK_BETWEEN},
    {"BY", SK_BY},
    {"CASCADE", SK_CASCADE},
    {"CASE", SK_CASE},
    {"CHECK", SK_CHECK},
    {"CLUSTERED", SK_CLUSTERED},
    {"COLLATE", SK_COLLATE},
    {"COLUMN", SK_COLUMN},
    {"COMMENT", SK_COMMENT},
    {"CONSTRAINT", SK_CONSTRAINT},
    {"CREATE", SK_CREATE},
    {"CROSS", SK_CROSS},
    {"DEFAULT", SK_DEFAULT},
    {"DEFERRABLE", SK_DEFERRABLE},
    {"DELETE", SK_DELETE},
    {"DESC", SK_DESC},
    {"DISTINCT", SK_DISTINCT},
    {"DOMAIN", SK_DOMAIN},
    {"DROP", SK_DROP},
    {"EACH", SK_EACH},
    {"ELSE", SK_ELSE},
    {"END", SK_END},
    {"EXCEPT", SK_EXCEPT},
    {"EXECUTE", SK_EXECUTE},
    {"EXISTS", SK_EXISTS},
    {"FOR", SK_FOR},
    {"FOREIGN", SK_FOREIGN},
    {"FROM", SK_FROM},
    {"FULL", SK_FULL},
    {"FUNCTION", SK_FUNCTION},
    {"GENERATED", SK_GENERATED},
    {"GROUP", SK_GROUP},
    {"HAVING", SK_HAVING},
    {"IDENTITY", SK_IDENTITY},
    {"IF", SK_IF},
    {"IN", SK_IN},
    {"INDEX", SK_INDEX},
    {"INNER", SK_INNER},
    {"INSERT", SK_INSERT},
    {"INSTEAD", SK_INSTEAD},
    {"INTERSECT", SK_INTERSECT},
    {"IS", SK_IS},
    {"JOIN", SK_JOIN},
    {"KEY", SK_KEY},
    {"LEFT", SK_LEFT},
    {"LIKE", SK_LIKE},
    {"LOOP", SK_LOOP},
    {"MATCH", SK_MATCH},
    {"MATERIALIZED", SK_MATERIALIZED},
    {"NEW", SK_NEW},
    {"NO", SK_NO},
    {"NONCLUSTERED", SK_NONCLUSTERED},
    {"NOT", SK_NOT},
    {"NULL", SK_NULL},
    {"OF", SK_OF},
    {"OLD", SK_OLD},
    {"ON", SK_ON},
    {"ONLY", SK_ONLY},
    {"OR", SK_OR},
    {"ORDER", SK_ORDER},
    {"OUTER", SK_OUTER},
    {"PACKAGE", SK_PACKAGE},
    {"PARTITION", SK_PARTITION},
    {"PRIMARY", SK_PRIMARY},
    {"PROCEDURE", SK_PROCEDURE},
    {"REFERENCES", SK_REFERENCES},
    {"REFERENCING", SK_REFERENCING},
    {"REPLACE", SK_REPLACE},
    {"RESTRICT", SK_RESTRICT},
    {"RIGHT", SK_RIGHT},
    {"ROW", SK_ROW},
    {"RULE", SK_RULE},
    {"SELECT", SK_SELECT},
    {"SET", SK_SET},
    {"STATEMENT", SK_STATEMENT},
    {"TABLE", SK_TABLE},
    {"TEMP", SK_TEMPORARY},
    {"TEMPORARY", SK_TEMPORARY},
    {"THEN", SK_THEN},
    {"TO", SK_TO},
    {"TRIGGER", SK_TRIGGER},
    {"TYPE", SK_TYPE},
    {"UNION", SK_UNION},
    {"UNIQUE", SK_UNIQUE},
    {"UPDATE", SK_UPDATE},
    {"USING", SK_USING},
    {"VIEW", SK_VIEW},
    {"WHEN", SK_WHEN},
    {"WHERE", SK_WHERE},
    {"WITH", SK_WITH},
};

// The default token written after the end of each list.
enum : int32_t { kIdentifier = 751 };

// Writes one record: the text, its NUL, then the code with the low byte first. "GO" therefore
// takes five bytes.
void put_word(std::vector<unsigned char>& out, const char* text, int32_t code) {
  for (const char* c = text; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
  out.push_back(0);
  out.push_back(static_cast<unsigned char>(code & 0xFF));
  out.push_back(static_cast<unsigned char>((code >> 8) & 0xFF));
}

// Writes the shared words in their listed order and puts GO, when asked for, behind WITH, so a
// table with the batch separator is not in alphabetical order.
std::vector<unsigned char> table_bytes(bool batch_separator) {
  std::vector<unsigned char> out;
  for (const Word& w : kWords) put_word(out, w.text, w.code);
  if (batch_separator) put_word(out, "GO", SK_GO);
  out.push_back(0);  // the empty keyword that ends the list, then the default token
  // Low byte first as in the records: 751 is 2 x 256 + 239, so the bytes are 239 and 2.
  out.push_back(static_cast<unsigned char>(kIdentifier & 0xFF));
  out.push_back(static_cast<unsigned char>(kIdentifier >> 8));
  return out;
}

// The ids of the tables: SQL Server (12001, 12037) and SYBASE (12033) separate batches.
const int kIds[] = {12000, 12001, 12002, 12003, 12004, 12005, 12006, 12007, 12009, 12010, 12011,
                    12013, 12032, 12033, 12034, 12035, 12036, 12037, 12038, 12039, 12040, 12041};

// Builds every table on first use and keeps them for the rest of the run. Each id owns a full
// copy, although there are just two different contents, with and without GO.
const std::map<int, std::vector<unsigned char>>& tables() {
  static const std::map<int, std::vector<unsigned char>> map = [] {
    std::map<int, std::vector<unsigned char>> m;
    // The ids that separate batches are named here and not in kIds, so a new table of that sort
    // has to be added in both places; in kIds alone it would be served without GO.
    for (int id : kIds) m[id] = table_bytes(id == 12001 || id == 12033 || id == 12037);
    return m;
  }();
  return map;
}

}  // namespace

// The bytes belong to the static map and must not be freed by the caller. The size pointer is
// required, since a hit writes through it without a test.
const void* res_keyword_table(int id, size_t* size) {
  auto it = tables().find(id);
  // The size is not set on a miss; lookup_raw takes the null as the sign to try the report
  // templates, which set it themselves.
  if (it == tables().end()) return nullptr;
  *size = it->second.size();
  return it->second.data();
}
