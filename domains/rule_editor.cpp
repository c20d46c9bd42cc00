// The validation-rule editor: every rule of the diagram at once, on an edit copy of the
// rule table that only OK writes back, so that Cancel leaves the model as it was. The host
// builds the sheet on message 1028: the main dialog holds the rule list with New, Rename
// and Delete, the rule's kind, bounds, valid values, quoting and NOT; the server page the
// server expression, binding form, replication clause, warning and constraint-name counter;
// the client page the client expression, warning and type. Only one editor runs at a time.
#include "domains/rule_editor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "clienttools/client.h"
#include "clienttools/client_rule.h"
#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "domains/domain_editor.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "foundation/window_utils.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/model_hooks.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Ids of resource strings, read through res_or_empty so that a missing one shows as empty text.
// kResNameTaken and kResDeleteUsed are patterns whose %s slots format() fills in argument order.
enum : int {
  kResNameTaken = 36,
  kResDeleteUsed = 37,
  kResDefaultClientMessage = 608,
  kResKindWord = 2328,
  kResIngresLabel = 2448,
  kResCheckWord = 2450,
  kResRdbClause = 2452,
  kResConstraintWord = 2453,
  kResBindLabel = 2454,
  kResDb2Label = 2455,
  kResResetCounters = 3113,
  kResAccessText = 8201,
  kResAccessLabel = 8465,
};
// Labels are named here because they are enabled, hidden or retitled together with the control
// they describe.
constexpr int kLabelMin = 15103;
constexpr int kLabelMax = 15104;
constexpr int kLabelValues = 15105;
constexpr int kLabelValues2 = 15106;
constexpr int kLabelServer = 15080;
constexpr int kLabelWarning = 15102;
constexpr int kLabelCounter = 15108;
constexpr int kLabelClientWarning = 15076;
constexpr int kLabelClientType = 15077;
constexpr int kLabelClient = 15081;
// These values also leave the editor through words[KVO_CDP_PAGE]. They are not indexes into
// EditorState::pages: the client page sits at index 1 there, while its side value is 2.
enum : int { kSideServer = 0, kSideClient = 2 };
enum : int { kPropModified = 46, kPropPrefs = 20 };
enum : uint32_t { kPrefSortByType = 0x10000 };

// The one editor's state while it runs.
struct EditorState {
  // Points at the caller's block, which carries the starting rule in and the chosen rule and page
  // out. Uses are guarded because the dialog may be given none.
  ColDomParm* parm = nullptr;
  // Owned by the dialog: init_main makes it and WM_DESTROY deletes it, after OK as well as after
  // Cancel.
  UdsTable* copy = nullptr;
  HWND main = nullptr;
  HWND pages[2] = {nullptr, nullptr};  // the server and the client page
  int side = kSideServer;
  // The list position after the last fill or selection, used as a fallback when no row can be
  // matched; -1 when nothing is selected.
  int list_index = -1;
  UdsRow shown = nullptr;  // the rule the controls show
};
// Shared by the main dialog and both pages. Note that the shown rule and the list selection can
// differ for a moment: when the user picks another line, the list already stands on the new rule
// while the controls still hold the text of the old one, and commits must go to the old one.
EditorState g_editor;
// Set for the whole time ValidRuleEditorShow waits for the host, so that a second call returns 0
// instead of overwriting g_editor.
bool g_running = false;
void reset_editor() {
  g_editor = EditorState{};
  g_running = false;
}
const KvoResetRegistrar kReset(&reset_editor);

// The target, its version and the client are read afresh from the current diagram at each use, so
// nothing here has to be kept in step with them.
HWND diagram() { return kvo_current_window(); }
DbmsId dbms() { return KelvoGetDBMS(diagram()); }
int32_t version() { return KelvoGetDBMSVersion(diagram()); }
int32_t client() { return KelvoGetClient(diagram()); }
bool server_side() { return g_editor.side == kSideServer; }

