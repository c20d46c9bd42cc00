// The two server-side pages of the domain editor: page 0 (datatype, rule, default, null
// option, allow zero, case, decimals, chartype, allocate, column-in, identity seed, percent
// null, average width) and page 1 (display format, compress, case, label, header, view-as,
// order, prompt, input mask, for-column, extent), with their per-DBMS set-up and commands.
#include <cstring>
#include <string>

#include "clienttools/client.h"
#include "dbms/dbms_sql_words.h"
#include "domains/domain_editor.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

// Both helpers ask the current window on every call and keep nothing, so a change of the diagram's
// DBMS or version shows at the next command without any reset here.
DbmsId dbms() { return KelvoGetDBMS(kvo_current_window()); }
int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }
// The version test is strict: version 4 has no identity and version 5 has. SYBASE passes here too,
// although the seed field is handled for SQL Server alone, so the two tests are not
// interchangeable.
bool identity_dbms(DbmsId d) { return (d == DBMS_SQLSERVER || d == DBMS_SYBASE) && version() > 4; }

// A missing control leaves the buffer as the empty string it starts with. Text longer than 511
// characters is cut to fit the buffer.
std::string control_text(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A missing control is skipped, so callers can loop over ids that the dialog at hand may not
// contain.
void show(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

bool starts_nocase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() >= n && kvostr_cmp(text.substr(0, n).c_str(), prefix, 1) == 0;
}

// The text returned belongs to the caller, who frees it with mem_free; it can be null when no
// datatype is found.
hstring datatype_of(ColDom* set) { return ColDomGetDatatype(set, nullptr, nullptr, nullptr); }

// Passes 1 for the set's own value and 0 for an inherited one. A value held by a parent gives 0,
// the set's own value gives 1 when local is set and 0 when it is not, and a value with no holder
// at all gives 1.
void mark(HWND dialog, int32_t type, ColDom* set, ColDom* holder, int local) {
  ColDomMarkInherited(dialog, type, holder && (holder != set || !local) ? 0 : 1);
}

// Null options 1 and 8 take no percentage, so the field and its override control are disabled and
// the text is emptied. That clears the control and leaves the stored value alone, which is why
// going back to another option can redraw type 3006 from the set.
void percent_null_enabling(ColDom* set, HWND dialog, int value, int local, DbmsId d) {
  HWND edit = GetDlgItem(dialog, kCtlPercentNull);
  if (!edit) return;
  bool on = value != 1 && value != 8;
  EnableWindow(edit, on);
  EnableWindow(GetDlgItem(dialog, ColDomTypeOverrideID(3006)), on);
  if (!on)
    SetDlgItemText(dialog, kCtlPercentNull, "");
  else
    coldom_dlg_draw_dbms_coldom_type(set, dialog, 3006, local, coldom_session().parm, nullptr, d);
}

// The four lists must end in nullptr, as fill_chartypes walks them until it meets one and is given
// no count.
const char* const kChartypesDb2[] = {"FOR BIT DATA", "FOR SBCS DATA", "FOR MIXED DATA",
                                     "--  --  --", nullptr};
const char* const kChartypesAs400[] = {"FOR BIT DATA",    "FOR SBCS DATA", "FOR MIXED DATA",
                                       "CCSID <integer>", "--  --  --",    nullptr};
const char* const kChartypesGraphic[] = {"CCSID <integer>", "--  --  --", nullptr};
const char* const kChartypesDb2Cs[] = {"FOR BIT DATA", "--  --  --", nullptr};

// The list is emptied first, so a second call for another datatype does not pile its entries on
// the old ones. This also drops the combo's selection, so the caller has to draw the value again
// afterwards.
void fill_chartypes(HWND dialog, const char* const* items) {
  HWND combo = GetDlgItem(dialog, kCtlChartype);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const char* const* p = items; *p; ++p)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*p));
}

