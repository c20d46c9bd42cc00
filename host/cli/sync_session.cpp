// The connection, the preferences and the compare dialogs of kelvo compare and kelvo sync.
#include "sync_session.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <tuple>

#include "cli_output.h"
#include "kelvo/automation.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "secrets.h"
#include "target_argument.h"

namespace kvo_cli {

namespace {

// Holds the steps that a compare or sync run takes around the library's synchronisation. Arguments
// are parsed into SyncArguments, renames are applied to the model, the connection is opened and
// stored on the window, and the preferences are set there before the run starts. During the run
// the dialog functions are called back with the open dialog: they read its list boxes, print the
// differences and gather them in a SyncShown record. The window carries the shared state, so the
// connection must be taken off it again through close_model_connection.
enum : int { kPropPrefs = 116, kPropOwnerFilter = 65 };
// Separate bits of the kPropPrefs value; set_sync_run clears these five together and leaves the
// others alone.
enum : uint32_t {
  kPrefPerTable = 0x200,
  kPrefDbOnlyQuiet = 0x10000,
  kPrefNoOwner = 0x80000,
  kPrefOwnerFilter = 0x400000,
  kPrefProcedures = 0x800000,
};

// Gives an empty string for a null window, so callers may pass GetDlgItem's result unchecked. At
// most 511 characters are returned.
std::string window_text(HWND window) {
  char text[512] = {};
  if (window) GetWindowText(window, text, sizeof text);
  return text;
}

void print_message(ServerRecord*, const char* text, intptr_t, intptr_t) {
  if (text && *text) message(without_cr(text));
}

// The rename of --rename OLD=NAME, OLD a table or TABLE.COLUMN; false when it is neither.
bool parse_rename(const char* text, ModelRename* rename) {
  // A missing value arrives as null and becomes an empty text, which the next test refuses.
  std::string s = text ? text : "";
  // The first equals sign divides. "ORDERS.CUST=CUSTOMER" has it at 11, which gives the table
  // "ORDERS", the column "CUST" and the name "CUSTOMER". The new name may itself hold an equals
  // sign or a point.
  size_t equals = s.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == s.size()) return false;
  std::string old = s.substr(0, equals);
  rename->name = s.substr(equals + 1);
  size_t point = old.find('.');
  // Without a point this takes the whole text, as substr accepts npos for the length. An empty
  // column is then the mark of a table rename.
  rename->table = old.substr(0, point);
  rename->column = point == std::string::npos ? "" : old.substr(point + 1);
  // "T.=X" is refused here: its empty column would otherwise pass for a rename of table T.
  return !rename->table.empty() && (point == std::string::npos || !rename->column.empty());
}

// The first entity whose name matches without regard to case, or null.
EntityRecord* entity_named(HWND window, const std::string& name) {
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  EntityRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i)
    if (EntGetName(entities[i]) && strcasecmp(EntGetName(entities[i]), name.c_str()) == 0)
      found = entities[i];
  kvoFreeMem(entities);
  return found;
}

// The attribute whose column name for the diagram's DBMS is the name.
AttributeRecord* column_named(HWND window, EntityRecord* entity, const std::string& name) {
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(window, entity, &count, 0);
  AttributeRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i) {
    // Property 3 is the column name that apply_model_renames also writes. The text is compared
    // before it is freed, and each round frees its own.
    auto column = reinterpret_cast<hstring>(kvoGetEAProperty(window, entity, atts[i], 3, nullptr));
    if (column && strcasecmp(column, name.c_str()) == 0) found = atts[i];
    kvoFreeMem(column);
  }
  kvoFreeMem(atts);
  return found;
}

}  // namespace

