// The target DBMS dialog (templates 169 and 208): the user picks the target and its version
// beside the model defaults that depend on the target (default datatype, null option,
// trigger delimiter, index-name and table-name macros, SYBASE client library). Applying it
// runs the target change with its datatype conversion question. The same dialog serves the
// restricted uses: a compact form without the model defaults, the file-target form with its
// check boxes, and a form that only reports the choice.
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_menus.h"
#include "dbms/dbms_neighbours.h"
#include "domains/coldom_types.h"
#include "domains/domain_editor.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/domain_editor.h"
#include "kelvo/foundation.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/ri_rules.h"
#include "reverse/sync_context.h"
#include "schemagen/column_ddl.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// The target radio buttons have no entry here: their control ids are the DbmsId values themselves,
// which lets the code pass a DbmsId as a control id and cast a clicked id back.
enum : int {
  kTemplatePlain = 169,
  kTemplateFileTargets = 208,
  kCtlDefaultDatatype = 198,
  kCtlDefaultDatatypeLabel = 200,
  kCtlEnlarge = 202,
  kCtlResetNames = 204,
  kCtlRIDefaults = 207,
  kCtlDbmsGroup = 210,
  kCtlDbmsGroupOther = 205,
  kCtlVersionLabel = 211,
  kCtlVersion = 212,
  kCtlLibraryLabel = 214,
  kCtlCtlib = 215,
  kCtlDblib = 216,
  kCtlOkLike = 217,
  kCtlCancelLike = 218,
  kCtlFurther1 = 219,
  kCtlFurther2 = 220,
  kCtlProgressOptions = 221,
  kCtlDelimiterLabel = 222,
  kCtlDelimiter = 223,
  kCtlIndexMacroLabel = 224,
  kCtlIndexMacro = 225,
  kCtlCheck227 = 227,
  kCtlCheck229 = 229,
  kCtlCheck230 = 230,
  kCtlCheck231 = 231,
  kCtlTableMacro = 232,
  kCtlTableMacroLabel = 233,
  kCtlApplyAlt = 2002,
  kMenuItemNullOption = 49931,
};
enum : int {
  kResAskRepository = 143,
  kResNetWareItem = 2435,
  kResNullItem = 2436,
  kResNullGroup = 2437,
  kResChooseTitle = 2438,
  kResVersion = 2914,
  kResLibrary = 8197,
  kResEmbeddedTitle = 8468,
};
enum : int { kPropDefaultNullOption = 114, kPropPreferences = 116, kPropDefaultDatatype = 106 };
// Set means dblib, clear means ctlib. The rest of the preference word belongs to other settings
// and has to survive a change of this bit.
enum : uint32_t { kPrefDblib = 0x20000000u };
const char kCaption[] = "Torvane Kelvo/KVX";
const char kDefaultDelimiter[] = "!!";

// State of one dialog run, on the stack of DBChoiceRunParam. The checked radio button is
// button_of(choice); choice itself may be DB2/CS, which has no button of its own.
struct TargetDialog {
  DBChoiceParam* param;
  DbmsId choice;
};

// The model settings are read from and written to this window, while the window given to
// DBChoiceRunParam serves as the dialog's parent.
HWND diagram() { return kvo_current_window(); }

// The results go into std::string and snprintf, which must not get a null pointer.
const char* res_or_empty(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

bool is_file_based(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DBASE4:
    case DBMS_CLIPPER:
    case DBMS_FOXPRO:
    case DBMS_DBASE3:
    case DBMS_ACCESS:
    case DBMS_PARADOX:
      return true;
    default:
      return false;
  }
}

// The subset of is_file_based without ACCESS and PARADOX; the file-target form falls back to
// FOXPRO when the model's target is not one of these.
bool is_xbase(DbmsId dbms) {
  return dbms == DBMS_DBASE4 || dbms == DBMS_CLIPPER || dbms == DBMS_FOXPRO || dbms == DBMS_DBASE3;
}

bool has_trigger_delimiter(DbmsId dbms) { return dbms == DBMS_DB2CS || dbms == DBMS_INTERBASE; }

