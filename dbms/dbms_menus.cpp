// The menu items that follow the current diagram's target: texts that name the target,
// the trigger items of targets with triggers, and items that exist only for some targets
// (the format item, synonyms, partitions). Run whenever the target changes.
#include "dbms/dbms_menus.h"

#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_sql_words.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_menu.h"
#include "kelvo/window_props.h"
#include "reverse/sync_context.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : UINT {
  kItemKeyEditor = 49803,
  kItemPhysProps = 49927,
  kItemTriggerEditor = 49877,
  kItemTriggerTemplates = 49878,
  kItemRelTriggerTemplates = 49879,
  kItemStoredProcedures = 49883,
  kItemColumnsEditor = 49840,
  kItemRelDefinition = 49844,
  kItemSchemaOptions = 49850,
  kItemSynchronise = 49885,
  kItemSyncOptions = 49886,
  kItemFormat = 458,
  kItemFormatNext = 49899,
  kItemEditorFirst = 49837,
  kItemSynonym = 49951,
  kItemSynonymNext = 49950,
  kItemPartitions = 50015,
  kItemPartitionsNext = 50009,
  kItemShowOwners = 49940,
  kItemHideOwner = 49938,
  kItemPhysicalCommand = 196,
};
enum : int { kPropLogicalEditor = 52, kPropRelEditor = 54, kPropPhysicalEditor = 77 };

const char* res_or_empty(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// 1 when id is an item of the menu or, depth first, of one of its popups.
bool menu_holds(HMENU menu, UINT id) {
  if (!menu) return false;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      if (menu_holds(popup, id)) return true;
    } else if (GetMenuItemID(menu, i) == id) {
      return true;
    }
  }
  return false;
}

// The first command of the menu, descending through first items; 0 when empty.
UINT first_command(HMENU menu) {
  while (menu && GetMenuItemCount(menu) > 0) {
    HMENU popup = GetSubMenu(menu, 0);
    if (!popup) return GetMenuItemID(menu, 0);
    menu = popup;
  }
  return 0;
}

// Relabels an item the menu holds, keeping its check and grey state; nothing when absent.
void relabel(HMENU menu, UINT id, const std::string& text) {
  if (!menu_holds(menu, id)) return;
  UINT state = GetMenuState(menu, id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
  ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | state, id, text.c_str());
}

void set_enabled(HMENU menu, UINT id, bool on) {
  if (menu_holds(menu, id)) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

bool is_checked(HMENU menu, UINT id) {
  return menu_holds(menu, id) && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
}

void check(HMENU menu, UINT id, bool on) {
  if (menu_holds(menu, id)) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : 0));
}

// The position of id among the menu's own items, -1 when absent.
int position_of(HMENU menu, UINT id) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return i;
  return -1;
}

// An item that exists only for some targets: inserted before its neighbour (appended when
// the neighbour is missing) while present is asked and it is missing, deleted otherwise.
// A present item gets its text anew.
void set_present(HMENU menu, bool present, UINT id, UINT before, const std::string& text) {
  if (!menu) return;
  int at = position_of(menu, id);
  if (!present) {
    if (at >= 0) DeleteMenu(menu, id, MF_BYCOMMAND);
    return;
  }
  if (at >= 0) {
    relabel(menu, id, text);
    return;
  }
  int next = position_of(menu, before);
  if (next >= 0)
    InsertMenu(menu, static_cast<UINT>(next), MF_BYPOSITION | MF_STRING, id, text.c_str());
  else
    AppendMenu(menu, MF_STRING, id, text.c_str());
}

// The popup at position 5 of the window's menu, one further on when the menu begins with a
// bitmap; null when the window has no menu.
HMENU popup5_of(HWND window) {
  HMENU bar = window ? kvoGetMenu(window) : nullptr;
  if (!bar) return nullptr;
  int index = 5;
  if (GetMenuItemCount(bar) > 0 && (GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP)) ++index;
  return GetSubMenu(bar, index);
}

std::string with_name(const char* name, const char* text) {
  return std::string(name ? name : "") + " " + (text ? text : "");
}

}  // namespace