// Never null, so the result can be joined to a std::string directly.
const char* res_or_empty(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// A resource format with its %s filled in turn.
std::string format(const char* pattern, std::initializer_list<const char*> args) {
  std::string out;
  auto next = args.begin();
  // Only %s is special; any other character, a lone % included, is copied as it stands. A null
  // argument gives nothing and a slot beyond the last argument vanishes: "%s: %s" with the single
  // argument "Rule" becomes "Rule: ".
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next != args.end()) out += *next ? *next : "";
      if (next != args.end()) ++next;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A control of the main dialog or of either page.
HWND item(int id) {
  // The main dialog is searched first, then the server page, then the client page. A page not
  // built yet is skipped, and a null result makes the helpers below do nothing, so callers need
  // not know which pages exist.
  for (HWND dialog : {g_editor.main, g_editor.pages[0], g_editor.pages[1]})
    if (dialog)
      if (HWND control = GetDlgItem(dialog, id)) return control;
  return nullptr;
}
void enable(int id, bool on) {
  if (HWND control = item(id)) EnableWindow(control, on);
}
void set_text(int id, const char* text) {
  if (HWND control = item(id)) SetWindowText(control, text ? text : "");
}
// The text of an edit, trailing blanks cut; none when empty.
hstring typed(int id) {
  // The caller owns the string: get_text frees it, while the commits hand it on to a rule's
  // setter. A missing control gives null just as an empty edit does, so a commit that treats null
  // as "cleared" has to test item() first.
  HWND control = item(id);
  return control ? kvostrGetWinText(control, WM_GETTEXTLENGTH, WM_GETTEXT, -1) : nullptr;
}
std::string get_text(int id) {
  hstring text = typed(id);
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}
// A control that does not exist reads as unchecked.
bool checked(int id) {
  HWND control = item(id);
  return control && SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void check(int id, bool on) {
  if (HWND control = item(id))
    SendMessage(control, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Announces a change of an edit copy with the rule it was copied from.
void announce(UdsRow rule) {
  // A row whose link is 0 has no rule of the model behind it and raises no event.
  if (rule && rule[VR_EDIT_LINK])
    JtrEventHandle(8, reinterpret_cast<void*>(rule[VR_EDIT_LINK]), nullptr, nullptr);
}

bool has_values(UdsRow rule) {
  UdsTable* values = ValidRuleValues(rule);
  return values && uds_get_nrows(values) > 0;
}
// Reads the edits, not the rule, so that set_enabled can react on each keystroke, before the bound
// is committed when the focus leaves.
bool bounds_typed() { return !get_text(KVO_RULE_MIN).empty() || !get_text(KVO_RULE_MAX).empty(); }

// With make false the result may be null, which the callers take as "no client data of its own";
// make is passed as true just where there is something to store.
ClientRuleRecord* client_record(UdsRow rule, bool make) {
  return ValidRuleClientRecord(rule, make ? 1 : 0);
}

// ---- Target-dependent controls ----

bool binding_choice() {
  // True where a rule can be either bound as an object or written as a clause. SQL Server 6
  // qualifies and SQL Server 4 does not; DB2 needs version 4 or later, and Ingres any version
  // above 0.
  DbmsId d = dbms();
  int32_t v = version();
  return ((d == DBMS_SQLSERVER || d == DBMS_SYBASE) && v != 4) || (d == DBMS_INGRES && v > 0) ||
         (d == DBMS_DB2 && v >= 4);
}
// Any target that passes here also passes binding_choice, which is why the replication box can
// depend on the CHECK button being there.
bool replication_choice() { return dbms() == DBMS_SQLSERVER && version() > 4; }
bool server_warning_shown() { return dbms() == DBMS_ACCESS || dbms() == DBMS_PROGRESS; }
// The targets whose CHECK constraints are numbered after their rule, and AS/400, whose
// counter the editor keeps too.
bool counter_shown() {
  return ValidRuleCountsNames(dbms()) || (dbms() == DBMS_AS400 && version() >= 3);
}

// ---- The list ----

UdsRow selected() { return ValidRuleSelected(g_editor.main, KVO_RULE_LIST, 0); }

// The expression column of the list for the current side: empty for a rule of the other
// kind, else the stored or the built expression on one line.
std::string listed_expression(UdsRow rule) {
  bool server = server_side();
  if (server ? !ValidRuleIsServer(rule) : !ValidRuleIsClient(rule)) return "";
  // A stored text belongs to the rule and must not be freed; a built one is a new string and must
  // be.
  const char* stored = ValidRuleGetSideExpr(rule, server);
  hstring built = stored ? nullptr : ValidRuleBuiltExpr(rule, nullptr, server, 0);
  std::string text = stored ? stored : built ? built : "";
  mem_free(built);
  // The list separates its columns by tabs, so a tab left inside the expression would push the
  // type out of its column.
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

int every_rule(UdsRow) { return 1; }

// Lines carry row pointers as item data, so the list has to be filled again after a row is deleted
// or the table is sorted. select_row wins if it is found, otherwise index does.
void fill_list(UdsRow select_row, int index) {
  if (!g_editor.main) return;
  ValidRulesFill(g_editor.main, g_editor.copy, KVO_RULE_LIST, index, every_rule, select_row, 1);
  // Read back rather than taken from index, since the fill may have matched the row elsewhere or
  // cut the index to the list's length.
  g_editor.list_index =
      static_cast<int>(SendDlgItemMessage(g_editor.main, KVO_RULE_LIST, LB_GETCURSEL, 0, 0));
}

void refill_keeping(UdsRow rule) {
  fill_list(rule, g_editor.list_index < 0 ? 0 : g_editor.list_index);
}
// Refills the list keeping the rule the user selected (a commit for the rule shown may come
// after the selection moved on).
void refill_current() {
  UdsRow current = selected();
  refill_keeping(current ? current : g_editor.shown);
}

// ---- Drawing ----

void set_enabled() {
  // Values and bounds shut each other out. With valid values present the bound edits are disabled;
  // with only a bound typed the value lists are. If a rule has both, the lists stay enabled so
  // that the values can still be removed.
  UdsRow rule = g_editor.shown;
  bool any = uds_get_nrows(g_editor.copy) > 0;
  enable(KVO_RULE_RENAME, any);
  enable(KVO_RULE_DELETE, any);
  bool values = has_values(rule), bounds = bounds_typed();
  bool content = rule && (values || bounds);
  enable(KVO_RULE_RESET_EXPR, content);
  // Quoting and NOT shape the built expression. A stored expression is shown as it was typed, so
  // the two boxes are disabled for it until it is reset.
  bool built = content && !ValidRuleGetSideExpr(rule, server_side());
  enable(KVO_RULE_QUOTE, built);
  enable(KVO_RULE_NOT, built);
  for (int id : {KVO_RULE_MIN, kLabelMin, KVO_RULE_MAX, kLabelMax}) enable(id, !values);
  bool lists = rule && (!bounds || values);
  for (int id : {KVO_RULE_VALUES_EDIT, KVO_RULE_VALUES, kLabelValues, kLabelValues2})
    enable(id, lists);
  // With no rule shown, the kind boxes themselves decide, which lets the user's clicks on them
  // still switch the fields.
  bool server = rule ? ValidRuleIsServer(rule) != 0 : checked(KVO_RULE_IS_SERVER);
  enable(kLabelServer, server);
  enable(KVO_RULE_SERVER_EXPR, server);
  if (server_warning_shown()) {
    enable(kLabelWarning, server);
    enable(KVO_RULE_SERVER_WARNING, server);
  }
  bool is_client = rule ? ValidRuleIsClient(rule) != 0 : checked(KVO_RULE_IS_CLIENT);
  // Client 1 has an expression, a type and a warning, client 3 an expression alone; for other
  // clients these controls are left as they are.
  if (client() == 1)
    for (int id : {kLabelClient, KVO_RULE_CLIENT_EXPR, kLabelClientType, KVO_RULE_CLIENT_WARNING,
                   kLabelClientWarning, KVO_RULE_CLIENT_TYPE})
      enable(id, is_client);
  else if (client() == 3)
    for (int id : {kLabelClient, KVO_RULE_CLIENT_EXPR}) enable(id, is_client);
}

// The side's stored expression, else its built one, into the side's control.
void draw_expression(bool server) {
  UdsRow rule = g_editor.shown;
  int control = server ? KVO_RULE_SERVER_EXPR : KVO_RULE_CLIENT_EXPR;
  if (const char* stored = ValidRuleGetSideExpr(rule, server)) {
    set_text(control, stored);
    enable(KVO_RULE_QUOTE, false);
    enable(KVO_RULE_NOT, false);
  } else {
    // Filled in by ValidRuleBuiltExpr; the quote box takes its state from this and not from the
    // rule's flag, so that it agrees with the text just built.
    int quote = 0;
    hstring built = ValidRuleBuiltExpr(rule, &quote, server, 0);
    set_text(control, built);
    mem_free(built);
    // Wider than the rule in set_enabled, which also asks for values or bounds; where a caller
    // runs set_enabled after this, that stricter state is the one that remains.
    enable(KVO_RULE_QUOTE, rule != nullptr);
    enable(KVO_RULE_NOT, rule != nullptr);
    check(KVO_RULE_QUOTE, quote != 0);
  }
  check(KVO_RULE_NOT, (ValidRuleFlags(rule) & VRF_NOT) != 0);
}

void draw_counter(UdsRow rule) {
  if (!counter_shown()) return;
  char number[24] = "";
  // Stored from zero, shown from one: a stored 0 appears as 1 and a stored 4 as 5. commit_counter
  // takes the one off again. Without a rule the field is empty.
  if (rule) std::snprintf(number, sizeof number, "%ld", static_cast<long>(rule[VR_COUNTER]) + 1);
  set_text(KVO_RULE_COUNTER, number);
}

const char* default_client_message() { return res_or_empty(kResDefaultClientMessage); }

void draw_server_side(UdsRow rule) {
  draw_expression(true);
  set_text(KVO_RULE_SERVER_WARNING, ValidRuleText(rule, VR_WARNING));
  draw_counter(rule);
  if (binding_choice() && rule) {
    // The flag is negative: set means a CHECK clause, clear means a bound object. Both buttons are
    // written, so exactly one is on.
    bool clause = (ValidRuleFlags(rule) & VRF_NOT_BOUND) != 0;
    check(KVO_RULE_BOUND, !clause);
    check(KVO_RULE_CHECK, clause);
  }
  if (replication_choice()) {
    check(KVO_RULE_NOT_FOR_REPLICATION, (ValidRuleFlags(rule) & VRF_NOT_FOR_REPLICATION) != 0);
    // Must follow the two checks above, because it reads the CHECK button and not the rule.
    enable(KVO_RULE_NOT_FOR_REPLICATION, checked(KVO_RULE_CHECK));
  }
}

void draw_client_side(UdsRow rule) {
  draw_expression(false);
  // The warning and the type are kept in a record used for client 1; the others are done once the
  // expression is drawn.
  if (client() != 1) return;
  ClientRuleRecord* record = client_record(rule, false);
  const char* warning = record ? record->message : nullptr;
  // Shown without being stored. commit_client_warning compares with the same default, so leaving
  // the field untouched creates no record.
  if (!warning && rule && ValidRuleIsClient(rule)) warning = default_client_message();
  set_text(KVO_RULE_CLIENT_WARNING, warning);
  int32_t type = record ? record->type : 0;
  SendMessage(item(KVO_RULE_CLIENT_TYPE), CB_SETCURSEL,
              static_cast<WPARAM>(type >= 80 && type <= 84 ? type - 80 : -1), 0);
}

// Shows the selected rule in every control.
void show_rule() {
  UdsRow rule = selected();
  // From here on commits go to this rule, so anything typed for the previous one must have been
  // committed before the call.
  g_editor.shown = rule;
  if (rule && rule[VR_EDIT_LINK])
    JtrEventHandle(6, reinterpret_cast<void*>(rule[VR_EDIT_LINK]), nullptr, nullptr);
  for (int id : {KVO_RULE_MIN, KVO_RULE_MAX}) {
    const char* bound = ValidRuleText(rule, id == KVO_RULE_MIN ? VR_MIN : VR_MAX);
    // Setting the text of an edit raises EN_CHANGE, which main_command answers by running
    // set_enabled, so a bound that already stands there is not written again.
    if (get_text(id) != (bound ? bound : "")) set_text(id, bound);
  }
  check(KVO_RULE_NOT, (ValidRuleFlags(rule) & VRF_NOT) != 0);
  if (rule) {
    check(KVO_RULE_IS_CLIENT, ValidRuleIsClient(rule) != 0);
    check(KVO_RULE_IS_SERVER, ValidRuleIsServer(rule) != 0);
  } else {
    // With no rule both kinds are ticked, and set_enabled, which then goes by these boxes, leaves
    // the fields of both sides enabled.
    check(KVO_RULE_IS_CLIENT, true);
    check(KVO_RULE_IS_SERVER, true);
    if (!server_side()) {
      set_text(KVO_RULE_CLIENT_EXPR, "");
      set_text(KVO_RULE_CLIENT_WARNING, "");
      if (client() == 1)
        SendMessage(item(KVO_RULE_CLIENT_TYPE), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
  }
  if (HWND values = item(KVO_RULE_VALUES)) {
    SendMessage(values, LB_RESETCONTENT, 0, 0);
    UdsTable* table = ValidRuleValues(rule);
    // Counts slots, not rows: a slot can be empty, and uds_row_by_index then gives null.
    for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
      UdsRow value = uds_row_by_index(table, i);
      if (!value) continue;
      const char* server = reinterpret_cast<const char*>(value[VV_SERVER]);
      const char* other = reinterpret_cast<const char*>(value[VV_CLIENT]);
      std::string line = std::string(server ? server : "--  --  --") + "\t" + (other ? other : "");
      LRESULT at = SendMessage(values, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      // The row travels with the line so that on_valid_values can open the value the user has
      // marked. These pointers hold just until the values are edited, after which refresh builds
      // the list anew.
      SendMessage(values, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(value));
    }
  }
  if (server_side())
    draw_server_side(rule);
  else
    draw_client_side(rule);
  // Comes last because it reads the bound edits, and without a rule the kind boxes, that were
  // filled above.
  set_enabled();
}

void refresh(UdsRow rule) {
  // The list goes first: show_rule takes its rule from the list's selection.
  refill_keeping(rule);
  show_rule();
}

// ---- Commits ----

// The typed expression of a side into the rule: nothing typed drops a stored expression and
// shows the built one; a text equal to the stored one, or without one to the built one,
// changes nothing.
void commit_expression(UdsRow rule, bool server) {
  if (!rule) return;
  int control = server ? KVO_RULE_SERVER_EXPR : KVO_RULE_CLIENT_EXPR;
  // Without this test a page that does not exist would look like an emptied field, and the stored
  // expression would be lost.
  if (!item(control)) return;
  hstring text = typed(control);
  const char* stored = ValidRuleGetSideExpr(rule, server);
  if (!text) {
    if (stored) {
      ValidRuleSetSideExpr(rule, nullptr, server);
      announce(rule);
    }
    if (rule == g_editor.shown) draw_expression(server);
  } else {
    // The built text is compared too, because leaving the field fires a commit even if nothing was
    // typed. Were the built text stored then, it would be frozen, and a later change of a bound or
    // of NOT would no longer reach the expression.
    hstring built = stored ? nullptr : ValidRuleBuiltExpr(rule, nullptr, server, 0);
    const char* reference = stored ? stored : built;
    bool same = reference && std::strcmp(reference, text) == 0;
    mem_free(built);
    if (same) {
      // The text is freed only when it is not used; below, it goes to ValidRuleSetSideExpr.
      mem_free(text);
      return;
    }
    ValidRuleSetSideExpr(rule, text, server);
    announce(rule);
  }
  // The rule committed need not be the one on display, and the controls must not be changed on its
  // behalf if it is not.
  if (rule == g_editor.shown) set_enabled();
  refill_current();
}

void commit_client_warning(UdsRow rule) {
  if (!rule || client() != 1 || !item(KVO_RULE_CLIENT_WARNING)) return;
  hstring text = typed(KVO_RULE_CLIENT_WARNING);
  ClientRuleRecord* record = client_record(rule, false);
  const char* own = record ? record->message : nullptr;
  const char* fallback = default_client_message();
  if (!text) {
    // Clearing the field drops the rule's own message and brings the default back on screen. A
    // rule that is not for the client gets an empty field instead.
    if (own) {
      ClientRuleSetMessage(record, nullptr);
      announce(rule);
    }
    if (rule == g_editor.shown)
      set_text(KVO_RULE_CLIENT_WARNING, ValidRuleIsClient(rule) ? fallback : "");
    return;
  }
  // The reference is the rule's own message if it has one, else the default. An untouched default
  // therefore stops here, while a rule with its own message can still be given the default's
  // wording.
  if (std::strcmp(text, own ? own : fallback) == 0) {
    mem_free(text);
    return;
  }
  // The record is made only now that there is a message to keep in it.
  ClientRuleSetMessage(client_record(rule, true), text);
  announce(rule);
}

void commit_server_warning(UdsRow rule) {
  if (!rule || !server_warning_shown() || !item(KVO_RULE_SERVER_WARNING)) return;
  // Written without a comparison: an emptied field gives null and so clears the warning, and the
  // change is announced even if the text is the same.
  ValidRuleSetText(rule, VR_WARNING, typed(KVO_RULE_SERVER_WARNING));
  announce(rule);
}

void commit_counter(UdsRow rule) {
  if (!rule || !counter_shown() || !item(KVO_RULE_COUNTER)) return;
  std::string text = get_text(KVO_RULE_COUNTER).substr(0, 19);
  long number = kvostr_atol(text.c_str());
  // The smallest number shown is 1. Typing 0 beeps, stores 0 and puts "1" back in the field;
  // typing 5 stores 4.
  if (number < 1) {
    MessageBeep(0);
    rule[VR_COUNTER] = 0;
    if (rule == g_editor.shown) set_text(KVO_RULE_COUNTER, "1");
    return;
  }
  rule[VR_COUNTER] = number - 1;
}

void commit_bound(UdsRow rule, int control) {
  if (!rule) return;
  ValidRuleSetText(rule, control == KVO_RULE_MIN ? VR_MIN : VR_MAX, typed(control));
  announce(rule);
  if (rule == g_editor.shown) {
    // A built expression depends on the bounds, so it is drawn again before set_enabled decides on
    // the quoting and NOT boxes. A stored one is merely shown once more.
    draw_expression(server_side());
    set_enabled();
  }
  refill_current();
}

void commit_server_page(UdsRow rule) {
  if (!rule) return;
  commit_expression(rule, true);
  commit_server_warning(rule);
  commit_counter(rule);
  DbmsId d = dbms();
  // Narrower than binding_choice: for Ingres and DB2 the flag is set when a button is clicked, in
  // server_command, and is not read from the buttons here.
  if ((d == DBMS_SQLSERVER || d == DBMS_SYBASE) && version() != 4 && item(KVO_RULE_CHECK))
    ValidRuleSetFlag(rule, checked(KVO_RULE_CHECK), VRF_NOT_BOUND);
  // Tests the flag the line above may just have changed, so the order matters. A bound rule keeps
  // the replication flag it had.
  if (replication_choice() && (ValidRuleFlags(rule) & VRF_NOT_BOUND))
    ValidRuleSetFlag(rule, checked(KVO_RULE_NOT_FOR_REPLICATION), VRF_NOT_FOR_REPLICATION);
}

void commit_client_page(UdsRow rule) {
  if (!rule) return;
  commit_expression(rule, false);
  commit_client_warning(rule);
}

// Commits the page shown into the rule the controls show (through the host's sheet, which
// hands message 2025 to the page it shows).
void commit_shown_page() {
  // Needed before any command that moves to another rule or closes the dialog, because a command
  // need not take the focus from an edit: Enter can press OK while the cursor is still in the
  // expression. The second argument must be 0, as page_proc commits for no other value.
  if (g_editor.shown && g_editor.main)
    SendMessage(g_editor.main, KVO_PAGE_COMMIT_MESSAGE, 0,
                reinterpret_cast<LPARAM>(g_editor.shown));
}

// ---- Commands of the main dialog ----

const char* kind_word() { return res_or_empty(kResKindWord); }

int name_exists(UdsTable* table, const char* name, void* params) {
  UdsRow own = params ? static_cast<ObjectNameEditParams*>(params)->own_row : nullptr;
  (void)own;  // a rule's own name counts too: renaming to it is refused
  return ValidRulesFindByName(table, name, nullptr, nullptr);
}

int name_taken(HWND dialog, const char* name) {
  KelvoMessageBox(dialog, format(res_or_empty(kResNameTaken), {kind_word(), name}).c_str(),
                  kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// name is both the starting text and the answer: on_new passes null, on_rename the present name.
// True means the name was accepted; otherwise the callers free whatever is left in it.
bool ask_name(hstring* name, bool rename) {
  return ObjectNameEditFunction(g_editor.main, name, "Validation", 1, 0, dbms(), 0, rename ? 1 : 0,
                                g_editor.copy, VR_NAME, 0, 30, name_exists, name_taken, nullptr, 0,
                                nullptr) == 1;
}

void on_new() {
  commit_shown_page();
  hstring name = nullptr;
  if (!ask_name(&name, false) || !name) {
    mem_free(name);
    return;
  }
  // Kept before show_rule makes the new rule the one shown, as this is the rule whose values may
  // be copied.
  UdsRow from = g_editor.shown;
  uint16_t added = 0;
  UdsRow rule = ValidRulesAdd(g_editor.copy, name, &added, 1, 1);
  if (!rule) return;
  // Copied only when added is set, so a row not reported as new keeps its own values. The table is
  // duplicated, since each rule holds its own.
  if (added && checked(KVO_RULE_COPY_VALUES) && from && ValidRuleValues(from))
    ValidRuleSetValidValues(rule, ValidValuesCopy(ValidRuleValues(from)));
  ValidRulesSort(g_editor.copy);
  // Found again by its row, as sorting may have moved it; the 0 matters only if it is not found.
  fill_list(rule, 0);
  show_rule();
}

void on_rename() {
  UdsRow rule = selected();
  if (!rule) return;
  commit_shown_page();
  // A duplicate, because the row still owns its present name and keeps it if the user cancels.
  hstring name = kvostr_dup_opt(ValidRuleText(rule, VR_NAME));
  if (!ask_name(&name, true)) {
    mem_free(name);
    return;
  }
  ValidRuleSetText(rule, VR_NAME, name);
  announce(rule);
  ValidRulesSort(g_editor.copy);
  fill_list(rule, 0);
  show_rule();
}

void on_delete() {
  UdsRow rule = selected();
  if (!rule) return;
  // The use is looked up on the rule of the model, not on its copy. A rule without such a link is
  // deleted with no question.
  auto model = reinterpret_cast<UdsRow>(rule[VR_EDIT_LINK]);
  hstring users = nullptr;
  if (model && ValidRuleIsUsed(model, &users)) {
    std::string text =
        format(res_or_empty(kResDeleteUsed), {kind_word(), ValidRuleText(rule, VR_NAME), users});
    mem_free(users);
    if (KelvoMessageBox(g_editor.main, text.c_str(), kKelvoAppName, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return;
  }
  int index = g_editor.list_index;
  // Cleared before the row goes, so that nothing reached while the list is refilled can commit
  // into it.
  g_editor.shown = nullptr;
  ValidRulesDeleteRow(g_editor.copy, rule, 1);
  // The same position is asked for again, which selects the rule that moved up. Deleting position
  // 2 of five rules selects position 2 of four; deleting position 4 selects position 3, the new
  // last one.
  fill_list(nullptr, index < 0 ? 0 : index);
  show_rule();
}

void on_valid_values() {
  UdsRow rule = selected();
  HWND button = item(KVO_RULE_VALUES_EDIT);
  // Double clicks on either list come here as well, past the button, so its state is tested: it is
  // disabled while bounds rule out valid values.
  if (!rule || !button || !IsWindowEnabled(button)) return;
  commit_shown_page();
  UdsRow value = nullptr;
  if (HWND values = item(KVO_RULE_VALUES)) {
    LRESULT i = SendMessage(values, LB_GETCURSEL, 0, 0);
    if (i >= 0)
      value =
          reinterpret_cast<UdsRow>(SendMessage(values, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  // The order is what the dialog is given: the rule, the value to start on or null, and the edit
  // copy the rule belongs to.
  intptr_t block[3] = {reinterpret_cast<intptr_t>(rule), reinterpret_cast<intptr_t>(value),
                       reinterpret_cast<intptr_t>(g_editor.copy)};
  ValidValuesDlgRun(g_editor.main, block);
  announce(rule);
  refresh(rule);
}

void on_kind(int control) {
  UdsRow rule = selected();
  if (!rule) {
    set_enabled();
    return;
  }
  bool on = checked(control);
  if (control == KVO_RULE_IS_CLIENT) {
    // The flags say what a rule is not, so a ticked box clears the flag.
    ValidRuleSetFlag(rule, !on, VRF_NOT_CLIENT);
    if (!on)
      if (ClientRuleRecord* record = client_record(rule, false)) {
        ClientRuleSetMessage(record, nullptr);
        ClientRuleSetExpression(record, nullptr);
        record->type = 0;
      }
  } else {
    ValidRuleSetFlag(rule, !on, VRF_NOT_SERVER);
    if (!on) {
      // Warning and expression of the server side are dropped for good from the copy, so ticking
      // the box again does not bring them back; Cancel does.
      ValidRuleSetText(rule, VR_WARNING, nullptr);
      ValidRuleSetText(rule, VR_SERVER, nullptr);
    }
  }
  announce(rule);
  // The kind counts for the order only when the list is sorted by type; otherwise the rule stays
  // in its place.
  if (static_cast<uint32_t>(KelvoGetWindowProp(diagram(), kPropPrefs)) & kPrefSortByType)
    ValidRulesSort(g_editor.copy);
  refresh(rule);
}

void on_sort_by_type() {
  auto prefs = static_cast<uint32_t>(KelvoGetWindowProp(diagram(), kPropPrefs));
  // Written to the window at once and not to the edit copy, so the choice outlives Cancel. The
  // other bits of the property are kept.
  KelvoSetWindowProp(
      diagram(), kPropPrefs,
      checked(KVO_RULE_SORT_BY_TYPE) ? prefs | kPrefSortByType : prefs & ~kPrefSortByType);
  UdsRow rule = selected();
  ValidRulesSort(g_editor.copy);
  refresh(rule);
}

void on_ok(HWND dialog) {
  commit_shown_page();
  // EndDialog only marks the dialog to close when its procedure returns, so the list and the edit
  // copy can still be used below.
  EndDialog(dialog, 1);
  HWND window = diagram();
  SetWindowProp(window, kPropModified, 1);
  UdsRow chosen = selected();
  // chosen goes in as a row of the copy, which is deleted with the dialog, so it is passed by
  // address: what the commit leaves in it is what the caller receives.
  ValidRulesCommitEdit(g_editor.copy, ValidRulesGetOrMake(window), &chosen);
  // The copies gave their content away: nothing may commit into them any more.
  g_editor.shown = nullptr;
  if (g_editor.parm) g_editor.parm->words[KVO_CDP_SET] = reinterpret_cast<intptr_t>(chosen);
}

void init_main(HWND dialog, LPARAM lparam) {
  g_editor = EditorState{};
  g_editor.main = dialog;
  g_editor.parm = reinterpret_cast<ColDomParm*>(lparam);
  HWND window = diagram();
  // An answer of 1 ends the dialog before a copy is made, with the same result, 2, that Cancel
  // gives.
  if (JtrEventHandle(4, window, nullptr, nullptr) == 1) {
    EndDialog(dialog, 2);
    return;
  }
  UdsTable* rules = ValidRulesGetOrMake(window);
  // Has to come before the copy, so that the placeholder does not enter the editor's list.
  ValidRulesRemovePlaceholder(rules);
  g_editor.copy = ValidRulesCopy(rules);
  UdsRow first = nullptr;
  auto initial =
      g_editor.parm ? reinterpret_cast<UdsRow>(g_editor.parm->words[KVO_CDP_SET]) : nullptr;
  // The caller names a rule of the model while the list holds copies, so the copy linked to that
  // rule is sought. Without a starting rule the loop does not run and the first line is selected.
  for (int32_t i = 0, n = uds_get_nslots(g_editor.copy); initial && i < n; ++i)
    if (UdsRow row = uds_row_by_index(g_editor.copy, i);
        row && reinterpret_cast<UdsRow>(row[VR_EDIT_LINK]) == initial)
      first = row;
  // The lines have two tabs, between name, expression and type, hence two stops; a line of the
  // values list has one.
  static const int kTabs[] = {110, 240};
  SendDlgItemMessage(dialog, KVO_RULE_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kTabs));
  static const int kValueTabs[] = {80};
  SendDlgItemMessage(dialog, KVO_RULE_VALUES, LB_SETTABSTOPS, 1,
                     reinterpret_cast<LPARAM>(kValueTabs));
  fill_list(first, 0);
  char caption[128] = "";
  GetWindowText(dialog, caption, sizeof caption);
  // The caption in the template is itself a pattern, and its %s takes the name of the target.
  SetWindowText(dialog, format(caption, {get_dbms_name(dbms())}).c_str());
  check(KVO_RULE_SORT_BY_TYPE,
        (static_cast<uint32_t>(KelvoGetWindowProp(window, kPropPrefs)) & kPrefSortByType) != 0);
  show_rule();
}

// ---- Page set-up ----

void init_server_page(HWND page) {
  g_editor.pages[0] = page;
  DbmsId d = dbms();
  bool binding = binding_choice();
  for (int id : {KVO_RULE_BIND_GROUP, KVO_RULE_BOUND, KVO_RULE_CHECK}) {
    ShowWindow(GetDlgItem(page, id), binding ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(page, id), binding);
  }
  if (d == DBMS_INGRES) SetDlgItemText(page, KVO_RULE_BOUND, "&INTEGRITY");
  if (d == DBMS_DB2) SetDlgItemText(page, KVO_RULE_BOUND, "&VALIDPROC");
  bool replication = replication_choice();
  // The group box was shown by the loop above, so it has to be hidden after it; the replication
  // group takes its place.
  if (replication) ShowWindow(GetDlgItem(page, KVO_RULE_BIND_GROUP), SW_HIDE);
  for (int id : {KVO_RULE_REPLICATION_GROUP, KVO_RULE_NOT_FOR_REPLICATION})
    ShowWindow(GetDlgItem(page, id), replication ? SW_SHOW : SW_HIDE);
  if (!replication) EnableWindow(GetDlgItem(page, KVO_RULE_NOT_FOR_REPLICATION), FALSE);
  bool warning = server_warning_shown();
  for (int id : {kLabelWarning, KVO_RULE_SERVER_WARNING})
    ShowWindow(GetDlgItem(page, id), warning ? SW_SHOW : SW_HIDE);
  if (warning) {
    char label[64] = "";
    GetDlgItemText(page, kLabelWarning, label, sizeof label);
    // Access gets a label put together from a resource text; for Progress the label in the
    // template is a pattern that takes the target's name.
    std::string text =
        d == DBMS_ACCESS ? std::string(get_dbms_name(d)) + " " + res_or_empty(kResAccessText) + ":"
                         : format(label, {get_dbms_name(d)});
    SetDlgItemText(page, kLabelWarning, text.c_str());
  }
  bool counter = counter_shown();
  for (int id : {kLabelCounter, KVO_RULE_COUNTER, KVO_RULE_RESET_COUNTERS}) {
    ShowWindow(GetDlgItem(page, id), counter ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(page, id), counter);
  }
  // For a target without a label of its own this gives null, and the text from the template stays.
  if (hstring label = ValidRuleProcLabel(d, 3, 1)) {
    std::string text = std::string(label) + ":";
    mem_free(label);
    SetDlgItemText(page, kLabelServer, text.c_str());
  }
}

void init_client_page(HWND page) {
  g_editor.pages[1] = page;
  const char* name = coldom_client_name(client());
  for (int id : {kLabelClient, kLabelClientType, kLabelClientWarning}) {
    char label[64] = "";
    GetDlgItemText(page, id, label, sizeof label);
    // The text read from the template is a pattern for the client's name, replaced for good here,
    // so this can be done once per page.
    SetDlgItemText(page, id, format(label, {name}).c_str());
  }
  if (client() == 1) {
    // Added in ascending order because the line number stands for the type: drawing subtracts 80
    // and client_command adds it. Another order would store wrong types.
    for (int32_t type = 80; type <= 84; ++type)
      SendDlgItemMessage(page, KVO_RULE_CLIENT_TYPE, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(ValidRuleClientTypeText(type)));
  } else {
    for (int id : {kLabelClientType, KVO_RULE_CLIENT_WARNING, kLabelClientWarning,
                   KVO_RULE_CLIENT_TYPE, KVO_RULE_CATALOGUE})
      ShowWindow(GetDlgItem(page, id), SW_HIDE);
  }
}

void page_shown(int side) {
  // Set before the list is filled, because the expression column and show_rule both follow the
  // current side.
  g_editor.side = side;
  if (g_editor.parm) g_editor.parm->words[KVO_CDP_PAGE] = side;
  refill_current();
  show_rule();
}

// The commands of the server page's controls, wherever they arrive.
bool server_command(int id, int code) {
  // The rule shown, not the one selected: an edit may lose the focus because the user clicked
  // another line. True is returned for each id of this page, even if the notification is of no
  // interest, so that main_command looks no further.
  UdsRow rule = g_editor.shown;
  switch (id) {
    case KVO_RULE_SERVER_EXPR:
      if (code == EN_KILLFOCUS) commit_expression(rule, true);
      return true;
    case KVO_RULE_SERVER_WARNING:
      if (code == EN_KILLFOCUS) commit_server_warning(rule);
      return true;
    case KVO_RULE_COUNTER:
      if (code == EN_KILLFOCUS) commit_counter(rule);
      return true;
    case KVO_RULE_RESET_COUNTERS:
      if (code == BN_CLICKED &&
          KelvoMessageBox(g_editor.main, res_or_empty(kResResetCounters), kKelvoAppName,
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Every rule starts again at 1, not just the one shown. It happens in the copy, so Cancel
        // still undoes it.
        for (int32_t i = 0, n = uds_get_nslots(g_editor.copy); i < n; ++i)
          if (UdsRow row = uds_row_by_index(g_editor.copy, i)) row[VR_COUNTER] = 0;
        draw_counter(rule);
      }
      return true;
    case KVO_RULE_BOUND:
    case KVO_RULE_CHECK:
      if (code == BN_CLICKED && rule) {
        // The id clicked tells the state: CHECK sets the flag and BOUND clears it, so the buttons
        // need not be read.
        ValidRuleSetFlag(rule, id == KVO_RULE_CHECK, VRF_NOT_BOUND);
        announce(rule);
        if (replication_choice()) enable(KVO_RULE_NOT_FOR_REPLICATION, id == KVO_RULE_CHECK);
        draw_expression(true);
        refill_keeping(rule);
      }
      return true;
    case KVO_RULE_NOT_FOR_REPLICATION:
      if (code == BN_CLICKED && rule) {
        ValidRuleSetFlag(rule, checked(id), VRF_NOT_FOR_REPLICATION);
        announce(rule);
      }
      return true;
    default:
      return false;
  }
}

bool client_command(int id, int code) {
  UdsRow rule = g_editor.shown;
  switch (id) {
    case KVO_RULE_CLIENT_EXPR:
      if (code == EN_KILLFOCUS) commit_expression(rule, false);
      return true;
    case KVO_RULE_CLIENT_WARNING:
      if (code == EN_KILLFOCUS) commit_client_warning(rule);
      return true;
    case KVO_RULE_CLIENT_TYPE:
      if (code == CBN_SELCHANGE && rule) {
        LRESULT i = SendMessage(item(id), CB_GETCURSEL, 0, 0);
        client_record(rule, true)->type = static_cast<int32_t>(80 + (i < 0 ? 0 : i));
        announce(rule);
        draw_expression(false);
        set_enabled();
      }
      return true;
    case KVO_RULE_CATALOGUE:
      // The exchange with the PowerBuilder catalogue comes with the client tools.
      return true;
    default:
      return false;
  }
}

INT_PTR page_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, bool server) {
  switch (message) {
    case WM_INITDIALOG:
      if (server)
        init_server_page(dialog);
      else
        init_client_page(dialog);
      // The page fills itself through the same path the host uses when it brings a page to the
      // front.
      page_proc(dialog, KVO_PAGE_SHOW_MESSAGE, 1, 0, server);
      return FALSE;
    case KVO_PAGE_SHOW_MESSAGE:
      // A non-zero wparam means the page is coming into view. Until the main dialog is set up
      // there is no list to fill, so the message is then passed over.
      if (wparam && g_editor.main) page_shown(server ? kSideServer : kSideClient);
      return TRUE;
    case KVO_PAGE_COMMIT_MESSAGE:
      if (wparam == 0) {
        // The rule comes with the message, so the commit does not depend on what the list has
        // selected by now.
        auto rule = reinterpret_cast<UdsRow>(lparam);
        if (server)
          commit_server_page(rule);
        else
          commit_client_page(rule);
      }
      return TRUE;
    case WM_COMMAND:
      return (server ? server_command(LOWORD(wparam), HIWORD(wparam))
                     : client_command(LOWORD(wparam), HIWORD(wparam)))
                 ? TRUE
                 : FALSE;
    case WM_DESTROY:
      // A page that is gone must not be searched by item().
      for (HWND& page : g_editor.pages)
        if (page == dialog) page = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

bool main_command(HWND dialog, int id, int code) {
  switch (id) {
    case KVO_RULE_LIST:
      if (code == LBN_SELCHANGE) {
        // The order is essential: the controls still hold the previous rule's text, so it is
        // committed before show_rule overwrites them.
        commit_shown_page();
        g_editor.list_index = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
        show_rule();
      } else if (code == LBN_DBLCLK) {
        on_valid_values();
      }
      return true;
    case KVO_RULE_VALUES:
      if (code == LBN_DBLCLK) on_valid_values();
      return true;
    case KVO_RULE_NEW:
      on_new();
      return true;
    case KVO_RULE_RENAME:
      on_rename();
      return true;
    case KVO_RULE_DELETE:
      on_delete();
      return true;
    case KVO_RULE_VALUES_EDIT:
      on_valid_values();
      return true;
    case KVO_RULE_RESET_EXPR:
      if (UdsRow rule = g_editor.shown) {
        // Dropping the stored text of the current side brings its built expression back, and with
        // it the quoting and NOT boxes.
        ValidRuleSetSideExpr(rule, nullptr, server_side());
        announce(rule);
        refresh(rule);
      }
      return true;
    case KVO_RULE_QUOTE:
      if (UdsRow rule = g_editor.shown) {
        // Records that quoting was chosen by hand, apart from the choice itself, so that an
        // unticked box differs from no choice at all.
        ValidRuleSetFlag(rule, 1, VRF_QUOTE_GIVEN);
        ValidRuleSetFlag(rule, checked(id), VRF_QUOTE);
        announce(rule);
        draw_expression(server_side());
        refill_keeping(rule);
      }
      return true;
    case KVO_RULE_NOT:
      if (UdsRow rule = g_editor.shown) {
        ValidRuleSetFlag(rule, checked(id), VRF_NOT);
        announce(rule);
        draw_expression(server_side());
        refill_keeping(rule);
      }
      return true;
    case KVO_RULE_IS_CLIENT:
    case KVO_RULE_IS_SERVER:
      if (code == BN_CLICKED) on_kind(id);
      return true;
    case KVO_RULE_SORT_BY_TYPE:
      on_sort_by_type();
      return true;
    case KVO_RULE_MIN:
    case KVO_RULE_MAX:
      // Typing switches the dependent controls at once; the bound is stored only when the focus
      // leaves the edit.
      if (code == EN_CHANGE) set_enabled();
      if (code == EN_KILLFOCUS) commit_bound(g_editor.shown, id);
      return true;
    case IDOK:
      on_ok(dialog);
      return true;
    case IDCANCEL:
      // Nothing is written back; the edit copy is deleted on WM_DESTROY.
      EndDialog(dialog, 2);
      JtrEventHandle(11, nullptr, nullptr, nullptr);
      return true;
    default:
      // Commands of the page controls are accepted here too; each handler claims its own ids.
      return server_command(id, code) || client_command(id, code);
  }
}

}  // namespace

void ValidRulesFill(HWND dialog, UdsTable* table, int control, int index,
                    int (*filter)(UdsRow rule), UdsRow row, int with_expression) {
  HWND list = GetDlgItem(dialog, control);
  if (!list) return;
  bool combo = false;
  char cls[16] = "";
  GetClassName(list, cls, sizeof cls);
  // List and combo boxes use different message numbers for the same work, so the window class
  // decides which set is sent.
  combo = kvostr_cmp(cls, "COMBOBOX", 1) == 0;
  SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  int chosen = -1, n = 0;
  for (int32_t i = 0, slots = table ? uds_get_nslots(table) : 0; i < slots; ++i) {
    UdsRow rule = uds_row_by_index(table, i);
    if (!rule || (filter && !filter(rule))) continue;
    const char* name = ValidRuleText(rule, VR_NAME);
    std::string line = name ? name : "--  --  --";
    if (with_expression) {
      // The expression column shows the side the editor is on, which is why switching pages fills
      // the list again.
      line += "\t" + listed_expression(rule) + "\t";
      hstring type = domain_type_str(rule);
      line += type ? type : "--  --  --";
      mem_free(type);
    }
    LRESULT at = SendMessage(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(line.c_str()));
    SendMessage(list, combo ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(rule));
    if (rule == row) chosen = n;
    ++n;
  }
  // Without a match the index is taken, cut to the last line: index 4 with four lines gives 3. An
  // empty list gives -1, which selects nothing.
  if (chosen < 0) chosen = index < n ? index : n - 1;
  SendMessage(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

UdsRow ValidRuleSelected(HWND dialog, int control, int combo) {
  HWND list = dialog ? GetDlgItem(dialog, control) : nullptr;
  if (!list) return nullptr;
  LRESULT i = SendMessage(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (i < 0) return nullptr;
  auto rule = reinterpret_cast<UdsRow>(
      SendMessage(list, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  // A placeholder line counts as no selection, so callers cannot edit it by mistake.
  return ValidRuleIsPlaceholder(rule) ? nullptr : rule;
}

// Gives a new string that the caller frees, or null for another kind than 3 and for targets
// without a label.
hstring ValidRuleProcLabel(DbmsId d, int kind, int with_name) {
  if (kind != 3) return nullptr;
  std::string name = with_name ? get_dbms_name(d) : "";
  std::string text;
  switch (d) {
    case DBMS_DB2:
      text = name + " " + res_or_empty(kResDb2Label);
      break;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      text = name + " " + res_or_empty(kResBindLabel);
      break;
    case DBMS_ORACLE:
    case DBMS_INFORMIX:
    case DBMS_RDB:
    case DBMS_WATCOM:
      text = name + "  " + res_or_empty(kResCheckWord) + " " +
             res_or_empty(d == DBMS_RDB ? kResRdbClause : kResConstraintWord);
      break;
    case DBMS_INGRES:
      text = name + " " + res_or_empty(kResIngresLabel);
      break;
    case DBMS_ACCESS:
      text = name + " " + res_or_empty(kResAccessLabel);
      break;
    default:
      return nullptr;
  }
  return kvostr_dup(text.c_str());
}

int ValidRuleEditorShow(HWND owner, UdsRow rule, intptr_t start_page, UdsRow* out) {
  HWND window = diagram();
  // 0 tells the caller that no editor was started.
  if (!window || g_running) return 0;
  // Can live on the stack because SendMessage returns only after the host has handled the request.
  ColDomParm parm;
  ColDomParmInit(&parm);
  parm.words[KVO_CDP_SET] = reinterpret_cast<intptr_t>(rule);
  ValidRuleEditorPage pages[2] = {
      {get_dbms_name(dbms()), KVO_RULE_SERVER_PAGE, ValidRuleServerPageProc},
      {coldom_client_name(client()), KVO_RULE_CLIENT_PAGE, ValidRuleClientPageProc},
  };
  ValidRuleEditorRequest request{};
  request.main_template = KVO_RULE_EDITOR_DIALOG;
  request.frame = KVO_RULE_PAGE_FRAME;
  request.frame_again = KVO_RULE_PAGE_FRAME;
  request.parm = &parm;
  request.main_proc = ValidRuleEditorDlgProc;
  // Without a client only the first entry, the server page, is offered, although the array holds
  // both.
  request.page_count = client() != 0 ? 2 : 1;
  request.owner = owner;
  request.start_page = static_cast<uint16_t>(start_page);
  request.frame_id = KVO_RULE_PAGE_FRAME;
  request.pages = pages;
  g_running = true;
  LRESULT answer =
      SendMessage(window, KVO_RULE_EDITOR_MESSAGE, 0, reinterpret_cast<LPARAM>(&request));
  g_running = false;
  // Drops the pointer to parm, which ends with this function.
  g_editor = EditorState{};
  SetFocus(window);
  // After any other answer *out keeps what the caller had in it.
  if (answer == 1 && out) *out = reinterpret_cast<UdsRow>(parm.words[KVO_CDP_SET]);
  return static_cast<int>(answer);
}

INT_PTR ValidRuleEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      init_main(dialog, lparam);
      return TRUE;
    case WM_COMMAND:
      return main_command(dialog, LOWORD(wparam), HIWORD(wparam)) ? TRUE : FALSE;
    case WM_DESTROY:
      // Holds only for the dialog init_main set up, and the clearing of main below keeps the work
      // from being done twice.
      if (g_editor.main == dialog) {
        // The diagram rules' links named copies that go now.
        if (UdsTable* rules = ValidRulesGet(diagram()))
          for (int32_t i = 0, n = uds_get_nslots(rules); i < n; ++i)
            if (UdsRow row = uds_row_by_index(rules, i)) row[VR_EDIT_LINK] = 0;
        ValidRulesDelete(g_editor.copy);
        g_editor.copy = nullptr;
        g_editor.shown = nullptr;
        g_editor.main = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR ValidRuleServerPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return page_proc(dialog, message, wparam, lparam, true);
}

INT_PTR ValidRuleClientPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return page_proc(dialog, message, wparam, lparam, false);
}
