// The edit-style list of a diagram (see edit_styles.h).
#include "clienttools/edit_styles.h"

#include <cstring>
#include <initializer_list>

#include "clienttools/client_ext.h"
#include "clienttools/display_formats.h"
#include "domains/rules.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/udp.h"
#include "model/id_counters.h"
#include "state/current_window.h"

namespace {

// Keeps each window's edit styles in a table of owned records and describes, through constant
// tables, which properties each kind of style has. A property's position in its kind's table is
// its number and also its slot in the record's value arrays, so getters and setters first look up
// the definition and then choose the flag word, a number, a text or the format row. Setting by tag
// resolves the tag within the record's current kind, so the kind has to be set first. Importing a
// style from another model finds or adds it by name, then replaces its borrowed rule and format
// rows with rows of the destination.
void free_record(UdsValue value, UdsRow) {
  EditStyleDelete(reinterpret_cast<EditStyleRecord*>(value));
}

void free_udps(UdsValue value, UdsRow) { DestroyUdpList(reinterpret_cast<UdpList*>(value)); }

int compare_records(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto* x = reinterpret_cast<const EditStyleRecord*>(a);
  auto* y = reinterpret_cast<const EditStyleRecord*>(b);
  if (!x || !y) return (x ? 1 : 0) - (y ? 1 : 0);
  // Names are ordered with the same comparison mode that PBStylesFind matches them with.
  return kvostr_cmp(x->name, y->name, 1);
}

// The slot is freed before text is read, so text must not be the slot's own string.
void replace(hstring* slot, const char* text) {
  mem_free(*slot);
  *slot = text ? kvostr_dup(text) : nullptr;
}

// The destination's rule for a style's rule: one of equal valid values, else one of the same
// name, else a copy added. A rule without valid values gives none.
UdsRow carry_rule(UdsTable* rules, UdsRow rule) {
  // A null result leaves the style without a rule, which is also what a null rule table gives.
  UdsTable* values = rule ? ValidRuleValues(rule) : nullptr;
  if (!rules || !values) return nullptr;
  for (int32_t i = 0, n = uds_get_nslots(rules); i < n; ++i) {
    UdsRow row = uds_row_by_index(rules, i);
    // Values are compared before names, so a rule with equal values is used even under another
    // name: an incoming "Codes" holding A and B takes the destination's "Status" if that holds A
    // and B.
    if (row && row[VR_NAME] && ValidRuleValues(row) &&
        ValidValuesEqualOrdered(ValidRuleValues(row), values, 1))
      return row;
  }
  const char* name = reinterpret_cast<const char*>(rule[VR_NAME]);
  UdsRow found = nullptr;
  // A rule of the same name is taken as it stands even though its values differ, since the loop
  // above found no equal ones; the destination's rule is not changed.
  if (name && *name && ValidRulesFindByName(rules, name, nullptr, &found) && found) return found;
  found = uds_add_new_row(rules);
  if (!found) return nullptr;
  ValidRuleCopyContent(found, rule);
  // The copy belongs to the destination alone: no link to the row it came from.
  found[VR_EDIT_LINK] = 0;
  found[VR_FLAGS] = ValidRuleFlags(found) & ~VRF_PLACEHOLDER;
  // The row is returned after the sort, so this relies on a row staying valid while the table is
  // reordered.
  ValidRulesSort(rules);
  return found;
}

// The property tables of the kinds, in property order. Flag properties carry their bit of
// the flag word; the four check-box values held in the code table carry none.
constexpr int32_t F = kStyleValueFlag, T = kStyleValueText, N = kStyleValueNumber,
                  C = kStyleValueCharacter, Y = kStyleValueYesNo, D = kStyleValueDataType,
                  K = kStyleValueCase, R = kStyleValueFormat, L = kStyleValueListStyle,
                  P = kStyleValuePosition, G = kStyleValueGaugeStyle, M = kStyleValueDrawMode,
                  S = kStyleValueDrawStyle, A = kStyleValueAlignment, W = kStyleValueWindowName;

// In all these tables an entry's position is its property number. Inserting or moving an entry
// shifts the slots of numbers and texts that later properties use.
const EditStylePropDef kCheckBox[] = {
    {F, 31, "ESCLFT"}, {F, 30, "ESC3ST"}, {F, 29, "ESC3D"},  {F, 28, "ESCSCL"},
    {F, -1, "ESCTXT"}, {F, -1, "ESCON"},  {F, -1, "ESCOFF"}, {F, -1, "ESCOTH"},
};
const EditStylePropDef kRadio[] = {
    {F, 31, "ESRLFT"},
    {F, 30, "ESR3D"},
    {F, 29, "ESRSCL"},
    {N, -1, "ESRACC"},
};
// ESLSTY has no storage of its own: it is read from and written to the bits of ESLEDT and ESLLST,
// so setting any of the three can change what the others report.
const EditStylePropDef kList[] = {
    {F, 31, "ESLSRT"}, {F, 30, "ESLEDT"}, {F, 29, "ESLHSC"}, {F, 28, "ESLVSC"}, {F, 27, "ESLLST"},
    {F, 26, "ESLARR"}, {F, 23, "ESLNUL"}, {F, 22, "ESLREQ"}, {N, -1, "ESLLIM"}, {C, -1, "ESLACC"},
    {K, -1, "ESLCAS"}, {R, -1, "ESLMSK"}, {Y, -1, "ESLTAB"}, {Y, -1, "ESLUNQ"}, {Y, -1, "ESLXST"},
    {Y, -1, "ESLBRD"}, {Y, -1, "ESLMUL"}, {L, -1, "ESLSTY"}, {N, -1, "ESLCOL"}, {Y, -1, "ESLVAL"},
};
// ESDNAM is a window name but is stored and freed as an owned text, like the entries marked T.
const EditStylePropDef kDropDownWindow[] = {
    {F, 31, "ESDEDT"}, {F, 30, "ESDHSC"}, {F, 29, "ESDVBR"}, {F, 28, "ESDLST"},
    {F, 25, "ESDHBR"}, {F, 24, "ESDSPL"}, {F, 23, "ESDNUL"}, {F, 22, "ESDREQ"},
    {F, 21, "ESDARR"}, {W, -1, "ESDNAM"}, {T, -1, "ESDDAT"}, {T, -1, "ESDDIS"},
    {N, -1, "ESDLIM"}, {C, -1, "ESDACC"}, {N, -1, "ESDWID"}, {K, -1, "ESDCAS"},
};
// This table has 27 entries, exactly kEditStylePropMax. A further entry needs that constant
// raised, because it sizes the record's value arrays.
const EditStylePropDef kEdit[] = {
    {F, 29, "ESESEL"}, {F, 28, "ESEPAS"}, {F, 27, "ESEHSC"}, {F, 26, "ESEVSC"}, {F, 25, "ESEHBR"},
    {F, 24, "ESEVBR"}, {F, 23, "ESECOD"}, {F, 22, "ESEVAL"}, {F, 21, "ESERO"},  {F, 20, "ESENUL"},
    {F, 19, "ESEREQ"}, {R, -1, "ESEFOR"}, {N, -1, "ESELIM"}, {C, -1, "ESEACC"}, {Y, -1, "ESEFOC"},
    {K, -1, "ESECAS"}, {Y, -1, "ESEBRD"}, {Y, -1, "ESEWRP"}, {Y, -1, "ESETAB"}, {Y, -1, "ESEUNQ"},
    {T, -1, "ESIMSK"}, {N, -1, "ESWDTH"}, {N, -1, "ESHGHT"}, {Y, -1, "ESEXST"}, {C, -1, "ESEPWD"},
    {Y, -1, "ESEHID"}, {P, -1, "ESEPOS"},
};
const EditStylePropDef kEditMask[] = {
    {F, 31, "ESMREQ"}, {F, 30, "ESMSKP"}, {F, 29, "ESMSPN"}, {F, 28, "ESMRO"},  {F, 27, "ESMCOD"},
    {T, -1, "ESMMSK"}, {N, -1, "ESMINC"}, {T, -1, "ESMMIN"}, {T, -1, "ESMMAX"}, {D, -1, "ESMTYP"},
    {Y, -1, "ESMREC"}, {C, -1, "ESMACC"}, {R, -1, "ESMFMT"}, {Y, -1, "ESMSEL"}, {N, -1, "ESMLIM"},
    {C, -1, "ESMPCH"}, {Y, -1, "ESMPIN"},
};
const EditStylePropDef kPicture[] = {
    {T, -1, "ESPFIT"}, {T, -1, "ESPSCW"}, {T, -1, "ESPSCH"}, {T, -1, "ESPCOR"}, {T, -1, "ESPBST"},
    {T, -1, "ESPBTH"}, {Y, -1, "ESPTIL"}, {A, -1, "ESPALN"}, {M, -1, "ESPDRM"}, {S, -1, "ESPDRS"},
    {N, -1, "ESPDRW"}, {Y, -1, "ESPAUR"}, {Y, -1, "ESPAUS"}, {Y, -1, "ESPBRD"}, {Y, -1, "ESPCLP"},
};
const EditStylePropDef kGauge[] = {
    {Y, -1, "ESGAUT"}, {N, -1, "ESGINB"}, {N, -1, "ESGINL"}, {N, -1, "ESGINR"}, {N, -1, "ESGINT"},
    {N, -1, "ESGMIN"}, {N, -1, "ESGMAX"}, {G, -1, "ESGSTY"}, {T, -1, "ESGPIC"}, {N, -1, "ESGNDL"},
};
const EditStylePropDef kImage[] = {{Y, -1, "ESIBRD"}};

struct KindTable {
  const EditStylePropDef* props;
  int32_t count;
};
// Taking the array by reference lets the compiler deduce its length, so the count follows the
// table when entries are added.
template <size_t n>
constexpr KindTable kind_table(const EditStylePropDef (&props)[n]) {
  return {props, static_cast<int32_t>(n)};
}
// By kind: 6 is the edit's multi-line form and 7 the list's list-box form.
const KindTable kKinds[] = {
    kind_table(kCheckBox), kind_table(kRadio),    kind_table(kList),  kind_table(kDropDownWindow),
    kind_table(kEdit),     kind_table(kEditMask), kind_table(kEdit),  kind_table(kList),
    kind_table(kPicture),  kind_table(kGauge),    kind_table(kImage),
};
constexpr int32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// The numbers common to all kinds are negative, so they cannot collide with table positions, which
// start at 0.
enum : int32_t {
  kPropWidth = -7,
  kPropHeight = -6,
  kPropPointer = -5,
  kPropKind = -2,
  kPropRule = -1
};

struct SpecialProp {
  int32_t number;
  const char* tag;
};
// EditStyleSetProperty compares against the same five tags as literals, so a changed tag has to be
// changed there too.
const SpecialProp kSpecials[] = {{kPropWidth, "ES_WDT"},
                                 {kPropHeight, "ES_HGT"},
                                 {kPropPointer, "ES_PTR"},
                                 {kPropKind, "ES_TYP"},
                                 {kPropRule, "ES_VLD"}};

// Properties the record holds as the opposite of what callers see.
bool is_inverted(const EditStylePropDef* def) {
  // All three tags are yes/no properties. A zero-filled record therefore reads as 1 for them, and
  // setting 1 with invert stores 0.
  return !std::strcmp(def->tag, "ESEBRD") || !std::strcmp(def->tag, "ESPBRD") ||
         !std::strcmp(def->tag, "ESIBRD");
}

// A bit of -1 gives an empty mask, so such a property reads as off and writing it leaves the flag
// word unchanged. Bit 30 gives 0x40000000.
uint32_t flag_mask(int32_t bit) { return bit < 0 ? 0u : 1u << bit; }

// The list style from the flags "ESLEDT" (bit 30) and "ESLLST" (bit 27).
int32_t list_style(uint32_t flags) {
  // Bit 30 decides first: without it the style is 2 whatever bit 27 holds. With it, bit 27 set
  // gives 1 and clear gives 0.
  if (!(flags & flag_mask(30))) return 2;
  return flags & flag_mask(27) ? 1 : 0;
}

bool is_text_kind(int32_t value_kind) {
  return value_kind == kStyleValueText || value_kind == kStyleValueWindowName;
}

// The stored form of a number of a value kind: a character is one byte, yes/no values and
// the codes other than the data type and case 16 bits.
int32_t stored_number(int32_t value_kind, intptr_t value) {
  switch (value_kind) {
    case kStyleValueCharacter:
      // Only the low byte is kept, so 321 is stored as 65.
      return static_cast<unsigned char>(value);
    case kStyleValueYesNo:
    case kStyleValuePosition:
    case kStyleValueGaugeStyle:
    case kStyleValueDrawMode:
    case kStyleValueDrawStyle:
    case kStyleValueAlignment:
      // Only the low 16 bits are kept, so 65536 is stored as 0 and a yes/no value of 65536 counts
      // as no.
      return static_cast<int16_t>(value);
    default:
      return static_cast<int32_t>(value);
  }
}

}  // namespace

