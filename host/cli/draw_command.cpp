// kelvo draw: builds a model in a new diagram window (the demonstration model, the drawing
// benchmark's grid of N tables, the generated model of kelvo ddl placed as an import
// places its tables, or a model file with its stored display options), sets the display
// options the command line asks for, recomputes the geometry and paints it through
// kvoPaint onto a cairo picture of what is drawn plus an equal margin on every side, in
// the diagram's own mapping (96 units per inch at 96 dpi, zoom 100 %), scaled down when the
// picture would pass the device's limits. The picture file is written whole or not at all;
// the same model gives the same bytes on every run.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "demo_model.h"
#include "display_names.h"
#include "grid_model.h"
#include "host.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/render.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model_reading.h"
#include "progress.h"
#include "view_manager.h"

namespace {

enum class Format { kNone, kPng, kSvg, kPdf };
enum : int { kPropModified = 46, kPropPhysical = 40 };
enum : int { kPropLogicalNotation = 58, kPropPhysicalNotation = 75 };
// The devices' limits: every picture at most 32,767 pixels a side, and a PNG at most 64
// million pixels (64 x 1024 x 1024) in all.
constexpr long kMaxSide = 32767;
constexpr long long kMaxPngPixels = 64LL * 1024 * 1024;
constexpr UINT kShowPhysicalLevelCommand = 49808;
// The margin around what is drawn, in logical units, the same on every side.
constexpr int kMargin = 16;
constexpr int kMaxTables = 100000;
constexpr long kPhysicalKeyLevel = 6;

// The display options --show and --hide take.
enum class Shown {
  kVerbPhrases,
  kNames,
  kCardinality,
  kRules,
  kRoleNames,
  kDatatypes,
  kNullOptions,
  kKeys,
  kAlternateKeys
};
struct ShownWord {
  const char* word;
  Shown what;
};
const ShownWord kShownWords[] = {
    {"verb-phrases", Shown::kVerbPhrases},     {"names", Shown::kNames},
    {"cardinality", Shown::kCardinality},      {"rules", Shown::kRules},
    {"role-names", Shown::kRoleNames},         {"datatypes", Shown::kDatatypes},
    {"null-options", Shown::kNullOptions},     {"keys", Shown::kKeys},
    {"alternate-keys", Shown::kAlternateKeys},
};

struct ShownSetting {
  Shown what;
  bool on;
};

struct Options {
  std::string model;
  Format format = Format::kNone;
  std::string out;
  long level = -1;
  long notation = -1;
  kvo_cli::LevelShown shown = kvo_cli::LevelShown::kUnchanged;
  std::vector<ShownSetting> settings;  // in the order given
  double scale = 0;                    // 0: full size, or the largest that fits
  std::string area, display;           // the stored display drawn (empty: the one shown)
};

// Window and Kelvo properties of the display options (window array unless marked).
enum : int {
  kPropRelNamesLogical = 0,
  kPropCardinalityLogical = 2,
  kPropNullOptions = 10,
  kPropPhysicalDetails = 42,
  kPropRoleBaseNames = 68,
  kPropAlternateKeysLogical = 70,
  kPropFkDesignator = 90,
  kPropDisplayOptions = 140,
  kKelvoRulesLogical = 32,
  kKelvoRelNamesPhysical = 80,
  kKelvoCardinalityPhysical = 81,
  kKelvoRulesPhysical = 82,
  kKelvoAlternateKeysPhysical = 83,
};
constexpr uint32_t kShowDatatypeBit = 0x1;             // of the physical details
constexpr uint32_t kNoLogicalFkDesignator = 0x200000;  // of the display options

// Sets one display option in the window; the two levels' slots alike where an option has
// one for each, so that the option holds at whichever level is drawn.
void apply_shown(HWND window, const ShownSetting& s) {
  intptr_t on = s.on ? 1 : 0;
  switch (s.what) {
    case Shown::kVerbPhrases:
      SetWindowProp(window, kPropRelNamesLogical, on);
      break;
    case Shown::kNames:
      SetWindowProp(window, kPropRelNamesLogical, on);
      KelvoSetWindowProp(window, kKelvoRelNamesPhysical, on);
      break;
    case Shown::kCardinality:
      SetWindowProp(window, kPropCardinalityLogical, on);
      KelvoSetWindowProp(window, kKelvoCardinalityPhysical, on);
      break;
    case Shown::kRules:
      KelvoSetWindowProp(window, kKelvoRulesLogical, on);
      KelvoSetWindowProp(window, kKelvoRulesPhysical, on);
      break;
    case Shown::kRoleNames:
      SetWindowProp(window, kPropRoleBaseNames, on);
      break;
    case Shown::kDatatypes:
      SetWindowProp(window, kPropPhysicalDetails,
                    static_cast<intptr_t>(long_set_bit(
                        static_cast<uint32_t>(GetWindowProp(window, kPropPhysicalDetails)),
                        kShowDatatypeBit, s.on)));
      break;
    case Shown::kNullOptions:
      SetWindowProp(window, kPropNullOptions, on);
      break;
    case Shown::kKeys:
      SetWindowProp(window, kPropFkDesignator, on);
      SetWindowProp(window, kPropDisplayOptions,
                    static_cast<intptr_t>(long_set_bit(
                        static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions)),
                        kNoLogicalFkDesignator, !s.on)));
      break;
    case Shown::kAlternateKeys:
      SetWindowProp(window, kPropAlternateKeysLogical, on);
      KelvoSetWindowProp(window, kKelvoAlternateKeysPhysical, on);
      break;
  }
}

