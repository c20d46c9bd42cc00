// The tables and views a template dialog lists: the entity list with each entity's name
// and table name, list boxes filled from it, the mapping between rows and entities, the
// renaming of a table from the dialog, two template menu items kept in step with the
// target DBMS, and which DBMSs take stored-procedure templates and their synchronisation.
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/window_text.h"
#include "foundation/window_utils.h"
#include "kelvo/dbms.h"
#include "kelvo/template_lists.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// kColEntity and kColHandle receive the same EntityRecord pointer. The numbers must match the
// order of kColumns in TVCreateEntityUDS.
enum : int { kColName = 0, kColTable = 1, kColEntity = 2, kColHandle = 3 };
enum : UINT { kProcedureMenu = 49943, kScriptMenu = 49946 };
enum : int { kPropSelected = 20 };

DbmsId target() { return KelvoGetDBMS(kvo_current_window()); }
int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }

}  // namespace

// Answers for the current window's target, so the result can change with the active diagram. The
// version limits are exclusive: DBMS_ORACLE gives 0 at version 6 and 1 at version 7.
int SPTmplIsSupported(void) {
  switch (target()) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_INGRES:
    case DBMS_INFORMIX:
    case DBMS_PROGRESS:
    case DBMS_TERADATA:
    case DBMS_INTERBASE:
      return 1;
    case DBMS_ORACLE:
      return version() > 6;
    case DBMS_WATCOM:
      return version() > 3;
    case DBMS_SQLBASE:
      return version() > 5;
    case DBMS_FOXPRO:
      return version() > 2;
    default:
      return 0;
  }
}

// The three exclusions come first and the rest follows SPTmplIsSupported, so DBMS_FOXPRO at
// version 3 takes templates but no synchronisation.
int SPSynchIsSupported(void) {
  DbmsId dbms = target();
  if (dbms == DBMS_INGRES || dbms == DBMS_FOXPRO || dbms == DBMS_PROGRESS) return 0;
  return SPTmplIsSupported();
}

