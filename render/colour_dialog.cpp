// The object colour dialog: the common colour dialog with the system's own template and a
// hook that adds the colour parts (background, outline, fill, subtype symbol), keeps one
// working colour per part while the user switches between them, describes the stored
// colour, and offers two buttons that act at once on the whole diagram.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/selection.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/render.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/font_dialog.h"
#include "render/fonts.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPartList = 4039, kDefine = 4040, kForAll = 4041, kChangeEntry = 4043 };
enum : int { kDescription = 4045, kSample = 720, kRed = 706, kGreen = 707, kBlue = 708 };

// State of the one colour dialog that can be open. Parts 0 to 3 are background, outline, fill and
// subtype symbol, and part + 8 is the category number used elsewhere. colours holds the edits of
// each part until OK; a null table makes the hook ignore commands.
struct ColourState {
  DiagramFontTable* table = nullptr;
  HWND window = nullptr;
  int part = 0;
  COLORREF colours[4] = {0, 0, 0, 0};
};
ColourState g;

std::string str(int id) {
  const char* s = res_string(id);
  return s ? s : "";
}

bool entity_kind(int kind) { return kind == 1 || kind == 6 || kind == 17; }
bool subtype_kind(int kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }

EntityRecord* object() { return static_cast<EntityRecord*>(g.table ? g.table->object : nullptr); }

// An index without a table entry counts as black.
COLORREF colour_at(int index) {
  const ColorEntry* e = ColorTableEntry(g.table, index);
  return e ? e->color : 0;
}

// The colour index a part's texts hold (object mode) or its slot's (group mode).
int stored_index(int part) {
  // The four slots lie next to each other from kSlotBackground, in part order.
  if (!g.table->object_mode) return g.table->color_slots[kSlotBackground + part];
  EntityRecord* e = object();
  // The background belongs to the diagram, not to an object, so its slot is used in object mode
  // too.
  if (part == 0 || !e) return g.table->color_slots[kSlotBackground];
  const TextParams* p = part == 2 ? e->def_text : e->name_text;
  return p ? p->object_color_index : 0;
}

// Takes at most five characters and clamps to a colour byte: "300" gives 255, while "-5" and an
// empty field give 0.
int read_field(HWND dialog, int id) {
  char text[8] = "";
  GetDlgItemText(dialog, id, text, 6);
  return std::max(0, std::min(255, std::atoi(text)));
}

// Stores the fields under the current part, so it must run before g.part changes.
void read_fields(HWND dialog) {
  g.colours[g.part] =
      RGB(read_field(dialog, kRed), read_field(dialog, kGreen), read_field(dialog, kBlue));
}

void show_fields(HWND dialog, COLORREF colour) {
  const int values[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  const int ids[3] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", values[i]);
    SetDlgItemText(dialog, ids[i], text);
  }
}

void set_titles(HWND dialog, int part, int object_mode) {
  static const int kLabels[4] = {0, 2953, 2954, 2955};
  // The second column holds the captions for object mode. The background's are equal, and it needs
  // no label because its button is hidden.
  static const int kCaptions[4][2] = {{2307, 2307}, {2309, 2310}, {2312, 2313}, {2315, 2316}};
  HWND button = GetDlgItem(dialog, kForAll);
  if (part == 0) {
    ShowWindow(button, SW_HIDE);
  } else {
    SetWindowText(button, str(kLabels[part]).c_str());
    ShowWindow(button, SW_SHOW);
  }
  SetWindowText(dialog, str(kCaptions[part][object_mode ? 1 : 0]).c_str());
}

void describe(HWND dialog) {
  std::string text;
  ColorDescribe(colour_at(stored_index(g.part)), &text);
  SetDlgItemText(dialog, kDescription, text.c_str());
}

// Sets the object colour of a category on one object; false for an object of another kind.
bool set_part(EntityRecord* e, int category, int index) {
  // The outline colour lives in name_text, the fill in def_text, and a subtype symbol's colour in
  // name_text under its own category. A category that does not fit the kind leaves p null and
  // changes nothing.
  TextParams* p = nullptr;
  if (entity_kind(e->kind) && category == 9) p = e->name_text;
  if (entity_kind(e->kind) && category == 10) p = e->def_text;
  if (subtype_kind(e->kind) && category == 11) p = e->name_text;
  if (!p) return false;
  p->object_color_index = static_cast<uint16_t>(index);
  TextParamsNoteChange();
  return true;
}

// What SelApplyStyle hands to each selected node; the dc is shared by the whole walk and released
// by SelApplyStyle.
struct SelApply {
  HWND window;
  HDC dc;
  int category, index;
};

int sel_apply_proc(SelListNode* node, void* arg) {
  auto* a = static_cast<SelApply*>(arg);
  auto* e = static_cast<EntityRecord*>(node->object);
  if (!e) return 1;
  // The box is recalculated after the colour is set, and also when the category did not suit this
  // object.
  EntSetDisplayFlag1(a->window, e, a->dc);
  set_part(e, a->category, a->index);
  EntRecalcBox(a->window, a->dc, e);
  return 1;
}

}  // namespace

