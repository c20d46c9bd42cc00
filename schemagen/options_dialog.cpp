// The schema-generation options dialog: every box writes its option word the moment it is
// clicked and the words are copied into the current schema report; the start-up adapts
// the layout to the diagram's DBMS and version (controls removed, relabelled, enabled by
// others); the report list keeps named sets of the words between runs of the dialog in the
// diagram's properties; the output buttons write a script file or run the script against
// the database. The host runs the dialog for message 1058 and hands the request with every
// message it forwards.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "companions/resources/resources.h"
#include "diagram/entity_selection.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/print.h"
#include "kelvo/reports.h"
#include "kelvo/reset.h"
#include "kelvo/schema_run.h"
#include "kelvo/schemagen.h"
#include "kelvo/synchronise.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/entity_lists.h"
#include "persist/model_file.h"
#include "reverse/sync_context.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "schemagen/preview_text.h"
#include "state/current_window.h"
#include "targets/case_exceptions.h"

namespace {

using Ids = std::initializer_list<int>;

enum : int {
  kPreview = 6007,
  kPrint = 6008,
  kReport = 6009,
  kSelect = 6014,
  kSelectCount = 6015,
  kGenerate = 6046,
  kReportList = 6066,
  kNew = 6067,
  kRename = 6068,
  kDelete = 6069,
  kClose = 2002,
  kPropDialogOpen = 46,
};

// What a click writes: a box's ticked state, a radio button's value, or a bit of a set.
enum Kind { kBox, kValue, kBit };
// The value is what a radio button stores or the mask of a bit; for a plain box it is ignored,
// since the tick itself gives 1 or 0.
struct Command {
  int id;
  int option;
  Kind kind;
  uint32_t value;
};
// A click takes the first row with its id, so an id may stand here once. Two ids may share an
// option: 6086 and 6089 write the same word, and a radio pair has one row for each of its values.
const Command kCommands[] = {
    {6001, SGO_FK, kBox, 0},
    {6002, SGO_PK, kBox, 0},
    {6003, SGO_PK_INDEX, kBox, 0},
    {6004, SGO_AK_INDEX, kBox, 0},
    {6010, SGO_COMMENTS, kBox, 0},
    {6012, SGO_DROP_TABLE, kBox, 0},
    {6013, SGO_DROP_INDEX, kBox, 0},
    {6016, SGO_PK_IN_CREATE, kValue, 1},
    {6017, SGO_PK_IN_CREATE, kValue, 0},
    {6018, SGO_FK_IN_CREATE, kValue, 1},
    {6019, SGO_FK_IN_CREATE, kValue, 0},
    {6025, SGO_PHYSICAL_ORDER, kBox, 0},
    {6026, SGO_TRIGGERS, kBit, 16},
    {6029, SGO_TRIGGERS, kBit, 4},
    {6038, SGO_TRIGGERS, kBit, 32},
    {6043, SGO_TRIGGERS, kBit, 1},
    {6044, SGO_TRIGGERS, kBit, 2},
    {6045, SGO_TRIGGERS, kBit, 8},
    {6027, SGO_XBASE_INDEX_FILES, kBox, 0},
    {6028, SGO_XBASE_INDEX_TAGS, kBox, 0},
    {6030, SGO_TABLE_CHECKS, kBox, 0},
    {6031, SGO_CHECKS, kBox, 0},
    {6033, SGO_CONSTRAINT_NAMES, kBox, 0},
    {6034, SGO_DEFAULTS, kBox, 0},
    {6035, SGO_USE_UDD, kBox, 0},
    {6036, SGO_ON_UPDATE, kBox, 0},
    {6039, SGO_CREATE_TABLE, kBox, 0},
    {6040, SGO_ON_DELETE, kBox, 0},
    {6041, SGO_CLUSTERED, kBox, 0},
    {6047, SGO_QUOTE_NAMES, kBox, 0},
    {6048, SGO_FOXPRO_RI_FLAG, kBox, 0},
    {6050, SGO_SP_PRIMARYKEY, kBox, 0},
    {6051, SGO_SP_FOREIGNKEY, kBox, 0},
    {6052, SGO_FK_INDEX, kBox, 0},
    {6053, SGO_IE_INDEX, kBox, 0},
    {6055, SGO_AK_UNIQUE, kBox, 0},
    {6056, SGO_SQL_MODE, kValue, 1},
    {6057, SGO_SQL_MODE, kValue, 0},
    {6058, SGO_ACCESS_RELATIONS, kBox, 0},
    {6059, SGO_SYSTEM_PK_INDEX_NAME, kBox, 0},
    {6060, SGO_INDEX_PHYSICAL, kBox, 0},
    {6061, SGO_TABLE_PHYSICAL, kBox, 0},
    {6062, SGO_CREATE_TABLESPACE, kBox, 0},
    {6063, SGO_SLOT_36, kBox, 0},
    {6064, SGO_CREATE_ROLLBACK_SEGMENT, kBox, 0},
    {6065, SGO_CREATE_DATABASE, kBox, 0},
    {6071, SGO_PROCEDURES, kBit, 2},
    {6072, SGO_PROCEDURES, kBit, 4},
    {6074, SGO_PROCEDURES, kBit, 32},
    {6075, SGO_PROCEDURES, kBit, 64},
    {6076, SGO_SCRIPTS, kBit, 1},
    {6077, SGO_SCRIPTS, kBit, 2},
    {6078, SGO_SCRIPTS, kBit, 4},
    {6080, SGO_SCRIPTS, kBit, 8},
    {6081, SGO_CREATE_UDD, kBox, 0},
    {6082, SGO_CREATE_RULE, kBox, 0},
    {6083, SGO_CREATE_DEFAULT, kBox, 0},
    {6084, SGO_RDB_SPLIT, kBox, 0},
    {6085, SGO_RDB_ONE_LINE, kBox, 0},
    {6086, SGO_AS400_COLUMN_TEXT, kBox, 0},
    {6089, SGO_AS400_COLUMN_TEXT, kBox, 0},
    {6088, SGO_AS400_COLUMN_HEADING, kBox, 0},
    {6090, SGO_AS400_TABLE_LABEL, kBox, 0},
    {6094, SGO_CREATE_STOGROUP, kBox, 0},
    {6095, SGO_CREATE_SYNONYM, kBox, 0},
    {6097, SGO_DROP_SYNONYM, kBox, 0},
    {6098, SGO_CREATE_SEGMENT, kBox, 0},
    {6099, SGO_CREATE_VIEW, kBox, 0},
    {6100, SGO_DROP_VIEW, kBox, 0},
    {6101, SGO_OWNER_PREFIX, kBox, 0},
    {6103, SGO_VIEW_SCRIPTS, kBit, 4},
    {6104, SGO_VIEW_SCRIPTS, kBit, 8},
    {6105, SGO_TRIGGER_PRELUDE, kBox, 0},
};

// Control 6037 has no row in the command table; it is enabled and removed with the group but
// writes no option.
const Ids kTriggerGroup = {6026, 6029, 6037, 6038, 6043, 6044, 6045};
const Ids kProcedureGroup = {6071, 6072, 6074, 6075};

// The dialog's state while it is open (the library runs one at a time).
struct DialogState {
  // Belongs to the host; it is read again at every output and on closing, so it must stay valid
  // while the dialog is open.
  GenOptionsRequest* request = nullptr;
  UdsTable* list = nullptr;
  // Points at a record held in the list, so it has to be set anew whenever that record is deleted.
  ReportRecord* current = nullptr;
  // The row of the current report. Adding, renaming and deleting can move rows, so it is worked
  // out again after each of them.
  int index = 0;
  // Created on opening and deleted on closing, in both places only when the request's second flag
  // is 0.
  UdsTable* entities = nullptr;
  // False hides the key-clause radio pairs. It is set by key_labels and read by the refreshes that
  // follow.
  bool key_group_shown = true;
};
DialogState g;
// ORACLE clears the primary-key index option once in the library's life when both key
// options are found set on opening.
bool g_oracle_pk_index_cleared = false;

// A library reset also forgets that the ORACLE clearing took place, so the next opening may clear
// the index option once more.
void reset_state() {
  g = DialogState{};
  g_oracle_pk_index_cleared = false;
}
const KvoResetRegistrar kReset(&reset_state);

// The window, its DBMS and its version are looked up again at each call; nothing of them is kept
// in the dialog state.
HWND diagram() { return kvo_current_window(); }
DbmsId dbms() { return KelvoGetDBMS(diagram()); }
int32_t ver() { return KelvoGetDBMSVersion(diagram()); }
bool in(DbmsId d, Ids ids) {
  for (int id : ids)
    if (d == id) return true;
  return false;
}
bool own() { return dbms_has_custom_schema_gen_dlg(dbms(), ver()) != 0; }
bool is_xbase(DbmsId d) { return schemagen::is_xbase(d); }
bool sql_mode() { return SchemaGenOptionOn(SGO_SQL_MODE); }
bool on(int option) { return SchemaGenOptionOn(option); }
// True when at least one bit of the mask is set. The unsigned cast keeps the mask test free of the
// sign of the word.
bool bit(int option, uint32_t value) {
  return (static_cast<uint32_t>(SchemaGenOption(option)) & value) != 0;
}

// ---- Controls ----

void remove(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) DestroyWindow(c);
}
// A layout may lack an id, and the helpers skip a missing control, so one rule can serve several
// templates. A removed control cannot come back while the dialog is open: a later show or enable
// simply finds nothing. That also lets the start-up rules run twice.
void remove(HWND dialog, Ids ids) {
  for (int id : ids) remove(dialog, id);
}
void hide(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_HIDE);
}
void show(HWND dialog, int id) {
  if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_SHOW);
}
void enable(HWND dialog, int id, bool state) {
  if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, state ? TRUE : FALSE);
}
void enable(HWND dialog, Ids ids, bool state) {
  for (int id : ids) enable(dialog, id, state);
}
// Setting the check state sends no click, so no option word is written. Code that wants the word
// changed as well must store it or post a click.
void tick(HWND dialog, int id, bool state) {
  CheckDlgButton(dialog, id, state ? BST_CHECKED : BST_UNCHECKED);
}
bool ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void label(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text ? text : ""); }
void label(HWND dialog, int id, int string_id) { label(dialog, id, res_string(string_id)); }
void tick_option(HWND dialog, int id, int option) { tick(dialog, id, on(option)); }
// The mask is taken from the command table; an id without a row there leaves its box untouched.
void tick_bit(HWND dialog, int id) {
  for (const Command& c : kCommands)
    if (c.id == id) tick(dialog, id, bit(c.option, c.value));
}

