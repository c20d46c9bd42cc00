// kelvo compare: compares a model with the catalogue of its database, object by object,
// before anything changes. Every table of the model (views not) is selected and the
// library's synchronisation runs; each compare dialog it shows is answered by printing what
// it shows (each pair that is not the same with its direction, each object only in the
// model or only in the database), then every changed pair is linked and OK pressed, so that
// only the in-memory model's stored names change: the model file is not written and the
// database is not touched. The last line counts the differences; exit 0 for none, 1 for
// some. With --report the compare report is written as well: a row per difference and,
// for paired tables, the datatypes, null options and foreign keys that differ between the
// model and a catalogue import of the database.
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
#include "target_argument.h"

int run_compare(int argc, char** argv);

namespace {

enum : int { kPropPrefs = 116, kPropOwnerFilter = 65, kPropModified = 46 };
enum : uint32_t {
  kPrefPerTable = 0x200,
  kPrefDbOnlyQuiet = 0x10000,
  kPrefNoOwner = 0x80000,
  kPrefOwnerFilter = 0x400000,
  kPrefProcedures = 0x800000,
};
enum : int {
  kOneLevel = 16140,
  kTwoLevel = 16150,
  kModelBox = 16145,
  kTargetBox = 16149,
  kPairBox = 16151,
  kLink = 16148,
  kParentTable = 16154,
  kSummaryBox = 15040,
  kSummaryText = 15042,
};

int usage(const char* why) { return kvo_cli::usage_error(why); }

std::string window_text(HWND window) {
  char text[512] = {};
  if (window) GetWindowText(window, text, sizeof text);
  return text;
}

std::string item_text(HWND box, int i) {
  LRESULT n = SendMessage(box, LB_GETTEXTLEN, i, 0);
  if (n < 0) return "";
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool placeholder(const std::string& text) { return text == "--  --  --" || text == "-- -- --"; }

// One difference as the dialog showed it: the table (empty for the table compare), the
// kind ("pair", "model", "database") and the texts.
struct Difference {
  std::string table, kind, model, direction, database;
};

struct Run {
  std::vector<Difference> differences;
  std::string summary;
};

// The dialog: what it shows, printed; the changed pairs (the dialog selects them) linked;
// OK pressed.
void answer_compare(HWND dialog, int, void* context) {
  auto* run = static_cast<Run*>(context);
  HWND pairs = GetDlgItem(dialog, kPairBox);
  HWND models = GetDlgItem(dialog, kModelBox);
  HWND targets = GetDlgItem(dialog, kTargetBox);
  HWND parent = GetDlgItem(dialog, kParentTable);
  std::string table = parent ? window_text(parent) : "";
  std::printf("%s%s\n", window_text(dialog).c_str(), table.empty() ? "" : (" " + table).c_str());
  int n = static_cast<int>(SendMessage(pairs, LB_GETCOUNT, 0, 0));
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    if (SendMessage(pairs, LB_GETSEL, i, 0) <= 0) continue;
    ++changed;
    std::string text = item_text(pairs, i);
    Difference d{table, "pair", "", "", ""};
    size_t a = text.find('\t'), b = a == std::string::npos ? a : text.find('\t', a + 1);
    d.database = text.substr(0, a);
    d.direction = a == std::string::npos ? "" : text.substr(a + 1, b - a - 1);
    d.model = b == std::string::npos ? "" : text.substr(b + 1);
    std::printf("  %s  %s  %s\n", d.database.c_str(), d.direction.c_str(), d.model.c_str());
    run->differences.push_back(d);
  }
  for (auto [box, kind, where] : {std::make_tuple(models, "model", "only in the model"),
                                  std::make_tuple(targets, "database", "only in the database")}) {
    int count = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::string text = item_text(box, i);
      if (placeholder(text)) continue;
      std::printf("  %s: %s\n", where, text.c_str());
      Difference d{table, kind, "", "", ""};
      (std::strcmp(kind, "model") ? d.database : d.model) = text;
      run->differences.push_back(d);
    }
  }
  HWND link = GetDlgItem(dialog, kLink);
  if (changed && link && IsWindowEnabled(link)) kvoAutoPress(dialog, kLink);
  kvoAutoPress(dialog, IDOK);
}

void answer_summary(HWND dialog, int, void* context) {
  auto* run = static_cast<Run*>(context);
  run->summary = window_text(GetDlgItem(dialog, kSummaryText));
  kvoAutoPress(dialog, IDOK);
}

