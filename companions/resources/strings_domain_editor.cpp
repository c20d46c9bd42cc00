// Texts of the domain editor: page captions, the null-option layouts of the targets, the
// datatype list labels, the messages of names that refer to themselves, and the position
// and case texts of the client pages.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2215, "Null Option"},
    {2322, "domain"},
    {2331, "Properties"},
    {2332, "Domain Editor - "},
    {2333, " Properties"},
    {2334, " Properties"},
    {2825, "NetWare SQL Option"},
    {2826, "&Not null option"},
    {2827, "N&o option"},
    {2828, "NU&LL"},
    {3061, "NOT NU&LL"},
    {3185, "The name cannot contain %AttFieldName or %ColName: it would refer to itself."},
    {3186, "The attribute name cannot contain %AttName: it would refer to itself."},
    {3187, "The definition cannot contain %AttDef: it would refer to itself."},
    {4001, "Left"},
    {4002, "Right"},
    {4003, "Center"},
    {4004, "Any"},
    {4005, "Upper"},
    {4006, "Lower"},
    {8469, "Datatypes for %s:"},
    {8470, "%s datatypes:"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