// The partner box is unticked and its click posted, so that its own handler clears its
// option.
void untick_partner(HWND dialog, int partner) {
  // The click is posted, so it runs after the present one has finished. The partner is already
  // unticked by then, and the exclusions in after_option act only on a ticked box, so the two
  // cannot untick each other in turn.
  SendDlgItemMessage(dialog, partner, BM_SETCHECK, BST_UNCHECKED, 0);
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(partner, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, partner)));
}

// ---- Groups ----

void enable_trigger_group(HWND dialog, bool state) {
  // Box 6043 (bit 1) governs 6029 and 6045, and 6044 (bit 2) governs 6026 and 6038. With the word
  // at 1 and the group on, the first pair is enabled and the second is grey.
  enable(dialog, {6037, 6043, 6044}, state);
  enable(dialog, {6029, 6045}, state && bit(SGO_TRIGGERS, 1));
  enable(dialog, {6026, 6038}, state && bit(SGO_TRIGGERS, 2));
}
void enable_procedure_group(HWND dialog, bool state) { enable(dialog, kProcedureGroup, state); }

// Progress: its definition-file boxes outside SQL mode, its SQL boxes in it.
void progress_groups(HWND dialog) {
  // The two sets are opposites, so a change of mode needs just this one call. It reads the SQL
  // mode word, which must be written before.
  bool sql = sql_mode();
  enable(dialog, {6087, 6088, 6089, 6031, 6034, 6061, 6010, 6030}, !sql);
  enable(dialog, {6055, 6099, 6100, 6102, 6103, 6104}, sql);
  enable_trigger_group(dialog, !sql);
  enable_procedure_group(dialog, !sql);
}

// ON DELETE needs version 7 and the foreign-key option together. The option word is read here, so
// a click on the foreign-key box must have stored it already.
void oracle_version_rule(HWND dialog) {
  bool seven = ver() >= 7;
  enable(dialog, 6040, on(SGO_FK) && seven);
  enable(dialog, 6055, seven);
  enable_trigger_group(dialog, seven);
  enable_procedure_group(dialog, seven);
}

// The DBMSs whose keys can stand as clauses of CREATE TABLE, as the CREATE TABLE box
// counts them.
bool has_key_clauses(DbmsId d, int32_t v) {
  // Codes carry their own first version: 189 counts from 3, while 186 counts at 2 in SQL mode and
  // from 3 in either mode. A false answer makes the CREATE TABLE click treat both key options as
  // off.
  return in(d, {170, 171, 174, 176, 179, 183, 184, 185, 191, 192, 193}) ||
         (in(d, {172, 173}) && v >= 5) || (d == 189 && v >= 3) || (d == 175 && v >= 1) ||
         (d == 190 && v >= 2) || (d == 186 && (v > 2 || (v == 2 && sql_mode())));
}

