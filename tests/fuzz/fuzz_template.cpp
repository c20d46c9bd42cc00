// The template expander over outside text: the first byte picks the DBMS, the second the
// table of a generated model of three tables (or none), the third one of its columns (or
// none); the rest is the template text. It runs in an empty folder of its own, since the
// file macros write files by relative names, with a small output limit, so that an
// expansion that grows without end stops soon.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host_window.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/templates.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "support.h"

namespace {

constexpr int32_t kTables = 3;
constexpr int64_t kOutputLimit = int64_t{1} << 20;

int answer_box(HWND, LPCSTR, LPCSTR, UINT, void*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input;
  if (size < 3) return 0;
  std::filesystem::path folder = fuzz::work_folder() + "/expand";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  if (ec || chdir(folder.c_str()) != 0) return 0;
  {
    fuzz::HostWindow host;
    HWND window = host.window();
    auto dbms = static_cast<DbmsId>(170 + data[0] % 24);
    if (window && KelvoBuildGeneratedModel(window, kTables)) {
      KelvoSetDBMS(window, dbms);
      EntityRecord* table = nullptr;
      int pick = data[1] % (kTables + 1);
      for (EntityRecord* e = DiagramFirstEntity(window); e && pick > 0; e = e->next)
        if (--pick == 0) table = e;
      AttributeRecord* att = nullptr;
      if (table) {
        int column = data[2] % 4;
        for (AttributeRecord* a = EntFirstAtt(table); a && column > 0; a = a->next)
          if (--column == 0) att = a;
      }
      std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
      kvoAutoOnMessageBox(&answer_box, nullptr);
      kvoTmplSetOutputLimit(kOutputLimit);
      hstring out = GetExpandedCode(dbms, text.c_str(), table, att, nullptr, 0);
      kvoFreeExpandedCode(out);
      kvoTmplSetOutputLimit(0);
      kvoAutoOnMessageBox(nullptr, nullptr);
    }
  }
  if (chdir(fuzz::work_folder().c_str()) != 0) return 0;
  return 0;
}