// The radio button of a target: DB2/CS is chosen through DB2's.
int button_of(DbmsId dbms) { return dbms == DBMS_DB2CS ? DBMS_DB2 : dbms; }

// A missing control is skipped, because two templates share this code and some forms destroy
// controls they do not need.
void show(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

void destroy(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id)) DestroyWindow(control);
}

// Cuts the text at 255 characters; a missing control gives an empty string.
std::string item_text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The text of the version combo's selection; empty when nothing is selected.
std::string selected_version_text(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kCtlVersion);
  if (!combo) return {};
  auto index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (index < 0) return {};
  char text[256] = "";
  // CB_GETLBTEXT takes no buffer size, so the length is tested first: 255 characters still fit
  // with their terminator, 256 count as no selection.
  if (SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >=
      static_cast<LRESULT>(sizeof text))
    return {};
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// The version chosen in the combo for the target (DB2's list for DB2/CS); the target's
// default version when the combo names none.
int32_t chosen_version(HWND dialog, DbmsId dbms, int32_t* minor) {
  *minor = 0;
  std::string text = selected_version_text(dialog);
  DbmsId list = dbms == DBMS_DB2CS ? DBMS_DB2 : dbms;
  // A negative result means that the list does not know the text, which covers the empty text of a
  // target without versions.
  int32_t version = dbchoice_get_dbms_version(list, text.c_str(), minor);
  if (version < 0) {
    *minor = 0;
    return dbms_default_version(dbms);
  }
  return version;
}

// DB2 at version 10 or 11 is DB2/CS.
DbmsId db2_family(DbmsId dbms, int32_t version) {
  // Works one way: DB2 with version 10 becomes DB2/CS, DB2 with version 9 stays DB2, and DB2/CS is
  // returned unchanged for any version. Going back to DB2 is left to on_version_change.
  return dbms == DBMS_DB2 && (version == 10 || version == 11) ? DBMS_DB2CS : dbms;
}

// Refills the list and, with set_text, also puts the target's own default in the edit field.
// init_dialog passes false because it shows the model's stored datatype instead.
void fill_default_datatype(HWND dialog, DbmsId dbms, int32_t version, bool set_text) {
  if (!GetDlgItem(dialog, kCtlDefaultDatatype)) return;
  set_builtin_ftypes(dialog, dbms_builtin_field_types(dbms, version), dbms, kCtlDefaultDatatype, 0,
                     kCtlDefaultDatatypeLabel, 0, 0, 0, nullptr);
  if (!set_text) return;
  hstring text = dbms_default_datatype_dup(dbms, version);
  SetDlgItemText(dialog, kCtlDefaultDatatype, text ? text : "");
  // The default datatype is a fresh copy owned here; the control keeps its own text.
  mem_free(text);
}

void show_library(HWND dialog, DbmsId dbms, int32_t version) {
  // The library choice exists for SYBASE from version 4 on: SYBASE 4 shows the three controls, any
  // other target hides them.
  bool on = dbms == DBMS_SYBASE && version >= 4;
  for (int id : {kCtlLibraryLabel, kCtlCtlib, kCtlDblib}) show(dialog, id, on);
  if (!on) return;
  SetDlgItemText(dialog, kCtlLibraryLabel, res_or_empty(kResLibrary));
  SetDlgItemText(dialog, kCtlCtlib, "ctlib");
  SetDlgItemText(dialog, kCtlDblib, "dblib");
  // ctlib is the default unless dblib is already checked. init_dialog therefore checks dblib
  // before it calls the update functions that end up here.
  if (IsDlgButtonChecked(dialog, kCtlDblib) != BST_CHECKED)
    CheckDlgButton(dialog, kCtlCtlib, BST_CHECKED);
}

// A label id of 0 means that the caller has no label.
void set_version_label(HWND dialog, int label, DbmsId dbms, int32_t version) {
  if (!label) return;
  std::string text = std::string(dbms_get_name(dbms, version)) + " " + res_or_empty(kResVersion);
  SetDlgItemText(dialog, label, text.c_str());
}

