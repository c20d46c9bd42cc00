// Writing and opening the KVX text file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "companions/resources/resources.h"
#include "kelvo/dbms.h"
#include "persist/dict/dict_build.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_tables.h"
#include "persist/dict/dict_text.h"
#include "reverse/import_log.h"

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

namespace {

// What a text read hands back to its caller.
struct TextRead {
  int status = 2;
  DictBuildReport report;
};

}  // namespace

int32_t DictReadRun(FILE* stream, ImportParams* params, HWND status) {
  (void)status;
  auto* read = static_cast<TextRead*>(params->data);
  std::string local;
  std::string* why = params->why ? params->why : &local;
  HWND window = params->owner;
  std::string path = DictImportPath();
  if (!stream) {
    *why = "the file " + path + " cannot be opened";
    return 1;
  }
  std::string bytes;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
    if (bytes.size() + got > static_cast<size_t>(kLargestFile)) {
      *why = "the file " + path + " is too large for a dictionary text file";
      return 1;
    }
    bytes.append(chunk, got);
  }
  if (std::ferror(stream)) {
    *why = "the file " + path + " cannot be read";
    return 1;
  }
  if (params->operation == kImportDataSource) return DictReadDataSourceText(bytes, why);
  DictStagingClearHolders();
  if (DictReadTextTables(bytes, window, path, why) != 0) {
    DictStagingFreeAll();
    return 1;
  }
  DictBuildReport own;
  DictBuildReport& report = read ? read->report : own;
  bool built = DictBuild(window, &report);
  if (read) read->status = built ? 0 : 2;
  if (!built) {
    std::string lines;
    for (const std::string& p : report.problems) lines += (lines.empty() ? "" : "\n") + p;
    *why = lines;
    ImportLogWriteLine(why->c_str(), 0, 1);
    return 1;
  }
  const char* summary = res_string(2622);
  ImportLogWriteLine(summary ? summary : "", 1, 1);
  return 0;
}

int DictOpenTextFile(HWND window, const std::string& path, std::string* why, int32_t* entities,
                     int32_t* attributes, int32_t* relationships) {
  std::string local;
  if (!why) why = &local;
  why->clear();
  if (!DictSetImportPath(path.c_str())) {
    *why = "the file name " + path + " is too long";
    return 2;
  }
  TextRead read;
  uint32_t ended = DictRunImport(window, kImportKvxText, 0, DictReadRun, 1, 0, why, &read);
  DictSetImportPath(nullptr);
  if (entities) *entities = read.report.entities;
  if (attributes) *attributes = read.report.attributes;
  if (relationships) *relationships = read.report.relationships;
  if (ended != 1 || read.status != 0) {
    DictStagingFreeAll();
    if (why->empty()) *why = "the read of " + path + " was stopped";
    return 2;
  }
  // Values cut to fit the model are told to the caller of a read that succeeded.
  why->clear();
  for (const std::string& n : read.report.notes) *why += (why->empty() ? "" : "\n") + n;
  return 0;
}