EditStyleRecord* EditStyleNew(void) {
  // The zero fill makes the owned pointers null and the kind 0, the check box, until a caller sets
  // another.
  return static_cast<EditStyleRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(EditStyleRecord)));
}

void EditStyleClear(EditStyleRecord* record) {
  if (!record) return;
  for (hstring* text : {&record->name, &record->kept_format, &record->width, &record->height}) {
    mem_free(*text);
    *text = nullptr;
  }
  // This runs on all value slots whatever the kind, so it does not depend on the record's kind
  // being valid.
  EditStyleClearKindValues(record);
  uds_delete(record->values);
  record->values = nullptr;
  // Deleting an image clears it in turn, so nested images are freed as well; the chain must not
  // lead back to this record.
  EditStyleDelete(record->model_image);
  EditStyleDelete(record->catalogue_image);
  record->model_image = record->catalogue_image = nullptr;
  record->flags = 0;
  // The format row belongs to the display-format list, so the pointer is dropped and nothing is
  // freed.
  record->format = nullptr;
}

void EditStyleDelete(EditStyleRecord* record) {
  if (!record) return;
  EditStyleClear(record);
  mem_free(record);
}

void EditStyleCopy(EditStyleRecord* destination, const EditStyleRecord* source) {
  if (!destination || !source || destination == source) return;
  replace(&destination->name, source->name);
  replace(&destination->kept_format, source->kept_format);
  replace(&destination->width, source->width);
  replace(&destination->height, source->height);
  destination->pointer = source->pointer;
  // This must come before the flag word and texts are copied: it frees the old texts and sets the
  // flags to 0, so running it later would wipe the copied values.
  EditStyleClearKindValues(destination);
  destination->flags = source->flags;
  destination->kind = source->kind;
  for (int i = 0; i < kEditStylePropMax; ++i) {
    destination->numbers[i] = source->numbers[i];
    // The slot is already null after the clearing above, so it can be overwritten without a free.
    destination->texts[i] = source->texts[i] ? kvostr_dup(source->texts[i]) : nullptr;
  }
  // Both rows are copied as bare pointers and still belong to the source's diagram. A copy into
  // another model has to replace them, as PBStylesImportRow does.
  destination->format = source->format;
  destination->rule = source->rule;
}