// Writes a lead-in text followed by the colour's name when its list index is 1 to 16, otherwise by
// its "r,g,b" numbers. If the names cannot be loaded the user is told and only the lead-in
// remains.
void ColorDescribe(COLORREF colour, std::string* text) {
  *text = str(2320);
  const int index = ColorListIndex(colour);
  if (index >= 1 && index <= 16) {
    const char* names = res_string(76);
    if (!names) {
      KelvoMessageBox(nullptr, str(2317).c_str(), "Kelvo", MB_ICONEXCLAMATION);
      return;
    }
    std::string all = names;
    size_t start = 0;
    // Steps over index - 1 bars: for index 3 in "a|b|c|d" it passes two and stops at "c". A list
    // that is too short ends in npos and adds no name.
    for (int i = 1; i < index && start != std::string::npos; ++i) {
      start = all.find('|', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return;
    *text += all.substr(start, all.find('|', start) - start);
    return;
  }
  char rgb[32];
  std::snprintf(rgb, sizeof rgb, "%d,%d,%d", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  *text += rgb;
}

void SelApplyStyle(int category, int index) {
  HWND window = kvo_current_window();
  HDC dc = GetDC(window);
  SelApply a{window, dc, category, index};
  SelListForEach(window, sel_apply_proc, &a);
  ReleaseDC(window, dc);
}

// Covers every entity of the window, selected or not, and leaves the choice of fitting kinds to
// set_part. Category 8, the background, has no object to change.
void DiagramSetPartStyle(HWND window, int category, int index) {
  if (category == 8) return;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) set_part(e, category, index);
}

// Lists the parts from first up to but not including end. Returns 0, after a message, when the
// names cannot be loaded.
int ColorDlgFillPartList(HWND dialog, int first, int end, int selected) {
  const char* names = res_string(75);
  if (!names) {
    KelvoMessageBox(dialog, str(2317).c_str(), "Kelvo", MB_ICONEXCLAMATION);
    return 0;
  }
  std::vector<std::string> parts;
  std::string all = names;
  // Cuts the names at the bars; the last piece has no bar after it and ends the loop.
  for (size_t at = 0;;) {
    size_t bar = all.find('|', at);
    parts.push_back(all.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  HWND list = GetDlgItem(dialog, kPartList);
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (int i = first; i < end && i < static_cast<int>(parts.size()); ++i)
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(parts[i].c_str()));
  // selected is a part number while the list counts rows: part 2 in a list that starts at part 1
  // is row 1.
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected - first), 0);
  return 1;
}

// Returns 0 on every path, so the common dialog goes on to handle each message itself, including
// the OK that closes it.
UINT_PTR ColorDlgHookProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    auto* cc = reinterpret_cast<CHOOSECOLOR*>(lp);
    g.table = reinterpret_cast<DiagramFontTable*>(cc->lCustData);
    DiagramFontTable* t = g.table;
    if (t->object_mode) {
      EntityRecord* e = object();
      ShowWindow(GetDlgItem(dialog, kPartList), SW_HIDE);
      // Outline and fill belong to the same object, so both are loaded and the user can switch
      // between them. Categories 9 and 10 become parts 1 and 2.
      if (t->current_category == 9 || t->current_category == 10) {
        g.part = t->current_category - 8;
        g.colours[1] = colour_at(e && e->name_text ? e->name_text->object_color_index : 0);
        g.colours[2] = colour_at(e && e->def_text ? e->def_text->object_color_index : 0);
        ShowWindow(GetDlgItem(dialog, kPartList), SW_SHOW);
        ShowWindow(GetDlgItem(dialog, kDefine), SW_SHOW);
        ColorDlgFillPartList(dialog, 1, 3, g.part);
      } else {
        // A subtype symbol has a single colour, so the part list stays hidden.
        g.part = 3;
        g.colours[3] = colour_at(e && e->name_text ? e->name_text->object_color_index : 0);
      }
    } else {
      ColorDlgFillPartList(dialog, 0, 4, 0);
      for (int p = 0; p < 4; ++p) g.colours[p] = colour_at(t->color_slots[kSlotBackground + p]);
      g.part = 0;
    }
    set_titles(dialog, g.part, t->object_mode);
    describe(dialog);
    return 0;
  }
  // Commands that arrive before the initialisation has set the table, or after the dialog call
  // cleared it, are ignored.
  if (message != WM_COMMAND || !g.table) return 0;
  const int id = LOWORD(wp);
  DiagramFontTable* t = g.table;
  if (id == kPartList && HIWORD(wp) == CBN_SELCHANGE) {
    // Saves the edits of the part being left; once g.part has changed they would land under the
    // wrong part.
    read_fields(dialog);
    // In object mode the list starts at part 1, hence the added 1. With no row selected
    // CB_GETCURSEL gives -1, and the check below keeps g.part within the array.
    g.part = static_cast<int>(SendDlgItemMessage(dialog, kPartList, CB_GETCURSEL, 0, 0)) +
             (t->object_mode ? 1 : 0);
    if (g.part < 0 || g.part > 3) g.part = 0;
    show_fields(dialog, g.colours[g.part]);
    set_titles(dialog, g.part, t->object_mode);
    describe(dialog);
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
  } else if (id == IDOK) {
    read_fields(dialog);
    if (t->object_mode) {
      // The category changes its meaning here from 9 to 11 to the part number 1 to 3, which is
      // what ColorDlgApplyObject expects.
      t->current_category = static_cast<int16_t>(g.part);
      ColorDlgApplyObject(t, g.colours);
    } else {
      ColorTableSetDiagramColors(t, g.colours);
    }
  } else if (id == kForAll) {
    static const int kConfirm[4] = {2956, 2963, 2964, 2965};
    if (KelvoMessageBox(dialog, str(kConfirm[g.part]).c_str(), "Kelvo",
                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // The fields are read only after the user agrees, and the colour is applied at once, without
      // waiting for OK.
      read_fields(dialog);
      const int index = ColorTableAdd(t, g.colours[g.part], -1);
      DiagramSetPartStyle(g.window, g.part + 8, index);
    }
  } else if (id == kChangeEntry) {
    if (KelvoMessageBox(dialog, str(2968).c_str(), "Kelvo", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      read_fields(dialog);
      // Passes the index the part already uses instead of -1, with replace_mode raised for this
      // one call and then put back. The description is refreshed afterwards because it looks the
      // colour up by that same index.
      const int index = stored_index(g.part);
      const int16_t was = t->replace_mode;
      t->replace_mode = 1;
      ColorTableAdd(t, g.colours[g.part], index);
      t->replace_mode = was;
      TextParamsNoteChange();
      describe(dialog);
    }
  }
  return 0;
}

// Applies to the whole selection, not just to the object the dialog was opened for;
// current_category must already hold a part number.
void ColorDlgApplyObject(DiagramFontTable* table, const COLORREF* colours) {
  const int c = table->current_category;
  if (c == 1 || c == 2) {
    // Both colours of an entity are written, the visible part first, since the user may have
    // edited the two. Part 1 sets category 9 from colours[1], then category 10 from colours[2].
    SelApplyStyle(c + 8, ColorTableAdd(table, colours[c], -1));
    const int other = c == 1 ? 2 : 1;
    SelApplyStyle(other + 8, ColorTableAdd(table, colours[other], -1));
  } else if (c == 3) {
    SelApplyStyle(11, ColorTableAdd(table, colours[3], -1));
  }
  ShowUpdated(kvo_current_window());
}

// Each colour goes into the table and its slot receives the index that comes back, so the slots
// hold indexes and not colours.
void ColorTableSetDiagramColors(DiagramFontTable* table, const COLORREF* colours) {
  for (int p = 0; p < 4; ++p)
    table->color_slots[kSlotBackground + p] = ColorTableAdd(table, colours[p], -1);
  TextParamsNoteChange();
}

// Categories 9 to 11 edit the selected object, other values the diagram's own colours. Returns 1
// only when the user confirmed, 0 on cancel, without a window or font table, or when the selection
// does not suit the category.
int ColorOptionsDialog(int category) {
  HWND window = kvo_current_window();
  DiagramFontTable* table = FontTableOf(window);
  if (!window || !table) return 0;
  const int kind = static_cast<int>(GetWindowProp(window, WP_SELECTED_KIND));
  auto* selected = reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  const bool for_object = category >= 9 && category <= 11;
  // Category 11 and subtype kinds must go together: category 9 with kind 3 is refused, and so is
  // category 11 with kind 1.
  if (for_object && (!selected || !(entity_kind(kind) || subtype_kind(kind)) ||
                     (category == 11) != subtype_kind(kind)))
    return 0;
  // Clears the colours and part left by an earlier dialog before the hook fills them again.
  g = ColourState{};
  g.window = window;
  table->replace_mode = 0;
  table->object_mode = 0;
  table->current_category = static_cast<int16_t>(category);
  COLORREF start = 0;
  if (for_object) {
    table->object_mode = 1;
    table->object = selected;
    // Only the fill colour is kept in def_text; outline and subtype symbol both start from
    // name_text.
    start = TextParamsGetColor(category == 10 ? selected->def_text : selected->name_text);
  } else {
    const ColorEntry* e = ColorTableEntry(table, table->color_slots[kSlotBackground]);
    start = e ? e->color : 0;
  }
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = window;
  cc.rgbResult = start;
  cc.lpCustColors = CustomColors();
  cc.Flags = 0x33;
  // This is how the table reaches the hook, which picks it up in WM_INITDIALOG.
  cc.lCustData = reinterpret_cast<LPARAM>(table);
  cc.lpfnHook = ColorDlgHookProc;
  cc.lpTemplateName = MAKEINTRESOURCE(kColorDlg);
  const BOOL ok = ChooseColor(&cc);
  g.table = nullptr;
  // A cancelled dialog leaves before the window is marked as modified and refreshed.
  if (!ok) return 0;
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, WP_MODIFIED, 1);
  DiagramRefresh(window);
  return 1;
}
