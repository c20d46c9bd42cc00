// kelvo subject-areas: the subject areas of a model with their stored displays. Adds areas
// and members, makes displays, shows one, removes areas, prints every area, the displays
// and the boxes of the display shown, and saves.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/view_manager.h"
#include "kelvo/window_props.h"
#include "model_argument.h"
#include "model_job.h"
#include "view_manager.h"

// Turns the arguments into an Options record, loads the model into a diagram window, applies the
// changes and then prints and saves the result. parse touches no model, so a usage error ends the
// run before the host starts. apply works through the view manager on the window's model, and
// print reads the same window afterwards. A change that fails stops the run before printing and
// saving, which leaves the file named by --save unwritten.
int run_subject_areas(int argc, char** argv);

namespace {

enum : int { kPropModified = 46 };

// The command line as parsed. An empty model and a null save mean not given; save points into
// argv.
struct Options {
  std::string model;
  // Area name with its entity names: --add Sales=Order,Customer gives "Sales" with "Order" and
  // "Customer".
  std::vector<std::pair<std::string, std::vector<std::string>>> adds;
  std::vector<std::pair<std::string, std::string>> displays;
  std::string current_area, current_display;
  bool current = false;
  std::vector<std::string> removes;
  const char* save = nullptr;
};

// Empty pieces are kept: "A,,B" gives "A", "" and "B", and an empty text gives one empty piece. An
// entity list with a stray comma is therefore looked up with an empty name rather than quietly
// shortened.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(at, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// AREA/NAME; false when either part is empty.
bool area_and_name(const std::string& text, std::string* area, std::string* name, bool optional) {
  // The first slash divides, so "Sales/Q1/Q2" is the area "Sales" and the name "Q1/Q2".
  size_t slash = text.find('/');
  // Without a slash the whole text is the area. That is accepted just for --current, which passes
  // optional as true and later reads the empty name as the area's first display.
  if (slash == std::string::npos) {
    *area = text;
    name->clear();
    return optional && !text.empty();
  }
  *area = text.substr(0, slash);
  *name = text.substr(slash + 1);
  return !area->empty() && !name->empty();
}

// Gives 0 when the run may go on, else the usage status to return.
int parse(int argc, char** argv, Options* o) {
  using kvo_cli::usage_error;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--add") {
      if (!has_value) return usage_error("--add takes AREA=ENTITY,...");
      std::string v = argv[++i];
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
        return usage_error("--add takes AREA=ENTITY,...: " + v);
      o->adds.emplace_back(v.substr(0, eq), split(v.substr(eq + 1), ','));
    } else if (a == "--display") {
      std::string area, name;
      if (!has_value || !area_and_name(argv[++i], &area, &name, false))
        return usage_error("--display takes AREA/NAME");
      o->displays.emplace_back(area, name);
    } else if (a == "--current") {
      // The order of these tests matters: argv[++i] is read only once a value is known to follow.
      if (!has_value || o->current ||
          !area_and_name(argv[++i], &o->current_area, &o->current_display, true))
        return usage_error("--current takes AREA or AREA/NAME, once");
      o->current = true;
    } else if (a == "--remove") {
      // Looks at the value before i moves, so an empty area name is refused here.
      if (!has_value || !*argv[i + 1]) return usage_error("--remove takes AREA");
      o->removes.push_back(argv[++i]);
    } else if (a == "--save") {
      if (!has_value || o->save || !*argv[i + 1]) return usage_error("--save takes OUT, once");
      o->save = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is no option because of the size test; it falls through to the model name.
      return usage_error("unknown option " + a);
    } else if (o->model.empty()) {
      o->model = a;
    } else {
      return usage_error("unexpected argument " + a);
    }
  }
  if (o->model.empty()) return usage_error("name the model (a model file or demo)");
  return 0;
}

struct Placed {
  EntityRecord* entity;
  RECT box;
  int32_t member;
};

std::vector<Placed> placed(HWND window) {
  std::vector<Placed> out;
  // The callback captures nothing, as a plain function pointer requires, so the vector's address
  // travels through the first integer argument and is cast back inside. The box is copied, and the
  // result does not depend on the view record afterwards.
  kvoEntIterate(window, reinterpret_cast<intptr_t>(&out), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, EntityRecord* e, EntViewRec* view) {
                  reinterpret_cast<std::vector<Placed>*>(a)->push_back(
                      Placed{e, *view->box, *view->membership});
                });
  return out;
}

// Matches the name exactly, upper and lower case being different, and returns the first match or
// null.
EntityRecord* entity_named(HWND window, const std::string& name) {
  int32_t count = 0;
  EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 0, 1);
  EntityRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i)
    if (EntGetName(all[i]) && name == EntGetName(all[i])) found = all[i];
  // Frees the array of pointers; the entity found is still used by the caller.
  kvoFreeMem(all);
  return found;
}

// For names that do not fit the model: reported like a failure, but with the usage exit code.
int bad(const std::string& text) {
  std::fprintf(stderr, "kelvo subject-areas: %s\n", text.c_str());
  return kvo_cli::kExitUsage;
}

