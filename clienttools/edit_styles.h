// The client edit styles of a diagram: one list per window, each row owning a style record.
// Property sets refer to rows of the list through their edit-style and foreign-key
// edit-style properties; a style refers to a validation rule of the diagram and, for the
// kinds that show a format, to a row of the display-format list. A copy between two models
// brings a style by its name, with its rule and format.
#pragma once

#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/win_types.h"

// The most properties a kind has (the edit kinds).
constexpr int kEditStylePropMax = 27;

struct EditStyleRecord {
  hstring name;
  int32_t kind;
  int32_t counter;
  uint32_t flags;
  // The format the kind shows (the edit and edit-mask kinds' format, the drop-down list's
  // mask): a row of the diagram's display-format list, borrowed; null for none.
  UdsRow format;
  UdsRow rule;       // a row of the diagram's rule table, borrowed; null for none
  UdsTable* values;  // the style's own code table while it has no rule; owned
  EditStyleRecord* model_image;
  EditStyleRecord* catalogue_image;
  hstring kept_format;  // a format held as text in place of the reference
  int32_t id;
  hstring width, height;
  int32_t pointer;
  // The values of the current kind's properties, by property number: the text kinds in
  // texts (owned), the numbers, characters, yes/no values and codes in numbers. Flags live
  // in the flag word and the format reference in format.
  int32_t numbers[kEditStylePropMax];
  hstring texts[kEditStylePropMax];
};

enum : int { kStyleRecord = 0, kStyleKind = 1, kStyleJtrId = 2, kStyleUdps = 3 };

EditStyleRecord* EditStyleNew(void);
// Frees what the record owns (texts, code table, images); the fields become null or 0.
void EditStyleClear(EditStyleRecord* record);
void EditStyleDelete(EditStyleRecord* record);
// The destination takes copies of the source's name, kept format text, width and height,
// its pointer, kind, flag word, kind values (texts duplicated), format and rule. Counter,
// id, code table and images stay.
void EditStyleCopy(EditStyleRecord* destination, const EditStyleRecord* source);

UdsTable* PBStylesNew(void);
void PBStylesDelete(UdsTable* list);
// The window's list, made empty on first use; PBStylesSet deletes the list held so far.
UdsTable* PBStylesGet(HWND window);
void PBStylesSet(HWND window, UdsTable* list);
// By name, letter case ignored; a row without a record first.
void PBStylesSort(UdsTable* list);
// The first row whose record has the name, letter case ignored; ordinal (optional) counts
// the rows with a record before it, -1 when none is found.
UdsRow PBStylesFind(UdsTable* list, const char* name, int* ordinal);
// With find, the row of the name (the name is then freed; added 0); otherwise, or when none
// is found, a new row whose record takes the name, the kind and a new id of the current
// window (added 1), the list sorted with sort. Null for a null name.
UdsRow PBStylesFindOrAdd(UdsTable* list, hstring name, int32_t kind, int* added, int sort,
                         int find);
// The style of the other row's name in the list, unchanged; else a copy of it whose rule is
// the rule table's rule of equal valid values (or a copy of the other's rule added) and whose
// format is the format list's format of its name (imported when missing).
UdsRow PBStylesImportRow(UdsTable* list, UdsRow other, UdsTable* rules, UdsTable* formats);
// The same, as the clipboard calls it for a style a pasted property names.
UdsRow PBStylesCopyPasted(UdsTable* styles, UdsRow style, UdsTable* rules, UdsTable* formats);

// Frees the text values of the record's kind and sets every kind value and the flag word to 0.
void EditStyleClearKindValues(EditStyleRecord* record);

// The kinds and their properties. A kind is valid from 0 to 10; kinds 6 and 7 use the
// properties of kinds 4 and 2. A property is numbered from 0 in its kind; five properties
// every kind has take negative numbers: -7 width, -6 height, -5 pointer, -2 the kind, -1 the
// rule (-4 and -3 are none).
enum EditStyleValueKind : int32_t {
  kStyleValueFlag = 0,
  kStyleValueText,
  kStyleValueNumber,
  kStyleValueCharacter,
  kStyleValueYesNo,
  kStyleValueDataType,
  kStyleValueCase,
  kStyleValueFormat,
  kStyleValueListStyle,
  kStyleValuePosition,
  kStyleValueGaugeStyle,
  kStyleValueDrawMode,
  kStyleValueDrawStyle,
  kStyleValueAlignment,
  kStyleValueWindowName,
};
// A property of a kind: its value kind, its flag bit (value kind 0; -1 for a check-box
// value held in the code table) and its tag, the name the dictionary image stores it under.
struct EditStylePropDef {
  int32_t value_kind;
  int32_t bit;
  const char* tag;
};
int EditStyleKindIsValid(int32_t kind);
int32_t StyleTypeGetPropCount(int32_t kind);
// The property's definition, null for a number outside the kind or an invalid kind.
const EditStylePropDef* EditStylePropRowGet(int32_t kind, int32_t property);
// The property's tag: the special tags for -7, -6, -5, -2 and -1, "ES_???" for any number
// the kind has not.
const char* StyleTypeGetPropCode(int32_t kind, int32_t property);
// The class of value callers see: 1 text, 2 a reference (a format or the rule), 0 a number;
// -1 for an invalid kind.
int32_t StyleTypeGetPropKind(int32_t kind, int32_t property);
// The number of the kind's property of that tag (exact), -1 when none or an invalid kind.
int32_t EditStyleFindPropInKind(int32_t kind, const char* tag);

// The property's value: 1 when it has one (texts non-null, numbers and codes non-zero; flags,
// yes/no values and the list style always), 0 when not. A text is borrowed; the rule and a
// format are given as their rows. Inverted properties read as callers see them.
int StyleGetPropValue(const EditStyleRecord* record, int32_t kind, int32_t property,
                      intptr_t* value);
// Stores a value of the property (a text is taken over; a format is its row), inverted for
// an inverted property with invert. Nothing for an invalid kind or property.
void StyleSetPropValue(EditStyleRecord* record, intptr_t value, int32_t kind, int32_t property,
                       int invert);
// Sets the property of the style's own kind (or one of the five every kind has) that the
// tag names: a number from number, a text copied from text, the rule or a format from
// reference (the row, given by the caller). 0, with the style unchanged, for a tag the
// style's kind has not.
int EditStyleSetProperty(EditStyleRecord* record, const char* tag, int32_t number, UdsRow reference,
                         const char* text);

EditStyleRecord* StyleRowGetRecord(UdsRow row);
const char* StyleRowGetStyleName(UdsRow row);
