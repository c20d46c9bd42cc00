// The subject-area entity selection: the hidden-object rule re-applied after the display's
// members changed, the update the view manager asks for after it changed them, and the
// dialog that moves entities (and text blocks) between the pool and the subject area by
// their display membership, with the routines other dialogs of its layout reuse.
#include "diagram/entity_selection.h"

#include <cstdio>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/selection.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Property 118 holds the view filter that the hidden-object rule reads, and property 116 holds the
// owner bits that ButtonToESelDlg unpacks into the parameter record.
enum : int { kPropViewFilter = 118, kPropOwnerBits = 116 };
// Control ids shared by both templates. The text-block lists 315 and 318 may be absent, so code
// that touches them goes through GetDlgItem and accepts a null handle.
enum : int {
  kPool = 302,
  kArea = 305,
  kCount = 309,
  kTextPool = 315,
  kDefinition = 316,
  kTextArea = 318,
  kCurrentName = 319,
  kNameLabel = 321,
  kPoolLabel = 1413,
  kAreaLabel = 1414,
  kDefinitionLabel = 1415,
  kTables = 1411,
  kEntities = 1412,
  kMoveSelected = 1029,
  kMoveAll = 1030,
  kBackSelected = 1031,
  kBackAll = 1032,
  kFromSelection = 1033,
};
enum : int {
  kLabelWithBlocks = 2510,
  kLabelEntities = 2511,
  kAskArea = 2512,
  kAskOne = 2513,
  kAskSeveral = 2514,
  kListFull = 2515,
  kLabelTables = 3085,
  kDefinitionOfEntity = 8209,
  kTextOfBlock = 8210,
};
// Size of an item's text with its terminator, so a listed text has at most 69 bytes. The read
// buffer in MoveSelection is sized from this value and must stay at least as large, because
// LB_GETTEXT takes no length.
constexpr size_t kItemText = 70;

// Borrowed from the caller through WM_INITDIALOG and never freed here. It is set back to null on
// OK and Cancel, so the helpers check it before use. Being a single global, it serves one open
// dialog at a time.
EselParams* g_params = nullptr;
// Owned here. It is made by the first dialog without text-block lists and kept across later ones
// until kvo_reset_ent_array deletes it.
UdsTable* g_ent_list = nullptr;

HWND window_now() { return kvo_current_window(); }

// The template in use is recognised by the presence of the text-block pool, not by a flag, so a
// dialog that reuses these routines chooses the behaviour by its controls.
bool has_blocks(HWND dialog) { return GetDlgItem(dialog, kTextPool) != nullptr; }

// The text of an entity in the lists; empty when it is not listed.
std::string item_text(const EntityRecord* e, bool physical, int dbms, bool blocks, bool with_owner,
                      bool check_user) {
  std::string text;
  if (e->flags & ENTF_AUXILIARY) return "";
  // A text block has no name to show, so its definition serves as the item text, and only where
  // the dialog has lists for blocks.
  if (e->kind == ENT_TEXT_BLOCK) {
    if (!blocks) return "";
    text = EntGetDef(e) ? EntGetDef(e) : "";
  } else if (!EntIsRealEntity(e)) {
    return "";
  } else if (physical) {
    if (e->flags & ENTF_LOGICAL_ONLY) return "";
    // No connection's user is known here: with check_user the owner stays as well.
    (void)check_user;
    // The owner prefix is left out for these four DBMS numbers and for a null or empty owner.
    // Otherwise owner HR and table EMP give "HR.EMP".
    if (with_owner && dbms != 177 && dbms != 180 && dbms != 181 && dbms != 182 && e->owner &&
        *e->owner)
      text = std::string(e->owner) + ".";
    hstring name = TableGetNameForDBMS(e, dbms);
    text += name ? name : "";
    // The name is a separate allocation that must be freed here; text already holds its own copy.
    kvoFreeMem(name);
  } else {
    // In the logical view, views and physical-only entities are left out, the counterpart of the
    // logical-only test above.
    if (e->kind == ENT_VIEW || (e->flags & ENTF_PHYSICAL_ONLY)) return "";
    text = EntGetName(e) ? EntGetName(e) : "";
  }
  // Line breaks and tabs, likely in a block's definition, become spaces so that the item stays on
  // one line. Bytes from 128 up are untouched whether char is signed or not.
  for (char& c : text)
    if (c >= 1 && c <= 31) c = ' ';
  if (text.empty()) text = "*";
  if (text.size() > kItemText - 1) text.resize(kItemText - 1);
  return text;
}