void show_delimiter(HWND dialog, DbmsId dbms) {
  bool on = has_trigger_delimiter(dbms);
  show(dialog, kCtlDelimiterLabel, on);
  show(dialog, kCtlDelimiter, on);
  if (!on) return;
  const char* delimiter = KelvoGetDBMSTriggerDelim(diagram());
  // An unset delimiter is shown as the default; apply turns that same text back into null, so the
  // default is not stored in the model as a delimiter of its own.
  SetDlgItemText(dialog, kCtlDelimiter, delimiter && *delimiter ? delimiter : kDefaultDelimiter);
}

// The preference word's SYBASE library bit from the ctlib button.
void store_library(HWND dialog, DbmsId dbms, int32_t version) {
  // Other targets leave the bit alone, so the library chosen for SYBASE is still there when the
  // model returns to it.
  if (dbms != DBMS_SYBASE || version < 4) return;
  HWND window = diagram();
  auto prefs = static_cast<uint32_t>(GetWindowProp(window, kPropPreferences));
  prefs = IsDlgButtonChecked(dialog, kCtlCtlib) == BST_CHECKED ? (prefs & ~kPrefDblib)
                                                               : (prefs | kPrefDblib);
  SetWindowProp(window, kPropPreferences, static_cast<intptr_t>(prefs));
}

// The boxes 230 and 231 depend on 229 and can be used while it is checked. Their check marks are
// not touched here.
void update_checks(HWND dialog) {
  bool on = IsDlgButtonChecked(dialog, kCtlCheck229) == BST_CHECKED;
  for (int id : {kCtlCheck230, kCtlCheck231})
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on);
}

void on_check_229(HWND dialog) {
  // Checking 229 also checks 230 but leaves 231 to the user; clearing it clears both, so no
  // disabled box keeps a check mark.
  if (IsDlgButtonChecked(dialog, kCtlCheck229) == BST_CHECKED) {
    CheckDlgButton(dialog, kCtlCheck230, BST_CHECKED);
  } else {
    CheckDlgButton(dialog, kCtlCheck230, BST_UNCHECKED);
    CheckDlgButton(dialog, kCtlCheck231, BST_UNCHECKED);
  }
  update_checks(dialog);
}

// The compact form: the model defaults go, and the dialog ends just below the targets.
void layout_restricted(HWND dialog, const DBChoiceParam* param) {
  // These controls are destroyed rather than hidden because apply tests whether the datatype and
  // macro fields exist: without them it leaves the model's datatype, null option and macros as
  // they are.
  static const int kModelDefaults[] = {kCtlResetNames,
                                       kCtlRIDefaults,
                                       kCtlDefaultDatatype,
                                       16607,
                                       16608,
                                       16609,
                                       16613,
                                       kCtlDefaultDatatypeLabel,
                                       16610,
                                       16611,
                                       16614,
                                       kCtlIndexMacroLabel,
                                       kCtlIndexMacro,
                                       kCtlTableMacroLabel,
                                       kCtlTableMacro};
  for (int id : kModelDefaults) destroy(dialog, id);
  HWND group = GetDlgItem(dialog, kCtlDbmsGroup);
  // The group box has a different id in some layouts; with neither present the dialog keeps its
  // size and is just centred.
  if (!group) group = GetDlgItem(dialog, kCtlDbmsGroupOther);
  if (group) {
    RECT box, frame, client;
    GetWindowRect(group, &box);
    GetWindowRect(dialog, &frame);
    GetClientRect(dialog, &client);
    // GetWindowRect gives screen coordinates, while the buttons are placed in client coordinates.
    POINT bottom{box.left, box.bottom};
    ScreenToClient(dialog, &bottom);
    // Height of the title bar and borders, needed because MoveWindow takes the outer size.
    // Example: a frame of 400 with a client area of 372 gives 28; with the group ending at 200 and
    // no buttons, the dialog becomes 275 + 28 = 303 high.
    int chrome = (frame.bottom - frame.top) - (client.bottom - client.top);
    int height = bottom.y + 75;
    if (!param->no_buttons) {
      // OK and Cancel go under the group box.
      int y = bottom.y + 8;
      for (int id : {IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(dialog, id);
        if (!button) continue;
        RECT r;
        GetWindowRect(button, &r);
        POINT at{r.left, r.top};
        ScreenToClient(dialog, &at);
        MoveWindow(button, at.x, y, r.right - r.left, r.bottom - r.top, TRUE);
        y += (r.bottom - r.top) + 4;
      }
      height = y + 8;
    }
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, height + chrome, TRUE);
  }
  KelvoDlgCenter(dialog);
}

