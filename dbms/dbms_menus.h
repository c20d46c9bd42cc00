// The target DBMS dialog and the menu items that follow the target, which the window
// lifecycle, the command table, the model file reader and a target change call.
#pragma once

#include <cstdint>

#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

// The parameter block of the target dialog, zero-filled before use.
struct DBChoiceParam {
  uint16_t restricted;    // the special uses: model-load confirmation, file targets, choice only
  uint16_t compact;       // restricted: the model defaults' controls go and the dialog shrinks
  uint16_t file_targets;  // xBase, Access and Paradox are offered
  uint16_t choose_only_with_title;  // applies version and library only; ends with the DbmsId
  uint16_t ask;                     // the conversion question is asked
  uint16_t keep_title;              // no buttons: the template's title stays
  uint16_t no_buttons;              // OK and Cancel hidden: the dialog sits in a sequence
  int32_t chosen_dbms;              // out
  int32_t chosen_version;           // out
  int32_t check227;                 // out: the file-target form's check boxes
  int32_t check229;
  int32_t check230;
  int32_t choose_only;  // the choice is stored and nothing is applied
};

// Runs the dialog with a filled parameter block (template 208 for the file-target form,
// else 169) and copies its results to the pointers given; the dialog's end code.
int DBChoiceRunParam(HWND window, DBChoiceParam* param, int32_t* check227, int32_t* check229,
                     int32_t* check230, int32_t* dbms, int32_t* version);
// The choice only, under its own title: the chosen DbmsId, or -1 when cancelled.
DbmsId DBChoiceRun(int32_t* version);
// The controls that depend on the target: the null-option buttons, the version combo, the
// Progress button and the trigger delimiter.
void dbmschoice_update_dbms_ctrls(HWND dialog, DbmsId dbms);

// The menus DBMSUpdateMenus rewrites; a null menu is skipped.
struct DbmsMenuSet {
  HMENU editor;       // the editor menu ("EditorMenu")
  HMENU display;      // the display menu ("DisplayMenu")
  HMENU window_menu;  // the diagram window's menu
  HMENU popup5;       // the window menu's popup at position 5
};
// Makes dbms the current diagram's target when it differs and rewrites the menu items
// whose text names the target or that exist only for some targets.
void DBMSUpdateMenus(DbmsId dbms);
void DBMSUpdateMenusIn(HWND window, DbmsId dbms, const DbmsMenuSet& menus);
// The label of the physical-property command (196) in the editor menu and popup 5.
void epp_menu_label_update(int ignored, DbmsId dbms);
void epp_menu_label_update_in(DbmsId dbms, int32_t version, HMENU editor, HMENU popup5);

// DBMS module: copies its default words into its working words.
// stand-in: targets
inline void DBMSResetWorkingDefaults(void) {}

// The target to store for a model whose file names a target it cannot keep: the user is
// asked whether to choose another one and convert once the model is loaded.
DbmsId DBMSConfirmModelTarget(DbmsId file_dbms);