// The key-clause radio pairs and the UNIQUE box by the key options and CREATE TABLE.
void key_refresh(HWND dialog, bool shown, bool pk, bool fk, bool create) {
  DbmsId d = dbms();
  int32_t v = ver();
  bool access = d == DBMS_ACCESS;
  // For Access the key options count from version 3 and in SQL mode; otherwise its radio pairs
  // stay grey even when the key boxes are ticked.
  bool pk_counts = pk && (!access || (v >= 3 && sql_mode()));
  bool fk_counts = fk && (!access || (v >= 3 && sql_mode()));
  // The same condition decides in check_states whether 6055 is ticked, so a version boundary
  // changed here has to change there as well.
  bool unique_by_create = (d == 174 && v >= 7) || (in(d, {172, 173}) && v >= 5) ||
                          (d == 189 && v >= 3) || d == 188 || (d == 185 && v >= 4) ||
                          (access && v >= 2 && sql_mode()) || (d == 175 && v >= 1) ||
                          (d == 170 && v >= 4) || (in(d, {191, 190}) && v >= 2);
  // Where UNIQUE depends on CREATE TABLE the box follows it. Elsewhere it is destroyed, except for
  // Access from version 2 with SQL mode off: turning the mode on can make the condition true, and
  // a destroyed box could not return.
  if (unique_by_create)
    enable(dialog, 6055, create);
  else if (!(access && v >= 2))
    remove(dialog, 6055);
  // The UNIQUE box has been dealt with by now, so a layout without the key radios can leave early.
  if (!shown) {
    for (int id : {6016, 6017, 6018, 6019, 6021, 6022}) hide(dialog, id);
    return;
  }
  // The choice inside CREATE TABLE needs the key option and CREATE TABLE, the choice outside it
  // just the key option.
  enable(dialog, 6016, pk_counts && create);
  enable(dialog, 6017, pk_counts);
  enable(dialog, 6018, fk_counts && create);
  enable(dialog, 6019, fk_counts);
  // Without CREATE TABLE the radios show the choice outside it. Only the display moves: the two
  // option words keep their values.
  if (!create) {
    tick(dialog, 6016, false);
    tick(dialog, 6018, false);
    tick(dialog, 6017, true);
    tick(dialog, 6019, true);
  }
}
// The form for the words as stored. The CREATE TABLE click and version 4 of codes 172 and 173 call
// the long form instead, as they pass key values of their own.
void key_refresh(HWND dialog) {
  key_refresh(dialog, g.key_group_shown, on(SGO_PK), on(SGO_FK), on(SGO_CREATE_TABLE));
}

// ---- Start-up ----

void key_labels(HWND dialog) {
  // This has to be the first of the start-up steps, because it decides whether the key radios
  // exist for the refreshes made by later ones.
  DbmsId d = dbms();
  int32_t v = ver();
  g.key_group_shown = true;
  // The repository has captions of its own for the two key boxes and takes none of the per-DBMS
  // changes below.
  if (schemagen::case_repository()) {
    label(dialog, 6001, 8527);
    label(dialog, 6002, 8528);
    return;
  }
  // Separate from the flag for the radios: code 191 below version 5 keeps its key boxes and loses
  // just the radio pairs.
  bool key_group = true;
  if (in(d, {170, 171, 174, 176, 179, 183, 184, 185, 186, 191, 192, 193})) {
    label(dialog, 6001, 2902);
    label(dialog, 6002, 2903);
    if (d == 191 && v < 5) g.key_group_shown = false;
  }
  // No key options here: 6002 is destroyed, 6001 merely hidden, and the radio pairs go with them.
  // The local flag stops the shared-layout step at the end from showing 6001 again.
  if ((d == 175 && v < 1) || d == 178 || d == 187 || d == 188 || (d == 189 && v < 3)) {
    key_group = false;
    hide(dialog, 6001);
    remove(dialog, 6002);
    if (d == 178 || d == 187 || (d == 189 && v < 3)) remove(dialog, 6020);
    g.key_group_shown = false;
  }
  if ((d == 175 && v >= 1) || (d == 189 && v >= 3)) {
    label(dialog, 6001, 2902);
    label(dialog, 6002, 2903);
    if (d == 175) hide(dialog, 6040);
  }
  if (d == 178) label(dialog, 6003, "W&ITH INDEX");
  if (d == 180) {
    enable(dialog, 6028, false);
    hide(dialog, 6028);
  }
  if (d == 181) {
    label(dialog, 6027, 2904);
    label(dialog, 6028, 2905);
    label(dialog, 6048, 2906);
    label(dialog, 6049, 2771);
    show(dialog, 6048);
    show(dialog, 6049);
  }
  // The two index boxes turn into automatic radio buttons at run time, so this DBMS can use the
  // shared layout; the last argument asks for a redraw.
  if (d == 182) {
    label(dialog, 6028, 2907);
    for (int id : {6027, 6028})
      SendDlgItemMessage(dialog, id, BM_SETSTYLE, BS_AUTORADIOBUTTON, TRUE);
  }
  if (d == 188) {
    tick(dialog, 6056, sql_mode());
    tick(dialog, 6057, !sql_mode());
  }
  // Shared layouts need the key boxes shown or hidden here. Showing 6002 does nothing where it was
  // destroyed above.
  if (!own()) {
    if (key_group)
      show(dialog, 6001);
    else
      hide(dialog, 6001);
    show(dialog, 6002);
  }
}

void removals(HWND dialog) {
  DbmsId d = dbms();
  int32_t v = ver();
  bool mine = own();
  // Kept only where the condition holds; exempt rows stay on a DBMS's own layout.
  auto keep = [&](Ids ids, bool kept, bool exempt_with_own) {
    // An own layout keeps the controls its template has, even where the condition fails. Rules
    // passed with false apply to every layout.
    if (exempt_with_own && mine) return;
    if (!kept) remove(dialog, ids);
  };
  keep({6088}, in(d, {188, 190}) || (d == 189 && v >= 3), false);
  keep({6089}, in(d, {186, 188}) || (d == 189 && v >= 3), false);
  keep({6084, 6085}, d == 183, true);
  keep({6105}, in(d, {179, 193}), true);
  keep(kTriggerGroup,
       in(d, {172, 173, 175, 176, 179, 183, 185, 188, 192, 193}) || (d == 174 && v >= 7) ||
           (d == 181 && v >= 3) || (d == 189 && v >= 3),
       true);
  keep(kProcedureGroup,
       in(d, {172, 173, 175, 176, 179, 185, 188, 190, 193}) || (d == 174 && v >= 7) ||
           (d == 181 && v >= 3),
       true);
  keep({6036}, in(d, {171, 185, 192}) || (d == 186 && v >= 3) || (d == 189 && v >= 3), true);
  keep({6040},
       in(d, {170, 172, 173, 174, 176, 179, 183, 185, 188, 191, 192, 193}) ||
           (d == 175 && v >= 1) || (d == 186 && v >= 3) || (d == 189 && v >= 3),
       true);
  // On a shared layout the cluster box takes the DBMS's own keyword as caption, and the ampersand
  // makes its first letter the access key.
  if (!mine) {
    if (!dbms_has_cluster(d)) {
      remove(dialog, 6041);
    } else {
      std::string text = "&";
      const char* word = dbms_cluster_option(d);
      label(dialog, 6041, (text + (word ? word : "")).c_str());
    }
  }
  // One condition serves both data-type boxes, and check_states ticks them under the same one.
  // Under the repository 6035 is kept whatever the DBMS.
  bool udd = in(d, {172, 173, 183, 192, 193}) || (d == 185 && v >= 5);
  keep({6081}, udd, false);
  if (!schemagen::case_repository()) keep({6035}, udd, false);
  keep({6060}, in(d, {170, 172, 173, 174, 178, 179, 186, 188, 190, 191}) || (d == 185 && v >= 5),
       true);
  keep({6061}, in(d, {170, 172, 173, 174, 178, 179, 185, 186, 188, 190, 191, 192}), true);
  bool synonyms = in(d, {170, 174, 176, 179, 191, 192});
  keep({6095, 6097}, synonyms, false);
  // Own layouts keep the captions of their templates; on a shared one the DBMS's word for a
  // synonym is put behind CREATE and DROP.
  if (synonyms && !mine) {
    const char* word = dbms_synonym_name(d, 0, nullptr, 1);
    std::string name = word ? word : "";
    label(dialog, 6095, ("CREATE " + name).c_str());
    label(dialog, 6097, ("DROP " + name).c_str());
  }
  // Removed where the condition holds.
  if (in(d, {172, 173, 179, 187, 193})) remove(dialog, 6010);
  if (!mine && (in(d, {177, 179, 180, 181, 182, 191, 193}) || (in(d, {172, 173}) && v < 5)))
    remove(dialog, 6047);
  if (is_xbase(d)) remove(dialog, {6101, 6099, 6100, 6102});
  if (in(d, {177, 180, 182})) remove(dialog, {6048, 6049});
  if (!in(d, {186, 187})) remove(dialog, 6059);
}

