// kelvo defaults: the named defaults of a model: adds defaults (a value, bound as an object
// of its own or written as a clause), gives columns a default, lists the defaults with the
// text each named column's DDL gets, and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "model_file_commands.h"
#include "model_job.h"
#include "model_reading.h"
#include "target_argument.h"

int run_defaults(int argc, char** argv);

namespace {

struct NewDefault {
  std::string name, value;
  bool bound = false;
};
struct ColumnDefault {
  std::string table, column, name;
};

struct Options {
  const char* model = nullptr;
  long tables = 0;
  DbmsId dbms = 0;
  long version = -1;
  std::vector<NewDefault> defaults;
  std::vector<ColumnDefault> columns;
  const char* save = nullptr;
};

int parse(int argc, char** argv, Options* o) {
  const char* target = nullptr;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool valued = arg == "--target" || arg == "--version" || arg == "--default" ||
                  arg == "--column" || arg == "--save";
    if (valued && i + 1 >= argc) return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--target") {
      target = argv[++i];
    } else if (arg == "--version") {
      char* end = nullptr;
      const char* text = argv[++i];
      o->version = std::strtol(text, &end, 10);
      if (!*text || *end || o->version < 0 || o->version > 99)
        return kvo_cli::usage_error(std::string("bad version: ") + text + " (0 to 99)");
    } else if (arg == "--default") {
      std::string given = argv[++i];
      NewDefault d;
      size_t eq = given.find('=');
      if (eq == std::string::npos || eq == 0)
        return kvo_cli::usage_error("--default takes NAME=VALUE[,bound]: " + given);
      d.name = given.substr(0, eq);
      d.value = given.substr(eq + 1);
      const std::string bound = ",bound";
      if (d.value.size() >= bound.size() &&
          d.value.compare(d.value.size() - bound.size(), bound.size(), bound) == 0) {
        d.bound = true;
        d.value.erase(d.value.size() - bound.size());
      }
      if (d.value.empty()) return kvo_cli::usage_error("--default gives no value: " + given);
      o->defaults.push_back(d);
    } else if (arg == "--column") {
      std::string given = argv[++i];
      size_t dot = given.find('.'), eq = given.find('=');
      if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq < dot + 2 ||
          eq + 1 == given.size())
        return kvo_cli::usage_error("--column takes TABLE.COLUMN=NAME: " + given);
      o->columns.push_back(
          {given.substr(0, dot), given.substr(dot + 1, eq - dot - 1), given.substr(eq + 1)});
    } else if (arg == "--save") {
      if (o->save) return kvo_cli::usage_error("--save given twice");
      o->save = argv[++i];
      if (!*o->save) return kvo_cli::usage_error("--save names no file");
    } else if (!o->model && arg.rfind("--", 0) != 0) {
      o->model = argv[i];
    } else {
      return kvo_cli::usage_error("unexpected argument: " + arg);
    }
  }
  if (!o->model) return kvo_cli::usage_error("name the model (a model file or gen:N)");
  if (!target) return kvo_cli::usage_error("no --target given (kelvo targets lists them)");
  if (!kvo_cli::parse_target(target, &o->dbms)) return kvo_cli::kExitUsage;
  return kvo_cli::generated_tables_argument(o->model, &o->tables);
}

void set_target(HWND window, const Options& o) {
  KelvoSetDBMS(window, o.dbms);
  if (o.version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(o.version));
}

void print_defaults(HWND window) {
  static const char* const kColumns[] = {"Name", "Server Value", "Client Value", "SPBind"};
  KvoRtTable* rt = kvoRtCreate("Defaults");
  int cols[4];
  for (int i = 0; i < 4; ++i)
    cols[i] = kvoRtAddColumn(rt, kColumns[i], i == 3 ? KVO_RT_NUMBER : KVO_RT_TEXT);
  for (int r = 0, n = kvoGetDefaultList(window, rt, 0); r < n; ++r) {
    auto text = [&](int c) {
      auto v = reinterpret_cast<const char*>(kvoRtGetValue(rt, r, cols[c]));
      return v ? v : "";
    };
    std::printf("default %s server %s client %s spbind %ld\n", text(0), text(1), text(2),
                static_cast<long>(kvoRtGetValue(rt, r, cols[3])));
  }
  kvoRtDelete(rt);
}

int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  set_target(window, o);
  for (const NewDefault& d : o.defaults) {
    UdsRow row = kvoInsertDefault(window, d.name.c_str(), 0);
    if (!row) return kvo_cli::failure("the default " + d.name + " could not be made");
    kvoSetDefaultName(window, row, d.name.c_str());
    kvoDefaultSetServerVal(window, row, d.value.c_str());
    kvoDefaultSetSPBind(window, row, d.bound ? 1 : 0);
  }
  struct Shown {
    EntityRecord* table;
    AttributeRecord* column;
    std::string label;
  };
  std::vector<Shown> shown;
  for (const ColumnDefault& c : o.columns) {
    EntityRecord* table = kvoFindEntityByID(window, 0, c.table.c_str(), nullptr);
    if (!table) return kvo_cli::usage_error("no such table: " + c.table);
    AttributeRecord* column = kvoFindEAByPhysName(table, c.column.c_str());
    if (!column) return kvo_cli::usage_error("no such column: " + c.table + "." + c.column);
    UdsRow row = kvoFindDefaultByName(window, c.name.c_str());
    if (!row) return kvo_cli::usage_error("no such default: " + c.name);
    ColDom* own = kvoAttGetLocalDomain(column, table);
    if (!own) return kvo_cli::failure("the column " + c.table + "." + c.column + " has no set");
    kvoSetDomainPV(window, own, "Domain Default", reinterpret_cast<intptr_t>(row), column, table,
                   o.dbms);
    shown.push_back({table, column, c.table + "." + c.column});
  }
  print_defaults(window);
  for (const Shown& s : shown) {
    hstring text = kvoGetColumnDefaultText(window, s.table, s.column, o.dbms);
    std::printf("column %s %s\n", s.label.c_str(), text ? text : "");
    kvoFreeMem(text);
  }
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_defaults(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