// The sync flag decides which options exist: --report is known without it, and --to-database,
// --to-model, --out, --log and --option with it. The others of the pair fall through to the
// unknown option error. The texts kept in args point into argv, which must outlive them.
int parse_sync_arguments(int argc, char** argv, bool sync, SyncArguments* args) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto is = [&](const char* option) { return std::strcmp(a, option) == 0; };
    if (is("--target")) {
      const char* v = value();
      if (!v) return usage_error("--target takes a DBMS id or name");
      if (!parse_target(v, &args->dbms)) return kExitUsage;
      args->target_given = true;
    } else if (is("--owner")) {
      // Null is tested before the first character is read; an empty list counts as missing.
      if (!(args->owner = value()) || !*args->owner)
        return usage_error("--owner takes a list of owners");
    } else if (is("--login")) {
      if (!(args->login = value())) return usage_error("--login takes a name");
    } else if (is("--password-file")) {
      if (!(args->password_file = value())) return usage_error("--password-file takes a file");
    } else if (is("--procedures")) {
      args->procedures = true;
    } else if (is("--rename")) {
      ModelRename rename;
      // value() may be null here; parse_rename turns that into the same usage error.
      if (!parse_rename(value(), &rename))
        return usage_error("--rename takes TABLE=NAME or TABLE.COLUMN=NAME");
      args->renames.push_back(rename);
    } else if (is("--password")) {
      return usage_error("a password is never given on the command line: use KELVO_PASSWORD");
    } else if (!sync && is("--report")) {
      if (!(args->report = value()) || !*args->report) return usage_error("--report takes a file");
    } else if (sync && (is("--to-database") || is("--to-model"))) {
      SyncDirection d = is("--to-database") ? SyncDirection::kToDatabase : SyncDirection::kToModel;
      // Repeating the same direction is accepted, while two different ones are a usage error.
      if (args->direction != SyncDirection::kNone && args->direction != d)
        return usage_error("give either --to-database or --to-model");
      args->direction = d;
    } else if (sync && is("--out")) {
      if (!(args->out = value()) || !*args->out) return usage_error("--out takes a model file");
    } else if (sync && is("--log")) {
      if (!(args->log = value()) || !*args->log) return usage_error("--log takes a file");
    } else if (sync && is("--option")) {
      const char* v = value();
      OptionSetting setting;
      if (!v) return usage_error("--option takes SGO_NAME=VALUE");
      if (!parse_option_setting(v, &setting)) return kExitUsage;
      args->options.push_back(setting);
    } else if (a[0] == '-' && a[1] == '-') {
      // Two dashes make an option; a text with a single dash is taken as the model or the
      // connection.
      return usage_error(std::string("unknown option ") + a);
    } else if (!args->model) {
      args->model = a;
    } else if (!args->connection) {
      args->connection = a;
    } else {
      return usage_error("more than a model and a connection given");
    }
  }
  // Checked after the loop, so options may stand before, between or after the model and the
  // connection.
  if (!args->model) return usage_error("no model given");
  if (!args->connection) return usage_error("no connection given");
  if (sync && args->direction == SyncDirection::kNone)
    return usage_error("give --to-database or --to-model");
  return kExitDone;
}

// Works in two passes. A name that is not found returns before anything is changed, but a name the
// model refuses in the second pass leaves the renames before it in place.
bool apply_model_renames(HWND window, const std::vector<ModelRename>& renames, std::string* why) {
  // Every object named is found before the first rename.
  std::vector<std::pair<EntityRecord*, AttributeRecord*>> found;
  for (const ModelRename& r : renames) {
    EntityRecord* entity = entity_named(window, r.table);
    // Stays null both for a table rename and for a column that is not found; the test below tells
    // them apart by r.column.
    AttributeRecord* column =
        entity && !r.column.empty() ? column_named(window, entity, r.column) : nullptr;
    if (!entity || (!r.column.empty() && !column)) {
      *why = "--rename: the model has no " +
             (entity ? "column " + r.column + " in table " : "table ") + r.table;
      return false;
    }
    // Lookups see the names from before the run. With A=B followed by B=C, the second pair means
    // the entity already called B, not the renamed A.
    found.emplace_back(entity, column);
  }
  for (size_t i = 0; i < renames.size(); ++i) {
    auto [entity, column] = found[i];
    const char* name = renames[i].name.c_str();
    if (column) {
      // The column's name for the database; its stored last database name stays.
      kvoSetEAProperty(window, entity, column, 3, reinterpret_cast<intptr_t>(name));
    } else if (kvoNameEntity(window, entity, name)) {
      // Follows only when the model has accepted the entity's name, so a refused name does not
      // reach the table.
      kvoEntSetTableName(entity, name);
    } else {
      *why = std::string("--rename: the model refuses the name ") + name;
      return false;
    }
  }
  return true;
}