// Without check support three boxes are disabled and hidden. The defaults box 6034 goes too,
// except for code 191, which arrives here below version 5 and keeps it.
void check_group(HWND dialog) {
  DbmsId d = dbms();
  int32_t v = ver();
  bool checks = in(d, {170, 172, 173, 174, 175, 179, 183, 185, 186, 187, 188, 190, 192, 193}) ||
                (d == 181 && v >= 3) || (d == 189 && v >= 3) || (d == 191 && v >= 5);
  if (!checks) {
    for (int id : {6030, 6031, 6033}) {
      enable(dialog, id, false);
      hide(dialog, id);
    }
    if (d != 191) {
      enable(dialog, 6034, false);
      hide(dialog, 6034);
    }
    return;
  }
  if (d == 170) {
    // At version 3 the captions name the procedures alone; from version 4 they add Check.
    label(dialog, 6030, v < 4 ? "VALIDPROC" : "VALIDPROC/Check");
    label(dialog, 6031, v < 4 ? "FIELDPROC" : "FIELDPROC/Check");
  } else if (d == 175) {
    const char* text = v < 1 ? "Integrity" : "Integrity/Check";
    label(dialog, 6030, text);
    label(dialog, 6031, text);
    // Below version 1 there are no constraint names to choose, so that box goes although the
    // integrity boxes stay.
    if (v < 1) {
      hide(dialog, 6033);
      enable(dialog, 6033, false);
    }
  } else if (d == 189) {
    // Reached from version 3 on, as lower versions left above. The two check boxes go and the
    // constraint-name box 6033 stays.
    hide(dialog, 6030);
    hide(dialog, 6031);
  }
}

void per_dbms_enabling(HWND dialog) {
  DbmsId d = dbms();
  int32_t v = ver();
  bool fk = on(SGO_FK);
  if (in(d, {172, 173})) {
    enable(dialog, {6001, 6002, 6055, 6030, 6047}, v >= 5);
    // Version 4 has other captions and passes both keys as off, which greys the radio pairs
    // whatever the option words say. Other versions refresh from the words.
    if (v != 4) {
      label(dialog, 6031, 2447);
      label(dialog, 6034, 2396);
      key_refresh(dialog);
    } else {
      label(dialog, 6031, 2900);
      label(dialog, 6034, 2901);
      key_refresh(dialog, g.key_group_shown, false, false, on(SGO_CREATE_TABLE));
    }
  } else if (d == 174) {
    oracle_version_rule(dialog);
  } else if (d == 176) {
    enable_trigger_group(dialog, v >= 6);
    enable_procedure_group(dialog, v >= 6);
    enable(dialog, 6040, fk);
  } else if (is_xbase(d)) {
    // Called for its effect on the words: without a connection it clears SQL mode and script bits,
    // and check_states then shows the cleared values.
    schemrep_enable_xbase_ctrls();
  } else if (d == 179) {
    enable(dialog, 6040, v >= 6);
  } else if (d == 185) {
    enable_trigger_group(dialog, v >= 4);
    enable_procedure_group(dialog, v >= 4);
    // The delete and update rules need a foreign key, so both boxes stay grey until that option is
    // on, even when the version is high enough.
    enable(dialog, {6040, 6036}, fk && v >= 4);
    enable(dialog, 6060, v >= 5);
  } else if (d == 188) {
    progress_groups(dialog);
  } else if (d == 189) {
    enable_trigger_group(dialog, v >= 3);
    enable_procedure_group(dialog, v >= 3);
    enable(dialog, {6040, 6036}, fk && v >= 3);
    hide(dialog, 6081);
  }
}

