// kelvo domains: edits a model's domains through the domain editor as a user would (the
// command opens the editor, selects or creates the domain, sets the controls on the pages
// and presses OK), bases columns on domains, prints every domain with the values it shows
// (a value held by an ancestor marked "*") and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_output.h"
#include "domain_sheet.h"
#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domain_editor.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model_job.h"
#include "target_argument.h"

int run_domains(int argc, char** argv);

namespace {

// One --column request, split into the three names that base_columns looks up.
struct ColumnDomain {
  std::string table, column, domain;
};

// The pointers refer to argv and are null when their option is absent. The numbers start at -1
// because 0 is a real value for the version, the null option and --udd.
struct Options {
  const char* model = nullptr;
  long tables = 0;
  DbmsId dbms = 0;
  long version = -1;
  const char* edit = nullptr;
  const char* create = nullptr;
  const char* parent = nullptr;
  const char* datatype = nullptr;
  long null_option = -1;
  const char* rule = nullptr;
  const char* default_name = nullptr;
  int udd = -1;
  const char* remove = nullptr;
  std::vector<ColumnDomain> columns;
  const char* save = nullptr;

  // Tells whether the editor has to be opened at all. --column is left out because base_columns
  // changes columns directly, without the dialog.
  bool edits() const {
    return edit || create || parent || datatype || null_option >= 0 || rule || default_name ||
           udd >= 0 || remove;
  }
};

int parse(int argc, char** argv, Options* o) {
  const char* target = nullptr;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    // Listing the options that take a value here lets one place fetch it and refuse a missing or
    // empty one, so the branches below can use value without testing it. A new option with a value
    // must be added to this list, or its value stays null.
    bool valued = arg == "--target" || arg == "--version" || arg == "--edit" || arg == "--new" ||
                  arg == "--parent" || arg == "--datatype" || arg == "--null-option" ||
                  arg == "--rule" || arg == "--default" || arg == "--udd" || arg == "--delete" ||
                  arg == "--column" || arg == "--save";
    if (valued && i + 1 >= argc) return kvo_cli::usage_error(arg + " needs a value");
    const char* value = valued ? argv[++i] : nullptr;
    if (valued && !*value) return kvo_cli::usage_error(arg + " needs a value");
    if (arg == "--target") {
      target = value;
    } else if (arg == "--version") {
      char* end = nullptr;
      o->version = std::strtol(value, &end, 10);
      // A text that does not end where the number ends is refused. -1 cannot be typed either, so
      // it keeps its meaning of "not given".
      if (*end || o->version < 0 || o->version > 99)
        return kvo_cli::usage_error(std::string("bad version: ") + value + " (0 to 99)");
    } else if (arg == "--edit" || arg == "--new") {
      // --edit and --new share one slot, since the session in the editor works on a single domain.
      if (o->edit || o->create) return kvo_cli::usage_error("give one --edit or --new");
      (arg == "--edit" ? o->edit : o->create) = value;
    } else if (arg == "--parent") {
      o->parent = value;
    } else if (arg == "--datatype") {
      o->datatype = value;
    } else if (arg == "--null-option") {
      char* end = nullptr;
      o->null_option = std::strtol(value, &end, 10);
      bool known = o->null_option == 0 || o->null_option == 1 || o->null_option == 2 ||
                   o->null_option == 4 || o->null_option == 8;
      if (*end || !known)
        return kvo_cli::usage_error(std::string("bad null option: ") + value +
                                    " (0, 1, 2, 4 or 8)");
    } else if (arg == "--rule") {
      o->rule = value;
    } else if (arg == "--default") {
      o->default_name = value;
    } else if (arg == "--udd") {
      std::string v = value;
      if (v != "on" && v != "off") return kvo_cli::usage_error("--udd takes on or off");
      o->udd = v == "on" ? 1 : 0;
    } else if (arg == "--delete") {
      o->remove = value;
    } else if (arg == "--column") {
      std::string given = value;
      // Both searches find the first match. In "ORDERS.ID=Number" the dot is at 6 and the equals
      // sign at 9, which gives "ORDERS", "ID" and "Number". Requiring eq to be at least dot + 2
      // refuses an empty column name and an equals sign that comes before the dot.
      size_t dot = given.find('.'), eq = given.find('=');
      if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq < dot + 2 ||
          eq + 1 == given.size())
        return kvo_cli::usage_error("--column takes TABLE.COLUMN=DOMAIN: " + given);
      o->columns.push_back(
          {given.substr(0, dot), given.substr(dot + 1, eq - dot - 1), given.substr(eq + 1)});
    } else if (arg == "--save") {
      if (o->save) return kvo_cli::usage_error("--save given twice");
      o->save = value;
    } else if (!o->model && arg.rfind("--", 0) != 0) {
      // The first argument without leading dashes is the model; a second one ends in the error
      // below.
      o->model = argv[i];
    } else {
      return kvo_cli::usage_error("unexpected argument: " + arg);
    }
  }
  if (!o->model) return kvo_cli::usage_error("name the model (a model file or gen:N)");
  if (!target) return kvo_cli::usage_error("no --target given (kelvo targets lists them)");
  if (!kvo_cli::parse_target(target, &o->dbms)) return kvo_cli::kExitUsage;
  // These options change the domain selected in the editor, so one must be named. --delete carries
  // its own name and needs neither --edit nor --new.
  bool page_edits =
      o->parent || o->datatype || o->null_option >= 0 || o->rule || o->default_name || o->udd >= 0;
  if (page_edits && !o->edit && !o->create)
    return kvo_cli::usage_error("name the domain to change with --edit or --new");
  // Fills in the table count for a gen:N model and returns its own error status for a malformed
  // one; 0 lets the command go on.
  return kvo_cli::generated_tables_argument(o->model, &o->tables);
}

