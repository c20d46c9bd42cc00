// kelvo print: builds a model in a new diagram window (the demonstration model, the
// generated model of kelvo ddl placed as an import places its tables, or a model file),
// sets up its pages through the library's page setup (printer paper and orientation by
// the print setup dialog, answered here; margins, header, footer, page size or a page that
// holds the whole diagram) and prints the pages asked for into a PDF file as one print job.
// The file is written whole or not at all.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_model.h"
#include "host.h"
#include "kelvo/automation_print.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/print.h"
#include "kelvo/render.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model_reading.h"
#include "target_argument.h"

namespace {

enum : int { kPropModified = 46 };
constexpr int kMaxTables = 100000;
constexpr long kMaxMargin = 1440;  // points: 20 inches
constexpr long kMaxPageSide = 16383;

// The defaults stand for "not given", and print keeps the window's own setting for those. The
// separate given flags are needed where a default is also a legal value, such as zero margins or
// an empty header.
struct Options {
  std::string model;
  std::string out;
  std::string pages;  // empty: every page
  short paper = 0;    // 0: the printer's own
  bool landscape = false;
  bool margins_given = false;
  int32_t margins[4] = {};  // left, top, right, bottom
  bool header_given = false, footer_given = false;
  std::string header, footer;
  bool fit = false;
  // Zero means no --page-size: parse accepts only sides from 1, so testing page_w alone is enough.
  long page_w = 0, page_h = 0;
  bool borders = true;
  bool mono = false;
  bool ddl = false;  // the model's DDL as text pages
  std::string target;
};

int usage(const char* why) {
  std::fprintf(stderr, "kelvo print: %s\n", why);
  std::fprintf(stderr,
               "usage: kelvo print (MODEL | demo | gen:N) --out FILE.pdf [--pages LIST] "
               "[--paper a4|letter] [--landscape] [--margins L,T,R,B] [--header TEXT] "
               "[--footer TEXT] [--fit | --page-size W,H] [--no-borders] [--mono]\n"
               "       kelvo print (MODEL | gen:N) --ddl --target ID|NAME --out FILE.pdf\n");
  return 2;
}

// Accepts digits only, so signs, spaces and empty text fail. The limit of nine digits keeps the
// value at 999999999 or less, which fits any long, so strtol cannot overflow and errno need not be
// checked. On failure *out is left alone.
bool whole_number(const std::string& text, long low, long high, long* out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// Comma-separated whole numbers, exactly count of them.
bool number_list(const std::string& text, size_t count, long low, long high,
                 std::vector<long>* out) {
  out->clear();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    long v = 0;
    // Without a further comma the length runs past the end and substr takes the rest. A doubled or
    // trailing comma yields an empty item, which whole_number refuses.
    if (!whole_number(text.substr(start, comma - start), low, high, &v)) return false;
    out->push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out->size() == count;
}

int parse(int argc, char** argv, Options* o) {
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value it takes, so the loop does not read it again as an argument. Whatever
    // comes next is taken, even a text starting with a dash.
    auto value = [&](std::string* to) {
      if (i + 1 >= argc) return false;
      *to = argv[++i];
      return true;
    };
    std::string v;
    std::vector<long> numbers;
    if (a == "--out") {
      if (!value(&o->out) || o->out.empty()) return usage("--out takes a file name");
    } else if (a == "--pages") {
      if (!value(&o->pages) || o->pages.empty()) return usage("--pages takes a list like 2-4,7");
    } else if (a == "--paper") {
      if (!value(&v)) return usage("--paper takes a4 or letter");
      if (v == "a4")
        o->paper = DMPAPER_A4;
      else if (v == "letter")
        o->paper = DMPAPER_LETTER;
      else
        return usage(("--paper takes a4 or letter: " + v).c_str());
    } else if (a == "--landscape") {
      o->landscape = true;
    } else if (a == "--margins") {
      if (!value(&v) || !number_list(v, 4, 0, kMaxMargin, &numbers))
        return usage("--margins takes four whole numbers of points L,T,R,B, each 0 to 1440");
      // number_list has already made sure that there are exactly four entries.
      for (int k = 0; k < 4; ++k) o->margins[k] = static_cast<int32_t>(numbers[k]);
      o->margins_given = true;
    } else if (a == "--header") {
      if (!value(&o->header)) return usage("--header takes a text");
      o->header_given = true;
    } else if (a == "--footer") {
      if (!value(&o->footer)) return usage("--footer takes a text");
      o->footer_given = true;
    } else if (a == "--fit") {
      o->fit = true;
    } else if (a == "--page-size") {
      if (!value(&v) || !number_list(v, 2, 1, kMaxPageSide, &numbers))
        return usage("--page-size takes two whole numbers W,H of logical units, 1 to 16383");
      o->page_w = numbers[0];
      o->page_h = numbers[1];
    } else if (a == "--no-borders") {
      o->borders = false;
    } else if (a == "--mono") {
      o->mono = true;
    } else if (a == "--ddl") {
      o->ddl = true;
    } else if (a == "--target") {
      if (!value(&o->target) || o->target.empty()) return usage("--target takes a DBMS id or name");
    } else if (!a.empty() && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (o->model.empty()) {
      o->model = a;
    } else {
      return usage(("one model only: " + a).c_str());
    }
  }
  if (o->model.empty()) return usage("a model is needed");
  if (o->out.empty()) return usage("--out FILE is needed");
  // Both would decide the page size, so only one of them may be given.
  if (o->fit && o->page_w) return usage("--fit and --page-size exclude each other");
  // True when exactly one of the two was given; both or neither pass.
  if (o->ddl != !o->target.empty()) return usage("--ddl and --target go together");
  // Only the check counts here: n is dropped, and build_model reads the number again from the
  // model text.
  long n = 0;
  if (o->model.rfind("gen:", 0) == 0 && !whole_number(o->model.substr(4), 1, kMaxTables, &n))
    return usage(
        ("gen:N takes a table count from 1 to " + std::to_string(kMaxTables) + ": " + o->model)
            .c_str());
  return 0;
}

// The pages of a list ("2-4,7"), numbered across and then down from 1; false with the
// reason when the list is malformed or names a page outside the grid.
bool page_list(const std::string& text, long total, std::vector<long>* out, std::string* why) {
  out->clear();
  // No list means the whole grid; a grid of no pages then gives an empty list, not an error.
  if (text.empty()) {
    for (long p = 1; p <= total; ++p) out->push_back(p);
    return true;
  }
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma - start);
    size_t dash = item.find('-');
    long first = 0, last = 0;
    // A single page becomes a range of one: "7" gives first = last = 7. In a range both ends must
    // parse before they are compared, so "4-2", "-3" and "2-" all fail.
    bool ok = dash == std::string::npos
                  ? whole_number(item, 1, LONG_MAX / 2, &first) && (last = first, true)
                  : whole_number(item.substr(0, dash), 1, LONG_MAX / 2, &first) &&
                        whole_number(item.substr(dash + 1), 1, LONG_MAX / 2, &last) &&
                        first <= last;
    if (!ok) {
      *why = "--pages takes page numbers and ranges like 2-4,7: " + text;
      return false;
    }
    // first is not above last, so testing last covers the whole range, and it comes before any
    // page of the item is added.
    if (last > total) {
      *why = "page " + std::to_string(last) + " is outside the " + std::to_string(total) +
             " pages of the print";
      return false;
    }
    // Pages keep the order and repeats of the list: "3,1-2,3" gives 3, 1, 2, 3.
    for (long p = first; p <= last; ++p) out->push_back(p);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Fills the window from one of three sources: the word demo, gen:N, or anything else as a model
// file. A false result makes run_print skip printing and keep its failure status.
bool build_model(HWND window, const std::string& model) {
  if (model == "demo") {
    if (DemoModelBuild(window)) return true;
    std::fprintf(stderr, "kelvo print: the demonstration model could not be built\n");
    return false;
  }
  if (model.rfind("gen:", 0) == 0) {
    // parse has already checked that this is a whole number from 1 to kMaxTables, so the
    // conversion needs no test.
    long n = std::strtol(model.c_str() + 4, nullptr, 10);
    // The tables must exist before they can be placed, so placement runs only after a successful
    // build.
    if (KelvoBuildGeneratedModel(window, static_cast<int32_t>(n)) &&
        kvoPlaceAtDefaultPositions(window))
      return true;
    std::fprintf(stderr, "kelvo print: the generated model of %ld tables could not be built\n", n);
    return false;
  }
  std::string resolved;
  return kvo_cli::model_file_argument(model.c_str(), &resolved) &&
         kvo_cli::read_model_file(window, resolved, model.c_str());
}

// What print wants from the setup dialog, handed to answer_setup through the untyped context
// pointer.
struct PaperChoice {
  short paper;
  short orientation;
};

// Stands in for the user at the print setup dialog: it fills in the view and returns IDOK as if
// confirmed. Paper 0 leaves the view's paper as it is, but the orientation is set every time.
int answer_setup(KvoPrintDialogView* view, void* context) {
  const auto* choice = static_cast<const PaperChoice*>(context);
  if (choice->paper) view->paper = choice->paper;
  view->orientation = choice->orientation;
  return IDOK;
}

// Page setup, then the job; the exit status.
int print(HWND window, const Options& o) {
  HDC dc = GetDC(window);
  UpdateDiagram(window, dc, 1);
  if (dc) ReleaseDC(window, dc);
  int32_t margins[4] = {};
  char header[kPrintInfoTextSize] = {}, footer[kPrintInfoTextSize] = {};
  // SetPageSetupInfo takes margins, header and footer together, so the current values are read
  // first and passed back for whatever the command line did not give.
  GetPageSetupInfo(window, margins, header, footer);
  SetPageSetupInfo(window, o.margins_given ? o.margins : margins,
                   o.header_given ? o.header.c_str() : header,
                   o.footer_given ? o.footer.c_str() : footer);
  // With --paper alone the orientation is set to portrait; with neither option the dialog is not
  // run and the printer's settings stay.
  if (o.paper || o.landscape) {
    PaperChoice choice{o.paper,
                       static_cast<short>(o.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT)};
    kvoAutoOnPrintDialog(answer_setup, &choice);
    int confirmed = PrinterSetup(window);
    // Taken away at once, before the result is tested, because the context points at the local
    // choice, which ends with this block.
    kvoAutoOnPrintDialog(nullptr, nullptr);
    if (!confirmed) {
      std::fprintf(stderr, "kelvo print: the printer could not be set up\n");
      return 1;
    }
  }
  // The size is reset first, then fitted or set by hand, and only then is the page grid read.
  // Reading it sooner would check --pages against a grid that the later calls could change.
  ResetPageSize(window);
  if (o.fit) FitDiagramInPage(window);
  if (o.page_w) SetPageSize(window, static_cast<int32_t>(o.page_w), static_cast<int32_t>(o.page_h));
  POINT counts{}, page{};
  GetPrintInfo(window, &counts, &page, nullptr);
  std::vector<long> pages;
  std::string why;
  // The total is pages across times pages down, widened to long before the multiplication.
  if (!page_list(o.pages, static_cast<long>(counts.x) * counts.y, &pages, &why)) {
    std::fprintf(stderr, "kelvo print: %s\n", why.c_str());
    return 2;
  }
  // Read back after the setup, so PrintPage gets the header and footer as the window now holds
  // them.
  GetPageSetupInfo(window, margins, header, footer);
  SetBorderFlag(o.borders ? 1 : 0);
  // The output file is named before the job begins, as BeginPrinting is not given it.
  kvoSetPrinterOutputFile(window, o.out.c_str());
  PrintJob* job = BeginPrinting(window, o.mono ? 0 : 1);
  if (!job) {
    std::fprintf(stderr, "kelvo print: the print of %s could not be started\n", o.out.c_str());
    return 1;
  }
  bool pages_ok = true;
  for (long p : pages) {
    // Pages count across and then down from 1, while row and column count from 0. With 3 pages
    // across, page 5 is row 4 / 3 = 1, column 4 % 3 = 1. A grid of no pages never gets here, since
    // the list is then empty or already refused, so counts.x is not zero.
    int row = static_cast<int>((p - 1) / counts.x), column = static_cast<int>((p - 1) % counts.x);
    if (!PrintPage(job, row, column, header, footer)) {
      std::fprintf(stderr, "kelvo print: page %ld could not be printed\n", p);
      pages_ok = false;
      break;
    }
  }
  // EndPrinting stands first so that it also runs after a failed page, with 1 as its second
  // argument. The second test then still makes the command fail.
  if (!EndPrinting(job, pages_ok ? 0 : 1) || !pages_ok) {
    // A failed page has been reported in the loop, so this message is only for a failure at the
    // end of the job.
    if (pages_ok) std::fprintf(stderr, "kelvo print: %s could not be written\n", o.out.c_str());
    return 1;
  }
  std::printf("printed %s: %zu pages of %ld x %ld\n", o.out.c_str(), pages.size(),
              static_cast<long>(counts.x), static_cast<long>(counts.y));
  return 0;
}

// The model's DDL script for the target, printed as text pages.
int print_ddl(HWND window, const Options& o, DbmsId dbms) {
  // The target is set before the script is generated, because SchemaGenToFile gets no DBMS
  // argument.
  KelvoSetDBMS(window, dbms);
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/kelvo-print-XXXXXX";
  // mkstemp replaces the X's in path itself and creates the file, so path is the real name from
  // here on.
  int fd = mkstemp(path.data());
  if (fd < 0) {
    std::fprintf(stderr, "kelvo print: no temporary file for the script\n");
    return 1;
  }
  // Only the name is needed: the generator and the reader below each open the file by path.
  close(fd);
  std::string text;
  bool written = SchemaGenToFile(path.c_str(), 6000, nullptr, nullptr) == 1;
  if (written) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Removed before the result is tested, so neither the failure return nor a later one leaves the
  // file behind.
  std::remove(path.c_str());
  // An empty script counts as a failure even when the generator reported success, so no empty
  // print is made.
  if (!written || text.empty()) {
    std::fprintf(stderr, "kelvo print: the DDL script could not be written\n");
    return 1;
  }
  kvoSetPrinterOutputFile(window, o.out.c_str());
  if (!PrintReportStr(nullptr, text.c_str(), nullptr, nullptr)) {
    std::fprintf(stderr, "kelvo print: %s could not be written\n", o.out.c_str());
    return 1;
  }
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  std::printf("printed %s: DDL of %zu lines\n", o.out.c_str(), lines);
  return 0;
}

}  // namespace

// Arguments and target are checked before the host starts, so a usage mistake opens no window.
// Once the host runs there is a single way out, through closing the window and shutting down.
int run_print(int argc, char** argv) {
  Options o;
  if (int status = parse(argc, argv, &o)) return status;
  DbmsId dbms{};
  if (o.ddl && !kvo_cli::parse_target(o.target.c_str(), &dbms)) return 2;
  kvo_host::Host host;
  if (!host.start()) {
    std::fprintf(stderr, "kelvo print: %s\n", host.error().c_str());
    return 1;
  }
  HWND window = host.open_diagram(nullptr);
  // Starts as failure; only a print that reports success makes it 0.
  int status = 1;
  if (!window)
    std::fprintf(stderr, "kelvo print: %s\n", host.error().c_str());
  else if (build_model(window, o.model))
    status = o.ddl ? print_ddl(window, o, dbms) : print(window, o);
  // Building the model and setting up pages are not changes to keep, so the modified mark is
  // cleared before the close is requested.
  if (window) SetWindowProp(window, kPropModified, 0);
  if (window && !host.request_close(window)) status = 1;
  // Also runs when no window was opened, and a failed shutdown fails the command even if the file
  // was printed.
  if (!host.shutdown()) status = 1;
  return status;
}