// The last start-up step. It ticks boxes from words that the earlier steps may have corrected, and
// it may grey again what the general rules enabled.
void check_states(HWND dialog) {
  DbmsId d = dbms();
  int32_t v = ver();
  bool access = d == DBMS_ACCESS;
  for (int id : {6003, 6004, 6052, 6053, 6012, 6039, 6025})
    for (const Command& c : kCommands)
      if (c.id == id) tick_option(dialog, id, c.option);
  if (in(d, {186, 187})) {
    tick_option(dialog, 6059, SGO_SYSTEM_PK_INDEX_NAME);
    // The choice of a system index name has a meaning only with a primary-key index, so it follows
    // that option; a click on 6003 repeats the rule.
    enable(dialog, 6059, on(SGO_PK_INDEX));
  }
  if (in(d, {179, 193})) tick_option(dialog, 6105, SGO_TRIGGER_PRELUDE);
  if (d == 183) {
    tick_option(dialog, 6084, SGO_RDB_SPLIT);
    tick_option(dialog, 6085, SGO_RDB_ONE_LINE);
  }
  if (access) tick_option(dialog, 6086, SGO_AS400_COLUMN_TEXT);
  if (in(d, {170, 174, 176, 179, 191, 192})) {
    tick_option(dialog, 6095, SGO_CREATE_SYNONYM);
    tick_option(dialog, 6097, SGO_DROP_SYNONYM);
  }
  if (!is_xbase(d)) {
    tick_option(dialog, 6099, SGO_CREATE_VIEW);
    tick_option(dialog, 6100, SGO_DROP_VIEW);
  }
  if (!is_xbase(d)) {
    if (in(d, {172, 173, 183, 192, 193}) || (d == 185 && v >= 5)) {
      tick_option(dialog, 6081, SGO_CREATE_UDD);
      tick_option(dialog, 6035, SGO_USE_UDD);
      // The captions are built from the DBMS's own terms. Code 192 gets its term without CREATE in
      // front, the others with it.
      if (!own()) {
        const char* create = dbms_udd_str(d, 0);
        const char* use = dbms_udd_str(d, 1);
        std::string text = d == 192 ? "" : "CREATE ";
        label(dialog, 6081, (text + (create ? create : "")).c_str());
        label(dialog, 6035, (std::string("Use ") + (use ? use : "")).c_str());
      }
    }
    if (in(d, {172, 173})) {
      tick_option(dialog, 6082, SGO_CREATE_RULE);
      tick_option(dialog, 6083, SGO_CREATE_DEFAULT);
      tick_option(dialog, 6050, SGO_SP_PRIMARYKEY);
      tick_option(dialog, 6051, SGO_SP_FOREIGNKEY);
      if (v != 4) tick_option(dialog, 6055, SGO_AK_UNIQUE);
    }
    if (in(d, {170, 174, 175, 179, 183, 185, 186, 187, 188, 192, 193}) ||
        (in(d, {172, 173}) && v >= 5) || (d == 181 && v >= 3) || (d == 190 && v >= 2))
      tick_option(dialog, 6030, SGO_TABLE_CHECKS);
    tick_option(dialog, 6031, SGO_CHECKS);
    tick_option(dialog, 6034, SGO_DEFAULTS);
    tick_option(dialog, 6001, SGO_FK);
    tick_option(dialog, 6101, SGO_OWNER_PREFIX);
    if (access) {
      tick_option(dialog, 6058, SGO_ACCESS_RELATIONS);
    } else {
      tick_option(dialog, 6035, SGO_USE_UDD);
      tick_option(dialog, 6033, SGO_CONSTRAINT_NAMES);
    }
    if (in(d, {170, 172, 173, 174, 176, 183, 185, 188, 191, 192, 193}) || (d == 179 && v >= 6) ||
        (d == 175 && v >= 1) || (d == 186 && v >= 3) || (d == 189 && v >= 3)) {
      tick_option(dialog, 6040, SGO_ON_DELETE);
      bool on_update = in(d, {185, 192}) || (d == 186 && v >= 3) || (d == 189 && v >= 3);
      if (on_update) tick_option(dialog, 6036, SGO_ON_UPDATE);
      // Without the foreign-key option the rule boxes still show their stored state but cannot be
      // clicked.
      if (!on(SGO_FK)) {
        enable(dialog, 6040, false);
        if (on_update) enable(dialog, 6036, false);
      }
    }
    if (!(access && v < 2)) tick_option(dialog, 6002, SGO_PK);
    if (!in(d, {172, 173, 179, 187, 193})) tick_option(dialog, 6010, SGO_COMMENTS);
    if (!in(d, {179, 191, 193}) && !(in(d, {172, 173}) && v < 5))
      tick_option(dialog, 6047, SGO_QUOTE_NAMES);
    if (in(d, {172, 173, 174, 175, 179, 183, 188, 192, 193}) || (d == 176 && v >= 6) ||
        (d == 181 && v >= 3) || (d == 185 && v >= 4) || (d == 189 && v >= 3)) {
      for (int id : {6026, 6029, 6038, 6043, 6044, 6045}) tick_bit(dialog, id);
      // Codes 174 and 188 are passed over because oracle_version_rule and progress_groups have
      // already set these boxes; enabling by bit alone would undo their version or mode test.
      if (d != 174 && d != 188) {
        enable(dialog, {6029, 6045}, bit(SGO_TRIGGERS, 1));
        enable(dialog, {6026, 6038}, bit(SGO_TRIGGERS, 2));
      }
    }
    if (in(d, {172, 173, 175, 179, 188, 190, 193}) || (d == 174 && v >= 7) ||
        (d == 176 && v >= 6) || (d == 181 && v >= 3) || (d == 185 && v >= 4))
      for (int id : kProcedureGroup) tick_bit(dialog, id);
    for (int id : {6076, 6077, 6078, 6080, 6103, 6104}) tick_bit(dialog, id);
    if (!(access && v < 2)) {
      // Codes 172 and 173 were refreshed in per_dbms_enabling. A plain refresh here would undo the
      // grey radios of version 4.
      if (!in(d, {172, 173})) key_refresh(dialog);
      // Ticked after the refresh on purpose: with CREATE TABLE off the refresh has put the radios
      // on the outside choice, and here the stored words decide what is shown.
      if (g.key_group_shown) {
        tick(dialog, 6016, on(SGO_PK_IN_CREATE));
        tick(dialog, 6017, !on(SGO_PK_IN_CREATE));
        tick(dialog, 6018, on(SGO_FK_IN_CREATE));
        tick(dialog, 6019, !on(SGO_FK_IN_CREATE));
      }
    }
    if (dbms_has_cluster(d)) tick_option(dialog, 6041, SGO_CLUSTERED);
  } else {
    // SQL mode is shown as on only when the diagram has a connection as well.
    bool sql = KelvoGetSQLHandle(diagram()) && sql_mode();
    tick(dialog, 6056, sql);
    tick(dialog, 6057, !sql);
    if (d == DBMS_FOXPRO) tick_option(dialog, 6048, SGO_FOXPRO_RI_FLAG);
    // CLIPPER has exactly one of the two index kinds. When both words agree the tag word is kept
    // and the file word takes the opposite: both 0 gives files 1, both 1 gives files 0.
    if (d == DBMS_CLIPPER && on(SGO_XBASE_INDEX_FILES) == on(SGO_XBASE_INDEX_TAGS))
      SchemaGenSetOption(SGO_XBASE_INDEX_FILES, on(SGO_XBASE_INDEX_TAGS) ? 0 : 1);
    tick_option(dialog, 6027, SGO_XBASE_INDEX_FILES);
    if (d != DBMS_DBASE3) tick_option(dialog, 6028, SGO_XBASE_INDEX_TAGS);
  }
  if (access) {
    tick(dialog, 6056, sql_mode());
    tick(dialog, 6057, !sql_mode());
  }
  if (in(d, {170, 172, 173, 174, 178, 179, 186, 188, 190, 191}) || (d == 185 && v >= 5))
    tick_option(dialog, 6060, SGO_INDEX_PHYSICAL);
  if (in(d, {170, 172, 173, 174, 178, 179, 185, 186, 188, 190, 191, 192}))
    tick_option(dialog, 6061, SGO_TABLE_PHYSICAL);
  if (in(d, {170, 172, 173, 174, 185, 190, 191, 192}) || (d == 179 && v >= 6)) {
    if (d == DBMS_ORACLE)
      for (int id : {6062, 6063, 6064})
        for (const Command& c : kCommands)
          if (c.id == id) tick_option(dialog, id, c.option);
    if (d == DBMS_REDBRICK) tick_option(dialog, 6098, SGO_CREATE_SEGMENT);
    if (d == DBMS_DB2) {
      tick_option(dialog, 6094, SGO_CREATE_STOGROUP);
      tick_option(dialog, 6062, SGO_CREATE_TABLESPACE);
    }
    if (in(d, {170, 174, 185, 190})) tick_option(dialog, 6065, SGO_CREATE_DATABASE);
  }
  if ((d == 174 && v >= 7) || (in(d, {172, 173}) && v >= 5) || (d == 189 && v >= 3) || d == 188 ||
      (d == 185 && v >= 4) || (access && v >= 2 && sql_mode()) || (d == 175 && v >= 1) ||
      (d == 170 && v >= 4) || (in(d, {191, 190}) && v >= 2))
    tick_option(dialog, 6055, SGO_AK_UNIQUE);
  // A second call is needed because the key refresh above enabled the UNIQUE box by CREATE TABLE
  // alone; outside SQL mode it has to turn grey again.
  if (d == DBMS_PROGRESS) progress_groups(dialog);
}