// Fills the default-datatype combo for the target and the version now chosen.
void refill_defaults_for_choice(HWND dialog, DbmsId dbms) {
  // The version combo must already hold the list of dbms, since the version is looked up from its
  // selected text. The minor version plays no part in the default datatype.
  int32_t minor = 0;
  int32_t version = chosen_version(dialog, dbms, &minor);
  fill_default_datatype(dialog, dbms, version, true);
}

void on_dbms_button(HWND dialog, TargetDialog* state, int id) {
  if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) CheckDlgButton(dialog, id, BST_CHECKED);
  // A click on the current target changes nothing. The comparison goes through button_of, so
  // clicking DB2 while the choice is DB2/CS does not throw away the DB2/CS choice.
  if (button_of(state->choice) == id) return;
  CheckDlgButton(dialog, button_of(state->choice), BST_UNCHECKED);
  DbmsId dbms = static_cast<DbmsId>(id);
  // The combo is refilled before the default datatype is looked up, because that lookup reads the
  // version selected in it.
  dbmschoice_update_version_ctrls(dialog, dbms, kCtlVersion, kCtlVersionLabel);
  refill_defaults_for_choice(dialog, dbms);
  dbmschoice_update_dbms_ctrls(dialog, dbms);
  // For the DB2 button this is plain DB2 even when the combo preselects version 10 or 11; apply
  // runs db2_family on it again before using it.
  state->choice = dbms;
}

// A new version can also change the target, because DB2 and DB2/CS share one button and one combo.
void on_version_change(HWND dialog, TargetDialog* state) {
  int32_t minor = 0;
  std::string text = selected_version_text(dialog);
  DbmsId dbms = state->choice;
  int32_t version = dbchoice_get_dbms_version(dbms, text.c_str(), &minor);
  // The combo holds DB2's list even for DB2/CS. A text that DB2/CS does not know is looked up
  // again as DB2, which is how the choice gets back from DB2/CS to DB2.
  if (dbms == DBMS_DB2CS && version < 0) {
    dbms = DBMS_DB2;
    version = dbchoice_get_dbms_version(dbms, text.c_str(), &minor);
  }
  // Example: choice DB2 and a text that stands for version 10 give DB2/CS, and show_delimiter
  // below then brings up the trigger delimiter.
  dbms = db2_family(dbms, version);
  if (version < 0) version = dbms_default_version(dbms);
  state->choice = dbms;
  fill_default_datatype(dialog, dbms, version, true);
  set_version_label(dialog, kCtlVersionLabel, dbms, version);
  show_delimiter(dialog, dbms);
  if (dbms == DBMS_SYBASE) show_library(dialog, dbms, version);
}

