// Texts of the referential-integrity defaults dialog and its apply-to-all question.
#include <iterator>

#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {91, "Apply these rules to every relationship in the diagram?"},
    {2708, "Referential Integrity Defaults"},
    {3133, "Columns: "},
    {3134, ", "},
    {3135, "."},
    {3136, "parent delete, child insert, parent update"},
    {3137, "child delete, parent insert, child update"},
};

const ResStringTable kTable(kRows, std::size(kRows));

}  // namespace
