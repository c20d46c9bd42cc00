// kelvo copy: copies entities of one model with their relationships into another through
// the clipboard store, in one process: the source's entities are selected and copied, the
// store is pasted into the target, and what was pasted is printed with the target as
// kelvo demo-model prints a model.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli_output.h"
#include "demo_model.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/clipboard.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model_argument.h"
#include "model_job.h"

int run_copy(int argc, char** argv);

namespace {

enum : int { kPropModified = 46 };
enum : int32_t { kManyToMany = 4 };

struct Options {
  std::string source, target;
  std::vector<std::string> entities;
  int dx = 0, dy = 0;
  bool convert = false;
  const char* save = nullptr;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(',', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

bool offset(const char* text, int* dx, int* dy) {
  char* end = nullptr;
  long x = std::strtol(text, &end, 10);
  if (end == text || *end != ',') return false;
  const char* second = end + 1;
  long y = std::strtol(second, &end, 10);
  if (end == second || *end || x < -100000 || x > 100000 || y < -100000 || y > 100000) return false;
  *dx = static_cast<int>(x);
  *dy = static_cast<int>(y);
  return true;
}

int parse(int argc, char** argv, Options* o) {
  using kvo_cli::usage_error;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--entities") {
      if (!has_value || !*argv[i + 1]) return usage_error("--entities takes NAME,...");
      for (const std::string& name : split(argv[++i])) {
        if (name.empty()) return usage_error("--entities names an empty entity");
        o->entities.push_back(name);
      }
    } else if (a == "--into") {
      if (!has_value || !o->target.empty()) return usage_error("--into takes TARGET, once");
      o->target = argv[++i];
    } else if (a == "--offset") {
      if (!has_value || !offset(argv[++i], &o->dx, &o->dy))
        return usage_error("--offset takes DX,DY (whole numbers)");
    } else if (a == "--convert") {
      o->convert = true;
    } else if (a == "--save") {
      if (!has_value || o->save || !*argv[i + 1]) return usage_error("--save takes OUT, once");
      o->save = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option " + a);
    } else if (o->source.empty()) {
      o->source = a;
    } else {
      return usage_error("unexpected argument " + a);
    }
  }
  if (o->source.empty()) return usage_error("name the SOURCE model");
  if (o->entities.empty()) return usage_error("name the entities to copy with --entities");
  if (o->target.empty()) return usage_error("name the TARGET model with --into");
  return 0;
}

std::vector<EntityRecord*> entities_of(HWND window) {
  int32_t count = 0;
  EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 1, 1);
  std::vector<EntityRecord*> out(all, all + count);
  kvoFreeMem(all);
  return out;
}

std::vector<RelationshipRecord*> rels_of(HWND window) {
  std::vector<RelationshipRecord*> out;
  kvoRelIterate(window, reinterpret_cast<intptr_t>(&out), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, RelationshipRecord* r, KvoRelIterateView*) {
                  reinterpret_cast<std::vector<RelationshipRecord*>*>(a)->push_back(r);
                });
  return out;
}

const char* name_of(EntityRecord* e) { return EntGetName(e) ? EntGetName(e) : ""; }

bool g_answer_yes = false;
int answer(HWND window, LPCSTR text, LPCSTR caption, UINT style, void* context) {
  kvo_cli::report_box(window, text, caption, style, context);
  if ((style & 0xF) == MB_YESNO) return g_answer_yes ? IDYES : IDNO;
  return 0;
}

// The target printed as kelvo demo-model prints a model; an associative table names the
// relationship it resolves.
void print_model(HWND window) {
  std::vector<std::pair<EntityRecord*, std::string>> associative;
  for (RelationshipRecord* r : rels_of(window)) {
    EntityRecord* table = RelGetAssociationHandle(r);
    if (!table) continue;
    hstring phrase = RelGetLongName(r, 0);
    associative.emplace_back(table, phrase ? phrase : "");
    kvoFreeMem(phrase);
  }
  for (EntityRecord* e : entities_of(window)) {
    const char* by = nullptr;
    for (const auto& [table, text] : associative)
      if (table == e) by = text.c_str();
    DemoModelPrintEntity(window, e, by);
  }
}

int copy(HWND source, HWND target, const Options& o) {
  std::vector<EntityRecord*> chosen;
  std::vector<EntityRecord*> all = entities_of(source);
  for (const std::string& name : o.entities) {
    EntityRecord* found = nullptr;
    for (EntityRecord* e : all)
      if (name == name_of(e)) found = e;
    if (!found) {
      std::fprintf(stderr, "kelvo copy: no entity named \"%s\" in %s\n", name.c_str(),
                   o.source.c_str());
      return kvo_cli::kExitUsage;
    }
    chosen.push_back(found);
  }
  kvoSelectBoxes(source, chosen.data(), static_cast<int>(chosen.size()));
  ClipCopySelection(source, 1);
  std::vector<EntityRecord*> before = entities_of(target);
  std::vector<RelationshipRecord*> rels_before = rels_of(target);
  g_answer_yes = o.convert;
  ClipPaste(target, o.dx, o.dy);
  g_answer_yes = false;
  std::unordered_set<EntityRecord*> old(before.begin(), before.end());
  std::unordered_set<RelationshipRecord*> old_rels(rels_before.begin(), rels_before.end());
  for (EntityRecord* e : entities_of(target))
    if (!old.count(e)) std::printf("pasted entity %s id %d\n", name_of(e), kvoGetEntId(e));
  for (RelationshipRecord* r : rels_of(target))
    if (!old_rels.count(r))
      std::printf("pasted relationship %s %s\n", name_of(kvoGetRelParent(r)),
                  name_of(kvoGetRelChild(r)));
  print_model(target);
  return kvo_cli::kExitDone;
}

}  // namespace

int run_copy(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  std::string source_path, target_path;
  if (int status = kvo_cli::check_model_argument(o.source, &source_path)) return status;
  if (int status = kvo_cli::check_model_argument(o.target, &target_path)) return status;
  kvo_host::Host host;
  HWND source = host.start() ? host.open_diagram(nullptr) : nullptr;
  HWND target = source ? host.open_diagram(nullptr) : nullptr;
  if (!target) {
    kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  kvoAutoOnMessageBox(&answer, nullptr);
  int status = kvo_cli::kExitDone;
  if (!kvo_cli::load_model_argument(source, o.source, source_path) ||
      !kvo_cli::load_model_argument(target, o.target, target_path)) {
    status = kvo_cli::kExitFailed;
  } else {
    status = copy(source, target, o);
    std::fflush(stdout);
    if (status == kvo_cli::kExitDone) status = kvo_cli::save_if_asked(host, target, o.save);
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  ClearClipBoard();
  for (HWND w : {target, source}) {
    SetWindowProp(w, kPropModified, 0);
    if (!host.request_close(w)) status = status ? status : kvo_cli::kExitFailed;
  }
  if (!host.shutdown()) status = status ? status : kvo_cli::kExitFailed;
  return status;
}
