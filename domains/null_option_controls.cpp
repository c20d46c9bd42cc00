// The null-option and datatype controls that every dialog showing a column's or domain's
// null option and datatype shares: the button layout of the target's null-option style,
// the translation between the buttons and the stored value, the datatype list of the
// target and the selection of a span between delimiters.
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_sql_words.h"
#include "domains/domain_editor.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "schemagen/column_ddl.h"
#include "state/current_window.h"

namespace {

// Fits one set of dialog buttons to whatever null-option style dbms_null_option_style gives for
// the target. setup_nulloption_ctrls alone changes the button types and texts, so it belongs
// before the others when a dialog opens or its target changes; NullOptionCtrlsSet then checks the
// buttons from a stored value and NullOptionReadCtrls turns them back into flags. Nothing is kept
// between calls: the state is in the dialog's controls, and the DBMS version comes from the
// current window. The datatype list and the text selection work on their own.
enum : int {
  kResNullOption = 2215,
  kResNetWare = 2825,
  kResNetWareOn = 2826,
  kResNetWareOff = 2827,
  kResNullHidden = 2828,
  kResNotNull = 3061,
  kResTypesFor = 8469,
  kResTypesOf = 8470,
};

// Gives an empty string for a missing resource, because std::string and snprintf, which receive
// the result, can't take null.
const char* res_or_empty(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// A dialog that lacks the control is passed over, and a null text leaves the caption as it is.
void set_button(HWND dialog, int id, DWORD type, const char* text) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return;
  LONG style = GetWindowLong(button, GWL_STYLE);
  // The button type is a number in the low bits, not a set of flags, so the old one is cleared
  // first. Going from BS_AUTOCHECKBOX (3) to BS_AUTORADIOBUTTON (9) without the mask would give 3
  // | 9 = 11, which is BS_OWNERDRAW.
  SetWindowLong(button, GWL_STYLE, (style & ~static_cast<LONG>(BS_TYPEMASK)) | type);
  if (text) SetWindowText(button, text);
}

// Disables what it hides, since a hidden control that stays enabled can still be reached through
// its mnemonic key.
void show(HWND dialog, int id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  ShowWindow(control, on ? SW_SHOW : SW_HIDE);
  EnableWindow(control, on);
}

// Version 0 passes this test, which is why NullOptionReadCtrls also asks for a version above 4.
bool identity_version(DbmsId dbms) {
  return (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) &&
         KelvoGetDBMSVersion(kvo_current_window()) != 4;
}

// The resource text serves as the printf format, so it may use one %s and no other argument. The
// result is cut at 255 characters.
std::string formatted(int id, const char* name) {
  char text[256];
  std::snprintf(text, sizeof text, res_or_empty(id), name ? name : "");
  return text;
}

}  // namespace

