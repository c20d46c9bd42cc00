// The whole model file: the write sequence and the save through a temporary file, the
// read sequence with its post-load work, and the id-counter block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "companions/resources/resources.h"
#include "dbms/physical_objects.h"
#include "domains/coldom.h"
#include "domains/coldom_file_old.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "exchange/reports/model_services.h"
#include "exchange/reports/report_lists.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/diagram_state.h"
#include "kelvo/output_file.h"
#include "kelvo/reset.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/text_params.h"
#include "persist/kv1_format.h"
#include "persist/kv1_kept.h"
#include "persist/view_col_refs.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace {

constexpr int kOpenForWriteFailed = 2566;
constexpr int kDroppedRelsMessage = 2705;
constexpr int kOpenFailed = 2723, kNotSavedMessage = 2722;

// Kelvo properties of the id counters that are not window properties: physical objects,
// property sets, stored-procedure and pre/post script templates, with the first file
// version that stores each.
struct CounterRow {
  int kelvo_prop;
  int32_t first_version;
};
const CounterRow kCounterRows[] = {{44, 184}, {45, 187}, {27, 180}, {51, 188}};

// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, int32_t>& g_versions = *new std::unordered_map<HWND, int32_t>;
void reset_versions() { g_versions.clear(); }
const KvoResetRegistrar kResetVersions(&reset_versions);

// The scalar window and Kelvo properties a load sets, kept to be put back after a failed
// load.
const int kWindowSlots[] = {0,  2,  6,  8,  10, 40, 42,  52,  54,  56,  64,  66,  68, 70,
                            76, 80, 82, 84, 92, 98, 102, 108, 112, 114, 116, 118, 140};
const int kKelvoSlots[] = {0,  18, 20, 23, 27, 30, 31, 32, 44, 45, 51, 55,
                           58, 61, 62, 69, 72, 73, 74, 75, 77, 86, 90};

struct Snapshot {
  intptr_t w[sizeof kWindowSlots / sizeof kWindowSlots[0]];
  intptr_t k[sizeof kKelvoSlots / sizeof kKelvoSlots[0]];
  DiagramFileRecord record;
  bool has_record;
};

void take(HWND window, Snapshot* s) {
  for (size_t i = 0; i < sizeof kWindowSlots / sizeof kWindowSlots[0]; ++i)
    s->w[i] = GetWindowProp(window, kWindowSlots[i]);
  for (size_t i = 0; i < sizeof kKelvoSlots / sizeof kKelvoSlots[0]; ++i)
    s->k[i] = KelvoGetWindowProp(window, kKelvoSlots[i]);
  DiagramFileRecord* r = DiagramGetFileRecord(window);
  s->has_record = r != nullptr;
  if (r) s->record = *r;
}

void put_back(HWND window, const Snapshot& s) {
  LayoutInputsNoteChange();  // the window's state as it was: the layout knows nothing of it
  for (size_t i = 0; i < sizeof kWindowSlots / sizeof kWindowSlots[0]; ++i)
    SetWindowProp(window, kWindowSlots[i], s.w[i]);
  for (size_t i = 0; i < sizeof kKelvoSlots / sizeof kKelvoSlots[0]; ++i)
    KelvoSetWindowProp(window, kKelvoSlots[i], s.k[i]);
  DiagramFileRecord* r = DiagramGetFileRecord(window);
  if (r && s.has_record) *r = s.record;
}

// The relationship ids of a migration path (".r1.r2"); false for an owned attribute.
bool path_names_missing_rel(HWND window, const char* path) {
  if (!path || !*path) return false;
  for (const char* p = path; *p;) {
    if (*p == '.') {
      ++p;
      continue;
    }
    char* end = nullptr;
    long id = std::strtol(p, &end, 10);
    if (end == p) return true;
    if (!ModelIndexRelById(window, static_cast<int>(id))) return true;
    p = end;
  }
  return false;
}