// What the user's session in the editor came to.
struct Session {
  const Options* o = nullptr;
  int status = kvo_cli::kExitDone;
  std::string message;
};

// Keeps the first failure, so a later one that merely follows from it does not replace the reason.
// The message is stored and not printed here, because this runs inside the dialog; run_job prints
// it once the editor has closed.
int fail(Session& s, int status, const std::string& message) {
  if (s.status == kvo_cli::kExitDone) {
    s.status = status;
    s.message = message;
  }
  return 0;
}

// Starting at -1 searches the list from its first entry, and the whole text has to match. A
// negative result means the entry is not there.
LRESULT find_item(HWND dialog, int id, const char* text, bool combo) {
  return SendDlgItemMessage(dialog, id, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

std::string item_text(HWND dialog, int id, LRESULT index, bool combo) {
  char text[256] = "";
  if (index < 0) return "";
  // The length is asked first because the copy has no size limit: 255 characters and the
  // terminator just fit, and a longer entry is returned as an empty text.
  if (SendDlgItemMessage(dialog, id, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0) >= 256)
    return "";
  SendDlgItemMessage(dialog, id, combo ? CB_GETLBTEXT : LB_GETTEXT, index,
                     reinterpret_cast<LPARAM>(text));
  return text;
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool is_check_box(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // The low four bits of a button's style hold its kind. A control that does not exist gives
  // false.
  return button && (GetWindowLong(button, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX;
}

// Chooses a named entry of a combo of the dialog; false (with the status set) when the entry
// is not there.
bool choose_named(Session& s, HWND dialog, int id, const char* name, const char* what) {
  LRESULT index = find_item(dialog, id, name, true);
  if (index < 0) {
    fail(s, kvo_cli::kExitUsage, std::string("no such ") + what + ": " + name);
    return false;
  }
  // Goes through the automation call, as a user's choice would, so that the dialog reacts to the
  // new entry.
  kvoAutoChooseComboItem(dialog, id, static_cast<int>(index));
  return true;
}

// The page has one of two forms, depending on the target: a single check box, or separate buttons
// for the choices. The kind of control 16607 tells which one is shown.
void set_null_option(Session& s, HWND page, long value) {
  if (is_check_box(page, 16607)) {
    if (value != 0 && value != 1 && value != 2) {
      fail(s, kvo_cli::kExitUsage, "this target takes null option 0 or 1");
      return;
    }
    // A press toggles the box, so it is pressed only when its state differs. With value 1 a clear
    // box is pressed and a checked one is left alone.
    if (checked(page, 16607) != (value != 0)) kvoAutoPress(page, 16607);
    return;
  }
  // In this form 0 and 8 have buttons of their own, while 1, 2 and 4 all press 16607. A button
  // that cannot be pressed means the target does not offer the choice.
  int id = value == 0 ? 16608 : value == 8 ? 16613 : 16607;
  if (!kvoAutoPress(page, id))
    fail(s, kvo_cli::kExitUsage, "this target offers no null option " + std::to_string(value));
}

// Carries out the requested steps in a fixed order: delete, select or create, parent, page fields,
// user datatype. The later steps act on the domain selected by the second one. A step that fails
// records its reason in the session and ends the sequence, and on_editor then does not press OK.
void play(Session& s, HWND main) {
  const Options& o = *s.o;
  HWND page = kvo_host::DomainSheetPage(0);
  if (o.remove) {
    LRESULT index = find_item(main, KVO_DOMAIN_LIST, o.remove, false);
    if (index < 0)
      return static_cast<void>(
          fail(s, kvo_cli::kExitUsage, std::string("no such domain: ") + o.remove));
    kvoAutoClickListItem(main, KVO_DOMAIN_LIST, static_cast<int>(index), FALSE);
    // The delete button can be pressed without a deletion following, for instance when the editor
    // declines it, so the number of entries before and after is what proves the result.
    LRESULT before = SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_GETCOUNT, 0, 0);
    if (!kvoAutoPress(main, KVO_DOMAIN_DELETE) ||
        SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_GETCOUNT, 0, 0) == before)
      return static_cast<void>(fail(s, kvo_cli::kExitFailed,
                                    std::string("the domain ") + o.remove + " was not deleted"));
  }
  if (o.edit) {
    // Looked up after the deletion, because removing an entry shifts the indexes of those behind
    // it.
    LRESULT index = find_item(main, KVO_DOMAIN_LIST, o.edit, false);
    if (index < 0)
      return static_cast<void>(
          fail(s, kvo_cli::kExitUsage, std::string("no such domain: ") + o.edit));
    kvoAutoClickListItem(main, KVO_DOMAIN_LIST, static_cast<int>(index), FALSE);
  } else if (o.create) {
    // The name is typed before New is pressed, as the button takes it from that field. An
    // unchanged count afterwards means that no domain was added.
    kvoAutoTypeText(main, KVO_DOMAIN_NAME, o.create);
    LRESULT before = SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_GETCOUNT, 0, 0);
    kvoAutoPress(main, KVO_DOMAIN_NEW);
    if (SendDlgItemMessage(main, KVO_DOMAIN_LIST, LB_GETCOUNT, 0, 0) == before)
      return static_cast<void>(fail(s, kvo_cli::kExitFailed,
                                    std::string("a domain named ") + o.create + " exists already"));
  }
  if (o.parent) {
    if (!choose_named(s, main, KVO_DOMAIN_PARENT, o.parent, "domain")) return;
    // The editor can refuse the choice by selecting another entry again, so the selection is read
    // back and compared with the name asked for.
    LRESULT chosen = SendDlgItemMessage(main, KVO_DOMAIN_PARENT, CB_GETCURSEL, 0, 0);
    if (item_text(main, KVO_DOMAIN_PARENT, chosen, true) != o.parent)
      return static_cast<void>(
          fail(s, kvo_cli::kExitFailed,
               std::string("the parent ") + o.parent + " was refused (it would make a cycle)"));
  }
  // The datatype is typed and not picked from the list, which allows a text that is not among the
  // entries, such as one with a length.
  if (page && o.datatype) {
    kvoAutoTypeText(page, 16552, o.datatype);
    SetFocus(GetDlgItem(main, KVO_DOMAIN_LIST));  // leaving the combo commits what was typed
  }
  if (page && o.null_option >= 0) set_null_option(s, page, o.null_option);
  // choose_named has already recorded the reason when it returns false, so a plain return is
  // enough.
  if (page && o.rule && !choose_named(s, page, 16554, o.rule, "rule")) return;
  if (page && o.default_name && !choose_named(s, page, 16558, o.default_name, "default")) return;
  if (o.udd >= 0) {
    HWND box = GetDlgItem(main, KVO_DOMAIN_GEN_UDD);
    // The box can exist but be hidden, and both cases are treated as a target without user
    // datatypes.
    if (!box || !IsWindowVisible(box))
      return static_cast<void>(
          fail(s, kvo_cli::kExitUsage, "this target generates no user datatypes"));
    // Pressed only when the state has to change: --udd off on a clear box does nothing and
    // succeeds.
    if (checked(main, KVO_DOMAIN_GEN_UDD) != (o.udd == 1) &&
        !kvoAutoPress(main, KVO_DOMAIN_GEN_UDD))
      return static_cast<void>(
          fail(s, kvo_cli::kExitFailed, "this domain cannot be generated as a user datatype"));
  }
}

// The question before a used domain is deleted.
enum : int { kChoiceDialog = 15020 };
// Registered by run_job for the question dialog while the editor is open; without it nothing here
// would answer that dialog.
void answer_ok(HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }

void on_editor(HWND main, int, void* context) {
  Session& s = *static_cast<Session*>(context);
  play(s, main);
  // OK ends the editor unless it refuses; a refused OK or a failed step leaves it to be
  // cancelled once this returns.
  if (s.status == kvo_cli::kExitDone) kvoAutoPress(main, IDOK);
}

// Whether the last domain editor shown ended with OK.
bool editor_confirmed() {
  // Searches from the newest dialog backwards, so the first editor found is the last one shown,
  // even if other dialogs came after it. With no editor in the record the answer is false.
  for (int i = kvoAutoShownCount() - 1; i >= 0; --i) {
    const KvoShownItem* item = kvoAutoShownAt(i);
    if (item->kind == KVO_SHOWN_DIALOG && item->id == KVO_DOMAIN_EDITOR_DIALOG)
      return item->result == IDOK;
  }
  return false;
}

// A logical name through the kelvo text getter.
std::string name_of(ColDom* set, DbmsId dbms) {
  // A domain without a parent reaches this as a null set and prints as "-".
  if (!set) return "-";
  int is_copy = 0;
  hstring text = kvoGetColDomStringValue(set, nullptr, nullptr, dbms, 0, 33, &is_copy);
  std::string name = text ? text : "-";
  // The getter tells through is_copy whether the caller owns the text. It is freed only then, and
  // after the std::string has taken its own copy.
  if (is_copy) kvoFreeMem(text);
  return name;
}

// Gives the value as the listing shows it, with "*" when it comes from an ancestor and "-" when
// there is none. A null option of 1 held by the parent becomes "1*".
std::string text_value(ColDom* set, int32_t id, DbmsId dbms) {
  // The holder of the value: a number's (null option) or a text's (datatype).
  ColDom* holder = nullptr;
  int is_copy = 0;
  if (kvoColDomTypeUdsType(id) == 0) {
    // Numbers as the number stored (the null option as 0, 1, 2, 4 or 8).
    int32_t number = 0;
    if (!ColDomGetIntValue(set, id, &holder, &number, nullptr)) return "-";
    return std::to_string(number) + (holder && holder != set ? "*" : "");
  } else {
    // This read serves to find the holder; the text itself is released unused, and the printed
    // form is fetched by the second call below.
    hstring found = ColDomGetStringValue(set, id, nullptr, &holder, nullptr, &is_copy);
    if (is_copy) kvoFreeMem(found);
  }
  // Reset because the same flag is used for the second text, and a leftover 1 would free a text
  // that is not owned.
  is_copy = 0;
  hstring text = kvoGetColDomStringValue(set, nullptr, nullptr, dbms, 0, id, &is_copy);
  std::string value = text && *text ? text : "-";
  if (is_copy) kvoFreeMem(text);
  // A "-" gets no star, since there is no value that an ancestor could hold.
  if (holder && holder != set && value != "-") value += "*";
  return value;
}

// Does for rules and defaults what text_value does for numbers and texts. The value is a row
// handle, and 0 means that none is attached.
std::string handle_name(ColDom* set, int32_t id) {
  ColDom* holder = nullptr;
  uint16_t found = 0;
  intptr_t row = ColDomGetHandle(set, id, &holder, &found, nullptr);
  if (!row) return "-";
  // A rule's and a default's name is the first column of their rows.
  const char* name = reinterpret_cast<const char*>(reinterpret_cast<intptr_t*>(row)[0]);
  std::string value = name ? name : "-";
  if (holder && holder != set) value += "*";
  return value;
}

void print_domains(HWND window, DbmsId dbms) {
  UdsTable* list = DiagramGetDomainList(window, 1, 1, 0);
  for (int32_t i = 0, n = kvoUdsGetNumRows(list); i < n; ++i) {
    auto* set = reinterpret_cast<ColDom*>(uds_row_val(0, kvoUdsNthRow(list, i)));
    // Rows without a domain are passed over, so the listing can have fewer lines than the list has
    // rows.
    if (!set) continue;
    ColDom* parent = ColDomGetLogicalDomain(set);
    // Starts at 0, so a domain without this value prints udd 0. Only the lowest bit is shown:
    // flags 3 gives 1 and flags 2 gives 0.
    int32_t flags = 0;
    ColDomGetIntValue(set, 36, nullptr, &flags, nullptr);
    std::printf("domain %s parent %s datatype %s null %s rule %s default %s udd %d\n",
                name_of(set, dbms).c_str(), name_of(parent, dbms).c_str(),
                text_value(set, 2, dbms).c_str(), text_value(set, 5, dbms).c_str(),
                handle_name(set, 3).c_str(), handle_name(set, 4).c_str(), flags & 1);
  }
  // The list was made for this call and is released here; the domains it refers to are still used
  // by the model.
  kvoUdsDelete(list);
}

// Works through the requests in order and stops at the first name it cannot find. Requests before
// that one have already changed the model in the window, but run_job then returns without saving.
int base_columns(HWND window, const Options& o) {
  ColDoms* domains = ColDomsGet(window);
  for (const ColumnDomain& c : o.columns) {
    EntityRecord* table = kvoFindEntityByID(window, 0, c.table.c_str(), nullptr);
    if (!table) return kvo_cli::usage_error("no such table: " + c.table);
    AttributeRecord* column = kvoFindEAByPhysName(table, c.column.c_str());
    if (!column) return kvo_cli::usage_error("no such column: " + c.table + "." + c.column);
    ColDom* domain = nullptr;
    if (!ColDomsHasNamedColDom(domains, c.domain.c_str(), nullptr, &domain, 1, nullptr) || !domain)
      return kvo_cli::usage_error("no such domain: " + c.domain);
    // The column's own set is what gets linked to the domain; the domain itself is not changed.
    ColDom* own = kvoAttGetLocalDomain(column, table);
    if (!own) return kvo_cli::failure("the column " + c.table + "." + c.column + " has no set");
    // The column takes the domain's datatype and null option instead of its own.
    ColDomValueDetach(own, 2);
    ColDomValueDetach(own, 5);
    // Linked after the column's own values are detached, since a value still held by the column
    // would hide the one from the domain.
    ColDomSetLogicalDomain(own, domain);
    kvoSetEAProperty(window, table, column, 4, reinterpret_cast<intptr_t>(own));
  }
  return kvo_cli::kExitDone;
}

int run_job(kvo_host::Host& host, HWND window, const Options& o) {
  // The target comes first because the controls the editor offers and the datatype texts in the
  // listing depend on it.
  KelvoSetDBMS(window, o.dbms);
  if (o.version >= 0) KelvoSetDBMSVersion(window, static_cast<int32_t>(o.version));
  if (o.edits()) {
    // The session is a local that the handler reaches through its pointer, so both handlers are
    // removed before this block ends.
    Session session;
    session.o = &o;
    kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, &on_editor, &session);
    // Deleting a used domain asks first: the user answers OK.
    kvoAutoOnDialog(kChoiceDialog, &answer_ok, nullptr);
    // Runs the whole editor: on_editor is called while it is open, and the result can be examined
    // when the call returns.
    ColDomFunction(window, nullptr);
    kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, nullptr, nullptr);
    kvoAutoOnDialog(kChoiceDialog, nullptr, nullptr);
    // Tested before editor_confirmed because a failed step also leaves the editor without OK, and
    // its own message says more than the general refusal.
    if (session.status != kvo_cli::kExitDone) {
      std::fprintf(stderr, "kelvo domains: %s\n", session.message.c_str());
      return session.status;
    }
    if (!editor_confirmed()) return kvo_cli::failure("the domain editor refused the edit");
  }
  // Comes after the editor, so a column can be based on a domain that --new has just created in
  // the same run.
  if (int bad = base_columns(window, o)) return bad;
  print_domains(window, o.dbms);
  return kvo_cli::save_if_asked(host, window, o.save);
}

}  // namespace

int run_domains(int argc, char** argv) {
  Options o;
  if (int bad = parse(argc, argv, &o)) return bad;
  // The callback holds o by reference, which is valid because o lives until run_model_job has
  // returned its status.
  return kvo_cli::run_model_job(o.model, o.tables, [&](kvo_host::Host& host, HWND window) {
    return run_job(host, window, o);
  });
}