void setup_nulloption_ctrls(HWND dialog, DbmsId dbms, int caller) {
  int style = dbms_null_option_style(dbms);
  switch (style) {
    case 1:
      set_button(dialog, kCtlNotNull, BS_AUTORADIOBUTTON, res_or_empty(kResNotNull));
      set_button(dialog, kCtlNull, BS_AUTORADIOBUTTON, "NU&LL");
      show(dialog, kCtlNull, true);
      show(dialog, kCtlIdentity, false);
      break;
    case 3:
      set_button(dialog, kCtlNotNull, BS_AUTORADIOBUTTON, res_or_empty(kResNetWareOn));
      set_button(dialog, kCtlNull, BS_AUTORADIOBUTTON, res_or_empty(kResNetWareOff));
      SetDlgItemText(dialog, kCtlNetWareText, res_or_empty(kResNetWare));
      show(dialog, kCtlNull, true);
      show(dialog, kCtlIdentity, false);
      break;
    case 4:
      set_button(dialog, kCtlNotNull, BS_AUTORADIOBUTTON, res_or_empty(kResNotNull));
      set_button(dialog, kCtlNull, BS_AUTORADIOBUTTON, "NU&LL");
      show(dialog, kCtlNull, true);
      // Style 4 is the one style with an identity button, and caller 169 is the one caller that
      // doesn't get it.
      show(dialog, kCtlIdentity, caller != 169);
      break;
    case 6:
      set_button(dialog, kCtlNotNull, BS_AUTORADIOBUTTON, "not null");
      set_button(dialog, kCtlNull, BS_AUTORADIOBUTTON, "with null");
      show(dialog, kCtlNull, true);
      show(dialog, kCtlIdentity, false);
      break;
    default:  // 5: one check box
      // With a single check box, unchecked stands for null. The null button is hidden, so
      // NullOptionCtrlsSet touches only kCtlNotNull for style 5.
      set_button(dialog, kCtlNotNull, BS_AUTOCHECKBOX, res_or_empty(kResNotNull));
      set_button(dialog, kCtlNull, BS_AUTORADIOBUTTON, res_or_empty(kResNullHidden));
      show(dialog, kCtlNull, false);
      show(dialog, kCtlIdentity, false);
      break;
  }
  // Writing the style bits doesn't repaint a button, so these two are redrawn with their
  // background erased.
  for (int id : {kCtlNull, kCtlIdentity})
    if (HWND control = GetDlgItem(dialog, id)) InvalidateRect(control, nullptr, TRUE);
  std::string caption = std::string(get_dbms_name(dbms) ? get_dbms_name(dbms) : "") + " " +
                        res_or_empty(kResNullOption);
  SetDlgItemText(dialog, kCtlNullCaption, caption.c_str());
}

// The dialog has two group boxes and shows one at a time: the identity one for style 4, the plain
// one otherwise. Both get the caption, so it is right whichever is visible.
void update_nulloption_grpbox(HWND dialog, DbmsId dbms) {
  int style = dbms_null_option_style(dbms);
  const char* caption = res_or_empty(dbms == DBMS_NETWARESQL ? kResNetWare : kResNullOption);
  bool identity_box = style == 4;
  show(dialog, kCtlNullGroupIdentity, identity_box);
  show(dialog, kCtlNullGroup, !identity_box);
  if (!identity_box) {
    if (HWND box = GetDlgItem(dialog, kCtlNullGroup)) {
      // GetWindowRect answers in screen coordinates while MoveWindow wants the dialog's client
      // coordinates, hence the conversion. Corner and width stay; only the height changes, to 40
      // for the single check box and 60 for the others.
      RECT r;
      GetWindowRect(box, &r);
      POINT origin{r.left, r.top};
      ScreenToClient(dialog, &origin);
      MoveWindow(box, origin.x, origin.y, r.right - r.left, style == 5 ? 40 : 60, TRUE);
    }
  }
  SetDlgItemText(dialog, kCtlNullGroup, caption);
  SetDlgItemText(dialog, kCtlNullGroupIdentity, caption);
}

// Outside style 3, value 0 is null and 1 or 2 is not null; 8 is identity and counts only in style
// 4. Other values leave the buttons untouched. Style 3 knows just 4 and not 4. CheckDlgButton
// doesn't clear the neighbouring radio button, so each one is set explicitly.
void NullOptionCtrlsSet(HWND dialog, int value, DbmsId dbms) {
  auto check = [&](int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : 0); };
  switch (dbms_null_option_style(dbms)) {
    case 3:
      check(kCtlNotNull, value == 4);
      check(kCtlNull, value != 4);
      break;
    case 4:
      if (value != 0 && value != 1 && value != 2 && value != 8) return;
      check(kCtlNull, value == 0);
      check(kCtlNotNull, value == 1 || value == 2);
      check(kCtlIdentity, value == 8);
      break;
    case 5:
      if (value == 0) check(kCtlNotNull, false);
      if (value == 1 || value == 2) check(kCtlNotNull, true);
      break;
    default:  // 1 and 6
      if (value == 0) {
        check(kCtlNull, true);
        check(kCtlNotNull, false);
      } else if (value == 1 || value == 2) {
        check(kCtlNotNull, true);
        check(kCtlNull, false);
      }
      break;
  }
}

