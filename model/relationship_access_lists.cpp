// Relationships in lists and dialog boxes: the sorted relationship array, the list and
// combo boxes of relationship names, the sequence combo box, the type text, the name
// edits of the relationship editor, and the constraint-name fragments of DDL.
#include <cstdio>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// Reads null as an empty text, so relationships without a phrase can be compared and sort first.
// The result points into text and owns nothing.
const char* skip_white(const char* text) {
  if (!text) text = "";
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  return text;
}

int compare_texts(const char* a, const char* b) {
  return kvostr_icmp(skip_white(a), skip_white(b));
}

const char* phrase_text(const RelationshipRecord* rel) {
  return rel->phrase ? GetTextParamsStringHandle(rel->phrase) : nullptr;
}

// The sort passes pointers to array elements, and the elements are themselves pointers, hence the
// double indirection. The parent's name comes from RelGetParent, so a link below a subtype symbol
// sorts under its supertype. Relationships equal in all three texts compare as 0, with no further
// key to order them.
int compare_rels(const void* pa, const void* pb) {
  auto* a = *static_cast<RelationshipRecord* const*>(pa);
  auto* b = *static_cast<RelationshipRecord* const*>(pb);
  int c = compare_texts(phrase_text(a), phrase_text(b));
  if (c == 0) c = compare_texts(EntGetName(RelGetParent(a)), EntGetName(RelGetParent(b)));
  if (c == 0) c = compare_texts(EntGetName(a->child), EntGetName(b->child));
  return c;
}

// Must choose exactly as RelListCountFiltered does, since that function counts what this one
// lists. With all set, the kind no longer matters.
bool chosen(const RelationshipRecord* r, bool with_subtype_child_links, bool all) {
  bool ordinary =
      r->kind == REL_IDENTIFYING || r->kind == REL_NON_IDENTIFYING || r->kind == REL_MANY_TO_MANY;
  return ordinary || all || (with_subtype_child_links && rel_is_subcat_child(r));
}

// GetDlgItemText counts the terminator in its size, so max characters need max + 1 bytes. The
// buffer starts zeroed, and a control that yields nothing gives an empty string.
std::string control_text(HWND dialog, int control, int max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  GetDlgItemText(dialog, control, buffer.data(), max + 1);
  return buffer.data();
}

}  // namespace

RelationshipRecord** RelListCreateSorted(int32_t* out_count, bool with_subtype_child_links,
                                         bool all) {
  if (out_count) *out_count = 0;
  auto* root =
      reinterpret_cast<RelationshipRecord*>(GetWindowProp(kvo_current_window(), WP_REL_ROOT));
  // Collected in a vector first so that the returned array is allocated at its exact size, and not
  // at all when nothing is chosen.
  std::vector<RelationshipRecord*> rels;
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next)
    if (chosen(r, with_subtype_child_links, all)) rels.push_back(r);
  if (rels.empty()) return nullptr;
  auto** out =
      static_cast<RelationshipRecord**>(mem_alloc(0, sizeof(RelationshipRecord*) * rels.size()));
  if (!out) return nullptr;
  for (size_t i = 0; i < rels.size(); ++i) out[i] = rels[i];
  RelationshipRecord* scratch = nullptr;
  // The bounds are the first and last index, both included, hence size minus 1; the empty case has
  // returned already. scratch provides room for one element.
  qsort_range(out, 0, static_cast<int>(rels.size()) - 1, sizeof(RelationshipRecord*), compare_rels,
              &scratch);
  // The count is set only once the array exists, so a failed allocation leaves null together with
  // the 0 set at the top.
  if (out_count) *out_count = static_cast<int32_t>(rels.size());
  return out;
}

// RelTypeStrCopy hands over a new string, freed once the control has its text; the resource string
// in the other branch is not ours to free.
void RelShowTypeText(const RelationshipRecord* rel, HWND dialog, int control) {
  hstring text = RelTypeStrCopy(rel);
  if (text) {
    SetDlgItemText(dialog, control, text);
    mem_free(text);
  } else {
    const char* none = res_string(2759);
    SetDlgItemText(dialog, control, none ? none : "");
  }
}