// Builds the chartype list for the set's datatype; false when the datatype takes none.
void setup_chartypes(ColDom* set, HWND dialog, DbmsId d) {
  HWND combo = GetDlgItem(dialog, kCtlChartype);
  // A disabled combo is left as it is, and so is the set's stored chartype: the detaching further
  // down happens for an enabled combo alone.
  if (!combo || !IsWindowEnabled(combo)) return;
  if (d != DBMS_DB2 && d != DBMS_AS400 && d != DBMS_DB2CS) return;
  hstring datatype = datatype_of(set);
  // With no datatype known there is nothing to judge by, so both the list and the stored chartype
  // stay.
  if (!datatype) return;
  bool character = dbms_datatype_is_character(d, datatype) != 0;
  // The second test accepts character types as well as graphic ones, so graphic is what remains
  // once character has been ruled out.
  bool graphic = !character && dbms_datatype_is_char_or_graphic(d, datatype) != 0;
  mem_free(datatype);
  if (!character && !graphic) {
    show(dialog, kCtlChartype, false);
    show(dialog, kCtlChartypeLabel, false);
    // This changes the set and not just the page: a chartype of its own would otherwise stay
    // behind, out of sight, on a datatype that takes none.
    ColDomValueDetach(set, CDT_CHARTYPE);
    return;
  }
  show(dialog, kCtlChartype, true);
  show(dialog, kCtlChartypeLabel, true);
  // The early return above lets three DBMSs through, so the last branch of the choice is DB2CS. A
  // further DBMS admitted there would silently get the DB2CS list unless it is given a branch
  // here.
  if (character) {
    fill_chartypes(dialog, d == DBMS_DB2     ? kChartypesDb2
                           : d == DBMS_AS400 ? kChartypesAs400
                                             : kChartypesDb2Cs);
  } else {
    fill_chartypes(dialog, kChartypesGraphic);
    hstring own = nullptr;
    intptr_t value = 0;
    // The graphic list offers nothing but a CCSID, so an own value such as "FOR BIT DATA", left
    // over from a character datatype, is detached, while "CCSID 37" begins with C and stays. A row
    // holding a null text is detached too. An inherited value is not touched, as the search covers
    // the set's own rows.
    if (ColDomValuesFindRow(set ? set->values : nullptr, CDT_CHARTYPE, &value)) {
      own = reinterpret_cast<hstring>(value);
      if (!own || own[0] != 'C') ColDomValueDetach(set, CDT_CHARTYPE);
    }
  }
  // Filling the list has lost the selection and the text, so the value is drawn again, after any
  // detaching, and shows what now applies.
  coldom_draw_chartype(set, dialog, 1);
}

}  // namespace

// ---- Null option ----

void coldom_draw_null_option(ColDom* set, HWND dialog, int local, DbmsId d) {
  ColDom* holder = nullptr;
  // The value may come from a parent set; holder receives the set it was found in, which decides
  // the inherited mark at the end.
  int value = ColDomGetNullOption(set, &holder, nullptr, d);
  NullOptionCtrlsSet(dialog, value, d);
  ColDomParm* parm = coldom_session().parm;
  if (d == DBMS_SQLSERVER && version() > 4) {
    HWND seed = GetDlgItem(dialog, kCtlIdentitySeed);
    // Option 8 is the identity option, the one that goes with a seed. With any other the field is
    // disabled and emptied; with 8 the seed is redrawn from the set, since an earlier draw may
    // have emptied it.
    EnableWindow(seed, value == 8);
    if (value != 8)
      SetDlgItemText(dialog, kCtlIdentitySeed, "");
    else
      coldom_dlg_draw_dbms_coldom_type(set, dialog, CDT_IDENTITY_SEED, local, parm, nullptr, d);
  }
  percent_null_enabling(set, dialog, value, local, d);
  mark(dialog, CDT_NULL_OPTION, set, holder, local);
}

