// A diagram window with an empty model and a file record, current for the model-file
// operations, with helpers that save it to a temporary folder and read files back.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbms/dbms_neighbours.h"
#include "diagram/lifecycle.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/render.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/relationship_record.h"
#include "model/ri_rules.h"
#include "model/text_params.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace persist_test {

using Bytes = std::vector<unsigned char>;

inline LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

// A file that cannot be opened gives empty Bytes, the same result as an empty file.
inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file, so a test can write a shortened copy over a longer file of the same
// name without keeping its old tail.
inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own folder and a first window. Entity, Att and Rel build in that first
// window, while Save, Load and the static list helpers take the window to work on, so one test can
// save from one window and read back into another.
class PersistTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template must be a writable array; dir
    // takes the finished path afterwards.
    char tmpl[] = "/tmp/kelvo_persist_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "PersistTestWindow";
    // The result goes unchecked because SetUp runs for every test and the class may already be
    // registered by an earlier one in the same process. The assertion on the window below catches
    // a class that is really absent.
    RegisterClass(&wc);
    window = MakeWindow();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    for (HWND w : windows) {
      kvoSetCurrentWindow(w);
      mem_free(FileReleaseLock(w));
      for (int id : {65, 66, 67, 68, 70, 78, 84, 85, 91, 92}) KelvoSetPropString(w, id, nullptr);
      // The default datatype goes here, and is cleared so that the model's free does not
      // free it again.
      mem_free(reinterpret_cast<void*>(GetWindowProp(w, 106)));
      SetWindowProp(w, 106, 0);
      ModelFree(w);  // the notes list and note links with it
      ColDomsSet(w, nullptr);
      dbms_load_window_datatype_table(w, 0, 0);
      FontTableFree(w);
      DiagramSetFileRecord(w, nullptr);
      DiagramPropsFree(w);
      DestroyWindow(w);
    }
    kvoSetCurrentWindow(nullptr);
    // Owner permissions come back first, since a folder made read-only by a test could not be
    // emptied. The error_code forms keep a failure here from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }

  // The new window stays current until another MakeWindow, Save or Load changes that. It joins
  // windows, so TearDown frees it and a test must not destroy it itself. Null when the window
  // cannot be created.
  HWND MakeWindow() {
    HWND w = CreateWindowEx(0, "PersistTestWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
    if (!w) return nullptr;
    DiagramPropsCreate(w);
    // Must come before FontTableCreate and ColorTableCreate, which take no window argument and so
    // depend on the current one.
    kvoSetCurrentWindow(w);
    DiagramEntityRootCreate(w);
    DiagramRelRootCreate(w);
    AttNameDictCreate(w);
    FontTableCreate();
    ColorTableCreate();
    // The block is freed before the property is zeroed, because afterwards its pointer would be
    // lost.
    mem_free(reinterpret_cast<void*>(KelvoGetWindowProp(w, kPropShadow)));
    KelvoSetWindowProp(w, kPropShadow, 0);
    auto* record = static_cast<DiagramFileRecord*>(
        mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(DiagramFileRecord)));
    record->save_words[1] = -1;
    DiagramSetFileRecord(w, record);
    windows.push_back(w);
    return w;
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  // Saves the window's model as name; the result of the save.
  int Save(HWND w, const std::string& name) {
    kvoSetCurrentWindow(w);
    // KV1SaveFile receives only the window, so the target path has to be set on it first. The
    // window keeps this name after the save.
    KelvoSetFileName(w, Path(name).c_str());
    return KV1SaveFile(w);
  }
  int Load(HWND w, const std::string& name) {
    kvoSetCurrentWindow(w);
    int changed = 0;
    return KV1ReadModel(w, Path(name).c_str(), &changed);
  }

  // Saves the window's model as name while files may grow to no more than limit bytes;
  // the result of the save.
  int SaveWithSizeLimit(HWND w, const std::string& name, size_t limit) {
    // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with an
    // error that the save can report.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    int saved = Save(w, name);
    // The limit is lifted before the old handler returns, so no write can meet the small limit
    // with the default action in force.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    return saved;
  }
  // The number of files in the test's folder.
  int FileCount() const {
    // Counts the direct entries of the folder, subfolders included, without descending into them.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
      (void)entry;
      ++files;
    }
    return files;
  }

  EntityRecord* Entity(const char* name, int32_t kind = ENT_INDEPENDENT) {
    EntityRecord* e = EntCreate(window, kind, false, false);
    if (e && name) EntSetNameChecked(e, name, false);
    return e;
  }
  AttributeRecord* Att(EntityRecord* e, const char* name, int16_t key_kind = KEY_PRIMARY) {
    // The count of existing attributes is passed as the position of the new one: with two present,
    // n is 2.
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
    AttributeRecord* a = AttInsertByName(e, name, key_kind, n, nullptr, false);
    if (a && key_kind == KEY_PRIMARY) KeyMigrateAtt(e, a, a, 0, nullptr);
    return a;
  }
  RelationshipRecord* Rel(int32_t kind, EntityRecord* parent, EntityRecord* child) {
    return RelCreate(window, nullptr, kind, parent, child, false, true);
  }

  static std::vector<std::string> EntityNames(HWND w) {
    std::vector<std::string> names;
    // The walk starts at next because the root is only the list head. An entity without a name
    // adds an empty string, so the result keeps one item per entity, in list order.
    for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
      names.push_back(e->name_text && e->name_text->string ? e->name_text->string : "");
    return names;
  }
  static std::vector<int> RelIds(HWND w) {
    std::vector<int> ids;
    for (RelationshipRecord* r = DiagramRelRoot(w)->next; r; r = r->next) ids.push_back(r->id);
    return ids;
  }
  static int EntityCount(HWND w) {
    int32_t n = 0;
    kvoGetModelCounts(w, &n, nullptr, nullptr);
    return n;
  }

  std::string dir;
  // Also the first item of windows, which is how TearDown releases it.
  HWND window = nullptr;
  std::vector<HWND> windows;
};

}  // namespace persist_test
