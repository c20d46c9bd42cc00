// kelvo fragment: a thin driver over the DDL-fragment family. It opens a model (or builds
// gen:N), targets a DBMS and prints the lists a whole-table call fills, each command as a
// line "LIST TYPE" over its text, or the clause of one column.
#include "fragment_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_output.h"
#include "host.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/fragments.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model_job.h"
#include "model_reading.h"
#include "target_argument.h"

namespace kvo_cli {

namespace {

// The property slot that holds the window's modified flag; main.cpp names the same slot 46 for its
// own commands, so the two must stay equal.
enum : int { kPropModified = 46 };

// Splits the text at line feeds and drops carriage returns, so "a\r\nb" prints as two indented
// lines, a and b. A last line without a line feed is printed too, an empty line prints as two
// blanks, and a null text prints nothing.
void print_indented(const char* text) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') {
      std::printf("  %s\n", line.c_str());
      line.clear();
    } else {
      line += *p;
    }
  }
  if (!line.empty()) std::printf("  %s\n", line.c_str());
}

// The name must match exactly, letter case included, and the first match ends the search. The
// array is freed here, while the record found is returned and used by the caller after that.
EntityRecord* find_table(HWND window, const std::string& name) {
  int32_t count = 0;
  EntityRecord** tables = kvoGetEntityList(window, &count, 0, 1, 0, 1, 0, 0);
  EntityRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i) {
    const char* own = EntGetName(tables[i]);
    if (own && name == own) found = tables[i];
  }
  kvoFreeMem(tables);
  return found;
}

AttributeRecord* find_column(HWND window, EntityRecord* table, const std::string& name) {
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(window, table, &count, 0);
  AttributeRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i) {
    // The property call reports through must_free whether the caller owns the text. The comparison
    // has to come before the free.
    int must_free = 0;
    auto own = reinterpret_cast<char*>(kvoGetEAProperty(window, table, atts[i], 1, &must_free));
    if (own && name == own) found = atts[i];
    if (must_free) kvoFreeMem(own);
  }
  kvoFreeMem(atts);
  return found;
}

// A column given selects the short path, which prints one clause and returns before any list is
// made. Otherwise the table's statements are collected in four lists and printed list by list. A
// name not found gives a usage error, which run_fragment keeps as its status while it still closes
// the window.
int print_fragment(HWND window, const std::string& table_name, const char* column, bool synonyms) {
  EntityRecord* table = find_table(window, table_name);
  if (!table) return usage_error("the model has no table " + table_name);
  if (column) {
    AttributeRecord* att = find_column(window, table, column);
    if (!att) return usage_error("the table " + table_name + " has no column " + column);
    hstring clause = KVO_GetColumnClause(table, att);
    std::printf("%s\n", clause ? clause : "");
    kvoFreeMem(clause);
    return kExitDone;
  }
  // The list array is indexed by the KVO_FRAGMENT words. Only the four slots named below get a
  // list to fill; the others stay 0.
  KvoFragmentLists lists = {};
  struct Named {
    const char* name;
    int word;
  } const named[] = {{"main", KVO_FRAGMENT_MAIN},
                     {"fk", KVO_FRAGMENT_FK},
                     {"procedures", KVO_FRAGMENT_PROCEDURES},
                     {"triggers", KVO_FRAGMENT_TRIGGERS}};
  for (const Named& n : named) lists[n.word] = reinterpret_cast<intptr_t>(kvoCommandsNew());
  int ok = KVO_AppendFullCreateTable(lists, table, synonyms ? 1 : 0);
  // The outer loop runs even when the call failed, because each list made above must be deleted;
  // ok only holds back the printing.
  for (const Named& n : named) {
    auto* list = reinterpret_cast<SchemaCommands*>(lists[n.word]);
    for (int i = 0; ok && i < kvoCommandsCount(list); ++i) {
      uint32_t type = 0;
      const char* text = kvoCommandAt(list, i, &type);
      if (!text || type == 0) continue;  // separators
      std::printf("%s %u\n", n.name, type);
      print_indented(text);
    }
    kvoCommandsDelete(list);
  }
  return ok ? kExitDone : failure("the table's statements could not be made");
}

}  // namespace

int run_fragment(int argc, char** argv) {
  const char *model = nullptr, *target = nullptr, *table = nullptr, *column = nullptr;
  bool synonyms = false;
  // Argument errors are all found before the host starts, so these returns have nothing to close.
  // The first word without a leading "--" is the model, and a second one is refused.
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool value = arg == "--target" || arg == "--table" || arg == "--column";
    if (value && i + 1 >= argc) return usage_error(arg + " needs a value");
    if (arg == "--target")
      target = argv[++i];
    else if (arg == "--table")
      table = argv[++i];
    else if (arg == "--column")
      column = argv[++i];
    else if (arg == "--synonyms")
      synonyms = true;
    else if (!model && arg.rfind("--", 0) != 0)
      model = argv[i];
    else
      return usage_error("unexpected argument: " + arg);
  }
  if (!model) return usage_error("name the model (a model file or gen:N)");
  if (!target) return usage_error("no --target given (kelvo targets lists them)");
  if (!table) return usage_error("no --table given");
  DbmsId dbms = 0;
  if (!parse_target(target, &dbms)) return kExitUsage;
  long tables = 0;
  // A bad count returns its status at once. After this, tables is nonzero for gen:N and 0 for a
  // model file, whose full path then goes into path.
  if (int status = generated_tables_argument(model, &tables)) return status;
  std::string path;
  if (!tables && !model_file_argument(model, &path)) return kExitFailed;

  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    message(host.error());
    host.shutdown();
    return kExitFailed;
  }
  int status = kExitDone;
  KelvoSetDBMS(window, dbms);
  if (!path.empty()) {
    if (!read_model_file(window, path, model)) status = kExitFailed;
    // The target is set again after the reading, so that the one from the command line holds
    // whatever the file left in the window.
    KelvoSetDBMS(window, dbms);
  } else if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(tables))) {
    status = failure("the generated model could not be built");
  }
  if (!status) status = print_fragment(window, table, column, synonyms);
  SetWindowProp(window, kPropModified, 0);  // nothing is asked at the close
  // Closing and shutting down always run, and a failure there changes the status only when no
  // earlier step has failed.
  if (!host.request_close(window)) status = status ? status : kExitFailed;
  if (!host.shutdown()) status = status ? status : kExitFailed;
  return status;
}

}  // namespace kvo_cli