// Deletes the migrated copies among the entities from first up to stop whose path names a
// relationship that is not in the model (every copy when all is set), before any owner, so
// that no copy outlives the name item of its owner.
void delete_copies(HWND window, EntityRecord* first, EntityRecord* stop, bool all) {
  for (EntityRecord* e = first; e && e != stop; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a;) {
      AttributeRecord* next = a->next;
      if (a->path && *a->path && (all || path_names_missing_rel(window, a->path))) {
        EntUnlinkAtt(e, a);
        AttDelete(e, a);
      }
      a = next;
    }
}

// Removes what a failed load linked in after the objects the window held before.
void drop_loaded(HWND window, EntityRecord* first_before, RelationshipRecord* rel_before) {
  EntityRecord* root = DiagramEntityRoot(window);
  RelationshipRecord* rel_root = DiagramRelRoot(window);
  if (!root || !rel_root) return;
  // New objects stand at the heads of the lists, in front of the ones kept.
  EntityRecord* kept = root->next;
  while (kept && kept != first_before) kept = kept->next;
  RelationshipRecord* kept_rel = rel_root->next;
  while (kept_rel && kept_rel != rel_before) kept_rel = kept_rel->next;
  EntityRecord* old_first = root->next;
  RelationshipRecord* old_rel = rel_root->next;
  // Detach the kept tails, delete the rest as a model of its own, then relink.
  for (EntityRecord* e = old_first; e; e = e->next)
    if (e->next == first_before) e->next = nullptr;
  for (RelationshipRecord* r = old_rel; r; r = r->next)
    if (r->next == rel_before) r->next = nullptr;
  if (old_first == first_before) root->next = nullptr;
  if (old_rel == rel_before) rel_root->next = nullptr;
  ModelIndexesRebuild(window);
  // A model cut short is not consistent: its copies go first, then the plain deletion.
  delete_copies(window, root->next, nullptr, true);
  for (EntityRecord* e = root->next; e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a;) {
      AttributeRecord* next = a->next;
      EntUnlinkAtt(e, a);
      AttDelete(e, a);
      a = next;
    }
  ModelDeleteAllEntities(window);
  root->next = first_before;
  rel_root->next = rel_before;
  ModelIndexesRebuild(window);
}

int write_closing(HWND window, intptr_t file, UdsStream* s) {
  int ok = ModelIdCountersWrite(file, window);
  if (ok) {
    ViewMgrSaveToModelFile(window, file, s->saveAsPrevious ? KV1_PREVIOUS_VERSION : KV1_VERSION);
    DiagramFileRecord* r = DiagramGetFileRecord(kvo_current_window());
    if (r && r->save_flag) ok = 0;
  }
  // The schema-generation and synchronisation report lists, and the default client
  // library path.
  ok = ok && ReportListsWriteModel(window, s) && !udsio_failed(s) &&
       kvoFileWriteCountedStr(file, nullptr);
  return ok;
}

void show_text(HWND window, int id, const char* name) {
  std::string text = res_string(id) ? res_string(id) : "";
  text += name ? name : "";
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK | MB_ICONINFORMATION);
}

// Why the reader would refuse the attribute-name dictionary as it would be written: an id
// that is not positive (0 ends the list) or one given twice; empty when it would read.
std::string dictionary_refusal(AttNameDictItem* head) {
  if (!head) return "";
  std::unordered_set<int32_t> seen;
  int32_t top = 0;
  for (AttNameDictItem* item = head->next; item != head; item = item->next) {
    int32_t id = item->name_id;
    char text[160];
    if (id <= 0) {
      std::snprintf(text, sizeof text, "the attribute-name dictionary holds the name id %d",
                    static_cast<int>(id));
      return text;
    }
    // Ids mostly rise along the list: the set is made only once one does not.
    if (id > top && seen.empty()) {
      top = id;
      continue;
    }
    if (seen.empty())
      for (AttNameDictItem* before = head->next; before != item; before = before->next)
        seen.insert(before->name_id);
    if (!seen.insert(id).second) {
      std::snprintf(text, sizeof text,
                    "the attribute-name dictionary gives the name id %d to two names",
                    static_cast<int>(id));
      return text;
    }
  }
  return "";
}

