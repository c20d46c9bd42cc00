// The script statement splitter over outside bytes: the input (up to its first NUL) is cut
// into statements for every DBMS, with the DBMS's own terminator and with a terminator
// taken from the input's first line; every call must consume text until nothing is left.
#include <cstdlib>
#include <string>

#include "foundation/memory.h"
#include "kelvo/connect_services.h"
#include "support.h"

namespace {

void split(const std::string& text, const char* terminator, int32_t dbms) {
  hstring buffer = kvostr_copy(text.c_str());
  if (!buffer) return;
  size_t before = text.size() + 1;
  for (;;) {
    hstring statement = serverScriptNextStatement(buffer, terminator, dbms);
    if (!statement) break;
    mem_free(statement);
    size_t now = std::char_traits<char>::length(buffer);
    if (now >= before) std::abort();  // a call that returns a statement must consume text
    before = now;
  }
  mem_free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::char_traits<char>::length(text.c_str()));
  std::string terminator = text.substr(0, text.find('\n'));
  for (int32_t dbms = 170; dbms <= 193; ++dbms) {
    split(text, nullptr, dbms);
    if (!terminator.empty()) split(text, terminator.c_str(), dbms);
  }
  return 0;
}