std::string shown_words() {
  std::string list;
  for (const ShownWord& w : kShownWords) list += (list.empty() ? "" : ", ") + std::string(w.word);
  return list;
}

// A --show or --hide list: words separated by commas; false for an unknown word.
bool parse_shown(const std::string& list, bool on, std::vector<ShownSetting>* out,
                 std::string* bad) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string word =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const ShownWord* found = nullptr;
    for (const ShownWord& w : kShownWords)
      if (word == w.word) found = &w;
    if (!found) {
      *bad = word;
      return false;
    }
    out->push_back(ShownSetting{found->what, on});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

int usage(const char* why) { return kvo_cli::usage_error(why); }

bool whole_number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

// Parses the arguments; 0 when they are good, else the exit status.
int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--png" || a == "--svg" || a == "--pdf") {
      if (o->format != Format::kNone) return usage("give one of --png, --svg and --pdf");
      if (!has_value) return usage("the picture format needs the output file");
      o->format = a == "--png" ? Format::kPng : a == "--svg" ? Format::kSvg : Format::kPdf;
      o->out = argv[++i];
    } else if (a == "--level") {
      if (!has_value || !kvo_cli::display_level_from_text(argv[++i], &o->shown, &o->level))
        return usage((std::string("--level takes ") + kvo_cli::kDisplayLevelHelp).c_str());
    } else if (a == "--notation") {
      if (!has_value || !kvo_cli::notation_from_text(argv[++i], &o->notation))
        return usage((std::string("--notation takes ") + kvo_cli::kNotationHelp).c_str());
    } else if (a == "--show" || a == "--hide") {
      if (!has_value) return usage((a + " takes a list of " + shown_words()).c_str());
      std::string bad;
      if (!parse_shown(argv[++i], a == "--show", &o->settings, &bad))
        return usage(
            (a + ": unknown display option \"" + bad + "\" (accepted: " + shown_words() + ")")
                .c_str());
    } else if (a == "--scale") {
      char* end = nullptr;
      double v = has_value ? std::strtod(argv[i + 1], &end) : 0;
      if (!has_value || !*argv[i + 1] || *end || !(v > 0) || v > 1)
        return usage("--scale takes a number above 0 and at most 1");
      o->scale = v;
      ++i;
    } else if (a == "--area" || a == "--display") {
      if (!has_value || !*argv[i + 1]) return usage((a + " takes a name").c_str());
      (a == "--area" ? o->area : o->display) = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (o->model.empty()) {
      o->model = a;
    } else {
      return usage(("unexpected argument " + a).c_str());
    }
  }
  if (o->model.empty()) return usage("name the model to draw");
  if (!o->display.empty() && o->area.empty()) return usage("--display needs --area");
  if (o->format == Format::kNone || o->out.empty()) return usage("give --png, --svg or --pdf OUT");
  long n = 0;
  if (o->model.rfind("demo:", 0) == 0 && !whole_number(o->model.c_str() + 5, 1, kMaxTables, &n))
    return usage(
        ("demo:N takes a table count from 1 to " + std::to_string(kMaxTables) + ": " + o->model)
            .c_str());
  if (o->model.rfind("gen:", 0) == 0 && !whole_number(o->model.c_str() + 4, 1, kMaxTables, &n))
    return usage(
        ("gen:N takes a table count from 1 to " + std::to_string(kMaxTables) + ": " + o->model)
            .c_str());
  // The physical-key level is a level of the physical view alone.
  if (o->level == kPhysicalKeyLevel && o->shown == kvo_cli::LevelShown::kUnchanged)
    o->shown = kvo_cli::LevelShown::kPhysical;
  return 0;
}