std::string list_item_text(HWND box, int i) {
  LRESULT n = SendMessage(box, LB_GETTEXTLEN, i, 0);
  // LB_ERR is negative: a bad index or a failed call gives an empty text.
  if (n < 0) return "";
  // One more than the length for the terminating zero that LB_GETTEXT writes. Five characters need
  // a buffer of six, and the resize brings the string back to five.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Tells an item that stands for no object from a real one, so it is neither printed nor selected
// as a difference.
bool list_placeholder(const std::string& text) {
  return text == "--  --  --" || text == "-- -- --";
}

void select_list_items(HWND dialog, int control, const std::vector<int>& items) {
  HWND box = GetDlgItem(dialog, control);
  if (!box) return;
  // Index -1 addresses the whole list, so the selection ends up as exactly the given items; an
  // empty list just clears it.
  SendMessage(box, LB_SETSEL, FALSE, -1);
  for (int i : items) SendMessage(box, LB_SETSEL, TRUE, i);
  // LB_SETSEL does not notify the parent, so the selection change is sent by hand for the dialog
  // to react to, for example by enabling its buttons.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(control, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(box));
}

// Returns the indices of the selected pairs, which are the changed ones. It reads the selection as
// the dialog presents it, so it must run before select_list_items alters the pair box.
std::vector<int> print_compare_dialog(HWND dialog, SyncShown* shown) {
  HWND pairs = GetDlgItem(dialog, kSyncPairBox);
  HWND models = GetDlgItem(dialog, kSyncModelBox);
  HWND targets = GetDlgItem(dialog, kSyncTargetBox);
  HWND parent = GetDlgItem(dialog, kSyncParentTable);
  std::string table = parent ? window_text(parent) : "";
  std::printf("%s%s\n", window_text(dialog).c_str(), table.empty() ? "" : (" " + table).c_str());
  int n = static_cast<int>(SendMessage(pairs, LB_GETCOUNT, 0, 0));
  std::vector<int> changed;
  for (int i = 0; i < n; ++i) {
    // Positive means selected, 0 not selected, and LB_ERR is negative.
    if (SendMessage(pairs, LB_GETSEL, i, 0) <= 0) continue;
    changed.push_back(i);
    std::string text = list_item_text(pairs, i);
    SyncDifference d{table, "pair", "", "", ""};
    // Columns are divided by tabs. For "ORDERS", "----->" and "ORDER" the tabs are at 6 and 13, so
    // the direction is 13 - 6 - 1 = 6 characters long. Without a second tab the unsigned length is
    // huge and substr stops at the end of the text.
    size_t a = text.find('\t'), b = a == std::string::npos ? a : text.find('\t', a + 1);
    d.database = text.substr(0, a);
    d.direction = a == std::string::npos ? "" : text.substr(a + 1, b - a - 1);
    d.model = b == std::string::npos ? "" : text.substr(b + 1);
    std::printf("  %s  %s  %s\n", d.database.c_str(), d.direction.c_str(), d.model.c_str());
    shown->differences.push_back(d);
  }
  for (auto [box, kind, where] : {std::make_tuple(models, "model", "only in the model"),
                                  std::make_tuple(targets, "database", "only in the database")}) {
    int count = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::string text = list_item_text(box, i);
      if (list_placeholder(text)) continue;
      std::printf("  %s: %s\n", where, text.c_str());
      // strcmp gives 0 for "model", so the text goes to d.model there and to d.database otherwise;
      // the other side stays empty.
      SyncDifference d{table, kind, "", "", ""};
      (std::strcmp(kind, "model") ? d.database : d.model) = text;
      shown->differences.push_back(d);
    }
  }
  return changed;
}