// The order matters: the radio button and dblib first, then the controls that depend on the
// target, then the model's stored values over the defaults those updates put in, and last the
// layout of the chosen form.
void init_dialog(HWND dialog, TargetDialog* state) {
  DBChoiceParam* param = state->param;
  HWND window = diagram();
  state->choice = dbms_for_repository(KelvoGetDBMS(window));
  // This form destroys the buttons of the file-based targets further down, so the choice has to
  // move to a target that keeps its button.
  if (param->restricted && !param->file_targets && is_file_based(state->choice))
    state->choice = DBMS_ORACLE;
  WinSetTextName(dialog, kCaption);
  CheckDlgButton(dialog, button_of(state->choice), BST_CHECKED);
  int32_t version = KelvoGetDBMSVersion(window);
  if (state->choice == DBMS_SYBASE && version >= 4 &&
      (static_cast<uint32_t>(GetWindowProp(window, kPropPreferences)) & kPrefDblib))
    CheckDlgButton(dialog, kCtlDblib, BST_CHECKED);
  // Fills the version combo, which chosen_version reads below, and sets the null option to the
  // target's default. The model's own null option must therefore be set after it.
  dbmschoice_update_dbms_ctrls(dialog, state->choice);
  NullOptionCtrlsSet(dialog, static_cast<int>(GetWindowProp(window, kPropDefaultNullOption)),
                     state->choice);
  int32_t minor = 0;
  fill_default_datatype(dialog, state->choice, chosen_version(dialog, state->choice, &minor),
                        false);
  // The model's datatype replaces the edit text after the list was filled for the target; without
  // a stored one the field is left alone.
  if (hstring text = KelvoGetDefaultDatatype(window)) {
    SetDlgItemText(dialog, kCtlDefaultDatatype, text);
    mem_free(text);
  }
  if (GetDlgItem(dialog, kCtlIndexMacro)) {
    const char* macro = KelvoGetIndexNameMacro(window);
    SetDlgItemText(dialog, kCtlIndexMacro, macro ? macro : "");
  }
  if (GetDlgItem(dialog, kCtlTableMacro)) {
    const char* macro = KelvoGetTableNameMacro(window);
    SetDlgItemText(dialog, kCtlTableMacro, macro ? macro : "");
  }
  if (param->choose_only_with_title) {
    SetWindowText(dialog, res_or_empty(kResChooseTitle));
  } else if (param->no_buttons) {
    show(dialog, IDOK, false);
    show(dialog, IDCANCEL, false);
    if (!param->keep_title) SetWindowText(dialog, res_or_empty(kResEmbeddedTitle));
  }
  // These four controls stand in for OK and Cancel in the form that hides those two, so the other
  // forms drop them.
  if (!param->no_buttons)
    for (int id : {kCtlOkLike, kCtlCancelLike, kCtlFurther1, kCtlFurther2}) destroy(dialog, id);
  if (!param->restricted) return;
  // The file-target form keeps its full template and needs no new layout; the compact form, with
  // or without file targets, goes on to layout_restricted.
  if (param->file_targets && !param->compact) {
    update_checks(dialog);
    if (!is_xbase(state->choice)) {
      CheckDlgButton(dialog, button_of(state->choice), BST_UNCHECKED);
      CheckDlgButton(dialog, DBMS_FOXPRO, BST_CHECKED);
      // Posted instead of sent, so on_dbms_button runs after this set-up has finished.
      // state->choice still holds the old target until then; were it already FOXPRO, the handler
      // would return early and leave the version and datatype unfilled.
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(DBMS_FOXPRO, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, DBMS_FOXPRO)));
    }
    return;
  }
  layout_restricted(dialog, param);
  if (!param->file_targets) {
    // Must follow layout_restricted, which measures kCtlDbmsGroup to place the buttons and size
    // the dialog.
    for (int id : {int{DBMS_FOXPRO}, int{DBMS_DBASE4}, int{DBMS_DBASE3}, int{DBMS_CLIPPER},
                   int{DBMS_ACCESS}, int{DBMS_PARADOX}, int{kCtlDbmsGroup}})
      destroy(dialog, id);
  }
}