// Reads the buttons, stores the option and then brings what depends on it into line: the main
// dialog, the identity seed and the percent null field. The stored option goes first, because the
// later redraws read the set again.
void coldom_commit_null_option(ColDom* set, HWND dialog, int force, DbmsId d) {
  if (!set) return;
  int value = NullOptionReadCtrls(dialog, d, kCtlNotNull, kCtlNull, kCtlNullOther, kCtlIdentity);
  ColDomSetNullOption(set, value, force);
  HWND main = coldom_session().main;
  if (main) ColDomDrawGenerateUdd(main, set);
  if (d == DBMS_SQLSERVER && version() > 4 && GetDlgItem(dialog, kCtlIdentitySeed)) {
    EnableWindow(GetDlgItem(dialog, kCtlIdentitySeed), value == 8);
    // Leaving identity drops the set's own seed as well as the shown text, so no seed outlives the
    // option. With identity chosen, the text in the field is stored as it stands, an empty one
    // included. The duplicate is handed over and not freed here.
    if (value != 8) {
      ColDomValueDetach(set, CDT_IDENTITY_SEED);
      SetDlgItemText(dialog, kCtlIdentitySeed, "");
    } else {
      std::string seed = control_text(dialog, kCtlIdentitySeed);
      ColDomSetStringValue(set, kvostr_dup(seed.c_str()), CDT_IDENTITY_SEED, nullptr, force, 1);
    }
  }
  percent_null_enabling(set, dialog, value, 1, d);
  // The mark is taken from the set's own rows and not assumed to be 1, so it stays right if the
  // call above stored no row.
  ColDomMarkInherited(dialog, CDT_NULL_OPTION,
                      ColDomValuesFindRow(set->values, CDT_NULL_OPTION, nullptr) ? 1 : 0);
}

// ---- Datatype-dependent controls ----

void coldom_reevaluate_datatype_controls(ColDom* set, HWND dialog, ColDomParm* parm, DbmsId d) {
  auto variant = parm ? static_cast<int>(parm->words[KVO_CDP_VARIANT]) : 0;
  hstring datatype = datatype_of(set);
  for (int32_t type : {6, 9, 14, 16, 17, 18, 19, 3007}) {
    int id = ColDomTypeWindowID(type);
    // A type is passed over unless the DBMS uses it, the dialog has its control and this variant
    // of the page shows it. Without these tests the loop could bring back a control that
    // ColDomInitPage had hidden.
    if (!ColDomTypeIsUsedByDBMS(type, d) || !GetDlgItem(dialog, id) ||
        !ColDomTypeIsOnPage(type, variant, d))
      continue;
    // The chartype needs more than showing or hiding: its list depends on the kind of datatype,
    // and a value that no longer fits is detached.
    if (type == CDT_CHARTYPE) {
      setup_chartypes(set, dialog, d);
      continue;
    }
    bool takes = DatatypeAcceptsColDomType(datatype, type, d) != 0;
    // The seed and the average width stay visible and are merely disabled; the types in the last
    // branch vanish together with their label.
    if (type == CDT_IDENTITY_SEED) {
      EnableWindow(GetDlgItem(dialog, id), takes);
    } else if (type == CDT_AVERAGE_WIDTH) {
      EnableWindow(GetDlgItem(dialog, id), takes);
      if (!takes) SetDlgItemText(dialog, id, "");
    } else {
      show(dialog, id, takes);
      // A label id of 0 means there is none, and an id equal to the control's own was already
      // handled by the line before.
      if (int label = ColDomTypeOverrideID(type); label && label != id) show(dialog, label, takes);
    }
  }
  if (identity_dbms(d)) {
    bool identity = DatatypeAcceptsColDomType(datatype, CDT_IDENTITY_SEED, d) != 0;
    // A datatype that takes no seed cannot be an identity either, so the seed row goes and the
    // identity button is disabled.
    if (!identity) ColDomValueDetach(set, CDT_IDENTITY_SEED);
    EnableWindow(GetDlgItem(dialog, kCtlIdentity), identity);
    int value = ColDomGetNullOption(set, nullptr, nullptr, d);
    // Identity can no longer stand with this datatype, so option 1 is forced into the set itself,
    // even where the 8 was inherited. The redraw then moves the buttons and updates the seed and
    // percent null fields, so a set at 8 ends at 1 with both of them disabled.
    if (!identity && value == 8) {
      ColDomSetNullOption(set, 1, 1);
      coldom_draw_null_option(set, dialog, 1, d);
    } else if (d == DBMS_SQLSERVER) {
      // With the option unchanged, the one thing left to adjust is the seed field, which needs
      // both a fitting datatype and option 8.
      EnableWindow(GetDlgItem(dialog, kCtlIdentitySeed), identity && value == 8);
    }
  }
  // Freed here and not earlier, because the loop and the identity block both read it.
  mem_free(datatype);
}

