// Display parameters of a displayed name or phrase: the string and its font and colour
// indexes. The drawing subsystem fills the indexes from the diagram's font table; until it
// does, a new record carries the unset indexes (-1) and the kind whose defaults it stands
// for, which is all the model core reads.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"

struct TextParams {
  hstring string;
  int16_t font_index;    // -1 when unset
  int16_t second_index;  // -1 when unset
  int32_t color_index;
  uint8_t flags;
  int32_t kind;  // the default set the record was filled from
};

// A new record with the defaults of kind; null when the allocation fails.
TextParams* TextParamsNew(int kind);
// A new record for a free string in font slot slot (relationship phrases use slot 2).
TextParams* TextParamsNewForString(int slot);
// Refills the record's indexes with the defaults of kind; the string is kept.
void TextParamsInitForKind(TextParams* params, int kind);
// Frees the record and its string (null-safe).
void TextParamsFree(TextParams* params);
// The record's string; null for a null record or no string.
hstring GetTextParamsStringHandle(const TextParams* params);
// Stores string without freeing the old one.
void TextParamsSetString(TextParams* params, hstring string);