// OK: the choice is applied (or only reported) and the dialog ends.
void apply(HWND dialog, TargetDialog* state, int command) {
  DBChoiceParam* param = state->param;
  HWND window = diagram();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Fetched before anything is changed, because DBChoiceSetNewDBMS needs the old target and
  // version as the source of the conversion.
  DbmsId old_dbms = KelvoGetDBMS(window);
  int32_t old_version = KelvoGetDBMSVersion(window);
  int32_t minor = 0;
  int32_t version = chosen_version(dialog, state->choice, &minor);
  DbmsId choice = db2_family(state->choice, version);
  // Stored before the first possible end, so DBChoiceRunParam can hand the choice to its caller
  // whichever way apply leaves.
  param->chosen_dbms = choice;
  param->chosen_version = version;
  auto end = [&](INT_PTR code) {
    SetCursor(previous);
    EndDialog(dialog, code);
  };
  if (param->choose_only) return end(command);
  if (param->restricted && param->file_targets && !param->compact) {
    param->check227 = IsDlgButtonChecked(dialog, kCtlCheck227) == BST_CHECKED;
    param->check229 = IsDlgButtonChecked(dialog, kCtlCheck229) == BST_CHECKED;
    param->check230 = IsDlgButtonChecked(dialog, kCtlCheck230) == BST_CHECKED;
  }
  // Stores the version and the library but not the target, which goes back as the dialog's result
  // for DBChoiceRun to return.
  if (param->choose_only_with_title) {
    KelvoSetDBMSVersion(window, version);
    KelvoSetDBMSMinorVersion(window, minor);
    store_library(dialog, choice, version);
    return end(choice);
  }
  // A new target needs repository 50. When the user does not agree to the switch, the dialog ends
  // with the model's target unchanged.
  if (choice != old_dbms && KelvoGetRepos(window) != 50) {
    char question[512];
    std::snprintf(question, sizeof question, res_or_empty(kResAskRepository),
                  ReposGetTargetName(50));
    if (KelvoMessageBox(dialog, question, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return end(command);
    KelvoSetRepos(window, 50);
  }
  // 2 means that the user cancelled at the conversion question; the delimiter, macros and defaults
  // below are then not stored.
  if (DBChoiceSetNewDBMS(window, param->ask, choice, version, minor, old_dbms, old_version) == 2)
    return end(2);
  if (has_trigger_delimiter(choice)) {
    std::string delimiter = item_text(dialog, kCtlDelimiter);
    // A null delimiter stands for the default, so typing the default clears a stored one.
    KelvoSetDBMSTriggerDelim(window, delimiter == kDefaultDelimiter ? nullptr : delimiter.c_str());
  }
  if (GetDlgItem(dialog, kCtlIndexMacro))
    KelvoSetIndexNameMacro(window, item_text(dialog, kCtlIndexMacro).c_str());
  if (GetDlgItem(dialog, kCtlTableMacro))
    KelvoSetTableNameMacro(window, item_text(dialog, kCtlTableMacro).c_str());
  store_library(dialog, choice, version);
  // The null option is read inside this test because the compact form destroys its controls
  // together with the datatype field.
  if (GetDlgItem(dialog, kCtlDefaultDatatype)) {
    KelvoSetDefaultDatatype(window, item_text(dialog, kCtlDefaultDatatype).c_str());
    int option = NullOptionReadCtrls(dialog, choice, 16607, 16608, 16609, 16613);
    SetWindowProp(window, kPropDefaultNullOption, static_cast<uint16_t>(option));
    KelvoSetDefaultNullOption(window, static_cast<uint16_t>(option));
  }
  // EndDialog just marks the dialog for closing, so the lines after it still run and the diagram
  // is repainted with the new target.
  end(1);
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, 46, 1);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// The Progress module's dialog of its trigger directory.
// stand-in: targets
void progress_trigger_directory(HWND dialog) { (void)dialog; }

INT_PTR target_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<TargetDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<TargetDialog*>(lparam);
    SetWindowLongPtr(dialog, DWLP_USER, lparam);
    init_dialog(dialog, state);
    return TRUE;
  }
  // The state pointer is null until WM_INITDIALOG has stored it; commands that arrive earlier are
  // left unhandled.
  if (message != WM_COMMAND || !state) return FALSE;
  int id = LOWORD(wparam);
  int code = HIWORD(wparam);
  // The radio buttons carry DBMS ids. INTERBASE is tested by itself because its id lies outside
  // the range from DB2 to REDBRICK.
  if (((id >= DBMS_DB2 && id <= DBMS_REDBRICK) || id == DBMS_INTERBASE) && code == BN_CLICKED) {
    on_dbms_button(dialog, state, id);
    return TRUE;
  }
  switch (id) {
    case kCtlVersion:
      if (code == CBN_SELCHANGE) on_version_change(dialog, state);
      return TRUE;
    case kCtlDefaultDatatype:
      if (code == CBN_SELCHANGE)
        kvoHandleBuiltinDtype(dialog, kCtlDefaultDatatype, wparam, reinterpret_cast<HWND>(lparam));
      return TRUE;
    case kCtlEnlarge: {
      RECT frame;
      GetWindowRect(dialog, &frame);
      // 41 vertical dialog units in pixels, one unit being an eighth of the base height: with a
      // base height of 16 this is 41 * 16 / 8 = 82.
      int grow = 41 * HIWORD(GetDialogBaseUnits()) / 8;
      MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top + grow, TRUE);
      // Disabled after the first use, so the dialog grows once.
      if (HWND button = GetDlgItem(dialog, kCtlEnlarge)) EnableWindow(button, FALSE);
      return TRUE;
    }
    case kCtlResetNames:
      PhysNamesResetAfterTarget(dialog, state->choice);
      return TRUE;
    case kCtlRIDefaults:
      RefintegDefaultsDialog(diagram());
      return TRUE;
    case kCtlProgressOptions:
      progress_trigger_directory(dialog);
      return TRUE;
    case kCtlCheck229:
      on_check_229(dialog);
      return TRUE;
    case 16607:
    case 16608:
    case 16609:
      // Reads the option from the buttons and sets it again for the current target, which brings
      // the controls of the group in line with the click.
      NullOptionCtrlsSet(dialog,
                         NullOptionReadCtrls(dialog, state->choice, 16607, 16608, 16609, 16613),
                         state->choice);
      return TRUE;
    case IDCANCEL:
    case kCtlCancelLike:
      EndDialog(dialog, 2);
      return TRUE;
    case IDOK:
    case kCtlOkLike:
    case kCtlApplyAlt:
      apply(dialog, state, id);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Fills and shows the version combo of a target with a version list and hides it for the others.
// The version worked out here also decides whether the SYBASE library controls appear. DB2/CS is
// passed as DB2 by dbmschoice_update_dbms_ctrls.
void dbmschoice_update_version_ctrls(HWND dialog, DbmsId dbms, int combo_id, int label_id) {
  HWND combo = GetDlgItem(dialog, combo_id);
  int32_t version = dbms_default_version(dbms);
  if (dbms_has_version_list(dbms) && combo) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const DbmsVersionRow* row = nullptr;
    // The search starts after -1 and goes on from the last index found, until a negative index
    // ends it.
    for (int at = dbms_version_table_find(&row, dbms, 0, nullptr, -1, 0, nullptr); at >= 0;
         at = dbms_version_table_find(&row, dbms, 0, nullptr, at, 0, nullptr)) {
      // The item data goes to the index that CB_ADDSTRING returns, which need not be the last one
      // when the combo sorts its items.
      auto index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->text));
      if (index >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), row->version);
    }
    HWND window = diagram();
    DbmsId current = KelvoGetDBMS(window);
    int32_t current_version = KelvoGetDBMSVersion(window);
    int32_t minor = 0;
    // A DB2/CS model counts as the same target for DB2's list, so its own version is preselected
    // there.
    bool same = dbms == current || (dbms == DBMS_DB2 && current == DBMS_DB2CS);
    // The model's version is kept if the target is the same and the version is set. Version 0
    // counts as unset except for INGRES: INGRES 0 is kept, ORACLE 0 gets the default, and -1 gets
    // the default for both.
    bool use_default =
        !same || (current_version <= 0 && !(dbms == DBMS_INGRES && current_version == 0));
    if (!use_default) {
      version = current_version;
      minor = KelvoGetDBMSMinorVersion(window);
    }
    const char* text = dbms_version_text(dbms, version, minor, nullptr);
    // A minor version without a text of its own falls back to the text of minor version 0.
    if (!text) text = dbms_version_text(dbms, version, 0, nullptr);
    LRESULT at = text ? SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text))
                      : CB_ERR;
    // A version that is not in the list selects the first row, so a filled combo has a selection
    // for chosen_version to read.
    SendMessage(combo, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
    ShowWindow(combo, SW_SHOW);
    if (label_id) show(dialog, label_id, true);
    set_version_label(dialog, label_id, dbms, version);
  } else {
    if (combo) ShowWindow(combo, SW_HIDE);
    if (label_id) show(dialog, label_id, false);
  }
  show_library(dialog, dbms, version);
}