void configure(HWND dialog) {
  DbmsId d = dbms();
  char text[KVO_SCHEMA_CAPTION_SIZE];
  // With a mode other than 0 init has already destroyed the count text, hence the test.
  if (GetDlgItem(dialog, kSelectCount)) update_eselcnt_static(dialog, kSelectCount, 1, 1, 0, 0, 0);
  SetWindowText(dialog, KelvoSetSchemaReportCaption(d, text));
  SetDlgItemText(dialog, 6011, KelvoSchemRepGroupName(d, text));
  dbms_validate_schemgen_gen_options(d);
  // Done once, so that a user who later ticks both options for ORACLE does not lose the index at
  // the next opening.
  if (d == DBMS_ORACLE && !g_oracle_pk_index_cleared && on(SGO_PK) && on(SGO_PK_INDEX)) {
    SchemaGenSetOption(SGO_PK_INDEX, 0);
    g_oracle_pk_index_cleared = true;
  }
  // The order matters: the labels settle whether key radios exist, the removals thin out the
  // layout, the enabling rules refresh the keys, and the ticks come last because some of them
  // correct what a refresh has shown.
  key_labels(dialog);
  removals(dialog);
  check_group(dialog);
  per_dbms_enabling(dialog);
  check_states(dialog);
}

// ---- The report list ----

// The reports by their row among the rows held: a deleted report leaves an empty slot.
int report_count() { return g.list ? uds_get_nrows(g.list) : 0; }
// Gives null for a row out of range or without a list, so callers test the result before using it.
ReportRecord* report_at(int i) {
  UdsRow row = g.list && i >= 0 ? uds_nth_row(g.list, i) : nullptr;
  return row ? reinterpret_cast<ReportRecord*>(row[0]) : nullptr;
}

void redraw_list(HWND dialog) {
  ReportListDraw(dialog, kReportList, g.list, g.index, 0, 0);
  // Setting the selection by message raises no LBN_SELCHANGE, so select_report does not run and
  // the option words stay as they are.
  SendDlgItemMessage(dialog, kReportList, LB_SETCURSEL, static_cast<WPARAM>(g.index), 0);
  // The last report cannot be deleted; delete_report makes the same test again.
  enable(dialog, kDelete, report_count() != 1);
}

// An absent report also gives 0, which is a valid row. A caller that must know the difference
// compares the record at that row, as init does.
int index_of(const ReportRecord* report) {
  for (int i = 0; i < report_count(); ++i)
    if (report_at(i) == report) return i;
  return 0;
}

// Copies the words into the current report. SchemaReportGetOption is the opposite direction and
// loads a report's values into the words.
void store_options() {
  if (g.current) SchemaReportSetOption(g.current);
}

// Runs on closing, so a list created at the first opening is not known to the diagram window
// before then.
void store_lists() {
  KelvoSetWindowProp(diagram(), REPORT_LIST_SCHEMA, reinterpret_cast<intptr_t>(g.list));
  KelvoSetWindowProp(diagram(), REPORT_CURRENT_SCHEMA, reinterpret_cast<intptr_t>(g.current));
}

int name_taken(UdsTable* list, const char* name, void*) {
  return ReportListHasName(list, name) ? 1 : 0;
}

// The name dialog for a report: the name typed, or "" on Cancel.
std::string ask_name(HWND dialog, const char* old_name) {
  // The dialog gets the address of this copy and can change what it points to. The result is taken
  // into a std::string before the copy is freed, so the caller has nothing to release.
  hstring name = old_name ? kvostr_dup(old_name) : nullptr;
  int ok = ObjectNameEditFunction(dialog, &name, "Schema Report", 0, 0, dbms(), 0, old_name ? 1 : 0,
                                  g.list, 0, 0, 0, &name_taken, nullptr, nullptr, 0, nullptr);
  std::string out = ok && name ? name : "";
  mem_free(name);
  return out;
}

void new_report(HWND dialog) {
  // The words still belong to the report that is current now; they are saved to it before the new
  // one takes its place.
  store_options();
  std::string name = ask_name(dialog, nullptr);
  // Cancel and a name already in the list both end here, with the list and the current report
  // unchanged.
  if (name.empty() || ReportListHasName(g.list, name.c_str())) return;
  ReportRecord* report = ReportNew(nullptr);
  if (!report) return;
  ReportSetName(report, kvostr_dup(name.c_str()));
  // The new report starts as a copy of the words in force and not with defaults.
  SchemaReportSetOption(report);
  ReportListAddReport(g.list, report, nullptr);
  g.current = report;
  // The row is looked up after adding; it is not assumed to be the last one.
  g.index = index_of(report);
  redraw_list(dialog);
}

void rename_report(HWND dialog) {
  if (!g.current) return;
  std::string old_name = ReportGetName(g.current) ? ReportGetName(g.current) : "";
  std::string name = ask_name(dialog, old_name.c_str());
  if (name.empty() || name == old_name) return;
  if (ReportListHasName(g.list, name.c_str())) return;
  ReportSetName(g.current, kvostr_dup(name.c_str()));
  // A new name can move the report in the sorted list. The record pointer stays current, and its
  // row is found again below.
  ReportListSort(g.list);
  g.index = index_of(g.current);
  redraw_list(dialog);
}

void delete_report(HWND dialog) {
  // At least one report must remain, since the dialog always works on a current one.
  if (!g.current || report_count() <= 1) return;
  ReportListDeleteReport(g.list, g.current);
  // Deleting the last row moves the selection up: with three reports and row 2 deleted, two remain
  // and the index becomes 1. Otherwise the report that followed takes over the row.
  if (g.index >= report_count()) g.index = report_count() - 1;
  if (g.index < 0) g.index = 0;
  g.current = report_at(g.index);
  // The words now have to be those of the report that became current, because the next click
  // stores them into it.
  if (g.current) SchemaReportGetOption(g.current);
  redraw_list(dialog);
}

