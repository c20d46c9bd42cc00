// The texts of the property sets handed to outside callers: the warning of a buffer whose
// dictionary count differs from the entries read.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {1, "Mismatch between # of dict entries stored and read in."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