void answer_sync_summary(HWND dialog, int, void* context) {
  // The text is taken before OK is pressed, while the dialog still has its control.
  static_cast<SyncShown*>(context)->summary = window_text(GetDlgItem(dialog, kSyncSummaryText));
  kvoAutoPress(dialog, IDOK);
}

// Returns an open connection already stored on the window, or null with the reason in *why and
// nothing left to release. The password is wiped on each path, so the caller cannot use it for a
// second try.
ServerRecord* open_model_connection(HWND window, const char* connection_text, const char* login,
                                    std::string* password, std::string* why) {
  DbmsId target = KelvoGetDBMS(window);
  ServerRecord* connection = nullptr;
  if (serverCreate(&connection, 0, nullptr, serverKindOfDbms(target), target, KelvoGetRepos(window),
                   nullptr) != 0) {
    serverCleanup(&connection);
    wipe(*password);
    *why = "the database driver cannot be set up";
    return nullptr;
  }
  serverSetMsgCallback(connection, print_message);
  int opened = serverOpenDatabase(connection, connection_text, login,
                                  password->empty() ? nullptr : password->c_str(), nullptr);
  // Comes right after the open, which reads the string's buffer, and before the result is tested,
  // so success and failure share it.
  wipe(*password);
  if (opened != 0) {
    serverCleanup(&connection);
    *why = std::string("cannot connect to ") + connection_text;
    return nullptr;
  }
  if (!serverCanReadCatalog(connection)) {
    // The database is open by now, so it is closed before the record is released; the failures
    // above need the clean-up alone.
    serverCloseDatabase(connection);
    serverCleanup(&connection);
    *why = std::string("the catalogue of ") + connection_text + " cannot be read for this target";
    return nullptr;
  }
  // Stored last, so the window does not hold a connection that failed one of the checks.
  KelvoSetSQLHandle(window, connection);
  return connection;
}

void close_model_connection(HWND window, ServerRecord** connection) {
  // The window lets go of the connection before it is closed. This happens even when the
  // connection is null.
  KelvoSetSQLHandle(window, nullptr);
  if (!*connection) return;
  serverCloseDatabase(*connection);
  serverCleanup(connection);
}

void set_sync_run(HWND window, const char* owners, bool procedures) {
  // Owners: the schema is the owner a catalogue reports, not the connection's user, so
  // names are matched without owner unless the owners to compare are named.
  auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPrefs));
  // Cleared first so that settings from before do not mix with this run. From 0x800201, with no
  // owners and no procedures, this leaves 0x1 and the result is 0x80001.
  prefs &= ~(kPrefPerTable | kPrefDbOnlyQuiet | kPrefNoOwner | kPrefOwnerFilter | kPrefProcedures);
  // Exactly one of the two owner bits is set: the filter when owners are named, otherwise matching
  // without owner.
  if (owners) {
    kvoprefs_set_only_prop(window, owners, kPropOwnerFilter);
    prefs |= kPrefOwnerFilter;
  } else {
    prefs |= kPrefNoOwner;
  }
  if (procedures) prefs |= kPrefProcedures;
  SetWindowProp(window, kPropPrefs, static_cast<intptr_t>(prefs));
  // Every table, views not.
  int32_t count = 0;
  EntityRecord** entities = kvoGetEntityList(window, &count, 0, 0, 0, 1, 0, 0);
  // Gets the whole list just fetched, so the selection does not depend on what was marked earlier.
  kvoResetEntReportFlags(window, entities, count);
  kvoFreeMem(entities);
}

}  // namespace kvo_cli
