// The font and colour dialog: its entry points, the hook, reading the controls back into a
// font and colour choice, applying the choice to the edited object or the category, and
// showing the current font and colour of what is edited in the controls.
#include "render/font_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "diagram/dialog_framework.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render/font_choice.h"
#include "render/font_table.h"
#include "render/fonts.h"
#include "render/geometry.h"
#include "render/preview_picture.h"
#include "render/text_styles.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int {
  kFace = 1136,
  kStyleBox = 1137,
  kSizeBox = 1138,
  kColourBox = 1139,
  kStrike = 1040,
  kUnder = 1041,
  kFaceLabel = 1088,
  kStyleLabel = 1089,
  kSizeLabel = 1090,
  kColourLabel = 1091,
  kSample = 1092,
  kDescription = 1093,
  kEffects = 1072,
  kApplyButton = 1026,
  kTemplateControl = 4035,
  kObjectBox = 4039,
  kDefaultOnly = 4066,
  kShownObjects = 4067,
  kAllObjects = 4068,
  kScopeGroup = 4070,
};
enum : int {
  kStrParentAtt = 2268,
  kStrRelationship = 2269,
  kStrParentEntity = 2270,
  kStrCustom = 2318,
  kStrNoChange = 2319,
  kStrBadSize = 2321,
};

// Indexed by the row of the colour box: row 0 is the no-change entry, rows 1 to 16 are the fixed
// colours and row 17 is the custom one. Values are COLORREFs with red in the low byte, so 0x0000FF
// at row 10 is red. Reordering the table or the rows alone would make FontDlgReadColor return the
// wrong colour.
COLORREF g_colours[18] = {0xFFFFFF, 0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                          0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00,
                          0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0};

// Slot 17 of the colour table counts only while this is true, otherwise its initial 0 is not a
// colour to match. FontDlgRun clears it, so a custom colour does not carry over into the next run.
bool g_custom_set = false;

// Pairs of a style code (bit 0 bold, bit 1 italic) and a string id. A code has several names,
// tried in this order until the style box holds one, so code 3 tries 8542, then 8538, then 8534.
const int kStyleNames[17][2] = {{0, 8539}, {1, 8541}, {2, 8540}, {3, 8542}, {0, 8535}, {1, 8537},
                                {2, 8536}, {3, 8538}, {0, 8531}, {1, 8533}, {2, 8532}, {3, 8534},
                                {0, 8543}, {2, 8544}, {0, 8545}, {2, 8546}, {0, 8547}};

// State of the one dialog that can run at a time. FontDlgRun resets it before the dialog opens,
// and the hook and its helpers reach everything through it because ChooseFont gives them no object
// of their own.
struct DialogState {
  DiagramFontTable* table = nullptr;
  HWND window = nullptr;
  // While 0, post_apply does nothing. It is cleared while the code itself fills or reads the
  // controls, so that their notifications do not start another apply.
  int notify = 1;
  int refresh = 1;
  // Set when the style and size controls are hidden for an inherited font; it tells the next
  // showing that their old contents no longer describe the font.
  int style_hidden = 0;
  // 1 from an edit of the face field until the field gets the focus again or an entry is chosen.
  // On leaving the field it decides whether an unmatched text is erased or put back.
  int face_typed = 0;
  // The number in the size field when it last got the focus or when a choice was last applied.
  // Leaving the field compares against it to avoid applying the same size twice.
  long remembered = 0;
  intptr_t saved_selection = 0;
  HWND dialog = nullptr;
  // The object and kind selected when the dialog opened. The object list moves the window's
  // selection while the dialog runs, and WM_DESTROY puts these back.
  intptr_t saved_object = 0;
  intptr_t saved_kind = 0;
};
DialogState g;

std::string str(int id) {
  const char* s = res_string(id);
  return s ? s : "";
}

std::string text_of(HWND dialog, int id, int limit = 64) {
  char buffer[128] = "";
  // The limit leaves out the terminator, hence the extra one, and the buffer caps the result at
  // 127 characters. A missing control gives an empty text.
  if (HWND c = GetDlgItem(dialog, id)) GetWindowText(c, buffer, std::min(limit + 1, 128));
  return buffer;
}

// The default-entry code of a list text: -1, -2, or 0 for any other text.
int default_code(const std::string& text) {
  // An empty text is answered before the compares because str also yields an empty text when a
  // string cannot be had, and the two would then match as an inherited font.
  if (text.empty()) return 0;
  if (text == str(kStrParentAtt) || text == str(kStrParentEntity)) return -1;
  if (text == str(kStrRelationship)) return -2;
  return 0;
}