void EditStyleClearKindValues(EditStyleRecord* record) {
  if (!record) return;
  for (int i = 0; i < kEditStylePropMax; ++i) {
    mem_free(record->texts[i]);
    record->texts[i] = nullptr;
    record->numbers[i] = 0;
  }
  record->flags = 0;
}

int EditStyleKindIsValid(int32_t kind) { return kind >= 0 && kind < kKindCount ? 1 : 0; }

int32_t StyleTypeGetPropCount(int32_t kind) {
  return EditStyleKindIsValid(kind) ? kKinds[kind].count : 0;
}

const EditStylePropDef* EditStylePropRowGet(int32_t kind, int32_t property) {
  // The bound on property also protects the value arrays: a number that passes here is a valid
  // index into numbers and texts.
  if (!EditStyleKindIsValid(kind) || property < 0 || property >= kKinds[kind].count) return nullptr;
  return &kKinds[kind].props[property];
}

const char* StyleTypeGetPropCode(int32_t kind, int32_t property) {
  if (!EditStyleKindIsValid(kind)) return "ES_???";
  for (const SpecialProp& special : kSpecials)
    if (special.number == property) return special.tag;
  const EditStylePropDef* def = EditStylePropRowGet(kind, property);
  return def ? def->tag : "ES_???";
}

