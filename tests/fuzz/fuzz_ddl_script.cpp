// The DDL script parser over outside text: the first byte picks the DBMS (SMARTSTAR SQL2,
// SQL Server, ORACLE, Progress, DB2, TERADATA or Red Brick), the rest is the script. It is imported
// as a script file is, every statement in error skipped, into the host's import model, and parsed
// again as a catalogue text, so that the lexer, the statement reader, the error skip and the
// builder calls meet every input.
#include <cstdio>

#include "import_model.h"
#include "kelvo/reverse.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_script.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  if (size < 1) return 0;
  static const int32_t kDbms[] = {171, 172, 174, 188, 170, 190, 191};
  int32_t dbms = kDbms[data[0] % (sizeof kDbms / sizeof kDbms[0])];
  kvo_host::ImportModel model;
  kvoSetKvooAPI(model.api());
  sql_import_set_use_re_options(1);
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  import_state().dbms = dbms;
  import_state().statusOperation = 4017;
  sqlimpor_set_start_error_mode(2);
  FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1 ? size - 1 : 1, "rb");
  if (stream) sqlimpor_import_file(stream, 0, nullptr);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  sqlimpor_init(nullptr);
  DdlScriptParse(text.c_str());
  sqlimpor_done();
  sqlimpor_set_start_error_mode(-1);
  import_state().statusOperation = 4021;
  sql_import_done();
  kvoSetKvooAPI(nullptr);
  return 0;
}
