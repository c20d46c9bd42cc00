// Texts of subject areas, stored displays and the entity selection dialog.
#include "companions/resources/resources.h"

namespace {

// The question about subject areas is stored in pieces: 2512 opens it, and 2513 or 2514 closes it
// for one object or for several. A change of wording must leave both joined sentences readable.
const ResString kRows[] = {
    {2510, "Entities and text blocks in the subject area:"},
    {2511, "Entities in the subject area:"},
    {2512, "Make the subject area the"},
    {2513, "selected object?"},
    {2514, "selected objects?"},
    {2515, "The list is full; some entities are not listed."},
    {2687, "Main Subject Area"},
    {2688, ""},
    {2689, "Every entity of the model."},
    {3085, "Tables in the subject area:"},
    {3116, "Copies a picture of the diagram to the clipboard as a metafile."},
    {3117, "Copies a picture of the diagram to the clipboard as a bitmap."},
    {3118, "Copies the selected model objects, to be pasted into this or another diagram."},
    {8209, "Definition [Read-Only]"},
    {8210, "Text [Read-Only]"},
};

// The row count comes from the array itself, so a new row needs no second edit.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