void dbmschoice_update_dbms_ctrls(HWND dialog, DbmsId dbms) {
  if (HMENU display = KelvoGetDisplayMenu())
    ModifyMenu(display, kMenuItemNullOption, MF_BYCOMMAND | MF_STRING, kMenuItemNullOption,
               res_or_empty(dbms == DBMS_NETWARESQL ? kResNetWareItem : kResNullItem));
  update_nulloption_grpbox(dialog, dbms);
  setup_nulloption_ctrls(dialog, dbms, kTemplatePlain);
  SetDlgItemText(dialog, NullOptionGroupCtrl(dbms), res_or_empty(kResNullGroup));
  if (HWND null_button = GetDlgItem(dialog, 16608)) EnableWindow(null_button, TRUE);
  // Puts the target's default null option in the controls, overwriting what was there; init_dialog
  // sets the model's option again after this call.
  NullOptionCtrlsSet(dialog, static_cast<int>(NullOptionToFlags(dbms, 0, 0, 0)), dbms);
  dbmschoice_update_version_ctrls(dialog, dbms == DBMS_DB2CS ? DBMS_DB2 : dbms, kCtlVersion,
                                  kCtlVersionLabel);
  show(dialog, kCtlProgressOptions, dbms == DBMS_PROGRESS);
  show_delimiter(dialog, dbms);
}

