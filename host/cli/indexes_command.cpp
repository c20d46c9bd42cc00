// kelvo indexes: the indexes of a model's tables for a target: per table its name and the
// plain summary of its indexes, then one line per index (kind code, name, unique, clustered,
// generation state). Exit 2 for a bad argument or an unknown table, 1 when the model cannot
// be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/table_runtime.h"
#include "model_reading.h"
#include "target_argument.h"

int run_indexes(int argc, char** argv);

namespace {

struct Options {
  const char* model = nullptr;
  long tables = 0;
  DbmsId dbms = 0;
  std::vector<const char*> names;
};

// Fills the options and returns 0, or returns 2 with the message printed. A --target given twice,
// or an option without its value, fails its own test and ends as a bad argument because of its
// leading dash. A lone "-" is taken as the model name.
int parse(int argc, char** argv, Options* o) {
  const char* target = nullptr;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--target" && has_value && !target) {
      target = argv[++i];
    } else if (a == "--table" && has_value) {
      o->names.push_back(argv[++i]);
    } else if (a[0] == '-' && a.size() > 1) {
      return kvo_cli::usage_error("bad argument: " + a);
    } else if (!o->model) {
      o->model = argv[i];
    } else {
      return kvo_cli::usage_error("more than one model: " + a);
    }
  }
  if (!o->model) return kvo_cli::usage_error("no model given");
  if (!target) return kvo_cli::usage_error("no target given (--target ID|NAME)");
  if (!kvo_cli::parse_target(target, &o->dbms)) return 2;
  // The count must be all of the text after "gen:". So gen:5 gives 5, while gen:, gen:5x, gen:0
  // and gen:100001 are refused. For a model file tables stays 0, which is how run_job tells the
  // two apart.
  if (std::strncmp(o->model, "gen:", 4) == 0) {
    char* end = nullptr;
    o->tables = std::strtol(o->model + 4, &end, 10);
    if (!o->model[4] || *end || o->tables < 1 || o->tables > 100000)
      return kvo_cli::usage_error(std::string("bad generated model (gen:1 to gen:100000): ") +
                                  o->model);
  }
  return 0;
}

// Tries the name under one kind of identifier first and under the other only when that finds
// nothing, so a table matching the first kind wins.
EntityRecord* find_table(HWND window, const char* name) {
  EntityRecord* entity = find_entity_by_id(window, 0, 5, name, nullptr);
  return entity ? entity : find_entity_by_id(window, 0, 3, name, nullptr);
}

void print_table(HWND window, EntityRecord* table) {
  char* name = kvoGetTableName(window, table);
  std::printf("table %s\n", name ? name : "");
  if (name) kvoFreeMem(name);
  hstring summary = kvoIndexSummaryText(window, table, "", 2);
  if (summary) std::fputs(summary, stdout);
  kvoFreeMem(summary);
  // The caller makes the columns and the index call fills the rows. The column numbers returned
  // here are kept for reading the cells, so the order of the output does not depend on fixed
  // positions.
  KvoRtTable* list = kvoRtCreate("Index List");
  int code = kvoRtAddColumn(list, "AttGroup Name", KVO_RT_TEXT);
  int index_name = kvoRtAddColumn(list, "Name", KVO_RT_TEXT);
  int unique = kvoRtAddColumn(list, "Unique", KVO_RT_NUMBER);
  int clustered = kvoRtAddColumn(list, "Clustered", KVO_RT_NUMBER);
  int generated = kvoRtAddColumn(list, "Generated", KVO_RT_NUMBER);
  kvoGetIndexList(window, table, list, 0, 0);
  for (int r = 0, n = kvoRtRowCount(list); r < n; ++r) {
    // A text cell comes back as a pointer in an integer; an empty cell is 0 and prints as an empty
    // text.
    auto text = [&](int col) {
      auto t = reinterpret_cast<const char*>(kvoRtGetValue(list, r, col));
      return t ? t : "";
    };
    std::printf("index %s %s %d %d %d\n", text(code), text(index_name),
                static_cast<int>(kvoRtGetValue(list, r, unique)),
                static_cast<int>(kvoRtGetValue(list, r, clustered)),
                static_cast<int>(kvoRtGetValue(list, r, generated)));
  }
  kvoRtDelete(list);
}

int run_job(HWND window, const Options& o) {
  if (o.tables) {
    if (!KelvoBuildGeneratedModel(window, static_cast<int32_t>(o.tables)))
      return kvo_cli::failure("the generated model could not be built");
  } else {
    std::string path;
    if (!kvo_cli::model_file_argument(o.model, &path)) return 1;
    if (!kvo_cli::read_model_file(window, path, o.model)) return 1;
  }
  // The target is set after the model is in place, so that it replaces the one a model file brings
  // and the names and indexes below are those of the target asked for.
  KelvoSetDBMS(window, o.dbms);
  std::vector<EntityRecord*> tables;
  // All names are looked up before anything is printed, so one unknown table ends the command
  // without a partial listing. Tables print in the order they were named, and a name given twice
  // prints twice.
  for (const char* name : o.names) {
    EntityRecord* table = find_table(window, name);
    if (!table) return kvo_cli::usage_error(std::string("no such table: ") + name);
    tables.push_back(table);
  }
  // Without --table the whole entity list is taken. The array is freed once its pointers are
  // copied; the records are still used afterwards.
  if (o.names.empty()) {
    int32_t count = 0;
    EntityRecord** all = kvoGetEntityList(window, &count, 0, 0, 0, 1, 1, 1);
    for (int32_t i = 0; i < count; ++i) tables.push_back(all[i]);
    kvoFreeMem(all);
  }
  for (EntityRecord* table : tables) print_table(window, table);
  return 0;
}

}  // namespace

int run_indexes(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  kvo_host::Host host;
  HWND window = host.start() ? host.open_diagram(nullptr) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kelvo indexes: %s\n", host.error().c_str());
    host.shutdown();
    return 1;
  }
  // The handler is in place for the whole job and is removed before the window is asked to close.
  // The job's own status is kept over a later failure to close or shut down.
  kvoAutoOnMessageBox(&kvo_cli::report_box, nullptr);
  int status = run_job(window, o);
  kvoAutoOnMessageBox(nullptr, nullptr);
  if (!host.request_close(window)) status = status ? status : 1;
  if (!host.shutdown()) status = status ? status : 1;
  return status;
}