void show_open_error(HWND window, const char* path, int error) {
  std::string text = res_string(kOpenFailed) ? res_string(kOpenFailed) : "";
  text += path ? path : "";
  text += ": ";
  text += std::strerror(error);
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int kvoGetSaveAsPrevVers(HWND window) {
  if (!window) window = kvo_current_window();
  return (static_cast<uint32_t>(GetWindowProp(window, 140)) & KV1_SAVE_PREVIOUS_BIT) ? 1 : 0;
}

int32_t kvoGetModelFileVersion(HWND window) {
  auto found = g_versions.find(window);
  return found == g_versions.end() ? 0 : found->second;
}

int kvoGetModelCounts(HWND window, int32_t* entities, int32_t* attributes, int32_t* relationships) {
  EntityRecord* root = DiagramEntityRoot(window);
  RelationshipRecord* rel_root = DiagramRelRoot(window);
  if (!root || !rel_root) return 0;
  int32_t e = 0, a = 0, r = 0;
  for (EntityRecord* entity = root->next; entity; entity = entity->next, ++e)
    for (AttributeRecord* att = EntFirstAtt(entity); att; att = att->next) ++a;
  for (RelationshipRecord* rel = rel_root->next; rel; rel = rel->next) ++r;
  if (entities) *entities = e;
  if (attributes) *attributes = a;
  if (relationships) *relationships = r;
  return 1;
}

int ModelIdCountersWrite(intptr_t file, HWND window) {
  int ok = kv1_put_u32(file, static_cast<uint32_t>(GetWindowProp(window, 112))) &&
           kv1_put_u32(file, static_cast<uint32_t>(GetWindowProp(window, 6))) &&
           kv1_put_u32(file, static_cast<uint32_t>(GetWindowProp(window, 8)));
  for (const CounterRow& row : kCounterRows)
    ok = ok && kv1_put_u32(file, static_cast<uint32_t>(KelvoGetWindowProp(window, row.kelvo_prop)));
  return ok;
}

void ModelIdCountersSync(HWND window) {
  ModelSyncNameIdCounter(window);
  ModelSyncEntityIdCounter(window);
  ModelSyncRelIdCounter(window);
  ModelSyncDpoIdCounter(window);
}

bool ModelIdCountersRead(Kv1In* in, HWND window) {
  if (in->version < 176) return true;
  int32_t v;
  for (int slot : {112, 6, 8}) {
    if (!kv1_i32(in, &v)) return false;
    SetWindowProp(window, slot, v);
  }
  for (const CounterRow& row : kCounterRows) {
    if (in->version < row.first_version) continue;
    if (!kv1_i32(in, &v)) return false;
    KelvoSetWindowProp(window, row.kelvo_prop, v);
  }
  return true;
}

int KV1WriteModel(HWND window, intptr_t file) {
  UdsStream s;
  udsio_init_file(&s, file, KV1_VERSION);
  s.saveAsPrevious = kvoGetSaveAsPrevVers(window);
  DefaultsSetStreamTable(DefaultsGet(window));  // property sets refer to its slots
  ValidRulesSetStreamTable(ValidRulesGet(window));
  int ok = KV1WriteHeader(window, file) == KV1_VERSION;
  ok = ok && KV1WriteFileInfo(window, file, &s);
  ok = ok && FontTableWriteFonts(&s) && FontTableWriteColors(&s);
  ok = ok && AttNameDictWrite(AttNameDictHead(window), file);
  ok = ok && dpo_uds_write(0, &s);
  ok = ok && KV1WriteEntities(window, file, &s) && KV1WriteRels(window, file, &s);
  ok = ok && write_closing(window, file, &s);
  DefaultsSetStreamTable(nullptr);
  ValidRulesSetStreamTable(nullptr);
  return ok && !udsio_failed(&s);
}

int KV1SaveFile(HWND window) {
  DiagramFileRecord* r = DiagramGetFileRecord(window);
  const char* name = r ? r->file_name : KelvoGetFileName(window);
  if (!name || !*name) return 0;
  // A file the reader would refuse is not written: the old one stays.
  std::string refused = dictionary_refusal(AttNameDictHead(window));
  if (!refused.empty()) {
    const char* form = res_string(kNotSavedMessage);
    char text[1024];
    std::snprintf(text, sizeof text, form ? form : "%s %s", name, refused.c_str());
    KelvoMessageBox(window, text, "Kelvo", MB_OK | MB_ICONSTOP);
    return 0;
  }
  // The model goes out as an output file: into a temporary file renamed over a regular
  // file (which keeps its mode), through a symbolic link to its target, directly into a
  // pipe or a device.
  KvoOutputFile* out = kvoOutputFileOpen(name);
  int fd = out ? dup(kvoOutputFileDescriptor(out)) : -1;
  if (fd < 0) {
    if (out) kvoOutputFileFinish(out, 0);
    show_text(window, kOpenForWriteFailed, name);
    return 0;
  }
  FileSaveBegin(name, fd);
  int ok = KV1WriteModel(window, fd);
  // The last gathered bytes go out before the wait, so that the whole file is on the disk
  // before it replaces the old one.
  if (ok && !kvoOutputFileIsDirect(out) && !FileSaveSync(fd)) ok = 0;
  if (!FileSaveEnd(fd)) ok = 0;
  if (!kvoOutputFileFinish(out, ok) && ok) {
    show_text(window, kOpenForWriteFailed, name);
    ok = 0;
  }
  return ok;
}

int KV1ReadModel(HWND window, const char* path, int* changed) {
  if (changed) *changed = 0;
  Kv1InstallFileIo();
  int fd = path ? open(path, O_RDONLY) : -1;
  if (fd < 0) {
    show_open_error(window, path, errno);
    return 0;
  }
  if (!Kv1LoadBegin(fd)) {
    show_open_error(window, path, errno ? errno : EIO);
    close(fd);
    return 0;
  }
  Snapshot before;
  take(window, &before);
  Kv1KeptLoadBegin();
  ReportListsLoadBegin();
  EntityRecord* root = DiagramEntityRoot(window);
  RelationshipRecord* rel_root = DiagramRelRoot(window);
  if (!root || !rel_root || !AttNameDictHead(window)) {
    Kv1LoadEnd();
    close(fd);
    return 0;
  }
  EntityRecord* first_before = root->next;
  RelationshipRecord* rel_before = rel_root->next;
  Kv1In in{fd, 0, false, path};
  Kv1LoadWatch watch(&in);
  UdsStream s;
  udsio_init_file(&s, fd, 0);
  int32_t dropped = 0;
  bool ok = KV1ReadHeader(window, &in, &s) != 0;
  if (ok) kv1_at(&in, "file information");
  if (ok && in.version >= 211) ok = KV1ReadFileInfo(window, &in);
  if (ok) kv1_at(&in, "font and colour tables");
  if (ok) {
    if (in.version >= 179)
      ok = FontTableReadFonts(&s, in.version) && FontTableReadColors(&s, in.version) &&
           !udsio_failed(&s);
    else
      FontTableFromWindowFont(window);
  }
  if (ok) kv1_at(&in, "attribute-name dictionary");
  if (ok) {
    ok = AttNameDictRead(window, AttNameDictHead(window), fd, in.version) != 0;
    if (ok) {
      ModelSyncNameIdCounter(window);
      AttNameDictBuildIndex(AttNameDictHead(window));
    }
  }
  if (ok) kv1_at(&in, "physical objects");
  if (ok && in.version >= 184) ok = dpo_uds_read_into_model(window, &s) && !udsio_failed(&s);
  if (ok) kv1_at(&in, "entity records");
  if (ok) {
    // The records read make their display parameters with the defaults of the font table
    // just read, which stays while they are read.
    TextParamsHoldDefaults(window);
    // Into an empty window, the post-load merge and condense take the texts as the records
    // are read, instead of walking the model again.
    if (!first_before && !rel_before) FontTableLoadBegin(window);
    intptr_t unique = GetWindowProp(window, 92);
    SetWindowProp(window, 92, 0);
    ok = KV1ReadEntities(window, &in, &s);
    SetWindowProp(window, 92, unique);
    AttNameDictFreeIndex();
    if (ok) kv1_at(&in, "relationship records");
    if (ok) ok = KV1ReadRels(window, &in, &s, &dropped);
    FontTableLoadTextsDone();
    TextParamsReleaseDefaults();
  }
  if (ok) kv1_at(&in, "id counters");
  if (ok) ok = ModelIdCountersRead(&in, window);
  // The counters stored in the file may lag behind the ids the file holds (or the window
  // held before): they are raised to the highest ids in use before any repair below takes
  // a new id.
  if (ok) ModelIdCountersSync(window);
  if (ok) kv1_at(&in, "stored displays");
  if (ok && in.version >= 182) {
    ViewMgrStream record{};
    ViewMgrLoadFromModelFile(window, fd, in.version, &record);
    if (record.kind < 0) ok = kv1_damaged(&in);  // the view manager could not read its part
  } else if (ok) {
    ViewMgrCreateDefault(window);
  }
  if (ok) kv1_at(&in, "report lists");
  if (ok) {
    // A list whose counts the file cannot hold is damaged data; a short read has shown
    // its own message.
    int lists = ReportListsReadModel(&s, in.version);
    if (lists == 2) ok = kv1_damaged(&in);
    if (lists == 1) ok = kv1_fail(&in);
  }
  if (ok) kv1_at(&in, "client library path");
  if (ok && in.version >= 224) {
    hstring pbl = nullptr;
    ok = kv1_counted(&in, &pbl);
    mem_free(pbl);
  }
  ok = ok && !in.failed && !udsio_failed(&s);
  if (!ok) kv1_refuse(&in);
  Kv1KeptLoadEnd(window, ok);
  ReportListsLoadEnd(window, ok, in.version);
  Kv1LoadEnd();
  // Every reader that fails has shown its message (a short read, a refusal, damaged data).
  close(fd);
  if (!ok) {
    ViewColRefsDrop(window);
    FontTableLoadForget();
    // The loaded records go first: their property sets may refer to the pending table.
    drop_loaded(window, first_before, rel_before);
    KV1PendingDrop();
    put_back(window, before);
    return 0;
  }
  KV1PendingApply(window);
  ColDomsRepair(window);
  // Files before 232 knew no built-in domains: a domain left under "<default>" with a
  // datatype of its own goes under the built-in domain of that datatype.
  if (in.version < 232) ColDomsBuiltinFixup(window);
  if (in.version < 228) DomainPVPostLoad(window);
  ModelIndexesRebuild(window);
  // Every attribute's item is checked (the records held before the load with those read);
  // then the name items no attribute refers to go, those the check replaced among them, so
  // that a copy of the file holds the same dictionary as the file read.
  EntAttsPostLoad(window, first_before != nullptr || KV1ReadFoundOwnershipToMend());
  AttNameDictPostLoad(window);
  // Copies migrated through a relationship that was left out have no source any more.
  if (dropped) delete_copies(window, root->next, first_before, false);
  ModelSyncEntityIdCounter(window);
  ModelSyncRelIdCounter(window);
  ModelSyncDpoIdCounter(window);
  ModelResolveFKParents(window);
  FontTablePostLoad(window);
  KV1PostLoadRepairs(window, in.version, changed);
  g_versions[window] = in.version;
  if (dropped) {
    char text[64];
    std::snprintf(text, sizeof text, "%d", dropped);
    std::string message = res_string(kDroppedRelsMessage) ? res_string(kDroppedRelsMessage) : "";
    message += text;
    KelvoMessageBox(window, message.c_str(), "Kelvo", MB_OK | MB_ICONINFORMATION);
  }
  return 1;
}