// Reads the selected row of the list and not the edit field, which may still hold the previous
// text while CBN_SELCHANGE is being handled. No selection gives an empty text, and so does a row
// of 127 characters or more, which would not fit the buffer.
std::string selected_text(HWND dialog, int id) {
  HWND box = GetDlgItem(dialog, id);
  if (!box) return "";
  LRESULT sel = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return "";
  char buffer[128] = "";
  if (SendMessage(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) < 127)
    SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// Posted and not sent, so the apply runs after the notification in progress has been dealt with
// and the controls have settled on their new values.
void post_apply(HWND dialog, WPARAM wp = 0) {
  if (g.notify) PostMessage(dialog, kFontDlgApply, wp, 0);
}

// CB_SETCURSEL raises no notification by itself, so a selection made by code is announced here in
// the form a user's choice would have.
void send_selchange(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool entity_kind(int kind) { return kind == 1 || kind == 6 || kind == 17; }

// The object picture, null in group mode or when the dialog has none.
CObjectFontPict* object_panel() {
  return g.table && g.table->object_mode ? dynamic_cast<CObjectFontPict*>(FontPanelCurrent())
                                         : nullptr;
}
// Without an object picture the name counts as chosen, so the callers need no separate case for a
// dialog that has none.
bool name_chosen() {
  CObjectFontPict* p = object_panel();
  return !p || p->NameSelected();
}
bool subtype_kind(int kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }
bool rel_kind(int kind) { return kind == 2 || kind == 4 || kind == 7 || kind == 16; }

int selected_kind() { return static_cast<int>(GetWindowProp(g.window, WP_SELECTED_KIND)); }
void* selected_object() {
  return reinterpret_cast<void*>(GetWindowProp(g.window, WP_SELECTED_OBJECT));
}

// The subtype symbol is one end of the relationship: the parent when the relationship leads from
// the symbol to a subcategory, else the child.
EntityRecord* symbol_of(RelationshipRecord* rel) {
  return rel_is_subcat_child(rel) ? rel->parent : rel->child;
}

// Shows or hides what an inherited font has no use for: style, size and effects. The face box
// stays, since the inheriting entry is itself chosen there.
void show_style_controls(HWND dialog, int show) {
  const int ids[] = {kStyleBox, kSizeBox, kStyleLabel, kSizeLabel, kEffects, kStrike, kUnder};
  if (!show) {
    for (int id : ids) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    g.style_hidden = 1;
    return;
  }
  // Controls already on view keep their contents; the reset below is meant for the change from
  // hidden to shown.
  if (IsWindowVisible(GetDlgItem(dialog, kStyleBox))) return;
  for (int id : ids) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  // After an inherited font there is no earlier style to go back to, so both boxes take their
  // first row. The two effects become indeterminate, which FontDlgReadFont turns into keep bits. A
  // caller such as fill_font may then overwrite all of this with the real values.
  if (g.style_hidden) {
    SendDlgItemMessage(dialog, kStyleBox, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(dialog, kSizeBox, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, kStrike, BST_INDETERMINATE);
    CheckDlgButton(dialog, kUnder, BST_INDETERMINATE);
    g.style_hidden = 0;
  }
}

void remove_entry(HWND box, const std::string& text) {
  LRESULT i = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str()));
  if (i != CB_ERR) SendMessage(box, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

// Adds the entries that make a text inherit its font or colour. Categories 2 and 3 can follow the
// parent entity, category 7 the parent attribute or the relationship, and category 6 the same two
// in object mode only. Other categories get none.
void add_default_entries(HWND dialog, int category) {
  std::vector<int> ids;
  if (category == 2 || category == 3) ids = {kStrParentEntity};
  if (category == 7 || (category == 6 && g.table && g.table->object_mode))
    ids = {kStrParentAtt, kStrRelationship};
  for (int box : {kFace, kColourBox})
    for (int id : ids) {
      HWND b = GetDlgItem(dialog, box);
      // The search first keeps an entry from appearing twice when the function runs again for the
      // same category.
      if (SendMessage(b, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(str(id).c_str())) == CB_ERR)
        SendMessage(b, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str(id).c_str()));
    }
}

// Removes the entries of every category and not just the current one, because the category may
// have changed since they were added.
void remove_default_entries(HWND dialog) {
  for (int box : {kFace, kColourBox})
    for (int id : {kStrParentAtt, kStrRelationship, kStrParentEntity})
      remove_entry(GetDlgItem(dialog, box), str(id));
}

// A text that is not in the list is still put into the edit field. FontDlgReadFont reads that
// field, so a size of 13 survives the round trip even when the list offers just 12 and 14.
void select_entry(HWND dialog, int id, const std::string& text) {
  HWND box = GetDlgItem(dialog, id);
  LRESULT i = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str()));
  if (i != CB_ERR) {
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  } else {
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowText(box, text.c_str());
  }
}

// Clears the selection and the edit text together. An empty field is what FontDlgReadFont takes as
// "keep this part", so a leftover text would overwrite fonts that differ.
void clear_entry(HWND dialog, int id) {
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  if (HWND box = GetDlgItem(dialog, id)) SetWindowText(box, "");
}

