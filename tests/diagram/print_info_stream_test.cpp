// The stored print information read through the view manager's stream: a whole record,
// an older shorter one that keeps the later defaults, and a stream that ends too soon.
#include "diagram/print_info_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/mem_stream.h"
#include "kelvo/foundation.h"

namespace {

// The stored form of a record, as bytes.
std::string stored_form(const PrintInfo& info) {
  char* text = kvoGetPrintInfoString(&info);
  KvoMemStream* ms = kvoMemStreamFromText(text);
  std::string bytes(reinterpret_cast<const char*>(ms->block), ms->size);
  kvoMemStreamFree(ms);
  FreeStructString(text);
  return bytes;
}

PrintInfo read_back(const std::string& bytes, int* result) {
  ViewMgrStream* s = kvoVmMemoryStream(241, 0);
  kvo_lwrite(s, bytes.data(), static_cast<uint32_t>(bytes.size()));
  kvoVmStreamRewind(s);
  PrintInfo out;
  *result = PrintInfoRead(s, &out);
  kvoVmStreamFree(s);
  return out;
}

TEST(PrintInfoStream, RecordsReadBackWithWhatTheyHold) {
  PrintInfo info;
  DefaultPrintInfo(&info);
  info.margin_left = 36;
  info.margin_bottom = 72;
  std::strcpy(info.header, "Sales model");
  std::string whole = stored_form(info);
  PrintInfo defaults;
  DefaultPrintInfo(&defaults);

  // An older record: only size, page and margins (28 bytes), then two empty blocks.
  std::string older;
  uint32_t size = 28, none = 0;
  older.append(reinterpret_cast<const char*>(&size), 4);
  older.append(whole, 4, 24);
  older.append(reinterpret_cast<const char*>(&none), 4);
  older.append(reinterpret_cast<const char*>(&none), 4);

  struct Case {
    const char* what;
    std::string bytes;
    int result;
    int32_t margin_left, margin_bottom;
    std::string header;
  } cases[] = {
      {"whole", whole, 1, 36, 72, "Sales model"},
      {"older and shorter", older, 1, 36, 72, defaults.header},
      {"ends inside the record", whole.substr(0, 40), 0, 0, 0, defaults.header},
      {"ends before the printer", whole.substr(0, 160), 0, 0, 0, defaults.header},
      {"empty", "", 0, 0, 0, defaults.header},
  };
  for (const Case& c : cases) {
    int result = -1;
    PrintInfo out = read_back(c.bytes, &result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(out.size, static_cast<uint32_t>(kPrintInfoSize)) << c.what;
    EXPECT_EQ(out.margin_left, c.margin_left) << c.what;
    EXPECT_EQ(out.margin_bottom, c.margin_bottom) << c.what;
    EXPECT_EQ(std::string(out.header), c.header) << c.what;
    ClearPrintInfo(&out);
  }
  ClearPrintInfo(&info);
  ClearPrintInfo(&defaults);
}

}  // namespace
