// The font and colour tables of a diagram window as the window lifecycle and the commands
// ask for them, and the font and colour dialogs.
#pragma once

#include "kelvo/win_types.h"
#include "render/base_font.h"
#include "render/font_table.h"

// The font and colour dialogs are not present yet: they open nothing and change nothing.
// The font and colour dialog for the defaults of one object kind; 1 after a change.
// stand-in: render
inline int FontTableEditKindDefaults(int kind) {
  (void)kind;
  return 0;
}
// The font and colour editor for one text part (0 to 7) of the selected object.
// stand-in: render
inline int FontEditSelectedPart(int part) {
  (void)part;
  return 0;
}
// The option dialog of the colour module.
// stand-in: render
inline int ColorOptionsDialog(int argument) {
  (void)argument;
  return 0;
}