// The groups run in a fixed order whatever their order on the command line: adds, displays,
// current, removes. So --display may name an area that --add has just made, and --current may show
// a display made in the same run. The first error returns at once and leaves the earlier changes
// in the window.
int apply(HWND window, const Options& o) {
  using namespace kvo_host;
  for (const auto& [area_name, entities] : o.adds) {
    intptr_t area = ViewManagerFindArea(window, area_name);
    // An area that exists is reused, so a second --add for it brings in further members.
    if (!area) area = ViewManagerAddArea(window, area_name);
    if (!area) return kvo_cli::failure("the subject area " + area_name + " could not be made");
    // The names are resolved before the first member is added: with "Order,Nowhere" neither entity
    // joins the area.
    std::vector<EntityRecord*> members;
    for (const std::string& name : entities) {
      EntityRecord* e = entity_named(window, name);
      if (!e) return bad("no entity named \"" + name + "\"");
      members.push_back(e);
    }
    ViewManagerAddMembers(window, area, members);
  }
  for (const auto& [area_name, name] : o.displays) {
    intptr_t area = ViewManagerFindArea(window, area_name);
    if (!area) return bad("no subject area named \"" + area_name + "\"");
    // Names are kept unique within an area, since --current finds a display by its name.
    if (ViewManagerFindDisplay(window, area, name))
      return bad("the subject area " + area_name + " already has a display named \"" + name + "\"");
    if (!ViewManagerAddDisplay(window, area, name))
      return kvo_cli::failure("the display " + area_name + "/" + name + " could not be made");
  }
  if (o.current) {
    intptr_t area = ViewManagerFindArea(window, o.current_area);
    if (!area) return bad("no subject area named \"" + o.current_area + "\"");
    // Zero stands for no display, both here and in the result of ViewManagerFindDisplay.
    int display = 0;
    if (o.current_display.empty()) {
      for (const AreaSummary& a : ViewManagerAreas(window))
        if (a.handle == area && !a.displays.empty()) display = a.displays.front().number;
      if (!display) return bad("the subject area " + o.current_area + " has no stored display");
    } else {
      display = ViewManagerFindDisplay(window, area, o.current_display);
      if (!display)
        return bad("no display named \"" + o.current_display + "\" in " + o.current_area);
    }
    ViewManagerShow(window, display);
  }
  for (const std::string& area_name : o.removes) {
    intptr_t area = ViewManagerFindArea(window, area_name);
    if (!area) return bad("no subject area named \"" + area_name + "\"");
    if (!ViewManagerRemoveArea(window, area)) return bad("the main subject area cannot be removed");
  }
  return kvo_cli::kExitDone;
}

void print(HWND window) {
  using namespace kvo_host;
  std::vector<AreaSummary> areas = ViewManagerAreas(window);
  for (const AreaSummary& a : areas)
    std::printf("area %s entities %d displays %zu%s\n", a.name.c_str(), a.entities,
                a.displays.size(), a.current ? " current" : "");
  for (const AreaSummary& a : areas)
    for (const auto& d : a.displays)
      std::printf("display %s/%s level %d zoom %d\n", a.name.c_str(), d.name.c_str(), d.level,
                  d.zoom);
  int32_t count = 0;
  EntityRecord** shown = kvoGetEntityList(window, &count, 1, 1, 0, 1, 0, 1);
  // Boxes by entity, so the lines below can follow the order of the entity list instead of the
  // order of the iteration.
  std::unordered_map<EntityRecord*, RECT> boxes;
  for (const Placed& p : placed(window)) boxes[p.entity] = p.box;
  for (int32_t i = 0; i < count; ++i) {
    // An entity without a box gets a zeroed one from the map's operator[], and prints as 0 0 0 0.
    const RECT& r = boxes[shown[i]];
    std::printf("entity %s %ld %ld %ld %ld\n", EntGetName(shown[i]) ? EntGetName(shown[i]) : "",
                static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                static_cast<long>(r.bottom));
  }
  kvoFreeMem(shown);
}

}  // namespace

int run_subject_areas(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  std::string path;
  // Checked before the host starts, so a bad model argument costs no start-up.
  if (int status = kvo_cli::check_model_argument(o.model, &path)) return status;
  kvo_host::Host host;
  // A failed start and a failed open both end as a null window and share the error branch below.
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  int status = kvo_cli::kExitDone;
  if (!kvo_cli::load_model_argument(window, o.model, path)) {
    status = kvo_cli::kExitFailed;
  } else {
    status = apply(window, o);
    if (status == kvo_cli::kExitDone) {
      print(window);
      // Pushes the listing out before the save, which may still fail.
      std::fflush(stdout);
      status = kvo_cli::save_if_asked(host, window, o.save);
    }
  }
  // Cleared on the failure paths too, before the window is asked to close.
  SetWindowProp(window, kPropModified, 0);
  // An earlier failure keeps its own status; a failed close or shutdown counts only when the run
  // was good so far.
  if (!host.request_close(window)) status = status ? status : kvo_cli::kExitFailed;
  if (!host.shutdown()) status = status ? status : kvo_cli::kExitFailed;
  return status;
}