void print_message(ServerRecord*, const char* text, intptr_t, intptr_t) {
  if (text && *text) kvo_cli::message(kvo_cli::without_cr(text));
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
      if (normal_type(datatype, types) != normal_type(db_column->second.datatype, types))
        comprep_uds_add_row(report, (label + " " + datatype).c_str(), "Datatype",
                            (label + " " + db_column->second.datatype).c_str());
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

bool write_report(HWND window, const char* path, const Run& run,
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
  for (const Difference& d : run.differences) {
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
  const char* model = nullptr;
  const char* connection_text = nullptr;
  const char* owner = nullptr;
  const char* report = nullptr;
  const char* login = nullptr;
  const char* password_file = nullptr;
  DbmsId dbms = DBMS_SMARTSTAR;
  bool target_given = false, procedures = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(a, "--target")) {
      const char* v = value();
      if (!v) return usage("--target takes a DBMS id or name");
      if (!kvo_cli::parse_target(v, &dbms)) return kvo_cli::kExitUsage;
      target_given = true;
    } else if (!std::strcmp(a, "--owner")) {
      if (!(owner = value()) || !*owner) return usage("--owner takes a list of owners");
    } else if (!std::strcmp(a, "--report")) {
      if (!(report = value()) || !*report) return usage("--report takes a file");
    } else if (!std::strcmp(a, "--login")) {
      if (!(login = value())) return usage("--login takes a name");
    } else if (!std::strcmp(a, "--password-file")) {
      if (!(password_file = value())) return usage("--password-file takes a file");
    } else if (!std::strcmp(a, "--procedures")) {
      procedures = true;
    } else if (!std::strcmp(a, "--password")) {
      return usage("a password is never given on the command line: use KELVO_PASSWORD");
    } else if (a[0] == '-' && a[1] == '-') {
      return usage((std::string("unknown option ") + a).c_str());
    } else if (!model) {
      model = a;
    } else if (!connection_text) {
      connection_text = a;
    } else {
      return usage("more than a model and a connection given");
    }
  }
  if (!model) return usage("no model given");
  if (!connection_text) return usage("no connection given");
  long tables = kvo_cli::generated_tables(model);
  if (tables < 0) return usage("a generated model is gen:1 to gen:100000");
  std::string password, why;
  if (!kvo_cli::read_password(password_file, &password, &why)) return kvo_cli::failure(why);

  return kvo_cli::run_model_job(model, tables, [&](kvo_host::Host&, HWND window) -> int {
    if (target_given) KelvoSetDBMS(window, dbms);
    DbmsId target = KelvoGetDBMS(window);
    ServerRecord* connection = nullptr;
    if (serverCreate(&connection, 0, nullptr, serverKindOfDbms(target), target,
                     KelvoGetRepos(window), nullptr) != 0) {
      serverCleanup(&connection);
      return kvo_cli::failure("the database driver cannot be set up");
    }
    serverSetMsgCallback(connection, print_message);
    int opened = serverOpenDatabase(connection, connection_text, login,
                                    password.empty() ? nullptr : password.c_str(), nullptr);
    kvo_cli::wipe(password);
    if (opened != 0) {
      serverCleanup(&connection);
      return kvo_cli::failure(std::string("cannot connect to ") + connection_text);
    }
    if (!serverCanReadCatalog(connection)) {
      serverCloseDatabase(connection);
      serverCleanup(&connection);
      return kvo_cli::failure(std::string("the catalogue of ") + connection_text +
                              " cannot be read for this target");
    }
    KelvoSetSQLHandle(window, connection);
    // Owners: the schema is the owner a catalogue reports, not the connection's user, so
    // names are matched without owner unless the owners to compare are named.
    auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPrefs));
    prefs &=
        ~(kPrefPerTable | kPrefDbOnlyQuiet | kPrefNoOwner | kPrefOwnerFilter | kPrefProcedures);
    if (owner) {
      kvoprefs_set_only_prop(window, owner, kPropOwnerFilter);
      prefs |= kPrefOwnerFilter;
    } else {
      prefs |= kPrefNoOwner;
    }
    if (procedures) prefs |= kPrefProcedures;
    SetWindowProp(window, kPropPrefs, static_cast<intptr_t>(prefs));
    // Every table, views not.
    int32_t count = 0;
    EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
    kvoResetEntReportFlags(window, entities, count);
    kvoFreeMem(entities);

    Run run;
    kvoAutoOnDialog(kOneLevel, &answer_compare, &run);
    kvoAutoOnDialog(kTwoLevel, &answer_compare, &run);
    kvoAutoOnDialog(kSummaryBox, &answer_summary, &run);
    intptr_t modified = GetWindowProp(window, kPropModified);
    int ran = SyncDatabaseRun(window, nullptr);
    // Only the stored names changed, in memory: the model closes as it was opened.
    SetWindowProp(window, kPropModified, modified);
    kvoAutoOnDialog(kOneLevel, nullptr, nullptr);
    kvoAutoOnDialog(kTwoLevel, nullptr, nullptr);
    kvoAutoOnDialog(kSummaryBox, nullptr, nullptr);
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
    KelvoSetSQLHandle(window, nullptr);
    serverCloseDatabase(connection);
    serverCleanup(&connection);
    return status;
  });
}
