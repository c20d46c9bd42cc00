// The per-DBMS editor pages the host asks for, and the text of a menu item that names the
// target DBMS.
#include <string>

#include "kelvo/dbms.h"
#include "kelvo/win_menu.h"
#include "state/current_window.h"

// Unlisted DBMSs share page 7321, so there is an id for every input, whereas
// dbms_extended_atts_page answers 0 for a DBMS it doesn't list.
int dbms_synonym_editor(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
      return 7325;
    case DBMS_ORACLE:
      return 7322;
    case DBMS_SQLBASE:
      return 7326;
    case DBMS_INFORMIX:
      return 7323;
    case DBMS_REDBRICK:
      return 7327;
    case DBMS_DB2CS:
      return 7324;
    default:
      return 7321;
  }
}

int kvoGetDBMSDPOEditor(void) {
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE ? 440 : 400;
}

int dbms_extended_atts_page(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ACCESS:
      return 21950;
    case DBMS_PROGRESS:
      return 21870;
    case DBMS_AS400:
      return 21871;
    case DBMS_TERADATA:
      return 22010;
    default:
      return 0;
  }
}

// The parts join as prefix, name, text, and each may be null: "Edit", "ORACLE" with its blank and
// "Table" give "Edit ORACLE Table".
BOOL MenuSetDBMSItemText(const char* dbms_name, int with_name, const char* text, HMENU menu,
                         UINT id, const char* prefix, int with_blank) {
  std::string item;
  if (prefix) item = std::string(prefix) + " ";
  if (with_name && dbms_name) {
    item += dbms_name;
    if (with_blank) item += " ";
  }
  if (text) item += text;
  // id goes in twice, to find the item and as its new id, so the item's command stays the same.
  return ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING, id, item.c_str());
}