// The box is emptied before the null test, so no entries of an earlier relationship remain when
// there is none to show.
void RelFillSequenceCombo(const RelationshipRecord* rel, HWND dialog, int control) {
  SendDlgItemMessage(dialog, control, CB_RESETCONTENT, 0, 0);
  if (!rel) return;
  int n = EntChildRelCount(rel->child);
  for (long i = 1; i <= n; ++i) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", i);
    SendDlgItemMessage(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // CB_SETCURSEL takes a zero-based index while the entries start at "1": sequence 0 selects "1"
  // and sequence 2 selects "3".
  SendDlgItemMessage(dialog, control, CB_SETCURSEL, static_cast<WPARAM>(rel->sequence), 0);
}

// The text shown when a relationship list has no room for another entry.
constexpr int kIdsRelListFull = 14110;

// The item data is the relationship record itself, not a copy, so an entry must not outlive its
// record. A relationship without a long name is added as an empty entry.
int RelAddToCombo(RelationshipRecord* rel, HWND window, HWND box, int is_combo_box, int physical) {
  (void)window;
  hstring name = RelGetLongName(rel, physical);
  LRESULT at = SendMessage(box, is_combo_box ? CB_ADDSTRING : LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name ? name : ""));
  mem_free(name);
  // -2 is the out-of-space result of both CB_ADDSTRING and LB_ADDSTRING. The other error, -1, gets
  // no message and no item data and is returned as it is.
  if (at == -2) {
    MessageBeep(0);
    const char* caption = res_string(3004);
    KelvoMessageBox(kvo_current_window(), res_string(kIdsRelListFull), caption ? caption : "Kelvo",
                    MB_ICONEXCLAMATION);
    return -2;
  }
  if (at >= 0)
    SendMessage(box, is_combo_box ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(rel));
  return static_cast<int>(at);
}

// At the physical level the supertype link options are ignored and such links are left out, as are
// view relationships. At the logical level supertype_links_only counts only together with
// with_supertype_links; alone it changes nothing. The result is 1 in every case, even when the box
// ran full.
int RelListFillDlgWindow(HWND dialog, int control, RelationshipRecord* selected, int is_combo_box,
                         int physical, int with_supertype_links, int supertype_links_only) {
  HWND box = GetDlgItem(dialog, control);
  SendMessage(box, is_combo_box ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  auto* root =
      reinterpret_cast<RelationshipRecord*>(GetWindowProp(kvo_current_window(), WP_REL_ROOT));
  int selected_at = -1;
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) {
    bool super_link = RelIsSupertypeLink(r);
    bool add;
    if (physical)
      add = RelIsPhysical(r) && r->kind != REL_VIEW && !super_link;
    else if (with_supertype_links && supertype_links_only)
      add = RelIsLogical(r) && super_link;
    else
      add = RelIsLogical(r) && (!super_link || with_supertype_links);
    if (!add) continue;
    int at = RelAddToCombo(r, dialog, box, is_combo_box, physical);
    // A full box ends the filling here, so its message appears once and not for each remaining
    // relationship. The entries already added stay.
    if (at == -2) break;
    if (r == selected) selected_at = at;
  }
  if (selected_at >= 0)
    SendMessage(box, is_combo_box ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(selected_at),
                0);
  return 1;
}

// Text equal to the current name returns before anything is stored, so opening and closing a
// dialog does not write phys_name. Text that normalizes to nothing clears the name.
void RelSetDlgPhysName(RelationshipRecord* rel, HWND dialog, int control) {
  if (!rel) return;
  std::string text = control_text(dialog, control, 255);
  hstring current = RelGetPhysNameCopy(rel, ModelCurrentDbms(), 0);
  bool differs = text != (current ? current : "");
  mem_free(current);
  if (!differs) return;
  hstring work = kvostr_dup(text.c_str());
  if (!work) return;
  // The result points into work, possibly past its start, so work is freed only after the last use
  // of form, and through its own pointer.
  const char* form = RelNormalizeConstraintName(rel, work, ModelCurrentDbms());
  RelSetPhysNameRaw(rel, *form ? form : nullptr);
  SetDlgItemText(dialog, control, form);
  mem_free(work);
}