// Turns the int switches into a DBChoiceParam whose remaining fields are zero. A non-null dbms
// makes the dialog report the choice without applying it.
int DBChoiceFunction(HWND window, int restricted, int compact, int file_targets, int ask,
                     int keep_title, int no_buttons, int32_t* check227, int32_t* check229,
                     int32_t* check230, int32_t* dbms, int32_t* version) {
  DBChoiceParam param{};
  param.restricted = static_cast<uint16_t>(restricted != 0);
  param.compact = static_cast<uint16_t>(compact != 0);
  param.file_targets = static_cast<uint16_t>(file_targets != 0);
  param.ask = static_cast<uint16_t>(ask != 0);
  param.keep_title = static_cast<uint16_t>(keep_title != 0);
  param.no_buttons = static_cast<uint16_t>(no_buttons != 0);
  param.choose_only = dbms ? 1 : 0;
  return DBChoiceRunParam(window, &param, check227, check229, check230, dbms, version);
}

int DBChoiceRunParam(HWND window, DBChoiceParam* param, int32_t* check227, int32_t* check229,
                     int32_t* check230, int32_t* dbms, int32_t* version) {
  // The choice of 0 is a placeholder; init_dialog sets the real one before any command is handled.
  TargetDialog state{param, 0};
  int template_id = param->restricted && param->file_targets && !param->compact
                        ? kTemplateFileTargets
                        : kTemplatePlain;
  auto result = static_cast<int>(KelvoDialogBoxParam(nullptr, static_cast<uint16_t>(template_id),
                                                     window, target_dialog_proc,
                                                     reinterpret_cast<LPARAM>(&state), 0));
  // Copied after a cancel as well. The values are then still those the caller put in param, which
  // are zeros for DBChoiceFunction and DBChoiceRun, so the result has to be tested first.
  if (check227) *check227 = param->check227;
  if (check229) *check229 = param->check229;
  if (check230) *check230 = param->check230;
  if (dbms) *dbms = param->chosen_dbms;
  if (version) *version = param->chosen_version;
  return result;
}

DbmsId DBChoiceRun(int32_t* version) {
  DBChoiceParam param{};
  // Compact together with file_targets selects the plain template, shortened by layout_restricted,
  // and keeps the buttons of the file-based targets.
  param.restricted = param.compact = param.file_targets = 1;
  param.choose_only_with_title = 1;
  int result = DBChoiceRunParam(diagram(), &param, nullptr, nullptr, nullptr, nullptr, version);
  // On OK the result is the chosen DbmsId itself, as apply ends this form with it. 2 is a cancel
  // and a negative value a failed dialog; both become -1.
  return result == 2 || result < 0 ? -1 : static_cast<DbmsId>(result);
}