void add_custom_colour(HWND dialog) {
  HWND box = GetDlgItem(dialog, kColourBox);
  remove_entry(box, str(kStrCustom));
  if (g.table->object_color_code) return;
  const COLORREF colour = g.table->current_color;
  if (ColorListIndex(colour) >= 0) return;
  g_colours[17] = colour;
  g_custom_set = true;
  // The row is given explicitly so that it equals the colour's slot in the table, and it pushes
  // down any inheriting entries that were appended from there on.
  LRESULT at =
      SendMessage(box, CB_INSERTSTRING, 17, reinterpret_cast<LPARAM>(str(kStrCustom).c_str()));
  if (at != CB_ERR) {
    SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(at), colour);
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

void select_style_name(HWND dialog, int control, const LOGFONT& lf) {
  // Any weight other than 400 counts as bold here. Weight 700 with italic gives 1 | 2 = 3, and
  // weight 400 without italic gives 0. When the box has none of the names for the code, its
  // selection stays as it was.
  const int code = (lf.lfWeight != 400 ? 1 : 0) | (lf.lfItalic ? 2 : 0);
  HWND box = GetDlgItem(dialog, control);
  for (const auto& pair : kStyleNames) {
    if (pair[0] != code) continue;
    LRESULT i = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(str(pair[1]).c_str()));
    if (i != CB_ERR) {
      SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// The default entry that stands for an inheritance code in the current category.
std::string default_entry_text(int code) {
  const int category = g.table->current_category;
  if (code == -2) return str(kStrRelationship);
  return str(category == 6 || category == 7 ? kStrParentAtt : kStrParentEntity);
}

// The controls show a collected font: code -10 (mixed), an inheritance code, or a mask of
// the parts that differ.
void fill_font(HWND dialog, int code, const LOGFONT& font) {
  // The mixed code is itself negative, so it has to be tested before the inheritance codes below.
  if (code == kStylesMixed) {
    show_style_controls(dialog, 1);
    for (int id : {kFace, kStyleBox, kSizeBox}) clear_entry(dialog, id);
    CheckDlgButton(dialog, kStrike, BST_INDETERMINATE);
    CheckDlgButton(dialog, kUnder, BST_INDETERMINATE);
    return;
  }
  if (code < 0) {
    select_entry(dialog, kFace, default_entry_text(code));
    show_style_controls(dialog, 0);
    return;
  }
  show_style_controls(dialog, 1);
  // A set bit means the collected texts differ in that part, and its control goes blank. A code of
  // 4 shows face and style but leaves the size empty, and applying then reads the blank as "keep
  // the height".
  if (code & kKeepFace)
    clear_entry(dialog, kFace);
  else
    select_entry(dialog, kFace, font.lfFaceName);
  if (code & kKeepStyle)
    clear_entry(dialog, kStyleBox);
  else
    select_style_name(dialog, kStyleBox, font);
  if (code & kKeepHeight) {
    clear_entry(dialog, kSizeBox);
  } else {
    char size[16];
    std::snprintf(size, sizeof size, "%u", static_cast<unsigned>(font.lfHeight));
    select_entry(dialog, kSizeBox, size);
  }
  CheckDlgButton(dialog, kStrike,
                 (code & kKeepStrikeOut) ? BST_INDETERMINATE
                 : font.lfStrikeOut      ? 1
                                         : 0);
  CheckDlgButton(dialog, kUnder,
                 (code & kKeepUnderline) ? BST_INDETERMINATE
                 : font.lfUnderline      ? 1
                                         : 0);
}

// The codes are tested from special to general: mixed and "no change" share one entry, other
// negative codes select an inheriting entry, and the rest show the colour itself.
void fill_colour(HWND dialog, int code, COLORREF colour) {
  HWND box = GetDlgItem(dialog, kColourBox);
  if (code == kStylesMixed || code == 1) {
    select_entry(dialog, kColourBox, str(kStrNoChange));
    return;
  }
  if (code < 0) {
    select_entry(dialog, kColourBox, default_entry_text(code));
    return;
  }
  // Stored first because add_custom_colour takes the colour from the table and not from an
  // argument.
  g.table->current_color = colour;
  add_custom_colour(dialog);
  int index = ColorListIndex(colour);
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The current font and colour of what is edited, shown in the controls.
void refresh_controls(HWND dialog) {
  FontTableSelect(g.window);
  DiagramFontTable* t = g.table;
  const int c = t->current_category;
  CStyleCollector col;
  int font_code = kStylesMixed, colour_code = kStylesMixed;
  LOGFONT font{};
  COLORREF colour = 0;
  if (t->object_mode) {
    void* object = selected_object();
    const int kind = selected_kind();
    if (object && entity_kind(kind)) {
      auto* e = static_cast<EntityRecord*>(object);
      if (c == 0 && name_chosen() && FontPartShown(0)) col.AddTextParams(e->name_text);
      // Category 0 stands for the name and the attributes together. An attribute counts if it is
      // shown at the display level, as part 2 for the primary key and part 3 otherwise.
      if (c == 0)
        for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
          if ((a->flags & 2) && FontPartShown(a->key_kind == KEY_PRIMARY ? 2 : 3))
            col.AddTextParams(a->display);
      if (c == 1) col.AddTextParams(e->def_text);
      // Outline and fill colours have no text of their own: the outline colour is kept with the
      // name text and the fill colour with the definition text.
      if (c == 9) col.AddObjectColourOf(e->name_text);
      if (c == 10) col.AddObjectColourOf(e->def_text);
      if (c == 6 || c == 7)
        for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
          if (a->flags & 2) col.AddTextParams(a->display);
    } else if (object && (rel_kind(kind) || kind == REL_SUBTYPE)) {
      auto* rel = static_cast<RelationshipRecord*>(object);
      if (c == 11 && kind == REL_SUBTYPE) {
        if (EntityRecord* s = symbol_of(rel)) col.AddObjectColourOf(s->name_text);
      } else {
        col.AddTextParams(rel->phrase);
      }
    } else if (object && subtype_kind(kind)) {
      auto* e = static_cast<EntityRecord*>(object);
      if (c == 11)
        col.AddObjectColourOf(e->name_text);
      else
        col.AddTextParams(e->name_text);
    } else if (object && kind == ENT_TEXT_BLOCK) {
      col.AddTextParams(static_cast<EntityRecord*>(object)->def_text);
    }
    font_code = col.GetFont(&font);
    colour_code = col.GetColour(&colour);
  } else {
    const bool defaults_only = IsDlgButtonChecked(dialog, kDefaultOnly) == BST_CHECKED;
    const int g_font = c >= 0 && c < kFontGroupCount ? t->group_fonts[c] : t->group_fonts[0];
    const int g_colour = c >= 0 && c < kColorSlotCount ? t->color_slots[c] : t->color_slots[0];
    // A group slot holds either an entry index or, when negative, the inheritance code itself. A
    // slot of -1 gives code -1 and no font, while a slot of 5 gives code 0 and the font of entry
    // 5.
    font_code = g_font < 0 ? g_font : 0;
    if (g_font >= 0)
      if (const FontEntry* e = FontTableEntry(t, g_font)) font = e->logfont;
    colour_code = g_colour < 0 ? g_colour : 0;
    if (g_colour >= 0)
      if (const ColorEntry* e = ColorTableEntry(t, g_colour)) colour = e->color;
    if (!defaults_only)
      FontCollectCategory(g.window, t, &font_code, &colour_code,
                          IsDlgButtonChecked(dialog, kAllObjects) == BST_CHECKED);
  }
  g.notify = 0;
  // The inheriting entries are rebuilt before anything is selected, because fill_font and
  // fill_colour look them up in the lists for the current category.
  remove_default_entries(dialog);
  if (c == 2 || c == 3 || c == 6 || c == 7) add_default_entries(dialog, c);
  // Categories from 8 up are plain colours, so the face controls go here and the style controls
  // below.
  for (int id : {kFace, kFaceLabel, kDescription})
    ShowWindow(GetDlgItem(dialog, id), c < 8 ? SW_SHOW : SW_HIDE);
  if (c < 8)
    fill_font(dialog, font_code, font);
  else
    show_style_controls(dialog, 0);
  fill_colour(dialog, colour_code, colour);
  g.notify = 1;
}

void set_titles(HWND dialog) {
  struct Row {
    int face, colour, object_caption, group_caption;
  };
  const int c = g.table->current_category;
  // By category from -1 to 11: the face label (0: none), the colour label, the captions.
  static const Row kRows[13] = {
      {2271, 2272, 2274, 2273}, {2275, 2276, 2278, 2277}, {2295, 2296, 2298, 2297},
      {2287, 2288, 2290, 2289}, {2299, 2300, 2302, 2301}, {2291, 2292, 2294, 2293},
      {2303, 2304, 2305, 2305}, {2279, 2280, 2282, 2281}, {2283, 2284, 2286, 2285},
      {0, 2306, 2307, 2307},    {0, 2308, 2310, 2309},    {0, 2311, 2313, 2312},
      {0, 2314, 2316, 2315},
  };
  // Row 0 belongs to category -1, so category 3 is found at kRows[4]. A category outside the table
  // uses the row of category 0.
  Row r = c >= -1 && c <= 11 ? kRows[c + 1] : kRows[1];
  // A subtype relationship is edited under category 2 but carries the captions of category 3.
  if (c == 2 && selected_kind() == REL_SUBTYPE) r = kRows[4];
  if ((c == 0 || c < -1 || c > 11) && KelvoIsDisplayingPhysicalLevel(g.window))
    r = {3096, 3097, 3099, 3098};
  if (r.face && !str(r.face).empty()) SetDlgItemText(dialog, kFaceLabel, str(r.face).c_str());
  SetDlgItemText(dialog, kColourLabel, str(r.colour).c_str());
  SetWindowText(dialog, str(g.table->object_mode ? r.object_caption : r.group_caption).c_str());
}

// Step 0 or 2 sets up the panel, the saved styles and the controls; other steps end the dialog
// with the given command. Edits go straight into the diagram while the dialog is open, so OK
// merely drops the saved styles and anything else restores them.
void phase(HWND dialog, int which, int command) {
  if (which == 0 || which == 2) {
    add_custom_colour(dialog);
    if (g.table->object_mode) {
      g.dialog = dialog;
      g.saved_object = GetWindowProp(g.window, WP_SELECTED_OBJECT);
      g.saved_kind = GetWindowProp(g.window, WP_SELECTED_KIND);
      FontDlgCreateObjectPanel(dialog, selected_object());
      // The callback captures nothing, so it finds the dialog in the shared state, which is why
      // g.dialog is set above.
      if (CObjectFontPict* p = object_panel())
        p->OnPartsChanged([] { refresh_controls(g.dialog); });
      // The styles have to be saved before the first edit, since this is the state Cancel goes
      // back to.
      TextStylesSaveObject(0);
    } else {
      // The diagram shows no handles while the defaults are edited.
      g.saved_selection = GetWindowProp(g.window, WP_SELECTION_LIST);
      SetWindowProp(g.window, WP_SELECTION_LIST, 0);
      FontDlgCreateDiagramPanel(dialog);
      TextStylesSaveDiagram(g.window);
    }
    set_titles(dialog);
    refresh_controls(dialog);
    return;
  }
  if (command == IDOK)
    TextStylesFree();
  else if (g.table->object_mode)
    TextStylesRestoreObject();
  else
    TextStylesRestoreDiagram(g.window);
}

void read_default_choice(HWND dialog, int category) {
  // Both codes are cleared first so that a code left by an earlier choice, or by a category that
  // can inherit, does not remain for one that cannot.
  g.table->object_font_code = 0;
  g.table->object_color_code = 0;
  if (category == 2 || category == 3 || category == 6 || category == 7) {
    g.table->object_font_code = static_cast<int16_t>(default_code(selected_text(dialog, kFace)));
    g.table->object_color_code =
        static_cast<int16_t>(default_code(selected_text(dialog, kColourBox)));
  }
}

// The controls read back into a choice, with notifications off while it is applied.
struct Choice {
  LOGFONT lf;
  int mask = kFontUnchanged;
  COLORREF colour = 0;
  int choice = kColorUnchanged;
};

// Turns notifications off and leaves them off; a caller must finish with end_apply, or later
// changes in the controls would no longer be applied.
Choice begin_apply(HWND dialog) {
  g.notify = 0;
  const int c = g.table->current_category;
  read_default_choice(dialog, c);
  Choice r;
  // Colour categories read no font: the mask keeps its initial kFontUnchanged. The font result may
  // also be a negative inheritance code in place of a mask.
  if (c < 8)
    r.mask = FontDlgReadFont(dialog, &r.lf);
  else
    DefaultLogfont(&r.lf);
  r.choice = FontDlgReadColor(dialog, &r.colour);
  return r;
}

void end_apply(HWND dialog, int mask) {
  DiagramRefresh(g.window);
  FontPanelInvalidate();
  // Negative codes have to be excluded first, because their bits would pass the mask test as well:
  // -1 & kKeepStyle is 2. When the style was kept, the style box is blanked so that it does not
  // claim one style for texts that differ.
  if (mask > 0 && mask != kFontUnchanged && (mask & kKeepStyle))
    SendDlgItemMessage(dialog, kStyleBox, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  g.notify = 1;
}

void apply_object(HWND dialog) {
  DiagramFontTable* t = g.table;
  const int c = t->current_category;
  const auto [lf, mask, colour, choice] = begin_apply(dialog);
  void* object = selected_object();
  const int kind = selected_kind();
  if (object && entity_kind(kind)) {
    auto* e = static_cast<EntityRecord*>(object);
    if (c == 0 && name_chosen() && FontPartShown(0)) {
      TextParamsApplyChoiceNow(e->name_text, t, lf, mask, colour, choice);
      // The shown name is built anew after its font has changed and before the entity is refreshed
      // below.
      EntBuildDisplayName(g.window, e, KelvoGetDBMS(g.window),
                          KelvoIsDisplayingPhysicalLevel(g.window));
    }
    if (c == 1) {
      TextParamsApplyChoiceNow(e->def_text, t, lf, mask, colour, choice);
    } else if (c == 0 || c == 6 || c == 7) {
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if ((a->flags & 2) && FontPartShown(a->key_kind == KEY_PRIMARY ? 2 : 3))
          TextParamsApplyChoiceNow(a->display, t, lf, mask, colour, choice);
    } else if (c == 9) {
      TextParamsApplyObjectColor(e->name_text, t, colour, choice);
    } else if (c == 10) {
      TextParamsApplyObjectColor(e->def_text, t, colour, choice);
    }
    FontTableSelect(g.window);
    EntRefreshDisplay(e);
  } else if (object && rel_kind(kind)) {
    TextParamsApplyChoiceNow(static_cast<RelationshipRecord*>(object)->phrase, t, lf, mask, colour,
                             choice);
  } else if (object && (subtype_kind(kind) || kind == REL_SUBTYPE)) {
    // The selection may be the symbol itself or the relationship leading to it; both are brought
    // to the symbol's record, whose name text carries its font and its colour.
    EntityRecord* s = kind == REL_SUBTYPE ? symbol_of(static_cast<RelationshipRecord*>(object))
                                          : static_cast<EntityRecord*>(object);
    if (s) {
      if (c == 11)
        TextParamsApplyObjectColor(s->name_text, t, colour, choice);
      else
        TextParamsApplyChoiceNow(s->name_text, t, lf, mask, colour, choice);
      SubtypeResolveStyle(s);
    }
  } else if (object && kind == ENT_TEXT_BLOCK) {
    TextParamsApplyChoiceNow(static_cast<EntityRecord*>(object)->def_text, t, lf, mask, colour,
                             choice);
  }
  end_apply(dialog, mask);
}

// The group choice on the texts of the category over the diagram.
void diagram_apply_group(HWND dialog, const LOGFONT& lf, int mask, COLORREF colour, int choice,
                         int only_explicit) {
  DiagramFontTable* t = g.table;
  const int c = t->current_category;
  // Categories 5 and 8 have no texts to walk, so just their group default changes. The scope
  // buttons are hidden for them for the same reason.
  if (c == 5 || c == 8) return;
  const bool all = IsDlgButtonChecked(dialog, kAllObjects) == BST_CHECKED;
  // With "all objects" the flags do not matter; otherwise an object that is hidden or marked as
  // changing is passed over.
  auto counts = [&](uint32_t flags) { return all || !(flags & (ENTF_CHANGING | ENTF_HIDDEN)); };
  auto give = [&](TextParams* p) {
    TextParamsApplyChoice(p, t, lf, mask, colour, choice, only_explicit);
  };
  if (c != 2) {
    for (EntityRecord* e = DiagramFirstEntity(g.window); e; e = e->next) {
      if (!counts(e->flags)) continue;
      const bool entity = entity_kind(e->kind), symbol = subtype_kind(e->kind);
      if (c == 0 && entity) give(e->name_text);
      if (c == 1 && entity) give(e->def_text);
      if (c == 3 && symbol) give(e->name_text);
      if (c == 4 && e->kind == ENT_TEXT_BLOCK) give(e->def_text);
      if ((c == 6 || c == 7) && entity) {
        // Marks let an attribute be handled once per entity even if the list meets it again. They
        // are cleared first because an earlier walk may have left them set.
        EntClearAttMarks(e);
        for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
          if (a->mark) continue;
          AttSetMark(a, 1, -1, 0);
          // Category 6 takes the owned attributes and category 7 the others. For an owned
          // attribute under category 7 the test is true == false, so it is skipped.
          if (owned_att(a) == (c == 6)) {
            give(a->display);
            AttResolveInheritedStyle(e, a);
          }
        }
      }
      if (c == 9 && entity) TextParamsApplyObjectColor(e->name_text, t, colour, choice);
      if (c == 10 && entity) TextParamsApplyObjectColor(e->def_text, t, colour, choice);
      if (c == 11 && symbol) TextParamsApplyObjectColor(e->name_text, t, colour, choice);
      if (entity) EntRefreshDisplay(e);
    }
  }
  if (c == 2 || c == 3)
    for (RelationshipRecord* r = DiagramFirstRel(g.window); r; r = r->next)
      if (counts(r->flags) && ((c == 3) == (r->kind == REL_SUBTYPE))) give(r->phrase);
}

void apply_groups(HWND dialog) {
  DiagramFontTable* t = g.table;
  const int c = t->current_category;
  const auto [lf, mask, colour, choice] = begin_apply(dialog);
  const bool texts = IsDlgButtonChecked(dialog, kShownObjects) == BST_CHECKED ||
                     IsDlgButtonChecked(dialog, kAllObjects) == BST_CHECKED;
  if (c != -1) {
    FontTableApplyGroupChoice(t, lf, mask, colour, choice);
    if (texts) diagram_apply_group(dialog, lf, mask, colour, choice, 0);
  } else {
    // Category -1 means every text group. The functions called here read the category from the
    // table, so it is switched for each group in turn and set back to -1 after the loop and the
    // object colour below.
    for (int g_ = 0; g_ < kFontGroupCount; ++g_) {
      t->current_category = static_cast<int16_t>(g_);
      // A group with a negative slot inherits its font and is left that way, so that an overall
      // change does not cut it loose.
      if (t->group_fonts[g_] >= 0) FontTableApplyGroupChoice(t, lf, mask, colour, choice);
      if (texts) diagram_apply_group(dialog, lf, mask, colour, choice, 1);
    }
    // The slot after the groups holds a colour and no font, so it gets the mask that keeps every
    // part of the font.
    t->current_category = kSlotObject0;
    FontTableApplyGroupChoice(t, lf, kFontUnchanged, colour, choice);
    if (texts) diagram_apply_group(dialog, lf, kFontUnchanged, colour, choice, 1);
    t->current_category = -1;
  }
  end_apply(dialog, mask);
}

// An empty field or one without a leading number counts as 0.
long size_number(HWND dialog) { return std::atol(text_of(dialog, kSizeBox, 50).c_str()); }

// Mode 0 remembers the size field; mode 1: 1 when it differs from the remembered one.
long size_changed(HWND dialog, int mode) {
  if (mode == 0) {
    g.remembered = size_number(dialog);
    return 1;
  }
  if (mode == 1) return size_number(dialog) == g.remembered ? 0 : 1;
  return g.remembered;
}

// Selects the entry equal to the edit text and tells the dialog.
void combo_select_typed(HWND dialog, WPARAM wp) {
  if (HIWORD(wp) != CBN_EDITUPDATE) return;
  const int id = LOWORD(wp);
  std::string text = text_of(dialog, id, 40);
  HWND box = GetDlgItem(dialog, id);
  // The match must cover the whole entry but ignores case, so "arial" selects Arial while "ari"
  // leaves the user's typing alone.
  LRESULT i = SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str()));
  if (i == CB_ERR) return;
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  send_selchange(dialog, id);
}

// The first entry that begins with the edit text, selected; false when none does.
bool select_prefix(HWND dialog, int id) {
  std::string text = text_of(dialog, id, 40);
  HWND box = GetDlgItem(dialog, id);
  LRESULT i = text.empty() ? CB_ERR
                           : SendMessage(box, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
  if (i == CB_ERR) return false;
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  return true;
}

// Another entity of the object list becomes the edited object; its styles are saved too,
// so that Cancel puts back those of every object edited.
void choose_object(HWND dialog) {
  HWND box = GetDlgItem(dialog, kObjectBox);
  LRESULT sel = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return;
  auto* e = reinterpret_cast<EntityRecord*>(SendMessage(box, CB_GETITEMDATA, sel, 0));
  if (!e || e == selected_object()) return;
  CObjectFontPict* panel = object_panel();
  // The parts go while the old object is still the selected one; the panel is given the new object
  // only after the window's properties and the table agree on it.
  if (panel) panel->ClearParts();
  SetWindowProp(g.window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(e));
  SetWindowProp(g.window, WP_SELECTED_KIND, e->kind);
  g.table->object = e;
  // The category follows the new object: one that is not an entity drops back to 0, unless
  // category 4 is being edited.
  if (!entity_kind(e->kind) && g.table->current_category != 4) g.table->current_category = 0;
  TextStylesSaveObject(0);
  if (panel) {
    panel->SetObject(e);
    panel->SelectName();
  }
  set_titles(dialog);
  refresh_controls(dialog);
}

// A return of 0 lets the common font dialog go on with its own handling, which for OK and Cancel
// closes it. A return of 1 stops that handling.
UINT_PTR on_command(HWND dialog, WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case IDOK:
    case IDCANCEL:
      if (id == IDOK) {
        // Moving the focus makes the field being edited report CBN_KILLFOCUS at once, so a size
        // still in the field is checked and applied before phase drops the saved styles.
        SetFocus(GetDlgItem(dialog, IDOK));
        ShowWindow(GetDlgItem(dialog, kFace), SW_SHOW);
        ShowWindow(GetDlgItem(dialog, kStyleBox), SW_SHOW);
      }
      phase(dialog, 1, id);
      kvoResetHelpPropID(dialog, 0);
      return 0;
    case kFace:
      if (code == CBN_EDITUPDATE) {
        g.face_typed = 1;
        combo_select_typed(dialog, wp);
      } else if (code == CBN_SETFOCUS) {
        g.face_typed = 0;
      } else if (code == CBN_KILLFOCUS && IsWindowVisible(GetDlgItem(dialog, kFace))) {
        std::string typed = text_of(dialog, kFace, 40);
        // A partial name is completed to the first face it begins. Without a match, a text the
        // user typed is erased, while one set by the code is put back.
        if (!select_prefix(dialog, kFace))
          SetDlgItemText(dialog, kFace, g.face_typed ? "" : typed.c_str());
      } else if (code == CBN_SELCHANGE) {
        ShowWindow(GetDlgItem(dialog, kDescription), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kDescription), SW_SHOW);
        g.face_typed = 0;
        // An inheriting entry is not a face name, so the message is kept from the common dialog,
        // which would otherwise look it up as a font.
        if (default_code(selected_text(dialog, kFace)) != 0) {
          show_style_controls(dialog, 0);
          post_apply(dialog);
          return 1;
        }
        if (g.refresh) show_style_controls(dialog, 1);
        post_apply(dialog);
      }
      return 0;
    case kStyleBox:
    case kSizeBox:
      if (code == CBN_EDITUPDATE) {
        // When the filter has changed the text, the matching is skipped for this notification; a
        // text it leaves alone is looked up in the list.
        if (id == kStyleBox || !EditFilterDigits(dialog, wp, lp, 1, 1))
          combo_select_typed(dialog, wp);
      } else if (code == CBN_SETFOCUS && id == kSizeBox) {
        PostMessage(dialog, kFontDlgRemember, 0, 0);
      } else if (code == CBN_KILLFOCUS && id == kSizeBox) {
        if (IsWindowVisible(GetDlgItem(dialog, kSizeBox)) && FontDlgCheckSize(dialog)) {
          // The selection is announced with notifications off: the common dialog sees the new
          // size, but no apply is posted. The old value is put back, not 1, because this can run
          // while an apply has them off.
          const int was = g.notify;
          g.notify = 0;
          send_selchange(dialog, kSizeBox);
          g.notify = was;
          // Applied directly because a posted apply would arrive too late when OK took the focus
          // away. If the number equals the remembered one, nothing has to be done.
          if (g.table->object_mode && size_changed(dialog, 1)) apply_object(dialog);
        }
      } else if (code == CBN_KILLFOCUS) {
        select_prefix(dialog, kStyleBox);
        const int was = g.notify;
        g.notify = 0;
        send_selchange(dialog, kStyleBox);
        g.notify = was;
      } else if (code == CBN_SELCHANGE && g.notify) {
        if (id == kStyleBox || FontDlgCheckSize(dialog)) post_apply(dialog);
      }
      return 0;
    case kColourBox:
      if (code == CBN_SELCHANGE) post_apply(dialog, 1);
      return 0;
    case kStrike:
    case kUnder:
      if (code == BN_CLICKED) {
        // A click on a checked three-state box moves it on to indeterminate. That is turned into
        // unchecked, so users switch between on and off, and the third state appears just for
        // fonts that differ.
        if (IsDlgButtonChecked(dialog, id) == BST_INDETERMINATE)
          CheckDlgButton(dialog, id, BST_UNCHECKED);
        post_apply(dialog);
      }
      return 0;
    case kObjectBox:
      if (code == CBN_SELCHANGE) choose_object(dialog);
      return 0;
    case kDefaultOnly:
    case kShownObjects:
    case kAllObjects:
      if (code == BN_CLICKED) refresh_controls(dialog);
      return 0;
    case kFontDlgPartCommand: {
      if (code != 1) return 0;
      const int choice = static_cast<int>(lp);
      DiagramFontTable* t = g.table;
      if (t->object_mode) {
        const int kind = selected_kind();
        if (entity_kind(kind)) {
          // For an entity, choice 1 is the fill, choice 2 the outline and anything else the texts.
          // In group mode below, the choice is the category itself.
          t->current_category = static_cast<int16_t>(choice == 1 ? 10 : choice == 2 ? 9 : 0);
        } else if (subtype_kind(kind) || kind == REL_SUBTYPE) {
          if (choice == 2) return 1;  // refused: the last choice stays
          t->current_category = static_cast<int16_t>(choice == 1 ? 11 : 3);
        }
        t->last_part_choice = static_cast<int16_t>(choice);
      } else {
        t->current_category = static_cast<int16_t>(choice);
        const int show = choice == 5 || choice == 8 ? SW_HIDE : SW_SHOW;
        for (int b : {kScopeGroup, kDefaultOnly, kShownObjects, kAllObjects})
          ShowWindow(GetDlgItem(dialog, b), show);
      }
      // The category has to be set before these three calls, since the captions and the controls
      // are both derived from it.
      FontTableSelect(g.window);
      set_titles(dialog);
      refresh_controls(dialog);
      return 1;
    }
    default:
      return 0;
  }
}

int copy_first_font(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM data) {
  auto* out = reinterpret_cast<LOGFONT*>(data);
  // The size of the caller's font is kept, because the enumeration reports a size of its own.
  // Effects, italic and weight are set to plain, as FontDlgReadFont fills them in from the
  // controls afterwards.
  const LONG height = out->lfHeight, width = out->lfWidth;
  *out = *font;
  out->lfHeight = height;
  out->lfWidth = width;
  out->lfItalic = out->lfUnderline = out->lfStrikeOut = 0;
  out->lfWeight = 400;
  return 0;  // the first is enough
}

// The face's own description (character set, precisions, pitch) as the screen enumerates
// it; a face it does not know keeps those of the default font.
void FontEnumFace(const char* face, LOGFONT* lf) {
  LogfontSetFace(lf, face, std::strlen(face));
  HDC screen = GetDC(g.window);
  LOGFONT found = *lf;
  // The empty name serves as a flag: it is still empty after the enumeration if the callback did
  // not run, and the font then stays as it came in.
  found.lfFaceName[0] = '\0';
  if (screen) EnumFonts(screen, face, copy_first_font, reinterpret_cast<LPARAM>(&found));
  if (found.lfFaceName[0]) {
    *lf = found;
    LogfontSetFace(lf, face, std::strlen(face));  // the name as chosen
  }
  ReleaseDC(g.window, screen);
}

}  // namespace

