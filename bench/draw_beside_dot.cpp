// kelvo draw gen:1000 as a user runs it, to SVG and to PNG, beside Graphviz dot laying out
// and rendering the same graph: a DOT file the benchmark writes from the generated model,
// one record node per table with its column lines and one edge per relationship. The PNG
// rows also draw our picture scaled to the width of dot's PNG, its default size. Every row
// is the wall time of one whole program run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "bench/bench_diagram.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "tests/support/odbc_env.h"

namespace {

constexpr int kTables = 1000;

struct Files {
  std::string folder;
  std::string dot, dot_svg, dot_png, svg, png, small_png;
  double dot_scale = 0;  // the scale at which our PNG has as many pixels as dot's
  bool ok = false;
};

// The record label's text with the characters a record label gives a meaning escaped.
std::string label_text(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (std::string("{}|<>\"\\ ").find(*p) != std::string::npos) out += '\\';
    out += *p;
  }
  return out;
}

// The graph of the generated model in DOT: each table a record of its name and its column
// lines, each relationship an edge from parent to child.
bool write_dot(const std::string& path) {
  bench::EmptyDiagram d;
  if (!KelvoBuildGeneratedModel(d.window(), kTables)) return false;
  std::ofstream out(path);
  out << "digraph model {\n  node [shape=record, fontname=\"DejaVu Sans\", fontsize=10];\n";
  for (EntityRecord* e = DiagramFirstEntity(d.window()); e; e = e->next) {
    const char* name = EntGetName(e) ? EntGetName(e) : "";
    out << "  \"" << name << "\" [label=\"{" << label_text(name) << "|";
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      out << label_text(AttNameRef(a)) << "\\l";
    out << "}\"];\n";
  }
  for (RelationshipRecord* r = DiagramFirstRel(d.window()); r; r = r->next)
    if (r->parent && r->child && EntGetName(r->parent) && EntGetName(r->child))
      out << "  \"" << EntGetName(r->parent) << "\" -> \"" << EntGetName(r->child) << "\";\n";
  out << "}\n";
  return static_cast<bool>(out);
}

// The pixels of a PNG file, width times height from its header; 0 when it cannot be read.
double png_pixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
  auto word = [&](int at) {
    return static_cast<double>((uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) |
                               (uint32_t{h[at + 2]} << 8) | uint32_t{h[at + 3]});
  };
  return word(16) * word(20);
}

// The folder of the files goes when the program ends.
struct Cleanup {
  std::string folder;
  ~Cleanup() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

const Files& files() {
  static Cleanup cleanup;
  static Files f = [] {
    Files f;
    char folder[] = "/tmp/kelvo_bench_dot_XXXXXX";
    if (!mkdtemp(folder)) return f;
    f.folder = folder;
    cleanup.folder = folder;
    f.dot = f.folder + "/model.dot";
    f.dot_svg = f.folder + "/dot.svg";
    f.dot_png = f.folder + "/dot.png";
    f.svg = f.folder + "/kelvo.svg";
    f.png = f.folder + "/kelvo.png";
    f.small_png = f.folder + "/kelvo_small.png";
    if (!write_dot(f.dot)) return f;
    std::string out;
    if (kvo_test::run_program({"dot", "-Tpng", f.dot, "-o", f.dot_png}) != 0) return f;
    if (kvo_test::run_program({KELVO_CLI, "draw", "gen:1000", "--png", f.png}, &out) != 0) return f;
    std::smatch size;
    if (!std::regex_search(out, size, std::regex(R"re(\((\d+) x (\d+)\))re"))) return f;
    // The full picture passes the device's limits and is drawn scaled: the size it was
    // drawn at, over the scale printed, is the full size.
    double ours = std::stod(size[1]) * std::stod(size[2]), theirs = png_pixels(f.dot_png);
    std::smatch used;
    double drawn_at = 1;
    if (std::regex_search(out, used, std::regex(R"re(at scale ([\d.]+))re")))
      drawn_at = std::stod(used[1]);
    if (ours <= 0 || theirs <= 0) return f;
    f.dot_scale = std::min(1.0, std::sqrt(theirs / ours) * drawn_at);
    f.ok = true;
    return f;
  }();
  return f;
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
  if (!files().ok) {
    state.SkipWithError("the DOT file, dot or kelvo could not be run");
    return;
  }
  for (auto _ : state)
    if (kvo_test::run_program(args) != 0) state.SkipWithError((args[0] + " failed").c_str());
}

void BM_KelvoDrawSvg(benchmark::State& state) {
  run(state, {KELVO_CLI, "draw", "gen:1000", "--svg", files().svg});
}
void BM_DotSvg(benchmark::State& state) {
  run(state, {"dot", "-Tsvg", files().dot, "-o", files().dot_svg});
}
void BM_KelvoDrawPng(benchmark::State& state) {
  run(state, {KELVO_CLI, "draw", "gen:1000", "--png", files().png});
}
void BM_KelvoDrawPngAtDotsSize(benchmark::State& state) {
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.4f", files().dot_scale);
  run(state, {KELVO_CLI, "draw", "gen:1000", "--png", files().small_png, "--scale", scale});
  state.counters["scale"] = files().dot_scale;
}
void BM_DotPng(benchmark::State& state) {
  run(state, {"dot", "-Tpng", files().dot, "-o", files().dot_png});
}

BENCHMARK(BM_KelvoDrawSvg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DotSvg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KelvoDrawPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KelvoDrawPngAtDotsSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DotPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