int32_t StyleTypeGetPropKind(int32_t kind, int32_t property) {
  if (!EditStyleKindIsValid(kind)) return -1;
  if (property == kPropWidth || property == kPropHeight) return 1;
  if (property == kPropRule) return 2;
  const EditStylePropDef* def = EditStylePropRowGet(kind, property);
  // The pointer and the kind end here because negative numbers have no table row. So does -4, so a
  // result of 0 does not show that the property exists.
  if (!def) return 0;
  if (is_text_kind(def->value_kind)) return 1;
  return def->value_kind == kStyleValueFormat ? 2 : 0;
}

int32_t EditStyleFindPropInKind(int32_t kind, const char* tag) {
  if (!tag) return -1;
  // An invalid kind has a count of 0, so the loop does not run. Kind 6 shares the table of kind 4,
  // so "ESEFOR" is 11 in both.
  for (int32_t i = 0, n = StyleTypeGetPropCount(kind); i < n; ++i)
    if (!std::strcmp(kKinds[kind].props[i].tag, tag)) return i;
  return -1;
}

// The kind should be the record's own, because kinds share the value slots: number 11 is a text in
// kind 3 and a character in kind 5.
int StyleGetPropValue(const EditStyleRecord* record, int32_t kind, int32_t property,
                      intptr_t* value) {
  intptr_t v = 0;
  // Cleared first, so a caller that ignores the result still sees 0 whenever no value is reported.
  if (value) *value = 0;
  if (!record || !EditStyleKindIsValid(kind)) return 0;
  switch (property) {
    case kPropWidth:
      v = reinterpret_cast<intptr_t>(record->width);
      break;
    case kPropHeight:
      v = reinterpret_cast<intptr_t>(record->height);
      break;
    case kPropPointer:
      v = record->pointer;
      break;
    case kPropKind:
      // Returns at once because kind 0 is a real kind, which the non-zero test at the end would
      // report as no value.
      if (value) *value = record->kind;
      return 1;
    case kPropRule:
      if (!record->rule) return 0;
      v = reinterpret_cast<intptr_t>(record->rule);
      break;
    default: {
      const EditStylePropDef* def = EditStylePropRowGet(kind, property);
      if (!def) return 0;
      switch (def->value_kind) {
        case kStyleValueFlag: {
          int on = (record->flags & flag_mask(def->bit)) ? 1 : 0;
          // Flags return 1 even when off, so callers must read the value and not the result to
          // learn the state.
          if (value) *value = is_inverted(def) ? !on : on;
          return 1;
        }
        case kStyleValueListStyle:
          if (value) *value = list_style(record->flags);
          return 1;
        case kStyleValueYesNo:
          if (value)
            *value = is_inverted(def) ? !record->numbers[property] : record->numbers[property];
          return 1;
        case kStyleValueFormat:
          if (!record->format) return 0;
          v = reinterpret_cast<intptr_t>(record->format);
          break;
        default:
          v = is_text_kind(def->value_kind) ? reinterpret_cast<intptr_t>(record->texts[property])
                                            : record->numbers[property];
      }
    }
  }
  if (value) *value = v;
  // A stored number of 0 cannot be told from an unset one: ESELIM set to 0 gives a result of 0.
  return v != 0 ? 1 : 0;
}

