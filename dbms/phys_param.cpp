// The physical-parameter dialog of a target: which template and dialog procedure the host
// runs for the target's physical parameters, and the template itself from the resource
// library.
#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "dbms/epp_pages.h"
#include "kelvo/dbms.h"
#include "kelvo/win_dialog.h"
#include "state/current_window.h"

namespace {

// The physical-parameter page procedures of the DBMS modules.
// stand-in: targets
INT_PTR module_phys_page(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct PhysParam {
  int32_t template_id;
  DLGPROC proc;
};

// The row of the DBMS at the current diagram's version; a zero template for none.
PhysParam phys_param(DbmsId dbms) {
  int32_t version = KelvoGetDBMSVersion(kvo_current_window());
  switch (dbms) {
    case DBMS_DB2:
      return {16405, module_phys_page};
    case DBMS_SQLSERVER:
      return {16800, module_phys_page};
    case DBMS_SYBASE:
      return {version > 10 ? 22220 : 16800, module_phys_page};
    case DBMS_ORACLE:
      return {16400, module_phys_page};
    case DBMS_NETWARESQL:
      return {11000, module_phys_page};
    case DBMS_INFORMIX:
      return {16472, module_phys_page};
    case DBMS_WATCOM:
      return {22160, TablePhysPropPageProc};
    case DBMS_PROGRESS:
      return {22030, TablePhysPropPageProc};
    case DBMS_TERADATA:
      return {18200, nullptr};
    case DBMS_REDBRICK:
      return {version < 5 ? 22290 : 23670, nullptr};
    case DBMS_DB2CS:
      return {22260, TablePhysPropPageProc};
    default:
      return {0, nullptr};
  }
}

}  // namespace

int DBMSGetPhysParam(DbmsId dbms, int32_t* template_id, DLGPROC* proc, const void** dialog) {
  PhysParam p = phys_param(dbms);
  if (!p.template_id) return 0;
  if (template_id) *template_id = p.template_id;
  if (proc) *proc = p.proc;
  if (dialog) {
    HRSRC found = FindResource(res_module(), MAKEINTRESOURCE(p.template_id), RT_DIALOG);
    *dialog = found ? LockResource(LoadResource(res_module(), found)) : nullptr;
  }
  return 1;
}
