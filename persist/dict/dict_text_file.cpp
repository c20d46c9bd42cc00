// Writing and opening the KVX text file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kelvo/dbms.h"
#include "persist/dict/dict_build.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_tables.h"
#include "persist/dict/dict_text.h"

namespace {

constexpr char kCaption[] = "Torvane Kelvo/KVX";
// A text file larger than this is not a dictionary image this program wrote.
constexpr std::streamoff kLargestFile = std::streamoff(1) << 31;

}  // namespace

bool DictTextFileText(HWND window, std::string* text, std::string* why) {
  DictSaveState& state = DictCurrentSave();
  state.window = window;
  state.dbms = KelvoGetDBMS(window);
  DictCollectTexts(&state);
  DictResetRowCount();
  text->clear();
  *text += std::string("/* ") + kCaption + " " + kDictVersion + " */\n";
  DictTextSinkBegin(text);
  int rc = 0;
  for (int i = 0; rc == 0 && i < kDictTableCount; ++i) {
    const DictTableDescriptor& d = kDictTables[i];
    if (d.xbase_only) continue;
    DictTextSinkTable(d.name);
    if (d.writer) rc = d.writer(nullptr);
    if (rc && why) *why = std::string("the table ") + d.name + " cannot be written";
  }
  DictTextSinkEnd();
  state.texts.clear();
  state.window = nullptr;
  return rc == 0;
}

bool DictSaveTextFile(HWND window, const std::string& path, std::string* why) {
  std::string text;
  if (!DictTextFileText(window, &text, why)) return false;
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      if (why) *why = "the file " + path + " cannot be written";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    if (why) *why = "the file " + path + " cannot be written";
    return false;
  }
  return true;
}

int DictOpenTextFile(HWND window, const std::string& path, std::string* why, int32_t* entities,
                     int32_t* attributes, int32_t* relationships) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "the file " + path + " cannot be opened";
    return 2;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || size > kLargestFile) {
    if (why) *why = "the file " + path + " is too large for a dictionary text file";
    return 2;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), size);
  if (!in) {
    if (why) *why = "the file " + path + " cannot be read";
    return 2;
  }
  DictStagingClearHolders();
  if (DictReadTextTables(bytes, window, path, why) != 0) {
    DictStagingFreeAll();
    return 2;
  }
  DictBuildReport report;
  bool built = DictBuild(window, &report);
  if (entities) *entities = report.entities;
  if (attributes) *attributes = report.attributes;
  if (relationships) *relationships = report.relationships;
  if (!built) {
    std::string lines;
    for (const std::string& p : report.problems) lines += (lines.empty() ? "" : "\n") + p;
    if (why) *why = lines;
    return 2;
  }
  // Values cut to fit the model are told to the caller of a read that succeeded.
  if (why) {
    why->clear();
    for (const std::string& n : report.notes) *why += (why->empty() ? "" : "\n") + n;
  }
  return 0;
}
