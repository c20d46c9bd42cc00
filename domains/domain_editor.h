// The domain editor inside the library: its one editing session, the page framework that
// draws a property set into a page and commits the page back, the null-option and
// datatype controls, and the DBMS and client pages' command handling.
#pragma once

#include <cstdint>

#include "domains/coldom.h"
#include "kelvo/domain_editor.h"
#include "kelvo/win_types.h"

// The process-wide state of the one domain editor that can run.
struct ColDomEditSession {
  ColDoms* table = nullptr;    // the edit copy
  ColDomParm* parm = nullptr;  // the block the host passed to the main dialog
  HWND main = nullptr;         // the main dialog
  HWND page = nullptr;         // the page window shown last
  int list_index = -1;
  HWND font_child = nullptr;
  bool pending[10] = {};  // pending-edit flags, one per group of edits
  bool font_typed = false;
  bool datatype_typed = false;
  bool chartype_typed = false;
  bool repost_datatype = true;
  bool repost_chartype = true;
};
ColDomEditSession& coldom_session();

// Pending-edit groups.
enum : int {
  kPendPage0 = 0,
  kPendIdentity = 1,
  kPendCompress = 2,
  kPendOrder = 3,
  kPendLabels = 4,
  kPendClient = 5,
  kPendDefinition = 6,
  kPendName = 7,
  kPendFont = 8,
};

// ---- The editing session ----
// A copy of the diagram's domains for the editor (the built-in ones made first when the
// diagram has none).
ColDoms* ColDomsGetColDomsForEdit(void);
void ColDomsDlgSetColDomsToEdit(ColDoms* table);
// Writes the copy back into the diagram's table; *inout (may be null) turns from a copy into
// its source set.
void coldoms_dlg_commit(ColDoms* edit, ColDoms* diagram, ColDom** inout);
// Deletes a domain of the copy after asking when columns use it; 0 when nothing was deleted.
int coldoms_delete_coldom(ColDoms* edit, ColDom* set, HWND owner);
int coldom_is_descendent(ColDom* set, ColDom* candidate);
int coldom_num_ancestors(ColDom* set, int skip_physical_only);
void coldom_draw_inherit(ColDom* set, ColDoms* edit, HWND dialog, int ignored);
int coldom_dlg_update_definition(ColDom* set, HWND dialog);
void ColDomDrawGenerateUdd(HWND dialog, ColDom* set);
void ColDomDrawSetAndDrawGenUdd(HWND dialog, ColDom* set, int value);
void ccdomain_set_caption(HWND page, int page_number);
// The name of a client tool (1 PowerBuilder, 2 SQLWindows, 3 Visual Basic; "" for none).
const char* coldom_client_name(int32_t client);
void ColDomDlgCleanupExternalLists(void);
// Whether the set is a placeholder that the lists leave out.
int ColDomIsDetach(const ColDom* set);
// The set the pages edit: the domain list's selected set while the name edit is empty or
// shows its name; null while another name is typed or no editor runs.
ColDom* ColDomCurrentSet(HWND page);
// The dialog whose controls show the set's values for a page: the page itself.
HWND ColDomMainDialog(HWND page);

// ---- Page framework ----
void ColDomDlgDrawPage(ColDom* set, HWND dialog, int local, ColDomParm* parm,
                       const ColDomExpandCtx* context);
void coldom_dlg_draw_dbms_coldom_type(ColDom* set, HWND dialog, int32_t type, int local,
                                      ColDomParm* parm, const ColDomExpandCtx* context,
                                      DbmsId dbms);
void ColDomDlgUpdatePage(ColDom* set, HWND dialog, int force, ColDomParm* parm,
                         const ColDomExpandCtx* context);
void ColDomDlgUpdatePageType(ColDom* set, HWND dialog, int32_t type, int force, ColDomParm* parm,
                             const ColDomExpandCtx* context);