void StyleSetPropValue(EditStyleRecord* record, intptr_t value, int32_t kind, int32_t property,
                       int invert) {
  // The five negative numbers find no definition here, so they cannot be set through this
  // function; EditStyleSetProperty handles them itself.
  const EditStylePropDef* def = record ? EditStylePropRowGet(kind, property) : nullptr;
  if (!def) return;
  bool flip = invert && is_inverted(def);
  switch (def->value_kind) {
    case kStyleValueFlag: {
      uint32_t mask = flag_mask(def->bit);
      // Only the low 16 bits decide, so -1 is on and 65536 is off. The comparison with flip acts
      // as an exclusive or, reversing the state for an inverted property.
      bool on = (static_cast<int16_t>(value) != 0) != flip;
      record->flags = on ? record->flags | mask : record->flags & ~mask;
      break;
    }
    case kStyleValueListStyle: {
      uint32_t edit = flag_mask(30), list = flag_mask(27);
      // The reverse of list_style: 0 sets bit 30 and clears 27, 1 sets both, and 2 clears both.
      // Any other value is stored like 0.
      record->flags = value != 2 ? record->flags | edit : record->flags & ~edit;
      record->flags = value == 1 ? record->flags | list : record->flags & ~list;
      break;
    }
    case kStyleValueFormat:
      // The row is borrowed, so the previous one is replaced without being freed.
      record->format = reinterpret_cast<UdsRow>(value);
      break;
    case kStyleValueText:
    case kStyleValueWindowName:
      // The record takes over the string passed in value, which must be one mem_free can release
      // and not the string already held here.
      mem_free(record->texts[property]);
      record->texts[property] = reinterpret_cast<hstring>(value);
      break;
    case kStyleValueYesNo: {
      int32_t stored = stored_number(def->value_kind, value);
      // Flipping also reduces the value to 0 or 1: 5 becomes 0 and 0 becomes 1. Without the flip a
      // 5 is stored as 5.
      record->numbers[property] = flip ? (stored ? 0 : 1) : stored;
      break;
    }
    default:
      record->numbers[property] = stored_number(def->value_kind, value);
  }
}

