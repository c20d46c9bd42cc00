// kelvo sync: carries the differences between a model and the catalogue of its database
// into one side, as a user does in the compare dialogs of the library's synchronisation.
// Every table of the model (views not) is selected and the synchronisation runs; each
// compare dialog is printed as kelvo compare prints it and then answered:
// --to-database exports every object only in the model and keeps every rename pair
// (other changed pairs are linked), leaving the objects only in the database alone;
// --to-model imports every object only in the database and takes the database's side of
// every changed pair, leaving the objects only in the model alone. Nothing is dropped.
// The new tables are created by schema generation under its status dialog (a failed
// statement is answered Continue), the imports go through an import model of the host,
// whose entities and attributes are made in the diagram before each import pass ends.
// The summary is printed; --out saves the model with its stored names, --log writes every
// statement sent to the database with its outcome. Exit 0 when every statement succeeded,
// 1 when one failed (or the model, the connection or the log cannot be had), 2 for a
// usage error. --rename renames a table or column in the model before the run, as kelvo
// compare does, so that --to-database carries the new name into the database.
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_output.h"
#include "host.h"
#include "import_diagram.h"
#include "import_model.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/output_file.h"
#include "kelvo/reverse.h"
#include "kelvo/schema_run.h"
#include "kelvo/schemagen.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model_job.h"
#include "run_progress.h"
#include "secrets.h"
#include "sync_session.h"

int run_sync(int argc, char** argv);

namespace {

using kvo_cli::SyncShown;

int usage(const char* why) { return kvo_cli::usage_error(why); }

using Direction = kvo_cli::SyncDirection;

struct Answers {
  Direction direction = Direction::kNone;
  SyncShown shown;
};

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The direction of a pair as the pair box shows it (its second column).
std::string pair_direction(HWND dialog, int index) {
  std::string text = kvo_cli::list_item_text(GetDlgItem(dialog, kvo_cli::kSyncPairBox), index);
  size_t a = text.find('\t');
  if (a == std::string::npos) return "";
  size_t b = text.find('\t', a + 1);
  return text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// The items of a list box that are not its placeholder.
std::vector<int> real_items(HWND dialog, int control) {
  std::vector<int> items;
  HWND box = GetDlgItem(dialog, control);
  int n = box ? static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0)) : 0;
  for (int i = 0; i < n; ++i)
    if (!kvo_cli::list_placeholder(kvo_cli::list_item_text(box, i))) items.push_back(i);
  return items;
}

bool press_if_enabled(HWND dialog, int control) {
  HWND button = GetDlgItem(dialog, control);
  if (!button || !IsWindowEnabled(button)) return false;
  return kvoAutoPress(dialog, control) != 0;
}

void answer_compare(HWND dialog, int, void* context) {
  auto* answers = static_cast<Answers*>(context);
  std::vector<int> changed = kvo_cli::print_compare_dialog(dialog, &answers->shown);
  if (answers->direction == Direction::kToDatabase) {
    // Renames go to the database; any other changed pair is only linked.
    std::vector<int> others;
    for (int i : changed)
      if (!starts_with(pair_direction(dialog, i), "----->")) others.push_back(i);
    if (!others.empty()) {
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncPairBox, others);
      press_if_enabled(dialog, kvo_cli::kSyncLink);
    }
    std::vector<int> models = real_items(dialog, kvo_cli::kSyncModelBox);
    if (!models.empty()) {
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncTargetBox, {});
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncModelBox, models);
      press_if_enabled(dialog, kvo_cli::kSyncExport);
    }
  } else {
    // Every changed pair takes the database's side; a pair that cannot is linked.
    if (!changed.empty()) {
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncPairBox, changed);
      if (!press_if_enabled(dialog, kvo_cli::kSyncImport))
        press_if_enabled(dialog, kvo_cli::kSyncLink);
    }
    std::vector<int> targets = real_items(dialog, kvo_cli::kSyncTargetBox);
    if (!targets.empty()) {
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncModelBox, {});
      kvo_cli::select_list_items(dialog, kvo_cli::kSyncTargetBox, targets);
      press_if_enabled(dialog, kvo_cli::kSyncImport);
    }
  }
  kvoAutoPress(dialog, IDOK);
}

// ---- The imports of the action passes ----

struct Import {
  std::unique_ptr<kvo_host::ImportModel> model;
  int tables = 0, columns = 0;
};

std::string lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The diagram's entities by stored database name (else name), lower case.
std::map<std::string, EntityRecord*> entities_by_stored_name(HWND window) {
  std::map<std::string, EntityRecord*> out;
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  for (int32_t i = 0; i < count; ++i) {
    const char* stored = kvoEntGetStoredName(entities[i]);
    const char* name = stored && *stored ? stored : EntGetName(entities[i]);
    if (name) out.emplace(lower(name), entities[i]);
  }
  kvoFreeMem(entities);
  return out;
}