void DBMSUpdateMenusIn(HWND window, DbmsId dbms, const DbmsMenuSet& menus) {
  if (ServerRecord* connection = KelvoGetSQLHandle(window))
    if (serverGetDBMS(connection) != dbms) serverDisconnectModel();
  if (KelvoGetDBMS(window) != dbms) KelvoSetDBMS(window, dbms);
  int32_t version = KelvoGetDBMSVersion(window);
  const char* name = get_dbms_name(dbms);
  bool physical = KelvoIsDisplayingPhysicalLevel(window) != 0;

  relabel(menus.editor, kItemKeyEditor,
          physical ? std::string(name) + res_or_empty(2432) : std::string("&Key Editor..."));
  relabel(menus.popup5, kItemPhysProps, with_name(name, res_or_empty(2430)) + "...");
  set_enabled(menus.popup5, kItemPhysProps, true);
  relabel(menus.display, kItemPhysProps, with_name(name, res_or_empty(2430)));
  set_enabled(menus.display, kItemPhysProps, true);

  // Trigger items: the name shows and the items are enabled only for targets with triggers.
  bool triggers = dbms_takes_triggers(dbms, version);
  const char* trigger_word = res_or_empty(dbms == DBMS_INGRES ? 2440 : 2441);
  relabel(menus.editor, kItemTriggerEditor,
          (triggers ? with_name(name, trigger_word) : std::string(trigger_word)) + "...");
  set_enabled(menus.editor, kItemTriggerEditor, triggers);
  if (!triggers && is_checked(menus.editor, kItemTriggerEditor)) {
    check(menus.editor, kItemTriggerEditor, false);
    check(menus.editor, kItemColumnsEditor, true);
    KelvoSetWindowProp(window, kPropPhysicalEditor, kItemColumnsEditor);
  }
  relabel(
      menus.popup5, kItemTriggerTemplates,
      (triggers ? with_name(name, res_or_empty(2429)) : std::string(res_or_empty(2429))) + "...");
  set_enabled(menus.popup5, kItemTriggerTemplates, triggers);
  relabel(menus.popup5, kItemStoredProcedures, with_name(name, res_or_empty(2442)));
  if (!triggers && is_checked(menus.editor, kItemRelTriggerTemplates)) {
    check(menus.editor, kItemRelTriggerTemplates, false);
    check(menus.editor, kItemRelDefinition, true);
    SetWindowProp(window, kPropRelEditor, kItemRelDefinition);
  }

  // The editor chosen for the level shown.
  auto chosen = static_cast<UINT>(physical ? KelvoGetWindowProp(window, kPropPhysicalEditor)
                                           : GetWindowProp(window, kPropLogicalEditor));
  if (chosen) check(menus.editor, chosen, true);

  const char* target = ReposGetTargetName(KelvoGetRepos(window));
  relabel(menus.window_menu, kItemSchemaOptions, std::string(target) + res_or_empty(2434));
  epp_menu_label_update_in(dbms, version, menus.editor, menus.popup5);
  relabel(menus.popup5, kItemSynchronise, std::string(res_or_empty(2343)) + " " + target + "...");
  relabel(menus.popup5, kItemSyncOptions, with_name(target, res_or_empty(2342)));

  bool format = dbms == DBMS_ACCESS || dbms == DBMS_TERADATA || dbms == DBMS_PROGRESS;
  if (menus.popup5 && first_command(menus.popup5) == kItemTriggerTemplates) {
    set_present(menus.popup5, format, kItemFormat, kItemFormatNext, "&Format...");
    set_present(menus.editor, format, kItemFormat, kItemFormatNext, "&Format");
  }

  if (menus.editor && first_command(menus.editor) == kItemEditorFirst) {
    if (HMENU fourth = GetSubMenu(menus.editor, 3)) {
      bool synonyms = dbms == DBMS_REDBRICK || dbms == DBMS_ORACLE || dbms == DBMS_INFORMIX ||
                      dbms == DBMS_SQLBASE || dbms == DBMS_DB2 || dbms == DBMS_DB2CS;
      const char* synonym = dbms_synonym_name(dbms, 1, nullptr, 0);
      set_present(fourth, synonyms, kItemSynonym, kItemSynonymNext,
                  std::string("&") + (synonym ? synonym : ""));
      set_present(fourth, dbms == DBMS_ORACLE && version >= 8, kItemPartitions, kItemPartitionsNext,
                  "Pa&rtitions");
    }
  }

  const char* qualifier = dbms_table_qualifier_name(dbms);
  std::string label = qualifier ? qualifier : "";
  relabel(menus.display, kItemShowOwners, "Table &" + label);
  relabel(
      menus.display, kItemHideOwner,
      "Table " + label +
          (dbms == DBMS_AS400 || dbms == DBMS_TERADATA ? " using &Connection" : " using &User"));
}

void DBMSUpdateMenus(DbmsId dbms) {
  HWND window = kvo_current_window();
  if (!window) return;
  DbmsMenuSet menus{KelvoGetEditorMenu(), KelvoGetDisplayMenu(), kvoGetMenu(window),
                    popup5_of(window)};
  DBMSUpdateMenusIn(window, dbms, menus);
  ReposSetSyncMenuTexts(KelvoGetRepos(window));
}

void epp_menu_label_update_in(DbmsId dbms, int32_t version, HMENU editor, HMENU popup5) {
  bool named = dbms == DBMS_ORACLE || dbms == DBMS_SQLSERVER || dbms == DBMS_TERADATA ||
               dbms == DBMS_DB2 || dbms == DBMS_SYBASE || dbms == DBMS_WATCOM ||
               dbms == DBMS_DB2CS || dbms == DBMS_REDBRICK ||
               (dbms == DBMS_INFORMIX && version > 5);
  std::string text =
      named ? with_name(get_dbms_name(dbms), res_or_empty(2468)) : std::string(res_or_empty(2468));
  // Only the two menus that hold the command are relabelled, and only where they hold it:
  // the window menu's other popups use the id for a command of their own.
  relabel(editor, kItemPhysicalCommand, text);
  relabel(popup5, kItemPhysicalCommand, text);
}

void epp_menu_label_update(int, DbmsId dbms) {
  HWND window = kvo_current_window();
  epp_menu_label_update_in(dbms, KelvoGetDBMSVersion(window), KelvoGetEditorMenu(),
                           popup5_of(window));
}