// Builds the named model in window; false with the reason printed.
bool build_model(HWND window, const std::string& model) {
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    std::fprintf(stderr, "kelvo draw: the demonstration model could not be built\n");
    return false;
  }
  if (model.rfind("demo:", 0) == 0) {
    long n = 0;
    if (!whole_number(model.c_str() + 5, 1, kMaxTables, &n)) {
      std::fprintf(stderr, "kelvo draw: demo:N takes a table count from 1 to %d: %s\n", kMaxTables,
                   model.c_str());
      return false;
    }
    if (kvo_grid::BuildGridModel(window, static_cast<int>(n))) return true;
    std::fprintf(stderr, "kelvo draw: the model of %ld tables could not be built\n", n);
    return false;
  }
  if (model.rfind("gen:", 0) == 0) {
    long n = 0;
    whole_number(model.c_str() + 4, 1, kMaxTables, &n);
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(n)) &&
        kvoPlaceAtDefaultPositions(window))
      return true;
    std::fprintf(stderr, "kelvo draw: the generated model of %ld tables could not be built\n", n);
    return false;
  }
  std::string resolved;
  return kvo_cli::model_file_argument(model.c_str(), &resolved) &&
         kvo_cli::read_model_file(window, resolved, model.c_str());
}

// Shows the stored display the command names, with its members at their places and its
// display options; 0, or the exit status with the message printed.
int show_stored_display(HWND window, const Options& o) {
  intptr_t area = kvo_host::ViewManagerFindArea(window, o.area);
  if (!area) {
    std::fprintf(stderr, "kelvo draw: no subject area named \"%s\"\n", o.area.c_str());
    return 2;
  }
  int display = 0;
  if (o.display.empty()) {
    for (const kvo_host::AreaSummary& a : kvo_host::ViewManagerAreas(window))
      if (a.handle == area && !a.displays.empty()) display = a.displays.front().number;
  } else {
    display = kvo_host::ViewManagerFindDisplay(window, area, o.display);
  }
  if (!display) {
    std::fprintf(stderr, "kelvo draw: no stored display%s%s in the subject area %s\n",
                 o.display.empty() ? "" : " named ", o.display.c_str(), o.area.c_str());
    return 2;
  }
  kvo_host::ViewManagerShow(window, display);
  return 0;
}

// Everything drawn, read after the update, with the margin on every side.
RECT picture_extent(HWND window) {
  RECT r{0, 0, 0, 0};
  kvoGetPictureExtent(window, &r);
  return RECT{r.left - kMargin, r.top - kMargin, r.right + kMargin, r.bottom + kMargin};
}

// The diagram's mapping with the picture's top-left corner at the device origin, scaled by
// scale (1 full size).
void set_mapping(HDC dc, const RECT& extent, double scale) {
  SetMapMode(dc, MM_ANISOTROPIC);
  UnitPairs logical = GetLogicalDpi();
  ScaleDeviceUnits(dc, 0, 0);
  if (scale != 1) {
    // The window extent grows instead of the viewport shrinking, so the ratio keeps its
    // precision.
    const long fine = 10000;
    SetWindowExtEx(dc, logical.x * fine, logical.y * fine, nullptr);
    SIZE device{};
    GetViewportExtEx(dc, &device);
    SetViewportExtEx(dc, static_cast<int>(std::lround(device.cx * fine * scale)),
                     static_cast<int>(std::lround(device.cy * fine * scale)), nullptr);
  } else {
    SetWindowExtEx(dc, logical.x, logical.y, nullptr);
  }
  SetWindowOrgEx(dc, extent.left, extent.top, nullptr);
}

// The largest scale at most 1 at which a picture of width x height fits the device.
double fitting_scale(long width, long height, bool png) {
  double s = 1;
  s = std::min(s, static_cast<double>(kMaxSide) / static_cast<double>(width));
  s = std::min(s, static_cast<double>(kMaxSide) / static_cast<double>(height));
  if (png) {
    double area = static_cast<double>(width) * static_cast<double>(height);
    s = std::min(s, std::sqrt(static_cast<double>(kMaxPngPixels) / area));
  }
  return s;
}

long scaled(long v, double scale) {
  return std::max(1L, static_cast<long>(std::ceil(static_cast<double>(v) * scale - 1e-9)));
}

bool fits(long w, long h, bool png) {
  return w <= kMaxSide && h <= kMaxSide && (!png || static_cast<long long>(w) * h <= kMaxPngPixels);
}

