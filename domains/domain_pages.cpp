// The property page framework: a page number selects an ordered list of property types;
// drawing fills each type's control from the set's effective value and marks the type's
// override control with "*" while the value shown is inherited; committing reads each
// control back and stores the value as the set's own, or removes the own value so that the
// inherited one applies again. The page protocol (messages 2024 and 2025) and the
// pending-edit protocol of the edit controls live here too.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "domains/coldoms.h"
#include "domains/domain_editor.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "schemagen/column_ddl.h"
#include "state/current_window.h"

namespace {

// Writes the page's number into the block; the second DBMS page is the variant that shows
// TERADATA's case and the input mask, the first the one that shows Progress's case.
void enter_page(ColDomParm* parm, int page) {
  // A null block is accepted and ignored, because the page protocol passes on whatever block the
  // session holds.
  if (!parm) return;
  parm->words[KVO_CDP_PAGE] = page;
  // Pages above 1 leave the variant as the last page 0 or 1 set it: entering page 1 and then page
  // 4 gives page 4 with variant 1.
  if (page <= 1) parm->words[KVO_CDP_VARIANT] = page;
}

// String resource numbers of the messages name_refers_to_itself shows, one for each type that may
// not name its own macro.
enum : int { kResNameSelf = 3185, kResAttNameSelf = 3186, kResAttDefSelf = 3187 };
// The integer edits hold at most nine digits: a longer text is refused.
enum : size_t { kIntegerDigits = 9 };

// Asked again on each call and not kept, so the answer follows whichever window is current.
DbmsId dbms() { return KelvoGetDBMS(kvo_current_window()); }

// A missing control reads the same as an empty one, so a caller that must tell them apart has to
// test for the control first.
std::string control_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return "";
  int n = GetWindowTextLength(control);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(control, text.data(), n + 1);
  // GetWindowTextLength may report more than is really copied, so the string is cut at the
  // terminator; otherwise trailing null characters would count as text in the comparisons and
  // length tests of the commit handlers.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Strips blanks and tabs from the end only; line ends and leading blanks stay.
std::string trimmed_right(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

bool is_one_of(int32_t type, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids)
    if (id == type) return true;
  return false;
}

// Types whose use depends on the column's datatype. Drawing hides or disables their controls when
// the datatype does not take them, and a page commit removes their own values in that case, so
// both paths must go by this one list.
bool datatype_gated(int32_t type) { return is_one_of(type, {6, 9, 12, 14, 17, 18, 19, 3007}); }

// This list, check_type and integer_type share no number, so the order in which the dispatchers
// ask them does not matter. Types 1503 to 1505 are drawn by draw_font_combo before the list is
// reached, but are committed as plain text through it.
bool text_type(int32_t type) {
  return is_one_of(type,
                   {1,    11,   12,   13,   18,   19,   24,   25,   29,   30,   34,   35,   1002,
                    1004, 1014, 1507, 2002, 2004, 2005, 3000, 3001, 3002, 3009, 1503, 1504, 1505});
}
bool check_type(int32_t type) {
  return is_one_of(type, {6, 27, 1012, 1506, 2000, 2001, 2003, 3003});
}
bool integer_type(int32_t type) { return is_one_of(type, {10, 14, 15, 17, 3006, 3007}); }

// Marked when another set holds the value shown, or when the caller treats every value as
// inherited; a value nobody holds is shown without a mark.
void mark_by_holder(HWND dialog, int32_t type, ColDom* set, ColDom* holder, int local) {
  // With local 0 even a value the set holds itself is marked. With no holder the result is false
  // whatever local says.
  bool inherited = holder && (holder != set || !local);
  ColDomMarkInherited(dialog, type, inherited ? 0 : 1);
}

// Used after a commit: it looks only at the set's own values and does not search the parents. A
// null set counts as holding nothing.
void mark_own(HWND dialog, int32_t type, ColDom* set) {
  intptr_t value = 0;
  bool own = set && ColDomValuesFindRow(set->values, type, &value);
  ColDomMarkInherited(dialog, type, own ? 1 : 0);
}

// The control and its override mark are switched together, so no mark is left beside a hidden
// control. An id of 0 stands for no such control and is skipped.
void show_control(HWND dialog, int32_t type, bool on) {
  for (int id : {ColDomTypeWindowID(type), ColDomTypeOverrideID(type)})
    if (HWND control = id ? GetDlgItem(dialog, id) : nullptr)
      ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

// Tests the effective datatype, which may be inherited, and not just one the set holds. The string
// returned by ColDomGetDatatype belongs to the caller, so it is freed here once the answer has
// been taken.
bool accepted(ColDom* set, int32_t type, DbmsId d) {
  hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
  int ok = DatatypeAcceptsColDomType(datatype, type, d);
  mem_free(datatype);
  return ok != 0;
}

// ---- Rule and default combos ----

bool rule_on_side(UdsRow rule, bool server) {
  // The placeholder row is listed on both sides, so the user can choose it on server and client
  // pages alike.
  if (ValidRuleIsPlaceholder(rule)) return true;
  return server ? ValidRuleIsServer(rule) : ValidRuleIsClient(rule);
}
// A default with a value on one side only is listed on that side; one with neither value is listed
// on both, so it can still be found. For example, a row with just a client value fails the server
// test and passes the client test.
bool default_on_side(UdsRow row, bool server) {
  if (DefaultIsPlaceholder(row)) return true;
  return server ? DefaultGetServerValue(row) != nullptr || !DefaultGetClientValue(row)
                : DefaultGetClientValue(row) != nullptr || !DefaultGetServerValue(row);
}

// Rebuilds the combo from the table, keeping the rows of the wanted side. Each item carries its
// row pointer, which combo_row and select_row rely on, so the combo has to be filled again
// whenever rows of the table are removed or replaced.
void fill_combo(HWND dialog, int id, UdsTable* table, bool server, bool rules) {
  HWND combo = GetDlgItem(dialog, id);
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row || !(rules ? rule_on_side(row, server) : default_on_side(row, server))) continue;
    const char* name = reinterpret_cast<const char*>(row[VR_NAME]);  // DEF_NAME is column 0 too
    LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    // The position comes from CB_ADDSTRING and not from i: rows of the other side are skipped, and
    // a sorted combo inserts by name.
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
  }
  // Filling leaves nothing selected; the caller selects the row afterwards.
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Null when nothing is selected, which the commit handler treats just like the placeholder row.
UdsRow combo_row(HWND dialog, int id) {
  LRESULT i = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (i < 0) return nullptr;
  return reinterpret_cast<UdsRow>(SendDlgItemMessage(dialog, id, CB_GETITEMDATA, i, 0));
}

// Finds the item by its row pointer and not by its name. A row of 0 clears the selection.
void select_row(HWND dialog, int id, intptr_t row) {
  int index = row ? DlgComboItemRowIndex(dialog, id, row, 0) : -1;
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// ---- Draw handlers ----

void draw_text(ColDom* set, HWND dialog, int32_t type, int local, const ColDomExpandCtx* context) {
  int id = ColDomTypeWindowID(type);
  HWND control = GetDlgItem(dialog, id);
  ColDom* holder = nullptr;
  int is_copy = 0;
  hstring text = ColDomGetStringValue(set, type, context, &holder, nullptr, &is_copy);
  std::string shown = text ? text : "";
  // The string is freed only when the call reports a copy; otherwise it is still owned elsewhere.
  // The text was copied into shown first because it is used after this point.
  if (is_copy) mem_free(text);
  // In a local set a text that is nothing but the default macro is shown as an empty edit. The
  // whole text must match exactly: "%AttName" is blanked, "%AttName_id" is shown.
  if (set && set->kind == COLDOM_LOCAL &&
      ((type == CDT_FIELD_NAME && shown == "%AttName") ||
       ((type == CDT_COMMENT || type == CDT_CLIENT_COMMENT) && shown == "%AttDef")))
    shown.clear();
  // A disabled edit is shown empty although the value still exists; the mark below goes on
  // following the real holder.
  if (control && !IsWindowEnabled(control)) shown.clear();
  SetDlgItemText(dialog, id, shown.c_str());
  mark_by_holder(dialog, type, set, holder, local);
}

void draw_datatype(ColDom* set, HWND dialog, int local, ColDomParm* parm,
                   const ColDomExpandCtx* context) {
  ColDom* holder = nullptr;
  hstring text = ColDomGetDatatype(set, context, &holder, nullptr);
  std::string datatype = text ? text : "";
  mem_free(text);
  HWND combo = GetDlgItem(dialog, kCtlDatatype);
  LRESULT index = -1;
  size_t open = datatype.find('(');
  if (open != std::string::npos) {
    // Parameters are left out of the comparison: "varchar(20)" looks for an entry starting with
    // "varchar(", while "decimal(10,2)" looks for "decimal(,", so that the entry with length and
    // scale is found and not the one with a length alone.
    std::string prefix = datatype.substr(0, open + 1);
    if (datatype.find(',', open) != std::string::npos) prefix += ",";
    // The entry that begins with the name and "(" (or "(," for a length and scale).
    for (LRESULT i = 0, n = SendMessage(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
      char item[128] = "";
      // CB_GETLBTEXT takes no buffer size, so entries that would not fit with their terminator are
      // skipped before they are read.
      if (SendMessage(combo, CB_GETLBTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof item)) continue;
      SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      if (kvostr_cmp(std::string(item, std::min(std::strlen(item), prefix.size())).c_str(),
                     prefix.c_str(), 1) == 0) {
        index = i;
        break;
      }
    }
  } else if (!datatype.empty()) {
    index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(datatype.c_str()));
  }
  coldom_reevaluate_datatype_controls(set, dialog, parm, dbms());
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Must follow CB_SETCURSEL, which replaces the edit's text with the list entry: "decimal(,)"
  // would otherwise stand where "decimal(10,2)" belongs, and an index of -1 would leave the edit
  // empty.
  SetDlgItemText(dialog, kCtlDatatype, datatype.c_str());
  mark_by_holder(dialog, CDT_DATATYPE, set, holder, local);
}

void draw_integer(ColDom* set, HWND dialog, int32_t type, int local, DbmsId d) {
  int id = ColDomTypeWindowID(type);
  HWND control = GetDlgItem(dialog, id);
  ColDom* holder = nullptr;
  int32_t value = 0;
  bool found = ColDomGetIntValue(set, type, &holder, &value, nullptr) != 0;
  // The average width has three cases: a datatype that does not take it gives a disabled, empty,
  // unmarked edit; no own value gives the width worked out from the datatype, marked as inherited;
  // an own value falls through to the general path below.
  if (type == CDT_AVERAGE_WIDTH) {
    bool on = accepted(set, type, d);
    EnableWindow(control, on);
    if (!on) {
      SetDlgItemText(dialog, id, "");
      mark_by_holder(dialog, type, set, nullptr, local);
      return;
    }
    intptr_t own = 0;
    // Only the set's own value counts here. A width held by a parent is passed over in favour of
    // the one the effective datatype yields.
    if (!ColDomValuesFindRow(set ? set->values : nullptr, type, &own)) {
      hstring datatype = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
      int32_t width = 0;
      if (datatype) datatype_get_width_dec(datatype, &width, nullptr, d, 0);
      mem_free(datatype);
      SetDlgItemText(dialog, id, std::to_string(width).c_str());
      ColDomMarkInherited(dialog, type, 0);
      return;
    }
  }
  // A value nobody holds is shown as 0 and left unmarked.
  SetDlgItemText(dialog, id, std::to_string(found ? value : 0).c_str());
  mark_by_holder(dialog, type, set, found ? holder : nullptr, local);
}

void draw_check(ColDom* set, HWND dialog, int32_t type, int local) {
  ColDom* holder = nullptr;
  intptr_t value = 'n';
  // No value anywhere shows as unchecked. The value is a character held in the low byte, and
  // either case of Y checks the box.
  if (!ColDomLookupInherited(set, type, &value, &holder, nullptr, 0)) value = 'n';
  char c = static_cast<char>(value & 0xFF);
  CheckDlgButton(dialog, ColDomTypeWindowID(type), c == 'Y' || c == 'y' ? BST_CHECKED : 0);
  mark_by_holder(dialog, type, set, holder, local);
}

// Serves rules and defaults alike: the type picks the lookup and server picks the side. The combo
// must already hold the list, since the row is looked up among its items.
void draw_rule_or_default(ColDom* set, HWND dialog, int32_t type, int local, bool server) {
  ColDom* holder = nullptr;
  uint16_t found = 0;
  intptr_t row = type == CDT_VALIDATION || type == CDT_CLIENT_VALIDATION
                     ? ColDomGetValidation(set, &holder, &found, server ? 1 : 0, nullptr)
                     : ColDomGetDefaultValue(set, &holder, &found, server ? 1 : 0, nullptr);
  select_row(dialog, ColDomTypeWindowID(type), row);
  mark_by_holder(dialog, type, set, found ? holder : nullptr, local);
}

// The colour and font combos: the item equal to the effective text; when none is and the
// combo takes typing, its edit shows the value.
void draw_font_combo(ColDom* set, HWND dialog, int32_t type, int local) {
  HWND combo = GetDlgItem(dialog, ColDomTypeWindowID(type));
  ColDom* holder = nullptr;
  int is_copy = 0;
  hstring text = ColDomGetStringValue(set, type, nullptr, &holder, nullptr, &is_copy);
  std::string value = text ? text : "";
  if (is_copy) mem_free(text);
  LRESULT index = value.empty() ? -1
                                : SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(value.c_str()));
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The low two style bits hold the kind of combo. A drop-down list has no edit to write to, so a
  // value missing from its list simply leaves it without a selection.
  auto kind = GetWindowLong(combo, GWL_STYLE) & 3;
  if (index < 0 && (kind == CBS_SIMPLE || kind == CBS_DROPDOWN))
    SetWindowText(combo, value.c_str());
  mark_by_holder(dialog, type, set, holder, local);
}

void draw_position(ColDom* set, HWND dialog, int32_t type, int local, int first) {
  ColDom* holder = nullptr;
  int32_t value = 0;
  bool found = ColDomGetIntValue(set, type, &holder, &value, nullptr) != 0;
  // Three consecutive values map to items 0 to 2, and commit_position maps them back. With first
  // 23, a value of 24 selects item 1; 26 is out of range and clears the selection.
  int index = found && value >= first && value <= first + 2 ? value - first : -1;
  SendDlgItemMessage(dialog, ColDomTypeWindowID(type), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  mark_by_holder(dialog, type, set, found ? holder : nullptr, local);
}

// ---- Commit handlers ----

bool name_refers_to_itself(HWND dialog, int32_t type, const std::string& text) {
  // Finds the macro anywhere in the text and in any mixture of case, so "x_%attname" is caught as
  // well as "%AttName".
  auto contains = [&](const char* macro) {
    std::string lower = text, wanted = macro;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(wanted) != std::string::npos;
  };
  int message = 0;
  if (type == CDT_FIELD_NAME && (contains("%AttFieldName") || contains("%ColName")))
    message = kResNameSelf;
  else if (type == CDT_ATT_NAME && contains("%AttName"))
    message = kResAttNameSelf;
  else if (type == CDT_DEFINITION && contains("%AttDef"))
    message = kResAttDefSelf;
  if (!message) return false;
  const char* box = res_string(message);
  // The user is told and the typed text stays in the control. A result of true makes commit_text
  // return before it stores or removes anything, so the set keeps its earlier value.
  KelvoMessageBox(dialog, box ? box : "", kKelvoAppName, MB_OK | MB_ICONINFORMATION);
  return true;
}

void commit_text(ColDom* set, HWND dialog, int32_t type, int force, const ColDomExpandCtx* context,
                 int allow_empty) {
  std::string text = trimmed_right(control_text(dialog, ColDomTypeWindowID(type)));
  if (name_refers_to_itself(dialog, type, text)) return;
  // Here an emptied edit means "inherit again". The own value has to be detached before drawing,
  // so that draw_text finds the inherited one; a hidden control is not redrawn. With allow_empty
  // the empty text is passed on as a value instead.
  if (text.empty() && !allow_empty) {
    ColDomValueDetach(set, type);
    if (IsWindowVisible(GetDlgItem(dialog, ColDomTypeWindowID(type))))
      draw_text(set, dialog, type, 1, context);
  } else {
    ColDomSetStringValue(set, kvostr_dup(text.c_str()), type, context, force, allow_empty);
  }
  mark_own(dialog, type, set);
}

void commit_integer(ColDom* set, HWND dialog, int32_t type, int force, DbmsId d) {
  std::string text = control_text(dialog, ColDomTypeWindowID(type));
  // Leading blanks are dropped before the length test, so padding does not use up the nine
  // characters. A sign does count: "-123456789" has ten and is refused.
  size_t start = text.find_first_not_of(' ');
  std::string number = start == std::string::npos ? "" : trimmed_right(text.substr(start));
  // strtol stops at the first character that is not part of a number: "12ab" gives 12, and an
  // empty edit gives 0.
  long value = std::strtol(number.c_str(), nullptr, 10);
  // A text longer than the edit's nine digits would lose what follows them: refused, as a
  // percentage outside 0 to 100 is.
  bool refused = number.size() > kIntegerDigits || (type == 3006 && (value < 0 || value > 100));
  if (refused) {
    // Drawing the effective value again replaces the refused text, so the edit does not go on
    // showing something that was not stored.
    draw_integer(set, dialog, type, 1, d);
    return;
  }
  // Nothing is lost in the cast: with at most nine characters the largest value is 999999999, well
  // within 32 bits.
  auto v = static_cast<int32_t>(value);
  // Without force, a number equal to the one the parents supply is not stored, so committing an
  // untouched page does not turn inherited values into own ones. The comparison starts from 0, so
  // when the parents supply nothing a 0 is not stored either.
  if (!force) {
    int32_t inherited = 0;
    ColDomGetIntValue(set ? set->parent : nullptr, type, nullptr, &inherited, nullptr);
    if (inherited == v) return;
  }
  ColDomPutValue(set, type, v);
  mark_own(dialog, type, set);
}

void commit_check(ColDom* set, HWND dialog, int32_t type, int force) {
  char value = IsDlgButtonChecked(dialog, ColDomTypeWindowID(type)) == BST_CHECKED ? 'Y' : 'N';
  if (!force) {
    // 'U' equals neither 'Y' nor 'N', so when the parents supply no value the state of the box is
    // stored even without force. An inherited 'y' is raised to 'Y' first and counts as equal.
    intptr_t inherited = 'U';
    if (!ColDomLookupInherited(set ? set->parent : nullptr, type, &inherited, nullptr, nullptr, 0))
      inherited = 'U';
    if (std::toupper(static_cast<unsigned char>(inherited & 0xFF)) == value) return;
  }
  ColDomPutValue(set, type, value);
  mark_own(dialog, type, set);
}

void commit_rule_or_default(ColDom* set, HWND dialog, int32_t type, int force, bool server) {
  int id = ColDomTypeWindowID(type);
  UdsRow row = combo_row(dialog, id);
  bool rule = type == CDT_VALIDATION || type == CDT_CLIENT_VALIDATION;
  // Choosing the placeholder means choosing nothing: the combo is cleared and 0 is passed on as
  // the row.
  if (row && (rule ? ValidRuleIsPlaceholder(row) : DefaultIsPlaceholder(row))) row = nullptr;
  if (!row) SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  if (rule)
    ColDomSetValidation(set, reinterpret_cast<intptr_t>(row), server ? 1 : 0, 1, force);
  else
    ColDomSetDefaultValue(set, reinterpret_cast<intptr_t>(row), server ? 1 : 0, 1, force);
  mark_own(dialog, type, set);
}

void commit_position(ColDom* set, HWND dialog, int32_t type, int force, int first) {
  LRESULT index = SendDlgItemMessage(dialog, ColDomTypeWindowID(type), CB_GETCURSEL, 0, 0);
  // The client case is left as it is when nothing is selected; the other position types store 0
  // then. Otherwise the value is the item plus first, so item 1 with first 23 stores 24.
  if (type == CDT_CLIENT_CASE && (index < 0 || index > 2)) return;
  ColDomSetIntValue(set, type, index < 0 ? 0 : static_cast<int32_t>(index) + first, force);
  mark_own(dialog, type, set);
}

}  // namespace

// ---- Marks ----

void ColDomMarkInherited(HWND dialog, int32_t type, int local) {
  // Types without an override control, and dialogs that lack it, are passed over, so callers may
  // mark any type without asking first.
  int id = ColDomTypeOverrideID(type);
  if (!id || !GetDlgItem(dialog, id)) return;
  // Exactly 1 means the value is the set's own; any other number is drawn as inherited.
  DlgItemDrawOverride(dialog, id, static_cast<int16_t>(local == 1 ? 1 : 0));
}

// ---- Drawing ----

void coldom_dlg_draw_dbms_coldom_type(ColDom* set, HWND dialog, int32_t type, int local,
                                      ColDomParm* parm, const ColDomExpandCtx* context, DbmsId d) {
  int id = ColDomTypeWindowID(type);
  // The null option is represented by the "not null" box, so that control decides whether the type
  // is on this dialog. The commit path makes the same substitution.
  if (type == CDT_NULL_OPTION) id = kCtlNotNull;
  if (!id || !GetDlgItem(dialog, id)) return;
  // A server page skips types the DBMS does not use, except the two comment types, which are drawn
  // for every DBMS.
  if (coldom_page_is_server(parm) && type != CDT_COMMENT && type != CDT_DOMAIN_COMMENT &&
      !ColDomTypeIsUsedByDBMS(type, d))
    return;
  bool gated = datatype_gated(type);
  bool takes = true;
  if (gated) takes = ColDomCheckDatatypeProperty(set, type, d) != 0;
  if (parm && parm->words[KVO_CDP_EDITOR] && type != CDT_FIELD_NAME && type != CDT_ATT_NAME)
    context = nullptr;
  // Runs before the handlers because draw_text looks at whether its edit is enabled to decide if
  // the text is shown. The average width is left out because draw_integer enables or disables that
  // edit itself.
  if (gated && type != CDT_AVERAGE_WIDTH) {
    if (type == CDT_IDENTITY_SEED)
      EnableWindow(GetDlgItem(dialog, id), takes);
    else
      show_control(dialog, type, takes);
  }
  bool server = coldom_page_is_server(parm);
  switch (type) {
    case CDT_DATATYPE:
      draw_datatype(set, dialog, local, parm, context);
      return;
    case CDT_VALIDATION:
    case CDT_CLIENT_VALIDATION:
    case CDT_DEFAULT:
    case CDT_CLIENT_INITIAL:
      draw_rule_or_default(set, dialog, type, local, server);
      return;
    case CDT_NULL_OPTION:
      coldom_draw_null_option(set, dialog, local, d);
      return;
    // Uses the same box as the null option, but reads the option through ColDomGetNullOption and
    // turns it into checked or unchecked for this DBMS.
    case CDT_LOGICAL_NULL: {
      ColDom* holder = nullptr;
      int16_t value = ColDomGetNullOption(set, &holder, nullptr, d);
      CheckDlgButton(dialog, kCtlNotNull, NullOptionIsNotNull(value, d) ? BST_CHECKED : 0);
      mark_by_holder(dialog, type, set, holder, local);
      return;
    }
    case CDT_COMPRESS:
      coldom_draw_compress(set, dialog, local);
      return;
    case CDT_SERVER_CASE:
      coldom_draw_server_case(set, dialog, local, d);
      return;
    case CDT_CHARTYPE:
      coldom_draw_chartype(set, dialog, local);
      return;
    case 1003:
    case 1005:
    case 1006:
      draw_position(set, dialog, type, local, 23);
      return;
    case CDT_CLIENT_CASE:
      draw_position(set, dialog, type, local, 26);
      return;
    case 1501:
    case 1502:
    case 1503:
    case 1504:
    case 1505:
      draw_font_combo(set, dialog, type, local);
      return;
    default:
      break;
  }
  // Types without a case of their own are drawn by group; a type in none of the groups is left
  // alone.
  if (integer_type(type))
    draw_integer(set, dialog, type, local, d);
  else if (check_type(type))
    draw_check(set, dialog, type, local);
  else if (text_type(type))
    draw_text(set, dialog, type, local, context);
}

void ColDomDlgDrawPage(ColDom* set, HWND dialog, int local, ColDomParm* parm,
                       const ColDomExpandCtx* context) {
  if (!parm || !dialog) return;
  auto page = static_cast<int>(parm->words[KVO_CDP_PAGE]);
  // A page number outside 0 to 18 draws nothing.
  if (page < 0 || page > 18) return;
  DbmsId d = dbms();
  int32_t client = KelvoGetClient(kvo_current_window());
  // For this client the controls of page 3 sit in a child dialog, so drawing is pointed at it.
  // ColDomDlgUpdatePage does the same; if only one of them did, the values would be drawn in one
  // window and read from another.
  if (page == 3 && client == 3 && coldom_session().font_child) dialog = coldom_session().font_child;
  size_t count = 0;
  const int32_t* order = ColDomTypePageOrder(page, client, &count);
  auto variant = static_cast<int>(parm->words[KVO_CDP_VARIANT]);
  for (size_t i = 0; i < count; ++i)
    if (ColDomTypeIsOnPage(order[i], variant, d))
      coldom_dlg_draw_dbms_coldom_type(set, dialog, order[i], local, parm, context, d);
  if (page == 0) {
    // The controls the null option and the datatype govern besides the page order.
    for (int32_t type : std::initializer_list<int32_t>{1, 18, 3006, 3007})
      if (ColDomTypeIsUsedByDBMS(type, d) &&
          IsWindowVisible(GetDlgItem(dialog, ColDomTypeWindowID(type))))
        coldom_dlg_draw_dbms_coldom_type(set, dialog, type, local, parm, context, d);
  }
}

// ---- Committing ----

void ColDomDlgUpdatePageType(ColDom* set, HWND dialog, int32_t type, int force, ColDomParm* parm,
                             const ColDomExpandCtx* context) {
  // Commits a single type, both for the page loop and for a control that has just changed. A
  // control id that belongs to no type gives id 0 here and ends the call.
  int id = type == CDT_NULL_OPTION ? kCtlNotNull : ColDomTypeWindowID(type);
  if (!set || !id || !GetDlgItem(dialog, id)) return;
  DbmsId d = dbms();
  bool server = coldom_page_is_server(parm);
  switch (type) {
    case CDT_FIELD_NAME:
    case CDT_ATT_NAME:
    case CDT_CHARTYPE:
      commit_text(set, dialog, type, force, context, 0);
      return;
    case CDT_DATATYPE: {
      commit_text(set, dialog, type, force, context, 0);
      // A new datatype can change which other controls apply. SQL Server and Sybase re-evaluate
      // them every time; another DBMS does so only if it uses one of the listed types and the
      // dialog has its control.
      bool reevaluate = d == DBMS_SQLSERVER || d == DBMS_SYBASE;
      for (int32_t t : {6, 9, 14, 16, 17, 18, 19, 3007})
        if (ColDomTypeIsUsedByDBMS(t, d) && GetDlgItem(dialog, ColDomTypeWindowID(t)))
          reevaluate = true;
      if (reevaluate) coldom_reevaluate_datatype_controls(set, dialog, parm, d);
      return;
    }
    case CDT_VALIDATION:
    case CDT_CLIENT_VALIDATION:
    case CDT_DEFAULT:
    case CDT_CLIENT_INITIAL:
      commit_rule_or_default(set, dialog, type, force, server);
      return;
    case CDT_NULL_OPTION:
      coldom_commit_null_option(set, dialog, force, d);
      return;
    case CDT_LOGICAL_NULL: {
      int checked = IsDlgButtonChecked(dialog, kCtlNotNull) == BST_CHECKED;
      ColDomSetNullOption(set, static_cast<int32_t>(NullOptionToFlags(d, checked, 0, 0)), 1);
      mark_own(dialog, type, set);
      // The box is stored as the null option, so the own value is looked for under
      // CDT_NULL_OPTION. This call comes last and decides the mark that stays.
      ColDomMarkInherited(dialog, type,
                          ColDomValuesFindRow(set->values, CDT_NULL_OPTION, nullptr) ? 1 : 0);
      return;
    }
    case CDT_COMPRESS:
      coldom_commit_compress(set, dialog);
      return;
    case CDT_SERVER_CASE:
      coldom_commit_server_case(set, dialog, d);
      return;
    // The null option is committed before the seed's text. Empty text is allowed here, so clearing
    // the edit does not go through the detach branch of commit_text.
    case CDT_IDENTITY_SEED:
      coldom_commit_null_option(set, dialog, force, d);
      commit_text(set, dialog, type, force, context, 1);
      return;
    case 1003:
    case 1005:
    case 1006:
      commit_position(set, dialog, type, force, 23);
      return;
    case CDT_CLIENT_CASE:
      commit_position(set, dialog, type, force, 26);
      return;
    case 1501:
    case 1502: {
      HWND combo = GetDlgItem(dialog, id);
      LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
      char item[256] = "";
      // The length is checked first because CB_GETLBTEXT writes without a limit. With nothing
      // selected, item stays empty and the empty text is what gets committed.
      if (i >= 0 && SendMessage(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof item))
        SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      ColDomSetStringValue(set, kvostr_dup(item), type, context, force, 1);
      mark_own(dialog, type, set);
      return;
    }
    default:
      break;
  }
  if (integer_type(type))
    commit_integer(set, dialog, type, force, d);
  else if (check_type(type))
    commit_check(set, dialog, type, force);
  else if (text_type(type))
    commit_text(set, dialog, type, force, context, 1);
}

void ColDomDlgUpdatePage(ColDom* set, HWND dialog, int force, ColDomParm* parm,
                         const ColDomExpandCtx* context) {
  if (!parm || !set) return;
  auto page = static_cast<int>(parm->words[KVO_CDP_PAGE]);
  DbmsId d = dbms();
  int32_t client = KelvoGetClient(kvo_current_window());
  size_t count = 0;
  const int32_t* order = ColDomTypePageOrder(page, client, &count);
  // These pages filter each type by variant, DBMS and datatype. Pages 2 and 3 commit their whole
  // order without those filters, and for other page numbers nothing is committed here.
  if (page == 0 || page == 1 || page == 4 || page == 5 || page == 9) {
    auto variant = static_cast<int>(parm->words[KVO_CDP_VARIANT]);
    for (size_t i = 0; i < count; ++i) {
      int32_t type = order[i];
      int id = type == CDT_NULL_OPTION ? kCtlNotNull : ColDomTypeWindowID(type);
      if (!id || !GetDlgItem(dialog, id) || !ColDomTypeIsOnPage(type, variant, d)) continue;
      if (!ColDomTypeIsUsedByDBMS(type, d) && type != CDT_COMMENT && type != CDT_DOMAIN_COMMENT)
        continue;
      // A value the datatype does not take is removed and its control is not read, so text left in
      // a hidden or disabled control cannot come back as an own value. The datatype is asked for
      // afresh for each type, so one committed earlier in the loop already counts.
      if (datatype_gated(type) && !accepted(set, type, d)) {
        ColDomValueDetach(set, type);
        continue;
      }
      ColDomDlgUpdatePageType(set, dialog, type, force, parm, context);
    }
    if (page == 0)
      for (int32_t type : std::initializer_list<int32_t>{1, 3006})
        if (ColDomTypeIsUsedByDBMS(type, d) &&
            IsWindowVisible(GetDlgItem(dialog, ColDomTypeWindowID(type))))
          ColDomDlgUpdatePageType(set, dialog, type, force, parm, context);
  } else if (page == 2 || page == 3) {
    if (page == 3 && client == 3 && coldom_session().font_child)
      dialog = coldom_session().font_child;
    for (size_t i = 0; i < count; ++i)
      ColDomDlgUpdatePageType(set, dialog, order[i], force, parm, context);
  }
}

// ---- Lists ----

void ColDomRevealPage(HWND dialog, ColDomParm* parm, int control) {
  if (!parm) return;
  auto page = static_cast<int>(parm->words[KVO_CDP_PAGE]);
  if (control && page <= 3) {
    const char* text = res_string(2331);
    SetDlgItemText(dialog, control, text ? text : "");
  }
  HWND window = kvo_current_window();
  int32_t client = KelvoGetClient(window);
  bool server = coldom_page_is_server(parm);
  // Rule and default combos are filled on page 0, and on page 2 for clients 1 and 3; other pages
  // return before either table is requested.
  bool lists = page == 0 || (page == 2 && (client == 1 || client == 3));
  if (!lists) return;
  UdsTable* defaults = DefaultsGetOrMake(window);
  // The placeholder has to be in the table before the combo is filled, or the user would have no
  // row to choose for "none". The same holds for the rules below.
  DefaultsGetPlaceholder(defaults);
  fill_combo(dialog, server ? kCtlDefault : kCtlClientDefault, defaults, server, false);
  UdsTable* rules = ValidRulesGetOrMake(window);
  ValidRulesAddPlaceholder(rules);
  fill_combo(dialog, server ? kCtlRule : kCtlClientRule, rules, server, true);
}

// ---- Protocols ----

INT_PTR coldom_page_protocol(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int page,
                             bool* handled) {
  *handled = true;
  ColDomEditSession& session = coldom_session();
  ColDomParm* parm = session.parm;
  switch (message) {
    case WM_INITDIALOG:
      enter_page(parm, page);
      ColDomInitPage(dialog, parm);
      // Initialising ends by sending itself the show message, so a new page is filled and drawn by
      // the same steps as one shown again.
      coldom_page_protocol(dialog, KVO_PAGE_SHOW_MESSAGE, 1, 0, page, handled);
      return 0;
    case KVO_PAGE_SHOW_MESSAGE:
      if (wparam == 1) {
        enter_page(parm, page);
        session.page = dialog;
        // The lists must be filled before the page is drawn: drawing selects rules and defaults by
        // searching for their rows in the combos, and would find nothing in empty ones.
        ColDomRevealPage(dialog, parm, 0);
        ColDomDlgDrawPage(ColDomCurrentSet(dialog), dialog, 1, parm, nullptr);
        ccdomain_set_caption(dialog, page);
      }
      return 1;
    case KVO_PAGE_COMMIT_MESSAGE: {
      // A commit is carried out only for a wparam of 0 with a block. Word 0 of the block is the
      // set and word 2 the parameter block; other requests are answered with 1 and change nothing.
      if (wparam != 0 || !lparam) return 1;
      auto* block = reinterpret_cast<ColDomPageCommit*>(lparam);
      auto* target = reinterpret_cast<ColDomParm*>(block->words[2]);
      if (!target) return 1;
      // The commit reads page and variant from the target, so this page's numbers are put in for
      // the call and the old ones restored after it. Only those two words are restored; other
      // changes made to the target remain.
      ColDomParm saved = *target;
      enter_page(target, page);
      ColDomDlgUpdatePage(reinterpret_cast<ColDom*>(block->words[0]), dialog, 0, target, nullptr);
      target->words[KVO_CDP_PAGE] = saved.words[KVO_CDP_PAGE];
      target->words[KVO_CDP_VARIANT] = saved.words[KVO_CDP_VARIANT];
      return 1;
    }
    default:
      *handled = false;
      return 0;
  }
}

bool coldom_edit_protocol(HWND dialog, int control, int code, int group) {
  ColDomEditSession& session = coldom_session();
  // Each group has a flag of its own, so group must be a valid index into the session's array.
  bool& pending = session.pending[group];
  switch (code) {
    case EN_SETFOCUS:
      // Filling an edit from code can raise EN_CHANGE too; clearing the flag on entry means that
      // only changes made while the edit has the focus count.
      pending = false;
      return true;
    case EN_CHANGE:
      pending = true;
      return true;
    case EN_KILLFOCUS:
      // The commit is forced, which stores even a value equal to the inherited one. Without this
      // test, merely tabbing through the edits would turn inherited values into own ones.
      if (pending) {
        ColDomDlgUpdatePageType(ColDomCurrentSet(dialog), dialog, ColDomWindowIdToType(control), 1,
                                session.parm, nullptr);
        // Cleared after the commit and not before, because the commit may redraw the edit and so
        // raise EN_CHANGE, which sets the flag again.
        pending = false;
      }
      return true;
    default:
      return false;
  }
}

bool coldom_rule_default_command(HWND dialog, int control, int code) {
  ColDomEditSession& session = coldom_session();
  ColDom* set = ColDomCurrentSet(dialog);
  bool server = coldom_page_is_server(session.parm);
  switch (control) {
    case kCtlRule:
    case kCtlClientRule:
    case kCtlDefault:
    case kCtlClientDefault:
      // Other notifications of these controls are reported as handled and have no effect.
      if (code != CBN_SELCHANGE) return true;
      if (!set) return true;
      ColDomDlgUpdatePageType(set, dialog, ColDomWindowIdToType(control), 1, session.parm, nullptr);
      // On SQL Server and Sybase, emptying the rule of a set not generated as a user-defined type
      // needs a second look, since the type it is based on may carry a rule of its own.
      if (control == kCtlRule && (dbms() == DBMS_SQLSERVER || dbms() == DBMS_SYBASE) &&
          !ColDomIsGenAsUdd(set) && !combo_row(dialog, control)) {
        ColDom* udd = nullptr;
        ColDom* holder = nullptr;
        uint16_t found = 0;
        intptr_t inherited = ColDomGetValidation(set->parent, &holder, &found, 1, &udd);
        // When the parents supply a rule through such a type, and the server is version 4 or the
        // rule lacks the VRF_NOT_BOUND flag, the empty choice is withdrawn: the own value is
        // detached and the combo shows the inherited rule again.
        if (inherited && udd &&
            (KelvoGetDBMSVersion(kvo_current_window()) == 4 ||
             !(ValidRuleFlags(reinterpret_cast<UdsRow>(inherited)) & VRF_NOT_BOUND))) {
          ColDomValueDetach(set, CDT_VALIDATION);
          draw_rule_or_default(set, dialog, CDT_VALIDATION, 1, true);
        }
      }
      return true;
    case kCtlDefaultEditor: {
      if (code != BN_CLICKED) return true;
      HWND window = kvo_current_window();
      UdsTable* defaults = DefaultsGetOrMake(window);
      UdsRow shown = nullptr;
      // The editor opens on the effective default, inherited or own; without a set it opens on the
      // row selected in the combo.
      if (set) {
        uint16_t found = 0;
        shown = reinterpret_cast<UdsRow>(
            ColDomGetDefaultValue(set, nullptr, &found, server ? 1 : 0, nullptr));
      } else {
        shown = combo_row(dialog, server ? kCtlDefault : kCtlClientDefault);
      }
      if (DefaultIsPlaceholder(shown)) shown = nullptr;
      // The placeholder is taken out while the editor runs, so it is not among the defaults there,
      // and is put back afterwards whatever the answer. An early return between the two steps
      // would leave the table without it.
      DefaultsRemovePlaceholder(defaults);
      UdsRow chosen = nullptr;
      int answer = DefaultEditorRun(dialog, shown, &chosen);
      defaults = DefaultsGetOrMake(window);
      DefaultsGetPlaceholder(defaults);
      // Only an answer of 1 stores the chosen row, and without force.
      if (answer == 1 && set)
        ColDomSetDefaultValue(set, reinterpret_cast<intptr_t>(chosen), server ? 1 : 0, 1, 0);
      int combo = server ? kCtlDefault : kCtlClientDefault;
      // Refilled after a cancel as well: the placeholder was removed and added again and the
      // editor works on the same defaults, so the row pointers held by the old items can no longer
      // be relied on.
      fill_combo(dialog, combo, defaults, server, false);
      if (set)
        draw_rule_or_default(set, dialog, server ? CDT_DEFAULT : CDT_CLIENT_INITIAL, 1, server);
      else
        select_row(dialog, combo, reinterpret_cast<intptr_t>(chosen));
      return true;
    }
    // Follows the same steps as the default editor, in the same order, with the rule table.
    case kCtlRuleEditor: {
      if (code != BN_CLICKED) return true;
      HWND window = kvo_current_window();
      UdsTable* rules = ValidRulesGetOrMake(window);
      UdsRow shown = nullptr;
      if (set) {
        uint16_t found = 0;
        shown = reinterpret_cast<UdsRow>(
            ColDomGetValidation(set, nullptr, &found, server ? 1 : 0, nullptr));
      } else {
        shown = combo_row(dialog, server ? kCtlRule : kCtlClientRule);
      }
      if (ValidRuleIsPlaceholder(shown)) shown = nullptr;
      ValidRulesRemovePlaceholder(rules);
      intptr_t* chosen = nullptr;
      // The side is passed the other way round here: 1 asks for the client, whereas
      // ColDomGetValidation and ColDomSetValidation take 1 for the server.
      int answer = ValidRuleEditorShow(dialog, shown, server ? 0 : 1, &chosen);
      rules = ValidRulesGetOrMake(window);
      ValidRulesAddPlaceholder(rules);
      if (answer == 1 && set)
        ColDomSetValidation(set, reinterpret_cast<intptr_t>(chosen), server ? 1 : 0, 1, 0);
      int combo = server ? kCtlRule : kCtlClientRule;
      fill_combo(dialog, combo, rules, server, true);
      if (set)
        draw_rule_or_default(set, dialog, server ? CDT_VALIDATION : CDT_CLIENT_VALIDATION, 1,
                             server);
      else
        select_row(dialog, combo, reinterpret_cast<intptr_t>(chosen));
      return true;
    }
    default:
      return false;
  }
}
