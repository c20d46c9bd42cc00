// Texts of the connection tools: why a click cannot start or finish a relationship or a
// subtype link.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {30, "A relationship cannot end at a subtype symbol or a text block."},
    {31, "A relationship cannot start at a text block."},
    {33, "Click on the parent entity first."},
    {34, "Click on the child entity to finish the relationship."},
    {141, "A view relationship must end at a view."},
    {142, "Only a view relationship can start at a view. Choose the view relationship tool."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
