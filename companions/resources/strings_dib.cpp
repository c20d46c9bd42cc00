// Texts of the device-independent bitmaps.
#include "companions/resources/resources.h"

namespace {

// Registers one question whose single %s takes the picture file; a blank line parts the message
// from the question.
const ResString kRows[] = {
    {94,
     "The picture file %s cannot be opened.\n\nShow this message for other pictures that "
     "cannot be opened?"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