void select_report(HWND dialog) {
  LRESULT row = SendDlgItemMessage(dialog, kReportList, LB_GETCURSEL, 0, 0);
  // A list box without a selection answers with a negative value, which is turned away before it
  // can be used as a row.
  if (row < 0 || row >= report_count()) return;
  g.index = static_cast<int>(row);
  g.current = report_at(g.index);
  // The report left behind needs no saving at this point: each option click has already stored the
  // words into it.
  if (g.current) SchemaReportGetOption(g.current);
  enable(dialog, kDelete, report_count() != 1);
}

// ---- Outputs ----

const char* file_pattern() {
  DbmsId d = dbms();
  if (d == DBMS_SQLBASE) return ".WTS";
  if (d == DBMS_PROGRESS && !sql_mode()) return ".DF";
  return ".kvs;*.sql";
}

int filter_list() {
  DbmsId d = dbms();
  // This test stands first, so for these three codes the comments option changes the filter; with
  // comments off they fall through to the general one.
  if (in(d, {172, 173, 189}) && on(SGO_COMMENTS)) return 124;
  if (is_xbase(d)) return 125;
  if (d == DBMS_PROGRESS) return 144;
  return 118;
}

// The save dialog's title of the script: "create in database", the DBMS and the kind.
std::string script_save_title() {
  DbmsId d = dbms();
  const char* first = res_string(2388);
  const char* name = get_dbms_name(d);
  const char* last = res_string(is_xbase(d) ? 2726 : 2727);
  return std::string(first ? first : "") + " " + (name ? name : "") + (last ? last : "");
}

void report_to_file(HWND dialog) {
  std::string title = script_save_title();
  // A cancelled save dialog ends here, before anything is generated.
  if (!FileSaveAsDialog(file_pattern(), title.c_str(), 0, dialog, filter_list(), 0)) return;
  const char* path = FileDialogGetLastPath();
  if (path && *path) SchemaGenToFile(path, kSchemaModeGenerate, nullptr, g.request->entities);
}

// The generated script in the text preview, where it can be saved or run; Generate there
// only when the whole model is generated.
void preview(HWND dialog) {
  const char* target = ReposGetTargetName(KelvoGetRepos(diagram()));
  const char* suffix = res_string(53);
  std::string title = std::string(target ? target : "") + (suffix ? suffix : "");
  std::string save_title = script_save_title();
  PreviewRecord record;
  PreviewInit(&record);
  // The record takes a pointer into the local string, so title and save_title must live until the
  // preview call returns.
  record.title = title.c_str();
  record.file_pattern = file_pattern();
  record.save_title = save_title.c_str();
  record.convert = dbms() == DBMS_ORACLE ? 1 : 0;
  if (g.request->entities)
    record.hide_count = 1;
  else
    record.generate = 1;
  record.filter_id = filter_list();
  SchemaGenPreviewText(dialog, kSchemaModeGenerate, &record, g.request->entities);
}

void print_script(HWND dialog) {
  // The generated text belongs to this function, which frees it after printing.
  hstring text = SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, g.request->entities,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (text) PrintReportStr(nullptr, text, dialog, nullptr);
  mem_free(text);
}

// Under the CASE repository an output is followed by the review of its exceptions.
void review_exceptions(HWND dialog) {
  if (schemagen::case_repository()) OraCaseShowExceptions(dialog, 0);
}

void generate(HWND) {
  // The line-feed flag is shared by the whole library, so it is set back before the run and a
  // value left from an earlier call has no effect.
  SchemaGenSetLfFlag(0);
  SchemaGenRun(diagram(), nullptr, nullptr, &SchemaGenModelGenerator, g.request->entities, nullptr,
               1, KelvoGetSQLHandle(diagram()));
}

// ---- Messages ----

void init(HWND dialog) {
  GenOptionsRequest* r = g.request;
  DbmsId d = dbms();
  // The entity selection is offered just for mode 0, the menu command; other callers bring their
  // own choice of entities.
  if (r->mode) remove(dialog, {kSelect, kSelectCount});
  if (r->first_flag) {
    enable(dialog, kGenerate, false);
    // The first flag without the second is a run with outputs but no Generate. The options are
    // checked for synchronising, and PROGRESS cannot leave SQL mode.
    if (!r->second_flag) {
      dbms_validate_dbsynch_options(d);
      if (d == DBMS_PROGRESS) enable(dialog, 6057, false);
    }
  }
  // With the second flag the dialog merely sets options: the four output buttons are destroyed,
  // and close_dialog skips the entity work by the same flag.
  if (r->second_flag) {
    remove(dialog, {kPreview, kPrint, kReport, kGenerate});
    if (in(d, {172, 173})) enable(dialog, 6010, false);
  }
  // An empty list is not the same as a null one: null stands for the whole model, a count of 0 for
  // nothing to generate, which greys the outputs.
  if (r->entities && r->entities->count == 0)
    enable(dialog, {kPreview, kPrint, kReport, kGenerate}, false);
  SetWindowProp(diagram(), kPropDialogOpen, 1);

  g.list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(diagram(), REPORT_LIST_SCHEMA));
  g.current = reinterpret_cast<ReportRecord*>(KelvoGetWindowProp(diagram(), REPORT_CURRENT_SCHEMA));
  // At the first opening the layout is configured before the words are stored, because configure
  // can correct them; the new default report then holds the corrected values.
  if (!g.list) {
    g.list = ReportListNew();
    g.current = ReportNew(nullptr);
    configure(dialog);
    if (g.current) {
      SchemaReportSetOption(g.current);
      ReportSetName(g.current, kvostr_dup(res_string(kSchemaReportNameId)));
      ReportListAddReport(g.list, g.current, nullptr);
    }
  }
  // The stored pointer may name a report that is not in the list. As index_of gives 0 for those
  // too, the record at that row is compared, and the first report is the fallback.
  if (!g.current || index_of(g.current) >= report_count() ||
      report_at(index_of(g.current)) != g.current)
    g.current = report_at(0);
  // The report's values are loaded before configure, so the boxes show them. After a first opening
  // this is the second pass of configure, which is harmless because missing controls are skipped.
  if (g.current) SchemaReportGetOption(g.current);
  configure(dialog);
  g.index = index_of(g.current);
  redraw_list(dialog);
  kvoCaption_AddAreaName(dialog);
  // The test is the same as in close_dialog, which uses this list and deletes it.
  if (!r->second_flag)
    g.entities = EntListCreate(true, true, false, nullptr, nullptr, false, 0, false);
}

void close_dialog() {
  store_lists();
  if (!g.request->second_flag) {
    // The list is used for the report flags before it is deleted below.
    EntListUseToSetReportFlag(g.entities);
    kvo_reset_ent_array();
    if (g.entities) uds_delete(g.entities);
  }
  // The state outlives the dialog, so the pointer is cleared and cannot refer to the deleted list
  // at the next opening.
  g.entities = nullptr;
}