// ---- Chartype ----

void coldom_draw_chartype(ColDom* set, HWND dialog, int local) {
  HWND combo = GetDlgItem(dialog, kCtlChartype);
  if (!combo) return;
  ColDom* holder = nullptr;
  int is_copy = 0;
  hstring text = ColDomGetStringValue(set, CDT_CHARTYPE, nullptr, &holder, nullptr, &is_copy);
  // The text is copied before anything is freed. is_copy tells whether the getter made a fresh
  // string, which is ours to free, or returned one that the set still owns.
  std::string value = text ? text : "";
  if (is_copy) mem_free(text);
  LRESULT index = -1;
  // A stored "CCSID 37" has no equal in the list, whose entry reads "CCSID <integer>", so it is
  // found by its beginning. Other values must match an entry in full. An empty value keeps the
  // index at -1, which clears the selection.
  if (!value.empty() && value[0] == 'C')
    index = SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("CCSID"));
  else if (!value.empty())
    index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(value.c_str()));
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // This must follow the selection: selecting an entry puts that entry's text into the edit part,
  // so "CCSID 37" would show as "CCSID <integer>" without it.
  SetWindowText(combo, value.c_str());
  mark(dialog, CDT_CHARTYPE, set, holder, local);
}

// ---- Compress ----

void coldom_draw_compress(ColDom* set, HWND dialog, int local) {
  ColDom* holder = nullptr;
  hstring text = ColDomGetCompress(set, nullptr, &holder);
  std::string value = text ? text : "";
  // Unlike the chartype, this getter's text is freed in every case, so it must be copied first.
  mem_free(text);
  bool on = starts_nocase(value, "COMPRESS");
  CheckDlgButton(dialog, kCtlCompress, on ? BST_CHECKED : 0);
  EnableWindow(GetDlgItem(dialog, kCtlCompressText), on);
  std::string rest;
  // "COMPRESS" fills positions 0 to 7 and the blank stands at 8, so the operand starts at 9:
  // "COMPRESS 'N/A'" gives "'N/A'". The word alone, or with just a blank after it, leaves the
  // field empty.
  if (on && value.size() > 9 && value[8] == ' ') rest = value.substr(9);
  SetDlgItemText(dialog, kCtlCompressText, rest.c_str());
  mark(dialog, CDT_COMPRESS, set, holder, local);
}

// Puts the check box and the text beside it together as one stored value, then draws from the set,
// so that the text field is enabled or disabled to match the box.
void coldom_commit_compress(ColDom* set, HWND dialog) {
  if (!set) return;
  std::string value;
  if (IsDlgButtonChecked(dialog, kCtlCompress) == BST_CHECKED) {
    value = "COMPRESS";
    std::string text = control_text(dialog, kCtlCompressText);
    if (!text.empty()) value += " " + text;
  }
  // An unchecked box stores an empty text of its own, which hides an inherited compress.
  ColDomSetStringValue(set, kvostr_dup(value.c_str()), CDT_COMPRESS, nullptr, 1, 1);
  coldom_draw_compress(set, dialog, 1);
}

// ---- Server case ----