int EditStyleSetProperty(EditStyleRecord* record, const char* tag, int32_t number, UdsRow reference,
                         const char* text) {
  if (!record || !tag) return 0;
  if (!std::strcmp(tag, "ES_TYP")) {
    // Only the number changes. Values set earlier stay in their slots and would be read under the
    // new kind's numbering, so the kind should be set before its properties.
    record->kind = number;
    return 1;
  }
  if (!std::strcmp(tag, "ES_VLD")) {
    record->rule = reference;
    return 1;
  }
  if (!std::strcmp(tag, "ES_WDT") || !std::strcmp(tag, "ES_HGT")) {
    // The fourth character tells the two tags apart, W for the width and H for the height. Empty
    // text is stored as null, so the property then reads as having no value.
    replace(tag[3] == 'W' ? &record->width : &record->height, text && *text ? text : nullptr);
    return 1;
  }
  if (!std::strcmp(tag, "ES_PTR")) {
    record->pointer = number;
    return 1;
  }
  // The lookup uses the record's current kind: on a new record of kind 0, "ESEFOR" is refused
  // until "ES_TYP" has set 4 or 6.
  int32_t property = EditStyleFindPropInKind(record->kind, tag);
  if (property < 0) return 0;
  switch (StyleTypeGetPropKind(record->kind, property)) {
    case 1:
      // The setter takes ownership, so it is given a fresh copy and the caller keeps its own text.
      StyleSetPropValue(record,
                        reinterpret_cast<intptr_t>(text && *text ? kvostr_dup(text) : nullptr),
                        record->kind, property, 1);
      break;
    case 2:
      StyleSetPropValue(record, reinterpret_cast<intptr_t>(reference), record->kind, property, 1);
      break;
    default:
      StyleSetPropValue(record, number, record->kind, property, 1);
  }
  return 1;
}

UdsTable* PBStylesNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  // The order of these calls fixes the column numbers, which must match the kStyle constants used
  // to index a row.
  uds_add_col(list, UDS_HANDLE, nullptr, 40, nullptr, 0);
  uds_add_col(list, UDS_INT, nullptr, 40, nullptr, 0);
  uds_add_col(list, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(list, UDS_HANDLE, nullptr, 40, nullptr, 0);
  uds_set_col_free(list, kStyleRecord, free_record);
  uds_set_col_compare(list, kStyleRecord, compare_records);
  uds_set_col_free(list, kStyleUdps, free_udps);
  return list;
}

void PBStylesDelete(UdsTable* list) { uds_delete(list); }

UdsTable* PBStylesGet(HWND window) {
  ClientExtRecord* ext = ClientExtGet(window, true);
  if (!ext) return nullptr;
  if (!ext->styles) ext->styles = PBStylesNew();
  return ext->styles;
}

