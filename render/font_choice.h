// Fonts and colours of what the user selected: a font choice (a LOGFONT in points and a
// mask of the parts to keep) and a colour choice (a colour and a code) applied to one text,
// to the default of a text group, or to the texts of each selected object; and the query
// that merges the fonts of the selection into one description. Applying never edits a
// font entry: the changed font is found or added in the table and the text moves to it.
#pragma once

#include <cstdint>

#include "kelvo/win_gdi.h"

struct DiagramFontTable;
struct TextParams;
struct EntityRecord;

// Mask bits: a set bit keeps that part of the current font.
enum : int {
  kKeepFace = 1,
  kKeepStyle = 2,  // weight and italic together
  kKeepHeight = 4,
  kKeepStrikeOut = 8,
  kKeepUnderline = 16,
  kKeepWeight = 32,
  kKeepItalic = 64,
  kFontUnchanged = 127,
};
// The colour choice that leaves a colour as it is.
enum : int { kColorUnchanged = 1 };

// The categories of the table's current category word.
enum : int {
  kCategoryTexts = 0,
  kCategoryBackground = 8,
  kCategoryOutline = 9,
  kCategoryFill = 10,
  kCategorySymbol = 11,
};

// 1 when an inherited font was replaced by one with the chosen face, else 0.
int TextParamsApplyChoice(TextParams* text, DiagramFontTable* table, LOGFONT logfont, int mask,
                          COLORREF colour, int choice, int only_explicit);
int TextParamsApplyChoiceNow(TextParams* text, DiagramFontTable* table, LOGFONT logfont, int mask,
                             COLORREF colour, int choice);
int TextParamsApplyChoiceFrom(TextParams* text, DiagramFontTable* table, const LOGFONT* logfont,
                              int mask, COLORREF colour, int choice);
void TextParamsApplyObjectColor(TextParams* text, DiagramFontTable* table, COLORREF colour,
                                int choice);
// The choice on the group font and colour slot of the table's current category.
void FontTableApplyGroupChoice(DiagramFontTable* table, LOGFONT logfont, int mask, COLORREF colour,
                               int choice);

// What an apply hands to each selected object.
struct FontApplyContext {
  HWND window;
  const LOGFONT* logfont;  // null when only the colour changes
  DiagramFontTable* table;
  COLORREF colour;
  int mask;
  int choice;
  int category;
  int att_mode;
  int redraw_all;  // set by objects whose change reaches beyond their own box
};
void ObjectApplyChoice(HWND window, void* object, int kind, FontApplyContext* context);

// The out LOGFONT of a text (height in logical units, entry 0 for a negative index) and its
// code (the negated default mark); 0 for a null text or a window without a table.
int TextParamsGetLogfont(HWND window, const TextParams* text, LOGFONT* out, int* code);
int ObjectGetLogfont(HWND window, void* object, int kind, LOGFONT* out, int* code);

// A part of an entity shown at the current diagram's display level: 0 name, 1 definition,
// 2 key attribute, 3 other attribute.
int FontPartShown(int part);

// The merging of fonts.
struct FontQueryState {
  int16_t height, weight, italic, underline, face, code;
};
void FontQueryBegin(FontQueryState* state, LOGFONT* out, int* out_code);
void FontQueryAdd(FontQueryState* state, LOGFONT* out, const LOGFONT& item, int* out_code, int code,
                  int first);
void FontQueryEnd(FontQueryState* state, LOGFONT* out);