// Text blocks skip the entity filters; item_text has already dropped them when the dialog has no
// lists for them.
bool passes(const EntityRecord* e, const EselParams& p) {
  if (e->kind == ENT_TEXT_BLOCK) return true;
  return EntIsSelectableForList(e, p.include_views != 0, p.only_views != 0,
                                p.include_not_generated != 0, p.physical != 0, false);
}

void add_item(HWND dialog, int list, const std::string& text, const EntityRecord* e) {
  LRESULT at =
      SendDlgItemMessage(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Both error codes are negative, so they must be caught before the result is used as an index.
  if (at == LB_ERRSPACE || at == LB_ERR) {
    KelvoMessageBox(dialog, res_string(kListFull), "Kelvo", MB_OK | MB_ICONSTOP);
    return;
  }
  // The record pointer travels as item data; show_current and MoveSelection get back to the entity
  // only through it. The index LB_ADDSTRING returned is used because a sorted list may insert
  // anywhere.
  SendDlgItemMessage(dialog, list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(e));
}

// Leaves drawing switched off so that a long refill does not flicker. Each call needs a later
// redraw on the same list, or the list stays frozen.
void clear(HWND dialog, int list) {
  if (HWND box = GetDlgItem(dialog, list)) {
    SendMessage(box, WM_SETREDRAW, FALSE, 0);
    SendMessage(box, LB_RESETCONTENT, 0, 0);
  }
}

void redraw(HWND dialog, int list) {
  if (HWND box = GetDlgItem(dialog, list)) {
    SendMessage(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
  }
}

// Fills the four lists from the model by display membership.
void fill(HWND dialog) {
  if (!g_params) return;
  const EselParams& p = *g_params;
  bool blocks = has_blocks(dialog);
  int dbms = KelvoGetDBMS(window_now());
  for (int list : {kPool, kArea, kTextPool, kTextArea}) clear(dialog, list);
  for (EntityRecord* e = DiagramFirstEntity(window_now()); e; e = e->next) {
    std::string text =
        item_text(e, p.physical != 0, dbms, blocks, p.with_owner != 0, p.check_user != 0);
    // The two tests differ: an empty text rules the object out by its kind or flags, while passes
    // applies the caller's filters.
    if (text.empty() || !passes(e, p)) continue;
    bool block = e->kind == ENT_TEXT_BLOCK;
    // Membership picks the side and kind picks the list: a text block with membership 1 goes to
    // 318, an entity with membership 0 to 302.
    int list = e->display_membership ? (block ? kTextArea : kArea) : (block ? kTextPool : kPool);
    add_item(dialog, list, text, e);
  }
  for (int list : {kPool, kArea, kTextPool, kTextArea}) redraw(dialog, list);
}

void set_labels(HWND dialog, bool physical) {
  SetDlgItemText(dialog, kNameLabel, physical ? "Table:" : "Entity:");
  SetDlgItemText(dialog, kPoolLabel, physical ? "Table &Pool" : "Entity &Pool");
  SetDlgItemText(dialog, kAreaLabel, physical ? "Subject &Area Table" : "Subject &Area &Entity");
  SetDlgItemText(dialog, kDefinitionLabel,
                 physical ? "Table Comment [Read-Only]" : "Entity Definition [Read-Only]");
  CheckDlgButton(dialog, kTables, physical ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kEntities, physical ? BST_UNCHECKED : BST_CHECKED);
}

void write_count(HWND dialog) {
  if (!g_params) return;
  const EselParams& p = *g_params;
  update_eselcnt_static(dialog, kCount, p.physical, p.include_views, p.only_views,
                        p.include_not_generated, p.fifth);
}

// Takes the subject area from the diagram's selection: -1 when the user cancels.
int from_selection(HWND dialog) {
  HWND window = window_now();
  bool blocks = has_blocks(dialog);
  std::vector<EntityRecord*> chosen;
  // The callback has no captures, so it can be passed as a plain function pointer; the vector
  // reaches it through the argument.
  SelListForEach(
      window,
      [](SelListNode* node, void* arg) {
        static_cast<std::vector<EntityRecord*>*>(arg)->push_back(
            static_cast<EntityRecord*>(node->object));
        return 1;
      },
      &chosen);
  long count = 0;
  for (EntityRecord* e : chosen)
    if (e && (EntIsRealEntity(e) || (blocks && e->kind == ENT_TEXT_BLOCK))) ++count;
  // Returns 0 when nothing usable is selected or the user answers No, with membership unchanged,
  // and 1 once membership has been replaced.
  if (count == 0) return 0;
  // The question is asked only by the template without text-block lists. With them, the selection
  // is taken over at once.
  if (!blocks) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %ld %s", res_string(kAskArea), count,
                  res_string(count == 1 ? kAskOne : kAskSeveral));
    int answer = KelvoMessageBox(dialog, text, "Kelvo", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return -1;
    if (answer == IDNO) return 0;
  }
  // Clearing comes before setting, so selected entities end as members and the other real entities
  // do not. Text blocks are not cleared and keep earlier membership.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e)) e->display_membership = 0;
  for (EntityRecord* e : chosen)
    if (e) e->display_membership = 1;
  return 1;
}

void show_current(HWND dialog, int list) {
  HWND box = GetDlgItem(dialog, list);
  // The lists can hold several selected items, so the item with the caret, the one last acted on,
  // is the one described.
  LRESULT at = box ? SendMessage(box, LB_GETCARETINDEX, 0, 0) : LB_ERR;
  auto* e = at == LB_ERR ? nullptr
                         : reinterpret_cast<EntityRecord*>(SendMessage(box, LB_GETITEMDATA, at, 0));
  bool physical = g_params && g_params->physical;
  std::string name, text;
  if (e) {
    if (e->kind != ENT_VIEW) {
      if (physical && e->kind != ENT_TEXT_BLOCK) {
        hstring n = TableGetNameForDBMS(e, KelvoGetDBMS(window_now()));
        name = n ? n : "";
        kvoFreeMem(n);
      } else if (e->kind != ENT_TEXT_BLOCK) {
        name = EntGetName(e) ? EntGetName(e) : "";
      }
    }
    if (physical && e->kind != ENT_TEXT_BLOCK) {
      hstring c = TableGetComment(e, true);
      text = c ? c : "";
      kvoFreeMem(c);
    } else {
      text = EntGetDef(e) ? EntGetDef(e) : "";
    }
    const char* label = res_string(EntIsRealEntity(e) ? kDefinitionOfEntity : kTextOfBlock);
    SetDlgItemText(dialog, kDefinitionLabel, label ? label : "");
  }
  // With no item both strings are still empty, so these calls also wipe what an earlier item left
  // in the fields.
  SetDlgItemText(dialog, kCurrentName, name.c_str());
  SetDlgItemText(dialog, kDefinition, text.c_str());
  // Only one list has a selection at a time.
  for (int other : {kPool, kArea, kTextPool, kTextArea})
    if (other != list)
      if (HWND o = GetDlgItem(dialog, other)) SendMessage(o, LB_SETSEL, FALSE, -1);
}

// Moves blocks and entities in one step, so one button serves both pairs of lists. The count is
// written last because it depends on the membership just flipped.
void moves(HWND dialog, int from, int to, int from_blocks, int to_blocks) {
  if (!g_params) return;
  const EselParams& p = *g_params;
  int dbms = KelvoGetDBMS(window_now());
  if (has_blocks(dialog))
    MoveSelection(dialog, from_blocks, to_blocks, p.physical, dbms, p.with_owner, p.check_user);
  MoveSelection(dialog, from, to, p.physical, dbms, p.with_owner, p.check_user);
  write_count(dialog);
}

}  // namespace

