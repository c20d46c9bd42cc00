// kelvo compare: compares a model with the catalogue of its database, object by object,
// before anything changes. Every table of the model (views not) is selected and the
// library's synchronisation runs; each compare dialog it shows is answered by printing what
// it shows (each pair that is not the same with its direction, each object only in the
// model or only in the database), then every changed pair is linked and OK pressed, so that
// only the in-memory model's stored names change: the model file is not written and the
// database is not touched. The last line counts the differences; exit 0 for none, 1 for
// some. With --report the compare report is written as well: a row per difference and,
// for paired tables, the datatypes, null options and foreign keys that differ between the
// model and a catalogue import of the database. --rename renames a table or column in the
// model before the run, as a user does in the diagram, so that the compare shows how the
// renamed object pairs with the database's by its stored name.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "import_model.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/reports.h"
#include "kelvo/reverse.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model_job.h"
#include "secrets.h"
#include "sync_session.h"

int run_compare(int argc, char** argv);

namespace {

using kvo_cli::SyncDifference;
using kvo_cli::SyncShown;

enum : int { kPropModified = 46 };

int usage(const char* why) { return kvo_cli::usage_error(why); }

// The dialog: what it shows, printed; the changed pairs (the dialog selects them) linked;
// OK pressed.
void answer_compare(HWND dialog, int, void* context) {
  auto* shown = static_cast<SyncShown*>(context);
  bool changed = !kvo_cli::print_compare_dialog(dialog, shown).empty();
  HWND link = GetDlgItem(dialog, kvo_cli::kSyncLink);
  if (changed && link && IsWindowEnabled(link)) kvoAutoPress(dialog, kvo_cli::kSyncLink);
  kvoAutoPress(dialog, IDOK);
}

// ---- The report's datatype, null and foreign-key rows ----

// A datatype in the engine's spelling, lower case, blanks squeezed, with its base name
// turned into the name the model writes: int4 = INTEGER, bpchar = CHAR, ...
struct Equivalent {
  const char* engine;
  const char* model;
};
// PostgreSQL's catalogue spellings (int4, bpchar, ...), then the short forms SQLite keeps
// as they were written; neither engine spells another's type the same way, so one table
// serves both.
const Equivalent kCatalogueTypes[] = {
    {"int4", "integer"},
    {"int", "integer"},
    {"int2", "smallint"},
    {"int8", "bigint"},
    {"bpchar", "char"},
    {"character", "char"},
    {"character varying", "varchar"},
    {"float8", "double precision"},
    {"float4", "real"},
    {"numeric", "decimal"},
    {"bool", "boolean"},
    {"timestamp without time zone", "timestamp"},
    {"time without time zone", "time"},
    {nullptr, nullptr},
};

// The spellings of the standard's long type names that the catalogues give (PostgreSQL
// writes "character varying(20)" for what it lists as varchar) and their short names.
const Equivalent kShortSpellings[] = {
    {"character varying", "varchar"},
    {"timestamp without time zone", "timestamp"},
    {"time without time zone", "time"},
    {"character", "char"},
    {nullptr, nullptr},
};

std::string normal_type(const std::string& text, const Equivalent* table) {
  std::string t;
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch)) && (t.empty() || t.back() == ' ')) continue;
    t += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  size_t open = t.find('(');
  std::string base = t.substr(0, open), args = open == std::string::npos ? "" : t.substr(open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::string squeezed;
  for (char ch : args)
    if (ch != ' ') squeezed += ch;
  for (const Equivalent* e = table; e->engine; ++e)
    if (base == e->engine) base = e->model;
  return base + squeezed;
}

struct DbColumn {
  std::string datatype;
  bool not_null = false;
};
struct DbTable {
  std::map<std::string, DbColumn> columns;  // by lower-case name
  std::set<std::string> foreign_keys;       // "child columns" sets, lower case
};

