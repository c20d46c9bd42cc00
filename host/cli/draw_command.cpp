// kelvo draw: builds a model in a new diagram window (the demonstration model, the drawing
// benchmark's grid of N tables, or later a model file), recomputes its geometry and paints
// it through kvoPaint onto a cairo picture of the diagram's extent in the diagram's own
// mapping (96 units per inch at 96 dpi, zoom 100 %). The picture file is written whole or
// not at all; the same model gives the same bytes on every run.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model_reading.h"
#include "progress.h"

namespace {

enum class Format { kNone, kPng, kSvg, kPdf };
enum : int { kPropModified = 46, kPropPhysical = 40 };
enum : int { kPropLogicalNotation = 58, kPropPhysicalNotation = 75 };
constexpr long kMaxPngSide = 32767;
constexpr UINT kShowPhysicalLevelCommand = 49808;
constexpr int kMargin = 40;
constexpr int kMaxTables = 100000;

struct Options {
  std::string model;
  Format format = Format::kNone;
  std::string out;
  long level = -1;
  long notation = -1;
  kvo_cli::LevelShown shown = kvo_cli::LevelShown::kUnchanged;
};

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
    } else if (a.size() > 1 && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (o->model.empty()) {
      o->model = a;
    } else {
      return usage(("unexpected argument " + a).c_str());
    }
  }
  if (o->model.empty()) return usage("name the model to draw");
  if (o->format == Format::kNone || o->out.empty()) return usage("give --png, --svg or --pdf OUT");
  long n = 0;
  if (o->model.rfind("demo:", 0) == 0 && !whole_number(o->model.c_str() + 5, 1, kMaxTables, &n))
    return usage(
        ("demo:N takes a table count from 1 to " + std::to_string(kMaxTables) + ": " + o->model)
            .c_str());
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
  std::string resolved;
  return kvo_cli::model_file_argument(model.c_str(), &resolved) &&
         kvo_cli::read_model_file(window, resolved, model.c_str());
}

// Everything drawn, read after the update, with a margin; the picture starts at the
// diagram's origin.
RECT diagram_extent(HWND window, HDC dc) {
  RECT r{0, 0, 1, 1};
  FindDiagramExtent(window, dc, &r);
  return RECT{0, 0, (r.right > 0 ? r.right : 0) + kMargin, (r.bottom > 0 ? r.bottom : 0) + kMargin};
}

void set_mapping(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  UnitPairs logical = GetLogicalDpi();
  SetWindowExtEx(dc, logical.x, logical.y, nullptr);
  ScaleDeviceUnits(dc, 0, 0);
}

// Paints the window's model onto a picture of the diagram's extent and writes OUT.
int draw(HWND window, const Options& o) {
  const int dpi = 96;
  HDC measure = kvoCreateImageDC(16, 16, dpi);
  if (!measure) {
    std::fprintf(stderr, "kelvo draw: cannot make a measuring picture\n");
    return 1;
  }
  set_mapping(measure);
  UpdateDiagram(window, measure, 1);
  RECT extent = diagram_extent(window, measure);
  DeleteDC(measure);
  long width = extent.right, height = extent.bottom;
  if (o.format == Format::kPng && (width > kMaxPngSide || height > kMaxPngSide)) {
    std::fprintf(stderr,
                 "kelvo draw: a PNG picture of %ld x %ld pixels is too large (at most %ld "
                 "a side); use --svg or --pdf\n",
                 width, height, kMaxPngSide);
    return 1;
  }
  int w = static_cast<int>(width), h = static_cast<int>(height);
  HDC dc = o.format == Format::kPng   ? kvoCreateImageDC(w, h, dpi)
           : o.format == Format::kSvg ? kvoCreateSvgDC(o.out.c_str(), w, h, dpi)
                                      : kvoCreatePdfDC(o.out.c_str(), w, h, dpi);
  if (!dc) {
    std::fprintf(stderr, "kelvo draw: cannot make a picture of %d x %d pixels for %s\n", w, h,
                 o.out.c_str());
    return 1;
  }
  set_mapping(dc);
  RECT clip = extent;
  kvoPaint(window, dc, &clip, 1);
  BOOL written = o.format == Format::kPng ? kvoSaveDCPng(dc, o.out.c_str()) : kvoFinishDC(dc);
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
  } else if (build_model(window, o.model)) {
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