void coldom_draw_server_case(ColDom* set, HWND dialog, int local, DbmsId d) {
  ColDom* holder = nullptr;
  hstring datatype = datatype_of(set);
  // The server case belongs to character datatypes. For others the value is not even read and
  // stays 0, so the boxes are unchecked as well as hidden.
  bool applies = datatype && dbms_datatype_is_character(d, datatype);
  mem_free(datatype);
  int32_t value = 0;
  if (applies) ColDomGetIntValue(set, CDT_SERVER_CASE, &holder, &value, nullptr);
  // Progress has a single box, checked for any value from 1 up. Teradata has a box that switches
  // the setting on and two choices below it, value 1 for the first and 2 for the second; both are
  // disabled while the value is 0.
  if (d == DBMS_PROGRESS) {
    show(dialog, kCtlCase, applies);
    CheckDlgButton(dialog, kCtlCase, value >= 1 ? BST_CHECKED : 0);
  } else if (d == DBMS_TERADATA) {
    for (int id : {kCtlCaseLabel, kCtlCase, kCtlCase1, kCtlCase2}) show(dialog, id, applies);
    CheckDlgButton(dialog, kCtlCase, value >= 1 ? BST_CHECKED : 0);
    EnableWindow(GetDlgItem(dialog, kCtlCase1), value >= 1);
    EnableWindow(GetDlgItem(dialog, kCtlCase2), value >= 1);
    CheckDlgButton(dialog, kCtlCase1, value == 1 ? BST_CHECKED : 0);
    CheckDlgButton(dialog, kCtlCase2, value == 2 ? BST_CHECKED : 0);
  } else {
    // Other DBMSs show no server case, so they leave before the inherited mark is drawn.
    return;
  }
  mark(dialog, CDT_SERVER_CASE, set, holder, local);
}

void coldom_commit_server_case(ColDom* set, HWND dialog, DbmsId d) {
  if (!set) return;
  hstring datatype = datatype_of(set);
  bool applies = datatype && dbms_datatype_is_character(d, datatype);
  mem_free(datatype);
  if (!applies) return;
  HWND box = GetDlgItem(dialog, kCtlCase);
  int32_t value = 0;
  // A hidden box counts as unchecked, which gives 0. A checked one gives 1 when the first choice
  // is checked and 2 otherwise, so checking the main box with neither choice made stores 2.
  if (box && IsWindowVisible(box) && IsDlgButtonChecked(dialog, kCtlCase) == BST_CHECKED)
    value = IsDlgButtonChecked(dialog, kCtlCase1) == BST_CHECKED ? 1 : 2;
  ColDomSetIntValue(set, CDT_SERVER_CASE, value, 1);
  coldom_draw_server_case(set, dialog, 1, d);
}

// ---- Set-up ----