std::string lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The tables of an import dump: "table NAME [(owner O)]", "  column NAME TYPE NULL|NOT
// NULL ..." and "relationship NAME: P -> C ... (c1=p1, c2=p2)".
std::map<std::string, DbTable> read_dump(const std::string& dump) {
  std::map<std::string, DbTable> tables;
  std::istringstream in(dump);
  std::string line;
  DbTable* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("table ", 0) == 0) {
      std::string name = line.substr(6);
      if (size_t at = name.find(" (owner "); at != std::string::npos) name = name.substr(0, at);
      current = &tables[lower(name)];
    } else if (line.rfind("view ", 0) == 0) {
      current = nullptr;
    } else if (current && line.rfind("  column ", 0) == 0) {
      std::string rest = line.substr(9);
      size_t name_end = rest.find(' ');
      std::string name = rest.substr(0, name_end);
      rest = name_end == std::string::npos ? "" : rest.substr(name_end + 1);
      size_t null_at = rest.find(" NOT NULL");
      bool not_null = null_at != std::string::npos;
      if (!not_null) null_at = rest.find(" NULL");
      DbColumn column{rest.substr(0, null_at), not_null};
      current->columns[lower(name)] = column;
    } else if (line.rfind("relationship ", 0) == 0) {
      size_t arrow = line.find(" -> ");
      size_t open = line.rfind('(');
      if (arrow == std::string::npos || open == std::string::npos) continue;
      std::string child = line.substr(arrow + 4);
      child = child.substr(0, child.find(' '));
      std::string pairs = line.substr(open + 1, line.rfind(')') - open - 1);
      std::set<std::string> names;
      std::istringstream p(pairs);
      std::string item;
      while (std::getline(p, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        names.insert(lower(item.substr(0, item.find('='))));
      }
      std::string key;
      for (const std::string& n : names) key += (key.empty() ? "" : ", ") + n;
      tables[lower(child)].foreign_keys.insert(key);
    }
  }
  return tables;
}

// A catalogue import of the database into the host's import model, dumped.
std::string import_dump(HWND window, ServerRecord* connection, DbmsId dbms, bool owners) {
  kvo_host::ImportModel model;
  for (int option : {121, 122, 123}) model.set_option(option, false);
  kvoSetKvooAPI(model.api());
  sql_import_set_use_re_options(1);
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  sql_import_load_tables(0, owners ? 1 : 0, 0, connection, dbms);
  std::string dump = model.dump();
  sql_import_done();
  kvoSetKvooAPI(nullptr);
  (void)window;
  return dump;
}

std::string model_text(hstring text) {
  std::string out = text ? text : "";
  kvoFreeMem(text);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

// The rows beside the differences: for every paired table, each column's datatype and null
// option and the table's foreign keys where the model and the import differ.
void add_detail_rows(HWND window, UdsTable* report, const std::map<std::string, DbTable>& db,
                     DbmsId dbms) {
  const Equivalent* types = kCatalogueTypes;
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  for (int32_t i = 0; i < count; ++i) {
    EntityRecord* e = entities[i];
    const char* stored = kvoEntGetStoredName(e);
    if (!stored || !*stored) continue;
    auto found = db.find(lower(stored));
    if (found == db.end()) continue;
    const DbTable& table = found->second;
    int32_t n = 0;
    AttributeRecord** atts = kvoGetEAList(window, e, &n, 1);
    std::map<intptr_t, std::set<std::string>> model_keys;
    std::set<std::string> listed;
    for (int32_t j = 0; j < n; ++j) {
      std::string column =
          model_text(reinterpret_cast<hstring>(kvoGetEAProperty(window, e, atts[j], 3, nullptr)));
      AttributeRecord* parent = nullptr;
      RelationshipRecord* via = nullptr;
      if (kvoGetFKInfo(window, atts[j], &parent, &via, 0) && via)
        model_keys[reinterpret_cast<intptr_t>(via)].insert(lower(column));
      if (!listed.insert(lower(column)).second) continue;
      auto db_column = table.columns.find(lower(column));
      if (db_column == table.columns.end()) continue;
      auto* set = reinterpret_cast<ColDom*>(kvoGetEAProperty(window, e, atts[j], 4, nullptr));
      std::string datatype = model_text(ColDomAppendDatatypeOrDomain(set, kvostr_copy(""), dbms));
      std::string label = std::string(EntGetName(e) ? EntGetName(e) : stored) + "." + column;
      // The database's type in its short spelling, lower case: varchar(20), char(18).
      if (normal_type(datatype, types) != normal_type(db_column->second.datatype, types))
        comprep_uds_add_row(
            report, (label + " " + datatype).c_str(), "Datatype",
            (label + " " + normal_type(db_column->second.datatype, kShortSpellings)).c_str());
      bool not_null = kvoIsPrimaryEA(window, e, atts[j]) ||
                      lower(model_text(ColDomAppendNullOption(set, dbms, kvostr_copy(""), 0, "")))
                              .find("not null") != std::string::npos;
      if (not_null != db_column->second.not_null)
        comprep_uds_add_row(report, (label + (not_null ? " NOT NULL" : " NULL")).c_str(),
                            "Null option",
                            (label + (db_column->second.not_null ? " NOT NULL" : " NULL")).c_str());
    }
    kvoFreeMem(atts);
    std::set<std::string> keys;
    for (auto& [rel, names] : model_keys) {
      std::string key;
      for (const std::string& name : names) key += (key.empty() ? "" : ", ") + name;
      keys.insert(key);
    }
    std::string name = EntGetName(e) ? EntGetName(e) : stored;
    for (const std::string& key : keys)
      if (!table.foreign_keys.count(key))
        comprep_uds_add_row(report, (name + " (" + key + ")").c_str(), "Foreign key", "");
    for (const std::string& key : table.foreign_keys)
      if (!keys.count(key))
        comprep_uds_add_row(report, "", "Foreign key", (name + " (" + key + ")").c_str());
  }
  kvoFreeMem(entities);
}

bool write_report(HWND window, const char* path, const SyncShown& run,
                  const std::map<std::string, DbTable>& db, DbmsId dbms, std::string* why) {
  ReportRecord* record = ReportNew(window);
  if (!record) {
    *why = "the report cannot be made";
    return false;
  }
  ReportSetFormat(record, REPORT_FORMAT_TAB);
  UdsTable* report = comprep_uds_create(record, "Model", "Database");
  if (!report) {
    ReportDelete(record);
    *why = "the report gives no table";
    return false;
  }
  for (const SyncDifference& d : run.differences) {
    std::string label = d.kind == "pair"    ? d.direction
                        : d.kind == "model" ? "Only in model"
                                            : "Only in database";
    std::string prefix = d.table.empty() ? "" : d.table + ".";
    comprep_uds_add_row(report, d.model.empty() ? "" : (prefix + d.model).c_str(), label.c_str(),
                        d.database.empty() ? "" : (prefix + d.database).c_str());
  }
  add_detail_rows(window, report, db, dbms);
  int ok = ReportUdsReport(record, report, path, 0);  // takes the table over
  ReportDelete(record);
  if (!ok) *why = std::string("the report cannot be written to ") + path;
  return ok != 0;
}

}  // namespace