void EselApplyHiddenRule(HWND window) {
  if (!window) return;
  auto filter = static_cast<uint32_t>(GetWindowProp(window, kPropViewFilter));
  // Each bit becomes its own 0 or 1 argument: filter 6 passes 1 and 1, filter 2 passes 1 and 0.
  DiagramUpdateHidden(window, (filter & 2) ? 1 : 0, (filter & 4) ? 1 : 0);
  // A hidden box leaves the selection.
  std::vector<EntityRecord*> hidden;
  // Flags are read only after DiagramUpdateHidden has set them, and the boxes are collected first
  // so that the selection changes after the walk has ended.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->flags & ENTF_HIDDEN) hidden.push_back(e);
  for (EntityRecord* e : hidden) SelListRemoveObject(window, e);
}

void kvoESEL_Update(HWND window, int keep) {
  if (!window) return;
  HWND previous = kvo_current_window();
  // kvoUpdateDiagram takes no window, so the target is made current for the duration and the
  // previous window is put back at the end.
  kvoSetCurrentWindow(window);
  intptr_t filter = GetWindowProp(window, kPropViewFilter);
  // With keep set, bit 2 is masked for this one pass: filter 6 is applied as 4, and the full 6 is
  // stored again right after. The rule reads the property itself, so the mask has to be written
  // there.
  if (keep) SetWindowProp(window, kPropViewFilter, filter & ~static_cast<intptr_t>(2));
  EselApplyHiddenRule(window);
  if (keep) SetWindowProp(window, kPropViewFilter, filter);
  if (!keep) kvoUpdateDiagram(1);
  InvalidateRect(window, nullptr, TRUE);
  kvoSetCurrentWindow(previous);
}

