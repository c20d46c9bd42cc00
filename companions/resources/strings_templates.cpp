// Texts of the template expander and the macro picker.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {138, "There is not enough memory to expand the template. "},
    {139, "The expansion has been stopped; close other windows and try again."},
    {2853, "\r\n\r\nUsed in:\r\n"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
