// Texts of the diagram's edit commands: the delete prompts, the creation refusals, the
// layout question and the save prompt.
#include "companions/resources/resources.h"

namespace {

// Registers the prompts and refusals of the edit commands under their ids. Some rows are whole
// messages, others are pieces to be joined around names: 2666 opens a quotation mark that 2667
// closes, and 2668 leads on to the second end. The blanks and quotation marks at the edges of the
// pieces therefore belong to the sentence.
const ResString kRows[] = {
    {11, "The entity could not be made: not enough memory."},
    {12, "The subtype symbol could not be made: not enough memory."},
    {13, "The relationship could not be made."},
    {18, "Lay out every box of the model again?"},
    {132, "A relationship cannot start and end at the same box."},
    {3083, "\nDraw a non-identifying relationship instead?"},
    {2658, "Delete the subtype "},
    {2659, " link to "},
    {2660, "Delete the "},
    {2661, "selected entities"},
    {2662, "Delete "},
    {2663, "symbol"},
    {2664, "Delete this text block"},
    {2665, "Delete the marked attributes?"},
    {2666, "Delete the relationship \""},
    {2667, "\" from "},
    {2668, " to "},
    {2681, "Select an object first."},
    {2683, "The model has no entities to write notes for."},
    {2684, "Select an entity first to write notes for its attributes."},
    {2685, "The model has no relationships to write notes for."},
    {2690, "Entity Notes"},
    {2691, "&Entities:"},
    {2692, "Attribute Notes"},
    {2693, "&Attributes:"},
    {2694, "Relationship Notes"},
    {2695, "&Relationships:"},
    {2856, "Save the changes to "},
    {3109, "Delete view "},
    {3110, " and "},
    {3141, "Delete this relationship?"},
    {3183, "Delete the marked columns?"},
};

// The rows need no sorting, as 3083 before 2658 shows, because the constructor puts them into a
// hash map that is searched by id.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
