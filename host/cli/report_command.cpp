// kelvo report: a model's default report of one kind (tables, columns, relationships,
// indexes, domains, generation options) as comma- or tab-separated text, one value per
// line, column text, an HTML page or the report-writer data file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/reports.h"
#include "kelvo/schemagen.h"
#include "model_reading.h"
#include "target_argument.h"

namespace {

struct FormatWord {
  const char* word;
  int format;
};
// The words are matched whole and in lower case. Both REPORT_FORMAT_ and REPORT_OUTPUT_ values
// share the format field, so run_report() tests for HTML before it hands the value to
// ReportSetFormat().
const FormatWord kFormats[] = {
    {"csv", REPORT_FORMAT_COMMA},   {"tab", REPORT_FORMAT_TAB},
    {"lines", REPORT_FORMAT_LINES}, {"text", REPORT_FORMAT_COLUMNS},
    {"html", REPORT_OUTPUT_HTML},   {"datafile", REPORT_FORMAT_DATAFILE},
};

// The pointers refer into argv and are not owned. A row_mode of -1 means no --row-mode was given.
struct Options {
  const char* model = nullptr;
  const char* kind = nullptr;
  int format = REPORT_FORMAT_COMMA;
  bool logical = false;
  const char* target = nullptr;
  int row_mode = -1;
  bool share_rows = true;
  bool sort = false;
  const char* out = nullptr;
};

// Fills the options from the arguments and then checks what only the whole set can show, such as a
// missing model. The caller takes any nonzero result as an exit status, so success relies on
// kExitDone being 0.
int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    // Checking here that a value follows lets the branches below use argv[++i] without running
    // past the end.
    bool valued = arg == "--kind" || arg == "--format" || arg == "--level" || arg == "--target" ||
                  arg == "--row-mode" || arg == "--out";
    if (valued && i + 1 >= argc) return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--kind") {
      o->kind = argv[++i];
    } else if (arg == "--format") {
      std::string word = argv[++i];
      bool found = false;
      // The last matching row would win, but the words are distinct, so at most one row sets the
      // format.
      for (const FormatWord& f : kFormats)
        if (word == f.word) {
          o->format = f.format;
          found = true;
        }
      if (!found)
        return kvo_cli::usage_error("unknown format " + word +
                                    " (csv, tab, lines, text, html or datafile)");
    } else if (arg == "--level") {
      std::string level = argv[++i];
      if (level != "logical" && level != "physical")
        return kvo_cli::usage_error("unknown level " + level + " (logical or physical)");
      o->logical = level == "logical";
    } else if (arg == "--target") {
      o->target = argv[++i];
    } else if (arg == "--row-mode") {
      std::string mode = argv[++i];
      if (mode != "0" && mode != "1" && mode != "2")
        return kvo_cli::usage_error("bad row mode " + mode + " (0, 1 or 2)");
      // The check above leaves a single digit, so "2" becomes 2.
      o->row_mode = mode[0] - '0';
    } else if (arg == "--no-share-rows") {
      o->share_rows = false;
    } else if (arg == "--sort") {
      o->sort = true;
    } else if (arg == "--out") {
      o->out = argv[++i];
      if (!*o->out) return kvo_cli::usage_error("--out names no output file (an empty argument)");
    } else if (!o->model && arg.rfind("--", 0) != 0) {
      // The first argument without a leading "--" is the model, so a name such as "-x" is accepted
      // too. A second one falls through to the error below.
      o->model = argv[i];
    } else {
      return kvo_cli::usage_error("unexpected argument: " + arg);
    }
  }
  if (!o->model) return kvo_cli::usage_error("name the model (a model file or gen:N)");
  if (!o->kind)
    return kvo_cli::usage_error(
        "no --kind given (tables, columns, relationships, indexes, domains or options)");
  if (ModelReportKindOf(o->kind) < 0)
    return kvo_cli::usage_error(std::string("unknown kind ") + o->kind +
                                " (tables, columns, relationships, indexes, domains or options)");
  // Checked after the loop, since --out may come after --format on the command line.
  if (o->format == REPORT_FORMAT_DATAFILE && !o->out)
    return kvo_cli::usage_error("--format datafile needs --out FILE");
  return kvo_cli::kExitDone;
}