void ColDomRevealPage(HWND dialog, ColDomParm* parm, int control);
void ColDomInitPage(HWND dialog, ColDomParm* parm);
void ColDomMarkInherited(HWND dialog, int32_t type, int local);
// The server side of a page (pages 0 and 1).
inline bool coldom_page_is_server(const ColDomParm* parm) {
  return !parm || parm->words[KVO_CDP_PAGE] <= 1;
}
// The page protocol shared by every page procedure; handled is set when the message was one
// of the protocol's.
INT_PTR coldom_page_protocol(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int page,
                             bool* handled);
// The edit protocol of one control: set-focus clears the group's flag, a change sets it, a
// focus loss commits the control's type. True when the notification was one of these.
bool coldom_edit_protocol(HWND dialog, int control, int code, int group);
// The rule and default combos and editor buttons, shared by the DBMS and client pages and the
// main dialog; true when the command was one of theirs.
bool coldom_rule_default_command(HWND dialog, int control, int code);

// ---- Null-option and datatype controls ----
void setup_nulloption_ctrls(HWND dialog, DbmsId dbms, int caller);
void update_nulloption_grpbox(HWND dialog, DbmsId dbms);
void NullOptionCtrlsSet(HWND dialog, int value, DbmsId dbms);
int NullOptionReadCtrls(HWND dialog, DbmsId dbms, int not_null_id, int null_id, int ignored_id,
                        int identity_id);
void set_builtin_ftypes(HWND dialog, const char* const* names, DbmsId dbms, int combo, int ignored,
                        int label, int ignored2, int list, int label_variant, ColDom* set);
void DlgSelectDelimitedText(HWND dialog, int control, UINT select_message, char open, char close,
                            int inner);
// The null-option draw and commit of a page (property 5).
void coldom_draw_null_option(ColDom* set, HWND dialog, int local, DbmsId dbms);
void coldom_commit_null_option(ColDom* set, HWND dialog, int force, DbmsId dbms);

// The comment page (page 5).
INT_PTR ColDomCommentDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- DBMS pages ----
// The datatype draw's re-evaluation of the datatype-dependent controls.
void coldom_reevaluate_datatype_controls(ColDom* set, HWND dialog, ColDomParm* parm, DbmsId dbms);
void coldom_draw_chartype(ColDom* set, HWND dialog, int local);
void coldom_draw_compress(ColDom* set, HWND dialog, int local);
void coldom_commit_compress(ColDom* set, HWND dialog);
void coldom_draw_server_case(ColDom* set, HWND dialog, int local, DbmsId dbms);
void coldom_commit_server_case(ColDom* set, HWND dialog, DbmsId dbms);
// The commands of page 0's controls; true when handled.
bool coldom_dbms_page_command(HWND dialog, int control, int code);

// Control ids the pages share.
enum : int {
  kCtlDatatypeLabel = 16551,
  kCtlDatatype = 16552,
  kCtlRule = 16554,
  kCtlRuleEditor = 16555,
  kCtlDefault = 16558,
  kCtlDefaultEditor = 16559,
  kCtlFieldName = 16562,
  kCtlAllowZero = 16563,
  kCtlFormat = 16565,
  kCtlFormatEditor = 16566,
  kCtlCase = 16569,
  kCtlCase1 = 16570,
  kCtlCase2 = 16571,
  kCtlCompress = 16572,
  kCtlCompressText = 16573,
  kCtlCaseLabel = 16574,
  kCtlDecimals = 16587,
  kCtlChartypeLabel = 16594,
  kCtlChartype = 16595,
  kCtlAllocate = 16597,
  kCtlIdentitySeed = 16598,
  kCtlColumnIn = 16600,
  kCtlComment = 16602,
  kCtlNotNull = 16607,
  kCtlNull = 16608,
  kCtlNullOther = 16609,
  kCtlNullCaption = 16610,
  kCtlNullGroup = 16611,
  kCtlNetWareText = 16612,
  kCtlIdentity = 16613,
  kCtlNullGroupIdentity = 16614,
  kCtlAverageWidth = 16670,
  kCtlPercentNull = 16672,
  kCtlClientRule = 16727,
  kCtlClientDefault = 16729,
};