int run_compare(int argc, char** argv) {
  kvo_cli::SyncArguments args;
  if (int rc = kvo_cli::parse_sync_arguments(argc, argv, false, &args); rc != kvo_cli::kExitDone)
    return rc;
  long tables = kvo_cli::generated_tables(args.model);
  if (tables < 0) return usage("a generated model is gen:1 to gen:100000");
  std::string password, why;
  if (!kvo_cli::read_password(args.password_file, &password, &why)) return kvo_cli::failure(why);
  const char* owner = args.owner;
  const char* report = args.report;

  return kvo_cli::run_model_job(args.model, tables, [&](kvo_host::Host&, HWND window) -> int {
    if (args.target_given) KelvoSetDBMS(window, args.dbms);
    DbmsId target = KelvoGetDBMS(window);
    if (!kvo_cli::apply_model_renames(window, args.renames, &why)) return usage(why.c_str());
    ServerRecord* connection =
        kvo_cli::open_model_connection(window, args.connection, args.login, &password, &why);
    if (!connection) return kvo_cli::failure(why);
    kvo_cli::set_sync_run(window, owner, args.procedures);

    SyncShown run;
    kvoAutoOnDialog(kvo_cli::kSyncOneLevel, &answer_compare, &run);
    kvoAutoOnDialog(kvo_cli::kSyncTwoLevel, &answer_compare, &run);
    kvoAutoOnDialog(kvo_cli::kSyncSummaryBox, &kvo_cli::answer_sync_summary, &run);
    intptr_t modified = GetWindowProp(window, kPropModified);
    int ran = SyncDatabaseRun(window, nullptr);
    // Only the stored names changed, in memory: the model closes as it was opened.
    SetWindowProp(window, kPropModified, modified);
    kvoAutoOnDialog(kvo_cli::kSyncOneLevel, nullptr, nullptr);
    kvoAutoOnDialog(kvo_cli::kSyncTwoLevel, nullptr, nullptr);
    kvoAutoOnDialog(kvo_cli::kSyncSummaryBox, nullptr, nullptr);
    int status = kvo_cli::kExitDone;
    if (!ran) {
      status = kvo_cli::failure("the compare could not run on the connection");
    } else {
      if (!run.summary.empty())
        std::printf("%s\n", kvo_cli::without_cr(run.summary.c_str()).c_str());
      if (report) {
        std::map<std::string, DbTable> db =
            read_dump(import_dump(window, connection, target, owner != nullptr));
        if (!write_report(window, report, run, db, target, &why)) status = kvo_cli::failure(why);
      }
      std::printf("differences: %zu\n", run.differences.size());
      if (status == kvo_cli::kExitDone && !run.differences.empty()) status = kvo_cli::kExitFailed;
    }
    kvo_cli::close_model_connection(window, &connection);
    return status;
  });
}