// Returns the table count of a gen:N model, 0 for anything that is to be read as a file, and -1
// after printing the error. "gen:50" gives 50, while "gen:", "gen:5x" and "gen:0" give -1.
long generated_tables(const char* model) {
  if (std::strncmp(model, "gen:", 4) != 0) return 0;
  char* end = nullptr;
  long tables = std::strtol(model + 4, &end, 10);
  if (model[4] && !*end && tables >= 1 && tables <= 100000) return tables;
  kvo_cli::usage_error(std::string("bad generated model: ") + model + " (gen:1 to gen:100000)");
  return -1;
}

// The part after the last slash: "models/shop.kvx" gives "shop.kvx", and "gen:5" stays as it is.
std::string model_name_of(const char* model) {
  const char* slash = std::strrchr(model, '/');
  return slash ? slash + 1 : model;
}

}  // namespace

// Checks all arguments before the host starts, then loads or generates the model, applies the
// target and writes one report. After the window opens, status carries the first failure: later
// steps are skipped, but the window and host are still closed.
int run_report(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  DbmsId dbms = 0;
  if (o.target && !kvo_cli::parse_target(o.target, &dbms)) return kvo_cli::kExitUsage;
  long tables = generated_tables(o.model);
  if (tables < 0) return kvo_cli::kExitUsage;
  std::string model_path;
  // A path is resolved only for a file model; model_path staying empty is what later selects the
  // generated model.
  if (tables == 0 && !kvo_cli::model_file_argument(o.model, &model_path))
    return kvo_cli::kExitFailed;

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    kvo_cli::message(host.error());
    host.shutdown();
    return kvo_cli::kExitFailed;
  }
  int status = kvo_cli::kExitDone;
  if (!model_path.empty()) {
    if (!kvo_cli::read_model_file(window, model_path, o.model)) status = kvo_cli::kExitFailed;
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    status = kvo_cli::failure("the generated model could not be built");
  }
  // The target is set once the model is in the window and before the report is built from it.
  if (!status && o.target) KelvoSetDBMS(window, dbms);
  kvoAutoOnMessageBox(&kvo_cli::report_box, nullptr);
  if (!status) {
    // parse() has already refused unknown kinds, so this is never negative.
    int kind = ModelReportKindOf(o.kind);
    ReportRecord* report = ModelReportNew(kind);
    if (!report) {
      kvo_cli::failure("out of memory");
      // This early return has to close the window and the host itself, as it skips the common
      // ending below.
      host.request_close(window);
      host.shutdown();
      return kvo_cli::kExitFailed;
    }
    // Without --row-mode the record keeps the row mode that ModelReportNew() gave it.
    if (o.row_mode >= 0) report->row_mode = static_cast<uint16_t>(o.row_mode);
    report->share_rows = o.share_rows ? 1 : 0;
    UdsTable* table = ModelReportBuild(window, report, kind, o.logical ? 1 : 0);
    std::string model_name = model_name_of(o.model);
    if (!table) {
      status = kvo_cli::failure("the report could not be built");
    } else if (o.out) {
      int ok = 0;
      // HTML has its own writer, which also takes the model's name; the other formats are set on
      // the record first and share one writer.
      if (o.format == REPORT_OUTPUT_HTML) {
        ok = ReportUdsToHtml(report, table, o.out, model_name.c_str(), o.sort ? 1 : 0);
      } else {
        ReportSetFormat(report, static_cast<uint16_t>(o.format));
        ok = ReportUdsReport(report, table, o.out, o.sort ? 1 : 0);
      }
      if (!ok) status = kvo_cli::kExitFailed;  // the message named the file
    } else {
      char* text = ReportUdsText(report, table, o.format, model_name.c_str(), o.sort ? 1 : 0);
      size_t n = text ? std::strlen(text) : 0;
      // Output is buffered, so a full fwrite() count does not prove the text was written; the
      // flush brings out a late error such as a full disk.
      if (!text || std::fwrite(text, 1, n, stdout) != n || std::fflush(stdout) != 0)
        status = kvo_cli::failure("cannot write the report onto standard output");
      kvoFreeMem(text);
    }
    ReportDelete(report);
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  // A failed close turns a good result into a failure but does not replace an earlier status.
  if (!host.request_close(window)) status = status ? status : kvo_cli::kExitFailed;
  if (!host.shutdown()) status = status ? status : kvo_cli::kExitFailed;
  return status;
}