// Paints the window's model onto a picture of what is drawn and writes OUT.
int draw(HWND window, const Options& o) {
  const int dpi = 96;
  HDC measure = kvoCreateImageDC(16, 16, dpi);
  if (!measure) {
    std::fprintf(stderr, "kelvo draw: cannot make a measuring picture\n");
    return 1;
  }
  RECT at_origin{0, 0, 0, 0};
  set_mapping(measure, at_origin, 1);
  UpdateDiagram(window, measure, 1);
  DeleteDC(measure);
  RECT extent = picture_extent(window);
  long full_w = extent.right - extent.left, full_h = extent.bottom - extent.top;
  bool png = o.format == Format::kPng;
  double scale = o.scale > 0 ? o.scale : 1;
  long width = scaled(full_w, scale), height = scaled(full_h, scale);
  if (!fits(width, height, png)) {
    if (o.scale > 0) {
      std::fprintf(stderr,
                   "kelvo draw: at scale %g the picture is %ld x %ld pixels, past the limits "
                   "(at most %ld pixels a side%s); a scale of %.4g fits\n",
                   o.scale, width, height, kMaxSide,
                   png ? " and 67108864 pixels in all for a PNG" : "",
                   std::floor(fitting_scale(full_w, full_h, png) * 10000) / 10000);
      return 1;
    }
    scale = fitting_scale(full_w, full_h, png);
    width = scaled(full_w, scale);
    height = scaled(full_h, scale);
    while (!fits(width, height, png) && scale > 1e-6) {
      scale *= 0.999;
      width = scaled(full_w, scale);
      height = scaled(full_h, scale);
    }
  }
  if (scale != 1)
    std::fprintf(stderr,
                 "kelvo draw: drawn at scale %.4g: the full picture of %ld x %ld pixels passes "
                 "the limits (at most %ld pixels a side%s)\n",
                 scale, full_w, full_h, kMaxSide,
                 png ? " and 67108864 pixels in all for a PNG" : "");
  int w = static_cast<int>(width), h = static_cast<int>(height);
  HDC dc = png                        ? kvoCreateImageDC(w, h, dpi)
           : o.format == Format::kSvg ? kvoCreateSvgDC(o.out.c_str(), w, h, dpi)
                                      : kvoCreatePdfDC(o.out.c_str(), w, h, dpi);
  if (!dc) {
    std::fprintf(stderr, "kelvo draw: cannot make a picture of %d x %d pixels for %s\n", w, h,
                 o.out.c_str());
    return 1;
  }
  set_mapping(dc, extent, scale);
  RECT clip = extent;
  kvoPaint(window, dc, &clip, 1);
  BOOL written = png ? kvoSaveDCPng(dc, o.out.c_str()) : kvoFinishDC(dc);
  DeleteDC(dc);
  if (!written) {
    std::fprintf(stderr, "kelvo draw: cannot write %s\n", o.out.c_str());
    return 1;
  }
  std::printf("drawn: %s (%d x %d)\n", o.out.c_str(), w, h);
  return 0;
}

}  // namespace

int run_draw(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo draw: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(nullptr);
  int status = 1;
  if (!window) {
    std::fprintf(stderr, "kelvo draw: %s\n", host.error().c_str());
  } else if (!build_model(window, o.model)) {
  } else if (!o.area.empty() && (status = show_stored_display(window, o)) != 0) {
  } else {
    bool physical_shown = GetWindowProp(window, kPropPhysical) != 0;
    if (o.shown != kvo_cli::LevelShown::kUnchanged &&
        physical_shown != (o.shown == kvo_cli::LevelShown::kPhysical))
      host.command(window, kShowPhysicalLevelCommand);
    if (o.level >= 0) KelvoSetDisplayLevel(window, static_cast<int32_t>(o.level));
    if (o.notation >= 0) {
      bool physical = GetWindowProp(window, kPropPhysical) != 0;
      KelvoSetWindowProp(window, physical ? kPropPhysicalNotation : kPropLogicalNotation,
                         o.notation);
    }
    for (const ShownSetting& setting : o.settings) apply_shown(window, setting);
    int32_t tables = 0, attributes = 0, relationships = 0;
    kvoGetModelCounts(window, &tables, &attributes, &relationships);
    kvo_cli::Progress progress("drawing " + std::to_string(tables) + " tables", nullptr, 0,
                               tables > kvo_cli::kLongJobTables);
    status = draw(window, o);
  }
  // The drawn model is not kept: the window closes without the save prompt.
  if (window) SetWindowProp(window, kPropModified, 0);
  if (window && !host.request_close(window)) status = 1;
  if (!host.shutdown()) status = 1;
  return status;
}