// The result is the row in the colour box, from 1 to 17, or -1 for a colour without one. The top
// byte is ignored. The search starts at 1 because row 0 is the no-change entry, so white gives 16
// and not 0.
int ColorListIndex(COLORREF colour) {
  for (int i = 1; i <= 16; ++i)
    if (g_colours[i] == (colour & 0xFFFFFF)) return i;
  if (g_custom_set && g_colours[17] == (colour & 0xFFFFFF)) return 17;
  return -1;
}

// The compare is exact, case included. A null or unknown name gives 0, the same as the regular
// style.
int FontStyleCodeByName(const char* name) {
  if (!name) return 0;
  for (const auto& pair : kStyleNames)
    if (str(pair[1]) == name) return pair[0];
  return 0;
}

int FontDlgCheckSize(HWND dialog) {
  std::string text = text_of(dialog, kSizeBox, 50);
  const long size = std::atol(text.c_str());
  // An empty field passes because it stands for "keep the height". Otherwise sizes from 4 to 127
  // are accepted, so 3, 128 and a text without a number (read as 0) are refused with a message and
  // a result of 0, on which the callers do not apply.
  if (text.empty() || (size >= 4 && size <= 127)) return 1;
  KelvoMessageBox(dialog, str(kStrBadSize).c_str(), "Kelvo", MB_ICONEXCLAMATION);
  const long back = static_cast<long>(std::trunc(-0.75 * static_cast<double>(g.remembered) + 0.5));
  char out[24] = "";
  if (back >= 4 && back <= 127) std::snprintf(out, sizeof out, "%ld", back);
  SetDlgItemText(dialog, kSizeBox, out);
  return 0;
}