void ColDomInitPage(HWND dialog, ColDomParm* parm) {
  if (!parm) return;
  DbmsId d = dbms();
  auto page = static_cast<int>(parm->words[KVO_CDP_PAGE]);
  auto variant = static_cast<int>(parm->words[KVO_CDP_VARIANT]);
  if (page == 0) {
    update_nulloption_grpbox(dialog, d);
    setup_nulloption_ctrls(dialog, d, 19000);
    bool udd_dbms = d == DBMS_SQLSERVER || d == DBMS_SYBASE || d == DBMS_RDB ||
                    (d == DBMS_WATCOM && version() > 4) || d == DBMS_DB2CS || d == DBMS_INTERBASE;
    // The domain name sits in the main dialog, not on this page, so its limit is sent there. This
    // needs the editor variant and an existing main dialog.
    if (parm->words[KVO_CDP_EDITOR] && udd_dbms && coldom_session().main)
      SendDlgItemMessage(coldom_session().main, KVO_DOMAIN_NAME, EM_LIMITTEXT,
                         static_cast<WPARAM>(dbms_type_length(d, 7)), 0);
    set_builtin_ftypes(dialog, dbms_builtin_field_types(d, version()), d, kCtlDatatype, 0,
                       kCtlDatatypeLabel, 0, 0, 0,
                       reinterpret_cast<ColDom*>(parm->words[KVO_CDP_SET]));
    size_t count = 0;
    const int32_t* order = ColDomTypePageOrder(0, 0, &count);
    for (size_t i = 0; i < count; ++i) {
      int32_t type = order[i];
      // These two, and the null option below, are left out of the hiding whatever the DBMS: the
      // null option's buttons were already arranged by setup_nulloption_ctrls above.
      if (type == CDT_VALIDATION || type == CDT_DEFAULT) continue;
      // A control stays when both tests pass and is hidden when either fails. Nothing is shown
      // again here, so the pass relies on controls that start out visible.
      if (ColDomTypeIsUsedByDBMS(type, d) && ColDomTypeIsOnPage(type, variant, d)) continue;
      if (type == CDT_NULL_OPTION) continue;
      show(dialog, ColDomTypeWindowID(type), false);
      show(dialog, ColDomTypeOverrideID(type), false);
    }
    // These three are hidden by the DBMS test alone, with no look at the page variant or at the
    // page order.
    for (int32_t type : {int32_t{3006}, int32_t{CDT_AVERAGE_WIDTH}, int32_t{CDT_FIELD_NAME}})
      if (!ColDomTypeIsUsedByDBMS(type, d)) {
        show(dialog, ColDomTypeWindowID(type), false);
        show(dialog, ColDomTypeOverrideID(type), false);
      }
    // SYBASE can have the identity button without a seed field, so this test is narrower than
    // identity_dbms.
    bool seed = d == DBMS_SQLSERVER && version() > 4;
    show(dialog, kCtlIdentitySeed, seed);
    show(dialog, ColDomTypeOverrideID(CDT_IDENTITY_SEED), seed);
    // The limit holds for typing: two characters allow decimals up to 99, and the five below allow
    // an allocate length up to 99999. Text set by the program is not cut by it.
    if (d == DBMS_PROGRESS) SendDlgItemMessage(dialog, kCtlDecimals, EM_LIMITTEXT, 2, 0);
    if (d == DBMS_AS400) SendDlgItemMessage(dialog, kCtlAllocate, EM_LIMITTEXT, 5, 0);
  } else if (page == 1) {
    if (d == DBMS_PROGRESS) {
      SendDlgItemMessage(dialog, 16577, EM_LIMITTEXT, 5, 0);
      SendDlgItemMessage(dialog, 16589, EM_LIMITTEXT, 5, 0);
    } else if (d == DBMS_AS400) {
      SendDlgItemMessage(dialog, 16591, EM_LIMITTEXT, 50, 0);
      SendDlgItemMessage(dialog, 16593, EM_LIMITTEXT, 50, 0);
      SendDlgItemMessage(dialog, 16585, EM_LIMITTEXT, 10, 0);
    } else if (d == DBMS_TERADATA) {
      SendDlgItemMessage(dialog, 16591, EM_LIMITTEXT, 60, 0);
    }
    size_t count = 0;
    const int32_t* order = ColDomTypePageOrder(1, 0, &count);
    for (size_t i = 0; i < count; ++i) {
      int32_t type = order[i];
      // The same pass as on page 0, but without exceptions: any type in the page order that fails
      // a test loses its control and its label.
      if (ColDomTypeIsUsedByDBMS(type, d) && ColDomTypeIsOnPage(type, variant, d)) continue;
      show(dialog, ColDomTypeWindowID(type), false);
      show(dialog, ColDomTypeOverrideID(type), false);
    }
    // The main case box is not in this list, because Progress uses it without the label and the
    // two choices.
    if (d != DBMS_TERADATA)
      for (int id : {kCtlCaseLabel, kCtlCase1, kCtlCase2}) show(dialog, id, false);
  } else if (page == 3 && KelvoGetClient(kvo_current_window()) == 3) {
    SendDlgItemMessage(dialog, 16751, EM_LIMITTEXT, 1, 0);
  }
}