LRESULT ButtonToESelDlg(HWND dialog, int notify, int physical, int include_views, int only_views,
                        int include_not_generated, int fifth) {
  HWND window = window_now();
  auto owner_bits = static_cast<uint32_t>(GetWindowProp(window, kPropOwnerBits));
  // The record lives on this stack frame. That works because SendMessage returns only after the
  // host has handled the message; a posted message would leave the dialog with a dangling pointer.
  EselParams params{physical,
                    include_views,
                    only_views,
                    include_not_generated,
                    fifth,
                    (owner_bits & 0x20000) ? 1 : 0,
                    (owner_bits & 0x40000) ? 1 : 0};
  LRESULT answer =
      window ? SendMessage(window, kEselHostMessage, 0, reinterpret_cast<LPARAM>(&params)) : 0;
  if (notify && dialog)
    update_eselcnt_static(dialog, notify, physical, include_views, only_views,
                          include_not_generated, fifth);
  return answer;
}

void update_eselcnt_static(HWND dialog, int control, int physical, int include_views,
                           int only_views, int include_not_generated, int fifth) {
  HWND window = window_now();
  int label = has_blocks(dialog) ? kLabelWithBlocks : physical ? kLabelTables : kLabelEntities;
  long shown = EntCountMatching(window, 1, physical != 0, include_views != 0, only_views != 0,
                                include_not_generated != 0, fifth != 0, false);
  // When state 93 is nonzero the second count is skipped and both numbers are equal. Otherwise 5
  // matching records on display out of 12 read "5/12" after the label. The fifth word narrows only
  // the first number.
  long all = kvoGetDiagramState(window, 93, 0)
                 ? shown
                 : EntCountMatching(window, 0, physical != 0, include_views != 0, only_views != 0,
                                    include_not_generated != 0, false, false);
  char text[128];
  std::snprintf(text, sizeof text, "%s %ld/%ld", res_string(label) ? res_string(label) : "", shown,
                all);
  SetDlgItemText(dialog, control, text);
}

