// The named cursors of the resource library: the tool cursors of both notations, the
// drag cursors of boxes and attributes and the drag cursor of drag-and-drop list boxes.
// Pictures are 16 x 16 ('X' black, '.' white, blank transparent); every tool cursor is
// the arrow with a small sign of what the tool makes, bottom right.
#include "platform/gdi/cursor_registry.h"

namespace {

// Row 0 is the top line, so the arrow's tip is the first character of the first string. The array
// holds only pointers to rows, and the compiler does not check how long a row is: pad an edited
// row with blanks to 16 characters.
const char* const kSelect[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
    "X.X X..X        ", "XX  X..X        ", "X    X..X       ", "     XXXX       "};
// The box covers columns 2 to 10 of rows 6 to 13 and replaces the arrow's tail there. Row 9 is the
// line that divides it, and its inside is white, so the screen does not show through.
const char* const kBox[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.XXXXXXXXX     ", "XXX.......X     ",
    "  X.......X     ", "  XXXXXXXXX     ", "  X.......X     ", "  X.......X     ",
    "  X.......X     ", "  XXXXXXXXX     ", "                ", "                "};
// Same place and size as kBox, but the black edge leaves out the four corner pixels and there is
// no dividing line.
const char* const kRoundBox[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X..XXXXXXX      ", "XXX.......X     ",
    "  X.......X     ", "  X.......X     ", "  X.......X     ", "  X.......X     ",
    "  X.......X     ", "   XXXXXXX      ", "                ", "                "};
// The edge is drawn with every second pixel, and the inside is blank rather than white, so what
// lies under the cursor stays visible through the box.
const char* const kDottedBox[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.X.X.X.X.X     ", "XX         X    ",
    "  X             ", "           X    ", "  X             ", "           X    ",
    "  X             ", "   X.X.X.X.X    ", "                ", "                "};
// A ring with two bars below it, in rows 9 and 11. The second bar takes the place of the arrow's
// tail.
const char* const kTwoBars[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X   XXX     ", "X....X X...X    ", "X.....XX...X    ", "X......XX.X     ",
    "X.......XX      ", "X....XXXXXXXX   ", "X..X..X         ", "X.X  XXXXXXXX   ",
    "XX              ", "X               ", "                ", "                "};
// Differs from kTwoBars only from row 11 down: the second bar is gone and the arrow's tail is
// drawn instead. A change to the ring or the upper bar belongs in both pictures.
const char* const kOneBar[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X   XXX     ", "X....X X...X    ", "X.....XX...X    ", "X......XX.X     ",
    "X.......XX      ", "X....XXXXXXXX   ", "X..X..X         ", "X.X X..X        ",
    "XX  X..X        ", "X    X..X       ", "     XXXX       ", "                "};
// A cross with four arrow heads instead of the pointer. Its lines meet at column 7, row 7, and the
// last row and column stay blank, which makes the figure 15 pixels wide and high and gives it a
// true centre pixel.
const char* const kMove[16] = {
    "       X        ", "      XXX       ", "     X.X.X      ", "       X        ",
    "       X        ", "  X    X    X   ", " XX    X    XX  ", "XXXXXXXXXXXXXXX ",
    " XX    X    XX  ", "  X    X    X   ", "       X        ", "       X        ",
    "     X.X.X      ", "      XXX       ", "       X        ", "                "};
// The line runs in row 10 from column 7 to 12 and ends in a dot at the right edge, in rows 10 to
// 12.
const char* const kSolidLine[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X....XX         ", "X..X   XXXXXX XX", "X.X          XXX",
    "XX            XX", "X               ", "                ", "                "};
// kSolidLine with one change: row 10 has a gap at column 9, which splits the line into two dashes.
const char* const kDashedLine[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X....XX         ", "X..X   XX XX  XX", "X.X          XXX",
    "XX            XX", "X               ", "                ", "                "};
// Single pixels at columns 7, 9, 11 and 13 form the line, and the dot at its end is a pattern of
// alternating black and white.
const char* const kDottedLine[16] = {
    "X               ", "XX              ",  "X.X             ", "X..X            ",
    "X...X           ", "X....X          ",  "X.....X         ", "X......X        ",
    "X.......X       ", "X....XX         ",  "X..X   X X X X  ", "X.X          .X.",
    "XX           X.X", "X             .X.", "                ", "                "};
// A solid line between two dots of 3 x 3 pixels, at columns 3 to 5 and 13 to 15. The left dot
// covers part of the arrow's tail.
const char* const kTwoDots[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X....XX         ", "X..XXX XXXXX XXX", "X.XXXX       XXX",
    "XX XXX       XXX", "X               ", "                ", "                "};
// An outlined capital T with a white inside, beside the arrow's tail.
const char* const kText[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....XXXXXXXX  ", "X......X..X..X  ",
    "X.......XX..XX  ", "X....XX  X..X   ", "X..X..X  X..X   ", "X.X X..X X..X   ",
    "XX  X..X XXXX   ", "X    X..X       ", "     XXXX       ", "                "};
// kSelect with a plus sign added, centred on column 13, row 11; the arrow itself is the same in
// both pictures.
const char* const kCopy[16] = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX  X  ", "X..X..X     XXX ",
    "X.X X..X     X  ", "XX  X..X        ", "X    X..X       ", "     XXXX       "};

// Several names share one picture, so an edit to a picture changes each cursor that uses it:
// kTwoBars serves both comp and iesubex. The numbers are the hot spot, column and row: 0, 0 is the
// tip of the arrow, and 7, 7 for move is the crossing of its lines.
const KvoNamedCursor kCursors[] = {
    {"select", 0, 0, kSelect},
    {"indepent", 0, 0, kBox},
    {"depent", 0, 0, kRoundBox},
    {"DECursor", 0, 0, kDottedBox},
    {"comp", 0, 0, kTwoBars},
    {"iesubex", 0, 0, kTwoBars},
    {"incomp", 0, 0, kOneBar},
    {"iesubin", 0, 0, kOneBar},
    {"move", 7, 7, kMove},
    {"rel1", 0, 0, kSolidLine},
    {"ierel1", 0, 0, kSolidLine},
    {"rel2", 0, 0, kDashedLine},
    {"ierel2", 0, 0, kDashedLine},
    {"DRCursor", 0, 0, kDottedLine},
    {"mm", 0, 0, kTwoDots},
    {"iemm", 0, 0, kTwoDots},
    {"tn", 0, 0, kText},
    {"copyAttributes", 0, 0, kCopy},
    {"moveAttributes", 0, 0, kSelect},
    {"copyEntity", 0, 0, kCopy},
    {"moveEntity", 0, 0, kBox},
    {"CDragDropListBoxCursor", 0, 0, kMove},
};

// The count comes from the array, so a new row needs no other change. Everything here has internal
// linkage and no other file can name it, so the object file has to be linked in explicitly if it
// ever moves into a static library.
const KvoNamedCursorTable kTable(kCursors, sizeof kCursors / sizeof kCursors[0]);

}  // namespace
