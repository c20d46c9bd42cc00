// The font and colour tables of a diagram window as the window lifecycle and the commands
// ask for them, and the font and colour dialogs.
#pragma once

#include "kelvo/win_types.h"
#include "render/base_font.h"
#include "render/font_table.h"

// The font and colour dialog for the defaults of a text category (0 to 11) of the current
// diagram; 1 after OK.
int FontTableEditKindDefaults(int category);
// The font and colour dialog for the texts of the selected object, the category naming the
// part; 1 after OK.
int FontEditSelectedPart(int category);
// The colour dialog of the selected object for category 9 (outline), 10 (fill) or 11
// (subtype symbol), of the diagram's colours for any other; 1 after OK.
int ColorOptionsDialog(int category);