// The last four parameters are unnamed because the item text is copied from list to list as it
// stands, so neither DBMS nor owner is needed to build it again.
void MoveSelection(HWND dialog, int from_list, int to_list, int, int, int, int) {
  HWND from = GetDlgItem(dialog, from_list);
  HWND to = GetDlgItem(dialog, to_list);
  if (!from || !to) return;
  // Adding and deleting items can scroll the lists, so both positions are remembered and set again
  // at the end.
  LRESULT from_top = SendMessage(from, LB_GETTOPINDEX, 0, 0);
  LRESULT to_top = SendMessage(to, LB_GETTOPINDEX, 0, 0);
  LRESULT n = SendMessage(from, LB_GETCOUNT, 0, 0);
  // From the last selected item down, so that the indexes of the rest stay.
  std::vector<int> selected;
  // LB_GETSEL answers -1 on error, which a plain truth test would take for selected.
  for (int i = 0; i < n; ++i)
    if (SendMessage(from, LB_GETSEL, i, 0) > 0) selected.push_back(i);
  for (int i : selected) {
    char text[kItemText + 1] = "";
    SendMessage(from, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    LRESULT data = SendMessage(from, LB_GETITEMDATA, i, 0);
    LRESULT at = SendMessage(to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    SendMessage(to, LB_SETITEMDATA, at, data);
    // Moved items arrive selected, so the opposite button can send them straight back.
    SendMessage(to, LB_SETSEL, TRUE, at);
    // Membership is flipped, not set, so the source list must agree with it: moving an entity with
    // 0 out of the pool gives 1.
    if (auto* e = reinterpret_cast<EntityRecord*>(data))
      e->display_membership = e->display_membership ? 0 : 1;
  }
  // With items 2 and 5 selected, 5 is deleted first and 2 still names the same item; the other
  // order would delete the wrong one.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    SendMessage(from, LB_DELETESTRING, *it, 0);
  SendMessage(from, LB_SETTOPINDEX, from_top, 0);
  SendMessage(to, LB_SETTOPINDEX, to_top, 0);
}

// Index -1 addresses all items at once, which list boxes accept only in their multiple-selection
// styles.
void ESEL_Select_All(HWND dialog, int list) {
  if (HWND box = GetDlgItem(dialog, list)) SendMessage(box, LB_SETSEL, TRUE, -1);
}

// The lists are rebuilt from the model, so any highlighting in them is lost. Call it after
// membership or the physical flag changed.
void kvoUpdateEntView(HWND dialog) {
  fill(dialog);
  write_count(dialog);
}

// Walks the whole chain without a filter, so text blocks, views and hidden or auxiliary records
// count as well.
int GetTotalEntityCount(void) {
  int n = 0;
  for (EntityRecord* e = DiagramFirstEntity(window_now()); e; e = e->next) ++n;
  return n;
}

void kvo_reset_ent_array(void) {
  if (g_ent_list) uds_delete(g_ent_list);
  // Null makes the next dialog without text-block lists build a new list instead of using the
  // deleted one.
  g_ent_list = nullptr;
}

INT_PTR OPTIONESELDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_params = reinterpret_cast<EselParams*>(lparam);
      if (!g_params) {
        EndDialog(dialog, 2);
        return TRUE;
      }
      set_labels(dialog, g_params->physical != 0);
      if (!has_blocks(dialog)) {
        if (!g_ent_list)
          g_ent_list =
              EntListCreate(true, g_params->include_views != 0, g_params->only_views != 0, nullptr,
                            nullptr, g_params->include_not_generated != 0, 0, false);
        // This runs before the first fill so that the lists already show the membership taken from
        // the selection. Cancel closes the dialog with 0 before anything is listed.
        if (from_selection(dialog) < 0) {
          EndDialog(dialog, 0);
          return TRUE;
        }
      }
      fill(dialog);
      write_count(dialog);
      SendDlgItemMessage(dialog, kDefinition, EM_SETREADONLY, TRUE, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      int code = HIWORD(wparam);
      switch (id) {
        case kMoveAll:
          ESEL_Select_All(dialog, kPool);
          ESEL_Select_All(dialog, kTextPool);
          moves(dialog, kPool, kArea, kTextPool, kTextArea);
          return TRUE;
        case kMoveSelected:
          moves(dialog, kPool, kArea, kTextPool, kTextArea);
          return TRUE;
        case kBackAll:
          ESEL_Select_All(dialog, kArea);
          ESEL_Select_All(dialog, kTextArea);
          moves(dialog, kArea, kPool, kTextArea, kTextPool);
          return TRUE;
        case kBackSelected:
          moves(dialog, kArea, kPool, kTextArea, kTextPool);
          return TRUE;
        case kFromSelection:
          if (from_selection(dialog) != 0) kvoUpdateEntView(dialog);
          return TRUE;
        case kTables:
        case kEntities:
          // This writes into the caller's record, and the refill below reads it from there, so the
          // flag must change first.
          if (g_params) g_params->physical = id == kTables ? 1 : 0;
          set_labels(dialog, id == kTables);
          kvoUpdateEntView(dialog);
          return TRUE;
        case kPool:
        case kArea:
        case kTextPool:
        case kTextArea:
          if (code == LBN_SELCHANGE) show_current(dialog, id);
          // A double click is replayed as the matching button's command, so both ways of moving
          // share one path. Focus then goes to that button.
          if (code == LBN_DBLCLK) {
            int button = id == kPool || id == kTextPool ? kMoveSelected : kBackSelected;
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            SetFocus(GetDlgItem(dialog, button));
          }
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // Moves have already written membership into the model, so closing stores nothing more,
          // and the result only tells which button was used. The record belongs to the caller, so
          // the pointer is dropped here.
          EndDialog(dialog, id);
          g_params = nullptr;
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}