// The not-null button decides, together with the identity button on SQL Server or SYBASE above
// version 4. The null button's state has no effect on the result. The control ids are parameters,
// so a dialog may use its own.
int NullOptionReadCtrls(HWND dialog, DbmsId dbms, int not_null_id, int null_id, int,
                        int identity_id) {
  int not_null = IsDlgButtonChecked(dialog, not_null_id) == BST_CHECKED;
  if (dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE || dbms == DBMS_ORACLE)
    (void)IsDlgButtonChecked(dialog, null_id);
  int identity = 0;
  if (identity_version(dbms) && KelvoGetDBMSVersion(kvo_current_window()) > 4)
    identity = IsDlgButtonChecked(dialog, identity_id) == BST_CHECKED;
  return static_cast<int>(NullOptionToFlags(dbms, not_null, 0, identity));
}

void set_builtin_ftypes(HWND dialog, const char* const* names, DbmsId dbms, int combo, int,
                        int label, int, int list, int label_variant, ColDom* set) {
  HWND control = GetDlgItem(dialog, combo);
  if (!control) return;
  // List boxes and combo boxes number their messages differently, so the three needed are picked
  // once here.
  UINT reset = list ? LB_RESETCONTENT : CB_RESETCONTENT;
  UINT add = list ? LB_ADDSTRING : CB_ADDSTRING;
  UINT select = list ? LB_SETCURSEL : CB_SETCURSEL;
  SendMessage(control, reset, 0, 0);
  // Zero means no filter: the whole name list is shown when there is no set, no built-in ancestor
  // or a kind not listed below. For a COLDOM_NUMBER ancestor only names that pass flag 0x20 are
  // added.
  int32_t kind_bit = 0;
  if (set) {
    ColDom* builtin = ColDomGetBuiltinAncestor(set);
    if (builtin) {
      switch (builtin->kind) {
        case COLDOM_STRING:
          kind_bit = 0x10;
          break;
        case COLDOM_NUMBER:
          kind_bit = 0x20;
          break;
        case COLDOM_DATETIME:
          kind_bit = 0x40;
          break;
        case COLDOM_BLOB:
          kind_bit = 0x80;
          break;
        default:
          break;
      }
    }
  }
  for (const char* const* p = names; p && *p; ++p) {
    if (kind_bit && !DataTypeCheckFlag(*p, static_cast<uint32_t>(kind_bit))) continue;
    SendMessage(control, add, 0, reinterpret_cast<LPARAM>(*p));
  }
  SendMessage(control, select, 0, 0);
  if (label != -1)
    SetDlgItemText(
        dialog, label,
        formatted(label_variant == 1 ? kResTypesFor : kResTypesOf, get_dbms_name(dbms)).c_str());
}

// With "int(10)" and parentheses, the delimiters are at 3 and 6. Inner 0 selects 4 to 6, which is
// "10"; a nonzero inner selects 3 to 7, which is "(10)". Without an opening delimiter neither
// focus nor selection changes; without a closing one the selection runs to the end of the text.
void DlgSelectDelimitedText(HWND dialog, int control, UINT select_message, char open, char close,
                            int inner) {
  char text[256] = "";
  GetDlgItemText(dialog, control, text, sizeof text);
  const char* start = std::strchr(text, open);
  if (!start) return;
  const char* end = std::strchr(start, close);
  int from = static_cast<int>(start - text) + (inner ? 0 : 1);
  int to = end ? static_cast<int>(end - text) + (inner ? 1 : 0) : static_cast<int>(strlen(text));
  HWND item = GetDlgItem(dialog, control);
  SetFocus(item);
  // EM_SETSEL takes start and end in separate parameters, while a message such as CB_SETEDITSEL
  // wants both packed into lParam.
  if (select_message == EM_SETSEL)
    SendMessage(item, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  else
    SendMessage(item, select_message, 0, MAKELPARAM(from, to));
}
