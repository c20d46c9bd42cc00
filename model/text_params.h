// Display parameters of every displayed name, phrase or text block: the text with the
// font, text colour and object colour it is drawn in, as indexes into the diagram's font
// and colour table. A negative index given as a default is an inheritance code: its
// magnitude is kept in the default mark while the index field holds what it resolves to.
// Defaults come per kind group from the current diagram's table.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds_stream.h"
#include "kelvo/render.h"

struct TextParams {
  hstring string;               // owned; null = no text
  int16_t font_index;           // negative: no font selected
  int16_t text_color_index;     // negative: the colour already selected stays
  uint16_t object_color_index;  // outline pen or fill brush
  uint8_t font_mark;            // the magnitude of an inherited font code, else 0
  uint8_t color_mark;           // the same for the text colour
  uint8_t spare;
};

// The text group of an object kind (relationships 2, subtype symbols 3, kind 5 group 4,
// free text 1, own attributes 6, migrated attributes 7, anything else 0).
int TextParamsGroupOfKind(int kind);

// A counter that every change to what the model's texts say of fonts and colours raises: a
// record made, freed or copied over, an index or mark stored. The font table skips its
// condense while it has not moved (a field stored directly must call TextParamsNoteChange).
uint64_t TextParamsChanges(void);
void TextParamsNoteChange(void);

// A counter, apart from TextParamsChanges, that moves wherever something the relationship
// layout reads besides the relationship records and the entities' relationship lists may
// change: a phrase's font or colour written in place (any copy of display texts counts), the
// font table, a box (measured, moved, added or removed), a model read or put back. What the
// layout knows of anchors that stand holds while it has not moved. A new attribute record
// does not move it: the layout reads no text of a record not yet in a relationship's end.
uint64_t LayoutInputsChanges(void);
void LayoutInputsNoteChange(void);

// Between the two calls, records made while window is current take their defaults from the
// font table window has at the hold, looked up once: for a reader that makes thousands of
// records (a model file's load) and replaces no font table meanwhile. Holds nest.
void TextParamsHoldDefaults(HWND window);
void TextParamsReleaseDefaults(void);

TextParams* TextParamsAlloc(void);
// A new record with the defaults of kind; null when the allocation fails.
TextParams* TextParamsNew(int kind);
// A new record owning string, with the font and text colour defaults of group.
TextParams* TextParamsNewForString(int group, hstring string);
// Refills the record's indexes with the defaults of kind; the string is kept (the shared
// empty string when it has none).
void TextParamsInitForKind(TextParams* params, int kind);
// Copies the record into target, which gets its own copy of the string.
void TextParamsCopyTo(const TextParams* source, TextParams* target);
// Frees the record and its string (null-safe); returns 0.
int TextParamsFree(TextParams* params);
// Stores string without freeing the old one.
void TextParamsSetString(TextParams* params, hstring string);
// The COLORREF of the record's object colour; 0 for a null record or an index outside the
// table.
COLORREF TextParamsGetColor(const TextParams* params);

// The file form: a counted string and the three index words.
int TextParamsWrite(UdsStream* s, const TextParams* params);
// Reads a record written in the form of the stream's version; the words the version does
// not hold keep the defaults of kind. Null on a failed read.
TextParams* TextParamsRead(UdsStream* s, int kind);
// Removes every font code (ESC ... ESC; an unclosed one runs to the end) in place.
void TextStripFontCodes(char* text);