// A verb phrase is stored as typed, while a physical name goes through RelNormalizeConstraintName.
// The slash is added before that step, so in a physical name it is normalized with the rest.
void RelDlgSetName(RelationshipRecord* rel, HWND dialog, int control, int as_verb_phrase,
                   int parent_to_child, int append_slash) {
  if (!rel) return;
  std::string text = control_text(dialog, control, 255);
  if (append_slash) text += " /";
  if (as_verb_phrase) {
    RelSetName(rel, text.c_str(), as_verb_phrase, parent_to_child);
    return;
  }
  hstring work = kvostr_dup(text.c_str());
  if (!work) return;
  // RelSetName makes its own copy of the normalized text, so work can be freed right after.
  RelSetName(rel, RelNormalizeConstraintName(rel, work, ModelCurrentDbms()), 0, 0);
  mem_free(work);
}

// Any physical name stops the preview, so a name already given is not overwritten while the phrase
// is edited. The relationship itself is not changed; only the name control is.
void RelPreviewConstraintName(const RelationshipRecord* rel, HWND dialog, int phrase_control,
                              int name_control) {
  if (!rel || rel->phys_name) return;
  hstring work = kvostr_dup(control_text(dialog, phrase_control, 255).c_str());
  if (!work) return;
  const char* form = RelNormalizeConstraintName(rel, work, ModelCurrentDbms());
  // The control is written only when its text would change, which spares it needless updates while
  // the phrase is edited.
  if (control_text(dialog, name_control, 255) != form) SetDlgItemText(dialog, name_control, form);
  mem_free(work);
}

// Each append hands back the string to go on with, so the caller must continue with the result and
// not with the text passed in. A blank name adds nothing, neither line break nor keyword.
hstring RelAppendConstraintName(const RelationshipRecord* rel, hstring text, int dbms, int quote,
                                int on_new_line) {
  hstring name = RelGetPhysNameCopy(rel, dbms, quote);
  if (kvostr_is_blank(name)) {
    mem_free(name);
    return text;
  }
  if (on_new_line) {
    text = kvostr_append_newline(text, " ");
    text = kvostr_append_indent(text, 2);
    const char* keyword = res_string(912);
    text = kvostr_append(text, keyword ? keyword : "");
  }
  text = kvostr_append(text, name);
  mem_free(name);
  return text;
}

// Without a physical name, the name is made from the parent's table, which is the supertype for a
// link below a subtype symbol. The stored name is passed on as a copy.
hstring RelAppendFromName(const RelationshipRecord* rel, hstring text, int dbms, int quote) {
  if (!rel) return text;
  if (!kvostr_is_blank(rel->phys_name))
    return DBMSValidateNameAppend(text, kvostr_dup(rel->phys_name), static_cast<DbmsId>(dbms), 0,
                                  DBMS_NAME_RELATIONSHIP, static_cast<uint16_t>(quote ? 1 : 0),
                                  nullptr);
  // The owner goes in front with the owner option, except for the xBase targets, whose
  // tables are files.
  bool xbase = dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182;
  bool owner = (GetWindowProp(kvo_current_window(), WP_PREFS) & 0x20000) && !xbase;
  return dbms_append_table_name(text, RelGetParent(rel), static_cast<DbmsId>(dbms), quote != 0,
                                owner);
}

// Three kinds answer true by kind alone, without looking at columns; a many-to-many answers false.
// For a non-identifying relationship one matching column is enough. The mask ignores bits outside
// 0x0B: an option of 0x05 passes, since 0x05 & 0x0B is 1, while 0x03 does not.
bool RelFKHasNotNullColumn(const RelationshipRecord* rel) {
  if (!rel) return false;
  if (rel->kind == REL_IDENTIFYING || rel->kind == REL_SUBTYPE || rel->kind == REL_VIEW)
    return true;
  if (rel->kind != REL_NON_IDENTIFYING || !rel->child) return false;
  for (AttributeRecord* a = EntFirstAtt(rel->child); a; a = a->next)
    if (AttGetMigratingRelId(a->path) == rel->id &&
        (AttGetNullOption(a, ModelCurrentDbms()) & 0x0B) == 1)
      return true;
  return false;
}