void PBStylesSet(HWND window, UdsTable* list) {
  // An empty list is not kept: the window makes one again when it is first asked for, so
  // that a window whose model never has one holds nothing.
  if (list && uds_get_nrows(list) == 0) {
    PBStylesDelete(list);
    list = nullptr;
  }
  ClientExtRecord* ext = ClientExtGet(window, list != nullptr);
  if (!ext) return;
  // A non-empty list that the window already holds must survive being set again.
  if (ext->styles != list) PBStylesDelete(ext->styles);
  ext->styles = list;
}

void PBStylesSort(UdsTable* list) {
  static const int kByName[] = {kStyleRecord, UDS_COLS_END};
  uds_sort(list, kByName);
}

UdsRow PBStylesFind(UdsTable* list, const char* name, int* ordinal) {
  if (ordinal) *ordinal = -1;
  if (!list || !name) return nullptr;
  int seen = 0;
  for (int32_t i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    const EditStyleRecord* record = StyleRowGetRecord(row);
    if (record && record->name && kvostr_cmp(record->name, name, 1) == 0) {
      if (ordinal) *ordinal = seen;
      return row;
    }
    // Rows without a record are left out of the ordinal: with one such row, then "a" and "b",
    // looking for "B" gives 1.
    if (record) ++seen;
  }
  return nullptr;
}

UdsRow PBStylesFindOrAdd(UdsTable* list, hstring name, int32_t kind, int* added, int sort,
                         int find) {
  if (added) *added = 0;
  if (!name) return nullptr;
  // Without find the lookup is skipped, so the list can hold two styles of one name; PBStylesFind
  // then returns the one in the first slot.
  if (UdsRow found = find ? PBStylesFind(list, name, nullptr) : nullptr) {
    mem_free(name);
    return found;
  }
  EditStyleRecord* record = list ? EditStyleNew() : nullptr;
  UdsRow row = record ? uds_add_new_row(list) : nullptr;
  // Reached for a null list as well as a failed allocation. The name was handed over by the
  // caller, so it is freed here along with any record that got no row.
  if (!row) {
    EditStyleDelete(record);
    mem_free(name);
    return nullptr;
  }
  record->name = name;
  record->kind = kind;
  record->id = ModelNewExtAttrId(kvo_current_window());
  row[kStyleRecord] = reinterpret_cast<UdsValue>(record);
  // Sorting has to wait until the record and its name are in the row, because the comparison reads
  // both.
  if (sort) PBStylesSort(list);
  if (added) *added = 1;
  return row;
}

UdsRow PBStylesImportRow(UdsTable* list, UdsRow other, UdsTable* rules, UdsTable* formats) {
  const EditStyleRecord* source = StyleRowGetRecord(other);
  if (!list || !source || !source->name) return nullptr;
  int added = 0;
  // Added without sorting, so a caller that needs name order sorts the list afterwards.
  UdsRow row = PBStylesFindOrAdd(list, kvostr_dup(source->name), source->kind, &added, 0, 1);
  if (!row || !added) return row;
  EditStyleRecord* style = StyleRowGetRecord(row);
  // The copy leaves the id alone, so the new style keeps the one it was just given.
  EditStyleCopy(style, source);
  // The copy left the source model's rows in rule and format. Both are replaced here, by null when
  // there is no match and none can be added, so the style does not point into another diagram.
  style->rule = carry_rule(rules, source->rule);
  style->format = source->format ? PBFormatsImportRow(formats, source->format) : nullptr;
  return row;
}

UdsRow PBStylesCopyPasted(UdsTable* styles, UdsRow style, UdsTable* rules, UdsTable* formats) {
  return PBStylesImportRow(styles, style, rules, formats);
}

EditStyleRecord* StyleRowGetRecord(UdsRow row) {
  return row ? reinterpret_cast<EditStyleRecord*>(row[kStyleRecord]) : nullptr;
}

const char* StyleRowGetStyleName(UdsRow row) {
  const EditStyleRecord* record = StyleRowGetRecord(row);
  return record ? record->name : nullptr;
}
