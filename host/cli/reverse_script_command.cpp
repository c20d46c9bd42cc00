// kelvo reverse --script: builds an import model from a DDL script file through the host's
// model-building table, unattended (every statement in error is skipped and listed on the
// error stream with its place), and prints what was built as the catalogue import does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "import_diagram.h"
#include "import_model.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "model_file_commands.h"
#include "reverse_infer.h"
#include "target_argument.h"

// Loads a DDL script into an import model, then builds, prints and optionally saves the diagram
// made from it. The options are read first, so a bad one ends the run before the host starts. The
// import then fills the model through the installed table, its errors are listed, and
// reverse_finish_and_print closes the import and prints. The exit status is settled last from the
// load result, the place where the script ended and the save.
int run_reverse_script(int argc, char** argv);

namespace {

int usage(const char* why) { return kvo_cli::usage_error(why); }

// The first line of a skipped statement, its blanks squeezed, cut for a message.
std::string first_line(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p && *p != '\r' && *p != '\n'; ++p) {
    // Leading blanks are dropped, a run of blanks becomes one and a tab counts as a space:
    // "\tcreate  table" gives "create table".
    if ((*p == ' ' || *p == '\t') && (out.empty() || out.back() == ' ')) continue;
    out += *p == '\t' ? ' ' : *p;
  }
  // 97 characters and three dots keep the cut text at 100.
  if (out.size() > 100) out = out.substr(0, 97) + "...";
  return out;
}

void print_errors(const char* file) {
  int count = sql_import_script_error_count();
  for (int i = 0; i < count; ++i) {
    const char *token = nullptr, *skipped = nullptr;
    int32_t line = 0, column = 0;
    if (!sql_import_script_error(i, &token, &line, &column, &skipped)) continue;
    std::string text = first_line(skipped);
    std::fprintf(stderr, "kelvo reverse: %s:%ld:%ld: %s: %s\n", file, static_cast<long>(line),
                 static_cast<long>(column), token && *token ? token : "end of input",
                 text.empty() ? "the input ends here" : text.c_str());
  }
}

}  // namespace

int run_reverse_script(int argc, char** argv) {
  const char* script = nullptr;
  const char* out = nullptr;
  DbmsId dbms = DBMS_SMARTSTAR;
  // -1 means no version was given, and KelvoSetDBMSVersion is then not called.
  long version = -1;
  ReverseInferChoice infer;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option; null when none is left.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--script")) {
      if (!(script = value()) || !*script) return usage("--script takes a DDL script file");
    } else if (!std::strcmp(a, "--target")) {
      const char* v = value();
      if (!v) return usage("--target takes a DBMS id or name");
      if (!kvo_cli::parse_target(v, &dbms)) return kvo_cli::kExitUsage;
    } else if (!std::strcmp(a, "--version")) {
      const char* v = value();
      char* end = nullptr;
      version = v ? std::strtol(v, &end, 10) : -1;
      // The test of v comes first because end is still null when no value was given. For "12a" end
      // stops at the "a", so the value is refused.
      if (!v || *end || version < 0) return usage("--version takes a version number");
    } else if (!std::strcmp(a, "--out")) {
      if (!(out = value()) || !*out) return usage("--out takes a model file");
    } else if (reverse_infer_option(a, &infer)) {
    } else {
      return usage((std::string("unknown option or argument ") + a + " with --script").c_str());
    }
  }
  if (!script) return usage("no script given");

  kvo_host::Host host;
  // A failed start and a failed open both end in a null window, and host.error() is printed for
  // either.
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo reverse: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  kvoAutoOnMessageBox(kvo_cli::report_box, nullptr);
  KelvoSetDBMS(window, dbms);
  if (version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(version));
  int status = 0;
  kvo_host::ImportModel model;
  // The table has to be in place before the load, since the import builds into the model through
  // it.
  kvoSetKvooAPI(model.api());
  sql_import_set_use_re_options(1);
  sql_import_start_import();
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  sql_import_script_unattended(1);  // every statement in error is skipped without asking
  int result = sql_import_load_from_file(script, nullptr, nullptr, window, 1);
  int open = 0;
  int32_t open_line = 0, open_column = 0;
  bool read_to_end = sql_import_script_outcome(&open, &open_line, &open_column) == 1;
  print_errors(script);
  sql_import_script_unattended(0);
  // This path skips reverse_finish_and_print, so it must end the import and take out the table
  // itself before the host shuts down.
  if (result == 2) {
    sql_import_done();
    kvoSetKvooAPI(nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    host.request_close(window);
    host.shutdown();
    return usage((std::string(script) + " is not a DDL script (.sql, .kvs, .p, .df, ...)").c_str());
  }
  // Runs for a failed or partial load as well, so whatever was built is printed before the status
  // is set to 1.
  reverse_finish_and_print(window, model, infer);
  if (result == -1) {
    std::fprintf(stderr, "kelvo reverse: cannot read %s\n", script);
    status = 1;
  } else if (open >= 1 && open <= 3) {
    // The first entry is a filler so that open, 1 to 3, indexes the table directly; 2 gives "a
    // comment".
    static const char* const kWhere[] = {"", "a quoted text", "a comment", "a body"};
    std::fprintf(stderr, "kelvo reverse: %s:%ld:%ld: the script ends inside %s opened here\n",
                 script, static_cast<long>(open_line), static_cast<long>(open_column),
                 kWhere[open]);
    status = 1;
  } else if (result != 1 || !read_to_end) {
    std::fprintf(stderr, "kelvo reverse: the import was stopped before the script's end\n");
    status = 1;
  }
  std::string error;
  // The model is saved even when the status is already 1, and a failed save also sets it to 1.
  if (out && !save_model_as(host, window, out, false, &error)) {
    std::fprintf(stderr, "kelvo reverse: %s\n", error.c_str());
    status = 1;
  }
  kvoAutoOnMessageBox(nullptr, nullptr);
  host.request_close(window);
  host.shutdown();
  return status;
}