// Null when there are no entities or the table cannot be set up; TVShowEntity and
// TVGetEntityHandleFromPointer take null as an empty list. The rows store entity pointers, not
// copies, so the list must not outlive the entities.
UdsTable* TVCreateEntityUDS(void) {
  static const UdsColumnSpec kColumns[] = {
      {UDS_STRING, nullptr, 64, nullptr, 0},
      {UDS_STRING, nullptr, 64, nullptr, 0},
      {UDS_LONG, nullptr, 0, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  std::vector<EntityRecord*> entities;
  EntListCollectOrdered(&entities, true, true, false, true, true);
  if (entities.empty()) return nullptr;
  UdsTable* list = uds_create();
  if (!list || !uds_define_cols(list, 4, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(list);
    return nullptr;
  }
  DbmsId dbms = target();
  for (EntityRecord* e : entities) {
    UdsRow row = uds_add_new_row(list);
    // A failed row ends the fill, and the list is returned with the entities added so far.
    if (!row) break;
    const char* name = e->name_text ? e->name_text->string : nullptr;
    udsrow_set_string_col(row, kColName, kvostr_dup(name ? name : ""));
    udsrow_set_string_col(row, kColTable, TableGetNameForDBMS(e, dbms));
    udsrow_set_handle_col(row, kColEntity, reinterpret_cast<UdsValue>(e));
    udsrow_set_handle_col(row, kColHandle, reinterpret_cast<UdsValue>(e));
  }
  return list;
}

void TVFreeEntityUDS(UdsTable* list) { uds_delete(list); }

// The data of an item is its row pointer, which TVGetEntityByRow turns into the entity, so the
// list must live as long as the items are in use. A null list just empties the control.
void TVShowEntity(HWND dialog, UdsTable* list, int control, int16_t combo) {
  UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
  UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
  UINT data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  SendDlgItemMessage(dialog, control, reset, 0, 0);
  int32_t slots = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    const char* name = uds_GetText(kColTable, row);
    // A sorted box may insert anywhere, so the data is set at the index the add message returned,
    // not at i.
    LRESULT at =
        SendDlgItemMessage(dialog, control, add, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    SendDlgItemMessage(dialog, control, data, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(row));
  }
}

EntityRecord* TVGetEntityByRow(UdsRow row) {
  return row ? reinterpret_cast<EntityRecord*>(uds_row_val(kColEntity, row)) : nullptr;
}

intptr_t TVGetEntityHandleFromPointer(UdsTable* list, EntityRecord* entity) {
  int32_t slots = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (row && TVGetEntityByRow(row) == entity) return uds_row_val(kColHandle, row);
  }
  return 0;
}

void TVSetEntityNameToWindow(HWND window, UINT message, EntityRecord* entity) {
  const char* name = entity && entity->name_text ? entity->name_text->string : nullptr;
  hstring text = kvostr_dup(name ? name : "");
  kvoSendTextLimited(window, message, -1, text);
  mem_free(text);
}

void TVSetTableNameToWindow(HWND window, UINT message, EntityRecord* entity) {
  hstring text = entity ? TableGetNameForDBMS(entity, target()) : kvostr_dup("");
  kvoSendTextLimited(window, message, -1, text);
  mem_free(text);
}

// The result is 1 in every case, also when the row has no entity or name is null. Only the entity
// and the row change; a list box keeps the old name until TVShowEntity fills it again.
int TVSetTableName(HWND, UdsRow row, const char* name) {
  EntityRecord* entity = TVGetEntityByRow(row);
  if (!entity || !name) return 1;
  // The name is copied and validated before the old one is freed, because name may point at
  // entity->table_name itself.
  hstring legal = DBMSValidateName(target(), kvostr_dup(name), DBMS_NAME_TABLE, 0, 0, nullptr);
  mem_free(entity->table_name);
  entity->table_name = legal;
  // The entity keeps legal, so the row gets a copy of its own.
  udsrow_set_string_col(row, kColTable, kvostr_dup(legal));
  return 1;
}

void TVSetDBMSToDlgTitle(HWND dialog) { WinSetTextDBMSName(dialog, 0); }

EntityRecord* CurrentlySelectedEntity(void) {
  return reinterpret_cast<EntityRecord*>(GetWindowProp(kvo_current_window(), kPropSelected));
}

int TVIsCommandValid(HWND, int) { return 0; }

void TVUpdateTemplateMenus(HMENU menu) {
  HMENU holder = MenuFindItemMenu(menu, kProcedureMenu, nullptr, nullptr);
  if (!holder) return;
  DbmsId dbms = target();
  // ModifyMenu replaces the item's state along with its text, so the enabling has to come after
  // it. The same id is passed again to keep the command.
  ModifyMenu(holder, kProcedureMenu, MF_BYCOMMAND | MF_STRING, kProcedureMenu, dbms_sp_name(dbms));
  EnableMenuItem(holder, kProcedureMenu,
                 MF_BYCOMMAND | (SPTmplIsSupported() ? MF_ENABLED : MF_GRAYED));
  // Decided apart from SPTmplIsSupported and without the version: DBMS_REDBRICK gets scripts but
  // no procedure templates, DBMS_INGRES the reverse.
  bool scripts = false;
  switch (dbms) {
    case 170:
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_ORACLE:
    case DBMS_NETWARESQL:
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
    case DBMS_PROGRESS:
    case DBMS_TERADATA:
    case DBMS_REDBRICK:
    case DBMS_DB2CS:
      scripts = true;
      break;
    default:
      break;
  }
  UINT flags = MF_BYCOMMAND | (scripts ? MF_ENABLED : MF_GRAYED);
  // The script item can sit in another submenu, so its holder is looked up separately, and its
  // absence is accepted.
  if (HMENU other = MenuFindItemMenu(menu, kScriptMenu, nullptr, nullptr))
    EnableMenuItem(other, kScriptMenu, flags);
}