// ---- Commands ----

bool coldom_dbms_page_command(HWND dialog, int control, int code) {
  ColDomEditSession& session = coldom_session();
  ColDomParm* parm = session.parm;
  ColDom* set = ColDomCurrentSet(dialog);
  DbmsId d = dbms();
  // Rule and default controls get the first look at a command; what they take does not reach the
  // switch below.
  if (coldom_rule_default_command(dialog, control, code)) return true;
  switch (control) {
    case kCtlDatatype:
      if (code == CBN_SELCHANGE) {
        // Handled after one re-post, so that the combo's text shows the chosen entry.
        session.repost_datatype = !session.repost_datatype;
        if (!session.repost_datatype) {
          PostMessage(dialog, WM_COMMAND, MAKEWPARAM(control, code),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
          return true;
        }
        if (!set) return true;
        HWND combo = GetDlgItem(dialog, kCtlDatatype);
        LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
        if (i >= 0) {
          char item[256] = "";
          // CB_GETLBTEXT copies without knowing the buffer's size, so the length is checked first;
          // up to 255 characters fit with the terminator.
          if (SendMessage(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof item)) {
            SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            SetWindowText(combo, item);
          }
        }
        ColDomDlgUpdatePageType(set, dialog, CDT_DATATYPE, 1, parm, nullptr);
        if (session.main) ColDomDrawSetAndDrawGenUdd(session.main, set, 1);
        DlgSelectDelimitedText(dialog, kCtlDatatype, CB_SETEDITSEL, '(', ')', 0);
      } else if (code == CBN_EDITUPDATE || code == CBN_EDITCHANGE) {
        // Typing just sets the flag, and the text is stored when the focus leaves. As gaining the
        // focus clears the flag, passing through the field without typing does not turn an
        // inherited datatype into an own one.
        session.datatype_typed = true;
      } else if (code == CBN_SETFOCUS) {
        session.datatype_typed = false;
      } else if (code == CBN_KILLFOCUS && session.datatype_typed) {
        // Cleared before the update, so that a notice raised by the redraw does not store the same
        // text twice.
        session.datatype_typed = false;
        if (!set) return true;
        ColDomDlgUpdatePageType(set, dialog, CDT_DATATYPE, 1, parm, nullptr);
        if (session.main) ColDomDrawSetAndDrawGenUdd(session.main, set, 1);
      }
      return true;
    case kCtlChartype:
      if (code == CBN_SELCHANGE) {
        // The same pairing of a posted and a handled notice as for the datatype, with a flag of
        // its own so that the two combos do not disturb each other.
        session.repost_chartype = !session.repost_chartype;
        if (!session.repost_chartype) {
          PostMessage(dialog, WM_COMMAND, MAKEWPARAM(control, code),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
          return true;
        }
        if (!set) return true;
        HWND combo = GetDlgItem(dialog, kCtlChartype);
        LRESULT i = SendMessage(combo, CB_GETCURSEL, 0, 0);
        char item[128] = "";
        if (i > 0 && SendMessage(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof item))
          SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        SetWindowText(combo, item);
        ColDomSetStringValue(set, kvostr_dup(item), CDT_CHARTYPE, nullptr,
                             session.chartype_typed ? 1 : 0, 1);
        intptr_t value = 0;
        // The stored row is looked up again, as the set may have kept something other than the
        // item; a missing row or a null text counts as no CCSID.
        bool ccsid = ColDomValuesFindRow(set->values, CDT_CHARTYPE, &value) && value &&
                     reinterpret_cast<const char*>(value)[0] == 'C';
        if (ccsid) DlgSelectDelimitedText(dialog, kCtlChartype, CB_SETEDITSEL, '<', '>', 1);
        // A CCSID still needs its number typed in, so the edit part is opened for it; the fixed
        // phrases are made read-only.
        SendMessage(combo, EM_SETREADONLY, ccsid ? 0 : 1, 0);
        ColDomMarkInherited(dialog, CDT_CHARTYPE, 1);
      } else if (code == CBN_EDITUPDATE || code == CBN_EDITCHANGE) {
        session.chartype_typed = true;
      } else if (code == CBN_SETFOCUS) {
        session.chartype_typed = false;
      } else if (code == CBN_KILLFOCUS && session.chartype_typed) {
        session.chartype_typed = false;
        if (set) {
          std::string text = control_text(dialog, kCtlChartype);
          ColDomSetStringValue(set, kvostr_dup(text.c_str()), CDT_CHARTYPE, nullptr, 1, 0);
          ColDomMarkInherited(dialog, CDT_CHARTYPE, 1);
        }
      }
      return true;
    case kCtlNotNull:
    case kCtlNull:
    case kCtlNullOther:
    case kCtlIdentity:
      if (code == BN_CLICKED && set) coldom_commit_null_option(set, dialog, 1, d);
      return true;
    case kCtlAllowZero:
    case kCtlCase:
    case kCtlCase1:
    case kCtlCase2:
      // The two choices are mapped to the main case box, so a click on any of the three updates
      // the server case as one value; allow zero keeps its own type.
      if (code == BN_CLICKED && set)
        ColDomDlgUpdatePageType(set, dialog,
                                ColDomWindowIdToType(control == kCtlAllowZero ? control : kCtlCase),
                                1, parm, nullptr);
      return true;
    case kCtlCompress:
      if (code == BN_CLICKED && set) coldom_commit_compress(set, dialog);
      return true;
    case kCtlCompressText:
      // The box and the text form one value, so the field is not left to the general protocol
      // here: the pending flag is cleared and both are stored together. Other notices, and a focus
      // loss with nothing pending, go on to the protocol.
      if (code == EN_KILLFOCUS && session.pending[kPendCompress]) {
        session.pending[kPendCompress] = false;
        if (set) coldom_commit_compress(set, dialog);
        return true;
      }
      return coldom_edit_protocol(dialog, control, code, kPendCompress);
    case kCtlFieldName:
      return coldom_edit_protocol(dialog, control, code, kPendName);
    case kCtlIdentitySeed:
      return coldom_edit_protocol(dialog, control, code, kPendIdentity);
    // These fields share one pending slot, while the name and the seed above have slots of their
    // own.
    case kCtlDecimals:
    case kCtlAllocate:
    case kCtlColumnIn:
    case kCtlAverageWidth:
    case kCtlPercentNull:
      return coldom_edit_protocol(dialog, control, code, kPendPage0);
    case 16577:
    case 16589:
      return coldom_edit_protocol(dialog, control, code, kPendOrder);
    case 16579:
    case 16581:
    case 16583:
    case 16585:
    case 16591:
    case 16593:
      return coldom_edit_protocol(dialog, control, code, kPendLabels);
    case kCtlFormat:
      if (code == CBN_SELCHANGE && set)
        ColDomDlgUpdatePageType(set, dialog, CDT_DISPLAY_FORMAT, 1, parm, nullptr);
      return true;
    default:
      // False travels back through dbms_page as 0, which tells the dialog manager that the message
      // was not processed.
      return false;
  }
}

namespace {

INT_PTR dbms_page(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int page) {
  bool handled = false;
  // The shared protocol sees every message first, and its result is final when it sets handled.
  // What remains matters for WM_COMMAND alone.
  INT_PTR result = coldom_page_protocol(dialog, message, wparam, lparam, page, &handled);
  if (handled) return result;
  if (message == WM_COMMAND)
    return coldom_dbms_page_command(dialog, LOWORD(wparam), HIWORD(wparam)) ? 1 : 0;
  return 0;
}

}  // namespace

// Both window procedures run the same code; the page number, 0 here and 1 below, is the whole
// difference.
INT_PTR ColDomDBDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return dbms_page(dialog, message, wparam, lparam, 0);
}

INT_PTR ColDomDB2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return dbms_page(dialog, message, wparam, lparam, 1);
}