// Returns 1 when it had to rewrite the text. Leading blanks go, one minus may lead, and then
// digits alone are kept, so " -1a2" becomes "-12". Edit and combo boxes differ in the notification
// and in the caret messages, which is what combo_box selects.
int EditFilterDigits(HWND dialog, WPARAM wp, LPARAM, int allow_minus, int combo_box) {
  if (HIWORD(wp) != (combo_box ? CBN_EDITUPDATE : EN_UPDATE)) return 0;
  const int id = LOWORD(wp);
  std::string text = text_of(dialog, id, 40);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string kept;
  if (allow_minus && i < text.size() && text[i] == '-') kept += text[i++];
  for (; i < text.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9') kept += text[i];
  // A clean text is left untouched, which also leaves the caret and the selection where the user
  // has them.
  if (kept == text) return 0;
  HWND control = GetDlgItem(dialog, id);
  DWORD caret = 0;
  if (combo_box)
    caret = HIWORD(SendMessage(control, CB_GETEDITSEL, 0, 0));
  else
    SendMessage(control, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  SetWindowText(control, kept.c_str());
  // Setting the text loses the caret, so it is placed again, one back for the character dropped.
  // Typing x into "123" after the 2 gives "12x3" with the caret at 3; the kept text is "123" and
  // the caret returns to 2.
  DWORD at = caret > 0 ? caret - 1 : 0;
  if (at > kept.size()) at = static_cast<DWORD>(kept.size());
  if (combo_box)
    SendMessage(control, CB_SETEDITSEL, 0, MAKELPARAM(at, at));
  else
    SendMessage(control, EM_SETSEL, at, at);
  return 1;
}

// Returns a negative inheritance code, or a mask of the parts to keep. With a face, an empty
// style, size 10, strike-out indeterminate and underline off, the mask is 2 + 8 = 10 and the
// height is 10. A mask of 0 means every part was given.
int FontDlgReadFont(HWND dialog, LOGFONT* lf) {
  DefaultLogfont(lf);
  std::string face = text_of(dialog, kFace, 32);
  // An inherited font needs nothing further, so the other controls are not read and the font stays
  // at its default.
  if (const int code = default_code(face)) return code;
  int mask = 0;
  // The face must come first: looking it up resets weight, italic and both effects, which would
  // wipe out values read from the controls before it.
  if (face.empty())
    mask |= kKeepFace;
  else
    FontEnumFace(face.c_str(), lf);
  std::string style = text_of(dialog, kStyleBox, 40);
  if (style.empty()) {
    mask |= kKeepStyle;
  } else {
    const int code = FontStyleCodeByName(style.c_str());
    lf->lfWeight = (code & 1) ? 700 : 400;
    lf->lfItalic = (code & 2) ? 1 : 0;
  }
  std::string size = text_of(dialog, kSizeBox, 40);
  if (size.empty())
    mask |= kKeepHeight;
  else
    lf->lfHeight = std::atol(size.c_str());
  const UINT strike = IsDlgButtonChecked(dialog, kStrike);
  if (strike == BST_INDETERMINATE)
    mask |= kKeepStrikeOut;
  else
    lf->lfStrikeOut = strike == BST_CHECKED ? 1 : 0;
  const UINT under = IsDlgButtonChecked(dialog, kUnder);
  if (under == BST_INDETERMINATE)
    mask |= kKeepUnderline;
  else
    lf->lfUnderline = under == BST_CHECKED ? 1 : 0;
  InvalidateRect(GetDlgItem(dialog, kStyleBox), nullptr, TRUE);
  InvalidateRect(GetDlgItem(dialog, kSizeBox), nullptr, TRUE);
  return mask;
}

// Returns 1 for no change, a negative inheritance code, or 0 with the colour written. In the first
// two cases the caller's colour is left as it was.
int FontDlgReadColor(HWND dialog, COLORREF* colour) {
  HWND box = GetDlgItem(dialog, kColourBox);
  LRESULT sel = box ? SendMessage(box, CB_GETCURSEL, 0, 0) : CB_ERR;
  std::string text = selected_text(dialog, kColourBox);
  if (sel == CB_ERR || text == str(kStrNoChange)) return 1;
  // Tested before the row is used as an index, because an inheriting entry can stand at row 17
  // when there is no custom colour.
  if (const int code = default_code(text)) return code;
  if (sel >= 1 && sel <= 17) *colour = g_colours[sel];
  return 0;
}

UINT_PTR FontDlgHookProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG: {
      KelvoDlgCenter(dialog);
      auto* cf = reinterpret_cast<CHOOSEFONT*>(lp);
      // The table arrives through the custom data of CHOOSEFONT. Everything below relies on it, so
      // it is taken before any helper runs.
      g.table = reinterpret_cast<DiagramFontTable*>(cf->lCustData);
      ShowWindow(GetDlgItem(dialog, kApplyButton), SW_HIDE);
      ShowWindow(GetDlgItem(dialog, kTemplateControl), SW_HIDE);
      g.table->last_part_choice = 0;
      FontTableSelect(g.window);
      SetDlgItemText(dialog, kSample, "Torvane Kelvo");
      HWND colours = GetDlgItem(dialog, kColourBox);
      // Inserted at the top, this moves the sixteen stock colours to rows 1 to 16, the rows the
      // colour table expects.
      SendMessage(colours, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(str(kStrNoChange).c_str()));
      SendMessage(colours, CB_SETITEMDATA, 0, 0xFFFFFF);
      if (g.table->object_mode) {
        auto* object = static_cast<EntityRecord*>(selected_object());
        EntityListFillDlgWindow(dialog, kObjectBox, entity_kind(selected_kind()) ? object : nullptr,
                                0, 1, 0, 1, 0, nullptr, nullptr, 1, 0, 0, 0);
      } else {
        CheckDlgButton(dialog, kDefaultOnly, BST_CHECKED);
      }
      phase(dialog, 0, 0);
      KelvoDlgAddSysMenuItems(dialog);
      kvoResetHelpPropID(dialog, g.table->object_mode ? 0xF800 : 0xF000);
      return 1;
    }
    case WM_DESTROY:
      FontTableCondense();
      // The selection list was emptied so that no handles show while defaults are edited; it
      // returns here whichever way the dialog was closed.
      if (!g.table->object_mode) SetWindowProp(g.window, WP_SELECTION_LIST, g.saved_selection);
      if (CObjectFontPict* p = object_panel()) p->ClearParts();
      if (g.table->object_mode) {
        SetWindowProp(g.window, WP_SELECTED_OBJECT, g.saved_object);
        SetWindowProp(g.window, WP_SELECTED_KIND, g.saved_kind);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command for itself, so they are masked off before
      // the compare.
      if ((wp & 0xFFF0) == SC_CLOSE) {
        DlgPressDefaultButton(dialog);
        return 1;
      }
      return 0;
    case kFontDlgApply:
      // The size is remembered before applying, so that leaving the size field later finds it
      // unchanged and does not apply it again.
      size_changed(dialog, 0);
      if (g.table->object_mode)
        apply_object(dialog);
      else
        apply_groups(dialog);
      return 1;
    case kFontDlgRemember:
      size_changed(dialog, 0);
      return 1;
    case WM_COMMAND:
      return on_command(dialog, wp, lp);
    default:
      return 0;
  }
}

// Prepares the starting font and colour and runs the dialog. The font ChooseFont hands back is not
// used, because the hook has already applied the changes; just OK (1) or not (0) counts.
INT_PTR FontDlgRun(HWND window, DiagramFontTable* table, int font, int colour) {
  g = DialogState{};
  g_custom_set = false;
  g.window = window;
  g.table = table;
  int font_index = 0, colour_index = 0;
  const int c = table->current_category;
  if (table->object_mode) {
    // The table keeps the index as passed, negative codes included, while the dialog itself starts
    // from entry 0 when the index is negative.
    table->object_font = static_cast<int16_t>(font);
    font_index = font < 0 ? 0 : font;
    table->object_color = static_cast<int16_t>(colour);
    colour_index = colour < 0 ? 0 : colour;
  } else {
    font_index = c >= 0 && c < kFontGroupCount ? table->group_fonts[c] : table->group_fonts[0];
    if (font_index < 0) font_index = table->group_fonts[0] < 0 ? 0 : table->group_fonts[0];
    colour_index = c >= 0 && c < kColorSlotCount ? table->color_slots[c] : 0;
    if (colour_index < 0) colour_index = 0;
  }
  LOGFONT lf{};
  if (const FontEntry* e = FontTableEntry(table, font_index)) lf = e->logfont;
  if (const ColorEntry* e = ColorTableEntry(table, colour_index)) table->current_color = e->color;
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = window;
  cf.hDC = nullptr;  // faces and sizes of the screen
  cf.lpLogFont = &lf;
  cf.Flags = 0x3015B;
  cf.rgbColors = table->current_color;
  cf.lCustData = reinterpret_cast<LPARAM>(table);
  cf.lpfnHook = FontDlgHookProc;
  cf.lpTemplateName = MAKEINTRESOURCE(table->object_mode ? kFontDlgObject : kFontDlgGroup);
  cf.hInstance = res_module();
  cf.nFontType = 0x2000;
  INT_PTR result = ChooseFont(&cf) ? 1 : 0;
  SendMessage(window, 1031, 0, 0);
  return result;
}

int FontTableEditKindDefaults(int category) {
  HWND window = kvo_current_window();
  DiagramFontTable* table = FontTableOf(window);
  if (!window || !table) return 0;
  table->current_category = static_cast<int16_t>(category);
  table->object_mode = 0;
  // A negative group slot is already an inheritance code and is taken over as it is; a slot with
  // an entry index gives 0. The colour slot below follows the same rule.
  table->object_font_code =
      category >= 0 && category < kFontGroupCount && table->group_fonts[category] < 0
          ? table->group_fonts[category]
          : 0;
  table->object_color_code =
      category >= 0 && category < kColorSlotCount && table->color_slots[category] < 0
          ? table->color_slots[category]
          : 0;
  // Group mode takes its indexes from the group slots, so the two arguments are not read.
  INT_PTR result = FontDlgRun(window, table, -1, -1);
  if (result == 1) SetWindowProp(window, WP_MODIFIED, 1);
  DiagramRefresh(window);
  return static_cast<int>(result);
}

int FontDlgEditSelected(int category) {
  HWND window = kvo_current_window();
  DiagramFontTable* table = FontTableOf(window);
  void* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  const int kind = static_cast<int>(GetWindowProp(window, WP_SELECTED_KIND));
  if (!window || !table || !object) return 0;
  // The kind decides the category for everything but entities; for those the caller's category
  // stands. An unknown kind ends the call.
  if (kind == -1 || kind == ENT_TEXT_BLOCK)
    category = 4;
  else if (rel_kind(kind) || kind == REL_SUBTYPE)
    category = 2;
  else if (subtype_kind(kind))
    category = 3;
  else if (!entity_kind(kind))
    return 0;
  if (kind == -1) return 0;  // the marked attributes are edited through the selection calls
  TextParams* text = nullptr;
  // For category 2 the object is a relationship, so this pointer must not be used there; the
  // branches below keep the two apart.
  auto* e = static_cast<EntityRecord*>(object);
  if (category == 0 || category == 3) {
    text = kind == REL_SUBTYPE ? nullptr : e->name_text;
  } else if (category == 1 || category == 4) {
    // An entity may have no definition text yet. One is made so that the dialog has something to
    // edit and its styles have somewhere to go.
    if (!e->def_text) e->def_text = TextParamsNew(12);
    text = e->def_text;
  } else if (category == 6 || category == 7) {
    EntClearAttMarks(e);
    AttributeRecord* first = EntFirstAtt(e);
    if (!first) return 0;
    // The first attribute gives the dialog its starting font and colour; the apply itself goes
    // through the entity's whole list.
    text = first->display;
  } else if (category == 2) {
    text = static_cast<RelationshipRecord*>(object)->phrase;
  }
  table->object = object;
  table->current_category = static_cast<int16_t>(category);
  table->object_mode = 1;
  // The text stores its default mark as a positive number and the dialog works with the negated
  // one, so a mark of 2 becomes code -2 and a mark of 0 stays 0.
  table->object_font_code = static_cast<int16_t>(text ? -text->font_mark : 0);
  table->object_color_code = static_cast<int16_t>(text ? -text->color_mark : 0);
  INT_PTR result =
      FontDlgRun(window, table, text ? text->font_index : 0, text ? text->text_color_index : 0);
  // The object is flagged after Cancel as well, since its styles may have been changed and put
  // back while the dialog was open. The flag must be set before the refresh below. The diagram
  // counts as modified only after OK.
  if (category != 2) {
    if (entity_kind(kind) || subtype_kind(kind) || kind == ENT_TEXT_BLOCK)
      e->flags |= ENTF_CHANGING;
  } else {
    static_cast<RelationshipRecord*>(object)->flags |= RELF_CHANGING;
  }
  DiagramRefresh(window);
  ShowUpdated(window);
  if (result == 1) SetWindowProp(window, WP_MODIFIED, 1);
  return static_cast<int>(result);
}

int FontEditSelectedPart(int part) { return FontDlgEditSelected(part); }
