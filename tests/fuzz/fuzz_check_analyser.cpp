// The check-constraint analyser over outside text, as a catalogue or a script gives it:
// the first byte picks the DBMS, the first line is the column name and the rest the CHECK
// text. The text is analysed twice on one working rule (the second after a failed first),
// the rule taken, and a rule name made for it. The same text goes through the catalogue
// readers' plain forms: as a printed check, as a default and as a CREATE TABLE text.
#include <string>

#include "connect/catalog/catalog_texts.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "reverse/import_builder.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  if (size < 1) return 0;
  auto dbms = static_cast<DbmsId>(170 + data[0] % 24);
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t line = rest.find('\n');
  std::string column = line == std::string::npos ? "C" : rest.substr(0, line);
  std::string text = line == std::string::npos ? rest : rest.substr(line + 1);
  sql_import_check_make();
  int first = sql_import_check_analyse(text.c_str(), column.c_str());
  if (!first) sql_import_check_analyse(text.c_str(), column.c_str());
  if (CheckRule* rule = sql_import_check_take()) {
    hstring name = sql_import_check_rule_name(rule->name, dbms, 4);
    mem_free(name);
  }
  sql_import_check_free();
  std::string plain = CatalogPlainCheck(text);
  sql_import_check_make();
  sql_import_check_analyse(plain.c_str(), column.c_str());
  sql_import_check_free();
  CatalogDropCasts(text);
  CatalogCreateTable table;
  CatalogSplitCreateTable(text, &table);
  return 0;
}
