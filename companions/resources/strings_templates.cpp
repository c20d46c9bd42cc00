// Texts of the template expander and the macro picker.
#include "companions/resources/resources.h"

namespace {

// The marks differ in type as well as in number: 152 takes a text and then a 64-bit integer for
// %lld, while 153 takes a text and then a plain int for %d. Widening or narrowing either limit
// means changing its mark too.
const ResString kRows[] = {
    {86, "The template %s is attached to these tables: "},
    {87, "The template %s is attached to the schema. Delete it all the same?"},
    {138, "There is not enough memory to expand the template. "},
    {139, "The expansion has been stopped; close other windows and try again."},
    {152,
     "The expansion of the template %s has been stopped: its output passed the limit of %lld "
     "bytes (each macro and each body it expands counts as 16 bytes). Nothing of it is used."},
    {153,
     "The expansion of the template %s has been stopped: its macros are nested more than %d "
     "deep. Nothing of it is used."},
    {2853, "\r\n\r\nUsed in:\r\n"},
    {2854, "&Macros..."},
    {2855, "Macro &Picker..."},
    {3167, "The translation file %s cannot be opened; the text is used untranslated."},
    {3168,
     "The translation file %s has a line that is not of the form from,to; the text is used "
     "untranslated."},
};

// The count is taken from kRows at compile time, so rows can be added freely.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