void import_hook(HWND window, int phase, void* context) {
  auto* import = static_cast<Import*>(context);
  if (phase == 0) {
    // Each pass imports into an import model of its own: the pass before ended its import.
    import->model = std::make_unique<kvo_host::ImportModel>();
    for (int option : {121, 122, 123}) import->model->set_option(option, false);
    kvoSetKvooAPI(import->model->api());
    sql_import_set_use_re_options(1);
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
    return;
  }
  if (!import->model) return;
  const kvo_host::ImportModel& model = *import->model;
  std::map<std::string, EntityRecord*> known = entities_by_stored_name(window);
  std::map<intptr_t, EntityRecord*> existing;
  for (intptr_t t : model.all(kvo_host::ImportModel::OBJ_TABLE)) {
    const auto* table = model.object(t);
    if (table->is_view) continue;
    auto found = known.find(lower(table->name));
    if (found == known.end()) continue;
    existing[t] = found->second;
    import->columns += kvo_host::merge_columns(window, model, t, found->second);
  }
  import->tables += kvo_host::build_diagram(window, model, &existing).entities;
}

// ---- The statements sent ----

struct Sent {
  KvoOutputFile* file = nullptr;
  bool write_failed = false;
  int failures = 0;
};

void write_text(Sent* sent, const std::string& text) {
  if (sent->file && !sent->write_failed &&
      !kvoOutputFileWrite(sent->file, text.data(), text.size()))
    sent->write_failed = true;
}

void statement_sent(void* context, const char* text, int ok) {
  auto* sent = static_cast<Sent*>(context);
  if (!ok) {
    ++sent->failures;
    std::string first = text;
    first = first.substr(0, first.find_first_of("\r\n"));
    std::fprintf(stderr, "kelvo sync: statement failed: %s\n", first.c_str());
  }
  std::string line = kvo_cli::without_cr(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  write_text(sent, line + "\n" + (ok ? "-- succeeded\n" : "-- failed\n"));
}

}  // namespace

int run_sync(int argc, char** argv) {
  kvo_cli::SyncArguments args;
  if (int rc = kvo_cli::parse_sync_arguments(argc, argv, true, &args); rc != kvo_cli::kExitDone)
    return rc;
  long tables = kvo_cli::generated_tables(args.model);
  if (tables < 0) return usage("a generated model is gen:1 to gen:100000");
  std::string password, why;
  if (!kvo_cli::read_password(args.password_file, &password, &why)) return kvo_cli::failure(why);
  const char* log_file = args.log;

  return kvo_cli::run_model_job(args.model, tables, [&](kvo_host::Host& host, HWND window) -> int {
    if (args.target_given) KelvoSetDBMS(window, args.dbms);
    for (const auto& option : args.options)
      if (SchemaGenSetOptionByName(option.first.c_str(), option.second) != 1)
        return usage((std::string("unknown option ") + option.first).c_str());
    if (!kvo_cli::apply_model_renames(window, args.renames, &why)) return usage(why.c_str());
    ServerRecord* connection =
        kvo_cli::open_model_connection(window, args.connection, args.login, &password, &why);
    if (!connection) return kvo_cli::failure(why);
    Sent sent;
    if (log_file && !(sent.file = kvoOutputFileOpen(log_file))) {
      kvo_cli::close_model_connection(window, &connection);
      return kvo_cli::failure(std::string("cannot write the log ") + log_file + ": " +
                              std::strerror(errno));
    }
    kvo_cli::set_sync_run(window, args.owner, args.procedures);

    Answers answers;
    answers.direction = args.direction;
    Import import;
    kvoAutoOnDialog(kvo_cli::kSyncOneLevel, &answer_compare, &answers);
    kvoAutoOnDialog(kvo_cli::kSyncTwoLevel, &answer_compare, &answers);
    kvoAutoOnDialog(kvo_cli::kSyncSummaryBox, &kvo_cli::answer_sync_summary, &answers.shown);
    // The schema-generation run of the new tables.
    kvo_cli::answer_run_status_dialog();
    kvoSetSyncImportHook(&import_hook, &import);
    serverSetExecObserver(&statement_sent, &sent);
    int ran = SyncDatabaseRun(window, nullptr);
    serverSetExecObserver(nullptr, nullptr);
    kvoSetSyncImportHook(nullptr, nullptr);
    kvoSetKvooAPI(nullptr);
    kvoAutoOnIdle(nullptr, nullptr);
    kvoAutoOnDialog(KVO_STATUS_DIALOG, nullptr, nullptr);
    kvoAutoOnDialog(kvo_cli::kSyncOneLevel, nullptr, nullptr);
    kvoAutoOnDialog(kvo_cli::kSyncTwoLevel, nullptr, nullptr);
    kvoAutoOnDialog(kvo_cli::kSyncSummaryBox, nullptr, nullptr);
    int status = kvo_cli::kExitDone;
    if (!ran) {
      status = kvo_cli::failure("the synchronisation could not run on the connection");
    } else {
      if (!answers.shown.summary.empty())
        std::printf("%s\n", kvo_cli::without_cr(answers.shown.summary.c_str()).c_str());
      std::printf("differences: %zu\n", answers.shown.differences.size());
      if (sent.failures) status = kvo_cli::kExitFailed;
    }
    kvo_cli::close_model_connection(window, &connection);
    if (sent.file && !kvoOutputFileFinish(sent.file, sent.write_failed ? 0 : 1)) {
      std::fprintf(stderr, "kelvo sync: cannot write the log %s\n", log_file);
      status = kvo_cli::kExitFailed;
    }
    if (ran && kvo_cli::save_if_asked(host, window, args.out) != 0) status = kvo_cli::kExitFailed;
    return status;
  });
}