// After an option's own write: what the click changes beside it.
void after_option(HWND dialog, int id, bool state) {
  DbmsId d = dbms();
  int32_t v = ver();
  // For these DBMSs the key clause and a separate index exclude one another: ticking 6002 unticks
  // 6003 and the other way round. The second condition does the same for UNIQUE 6055 and its index
  // box 6004.
  bool pk_partners =
      (in(d, {172, 173}) && v >= 5) || in(d, {179, 191, 192}) || (d == 190 && v >= 2);
  bool ak_partners = in(d, {174, 173, 172, 188}) || (d == 190 && v >= 2);
  switch (id) {
    case 6001:
      if (in(d, {170, 172, 173, 174, 176, 183, 188, 191, 192, 193}) || (d == 179 && v >= 6) ||
          (d == 185 && v >= 4) || (d == 189 && v >= 3) || (d == 175 && v >= 1) ||
          (d == 186 && v >= 3)) {
        // ORACLE takes the rule that also tests the version; the plain enabling below looks at the
        // tick alone.
        if (d == DBMS_ORACLE) {
          oracle_version_rule(dialog);
        } else {
          enable(dialog, 6040, state);
          if (d == 192 || (d == 185 && v >= 4) || (d == 189 && v >= 3) || (d == 186 && v >= 3))
            enable(dialog, 6036, state);
        }
      }
      key_refresh(dialog);
      // INFORMIX treats the foreign-key clause and the foreign-key index as alternatives; case
      // 6052 is the other half.
      if (d == DBMS_INFORMIX && state) untick_partner(dialog, 6052);
      break;
    case 6002:
      key_refresh(dialog);
      if (state && pk_partners) untick_partner(dialog, 6003);
      break;
    case 6003:
      if (in(d, {186, 187})) enable(dialog, 6059, state);
      if (state && pk_partners) untick_partner(dialog, 6002);
      break;
    case 6004:
      if (state && ak_partners) untick_partner(dialog, 6055);
      break;
    case 6055:
      if (state && ak_partners) untick_partner(dialog, 6004);
      break;
    case 6052:
      if (d == DBMS_INFORMIX && state) untick_partner(dialog, 6001);
      break;
    case 6027:
      if (d == DBMS_CLIPPER) {
        // Here the other word is written directly and its box is set without a posted click, so
        // exactly one of the two is on as soon as this returns. Unticking one therefore ticks the
        // other.
        SchemaGenSetOption(SGO_XBASE_INDEX_TAGS, state ? 0 : 1);
        tick(dialog, 6028, !state);
      }
      break;
    case 6028:
      if (d == DBMS_CLIPPER) {
        SchemaGenSetOption(SGO_XBASE_INDEX_FILES, state ? 0 : 1);
        tick(dialog, 6027, !state);
      }
      if (d == DBMS_FOXPRO) enable(dialog, 6048, state);
      break;
    case 6033:
      // The click has just stored the tick; below version 1 the word is put back to 0 whatever the
      // box shows.
      if (d == DBMS_INGRES && v < 1) SchemaGenSetOption(SGO_CONSTRAINT_NAMES, 0);
      break;
    case 6039:
      // The new tick is passed on directly, and a DBMS without key clauses passes both keys as
      // off, which leaves its radios grey.
      key_refresh(dialog, g.key_group_shown, on(SGO_PK) && has_key_clauses(d, v),
                  on(SGO_FK) && has_key_clauses(d, v), state);
      break;
    case 6043:
      // The lower boxes are just greyed; their own bits stay in the trigger word.
      enable(dialog, {6029, 6045}, state);
      break;
    case 6044:
      enable(dialog, {6026, 6038}, state);
      break;
    case 6056:
    case 6057:
      if (d == DBMS_PROGRESS) progress_groups(dialog);
      break;
    default:
      break;
  }
}

// Returns false for an id without a row, so the caller can treat it as an ordinary button.
bool option_command(HWND dialog, int id) {
  for (const Command& c : kCommands) {
    if (c.id != id) continue;
    bool state = ticked(dialog, id);
    switch (c.kind) {
      case kBox:
        SchemaGenSetOption(c.option, state ? 1 : 0);
        break;
      case kValue:
        // A radio button that is not ticked writes nothing, so it cannot overwrite the value of
        // the other button of its pair.
        if (state) SchemaGenSetOption(c.option, static_cast<int32_t>(c.value));
        break;
      case kBit: {
        auto word = static_cast<uint32_t>(SchemaGenOption(c.option));
        // The other bits of the word are kept: with the word at 5, unticking the box of value 4
        // leaves 1, and ticking it again gives 5.
        SchemaGenSetOption(c.option,
                           static_cast<int32_t>(state ? word | c.value : word & ~c.value));
        break;
      }
    }
    // The word is written first because the follow-up reads it. The report is stored last, so
    // words changed by the follow-up are in it too.
    after_option(dialog, id, state);
    g.request->changed = 1;
    store_options();
    return true;
  }
  return false;
}

}  // namespace

INT_PTR SCHEMAREPORTEDITORDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM request) {
  // The last parameter is read as the request for every message, WM_COMMAND included, where
  // Windows itself would pass a control handle; the host has to put the request in its place. With
  // a null one the request kept from before is used.
  auto* r = reinterpret_cast<GenOptionsRequest*>(request);
  if (r) g.request = r;
  if (!g.request) return 0;
  if (message == WM_INITDIALOG) {
    init(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  int id = LOWORD(wparam);
  int code = HIWORD(wparam);
  if (id == kReportList) {
    if (code == LBN_SELCHANGE) select_report(dialog);
    return 1;
  }
  // Option ids are tried before the buttons, so a button id must not appear in the command table
  // or its case below would not be reached by a click.
  if (code == BN_CLICKED && option_command(dialog, id)) return 0;
  switch (id) {
    case kPreview:
      preview(dialog);
      review_exceptions(dialog);
      return 1;
    case kPrint:
      print_script(dialog);
      review_exceptions(dialog);
      return 1;
    case kReport:
      report_to_file(dialog);
      review_exceptions(dialog);
      return 1;
    case kSelect:
      ButtonToESelDlg(dialog, kSelectCount, 1, 1, 0, 0, 0);
      return 1;
    case kGenerate:
      generate(dialog);
      review_exceptions(dialog);
      return 1;
    case kNew:
      new_report(dialog);
      return 1;
    case kRename:
      rename_report(dialog);
      return 1;
    case kDelete:
      delete_report(dialog);
      return 1;
    // OK, Cancel and Close end alike. Option clicks have already written the words and the report,
    // so Cancel takes nothing back.
    case IDOK:
    case IDCANCEL:
    case kClose:
      close_dialog();
      return 1;
    default:
      return 0;
  }
}
