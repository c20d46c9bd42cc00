// The names kelvo draw takes for the display levels and the notations, beside their
// numbers.
#pragma once

namespace kvo_cli {

// The level shown: logical or physical.
enum class LevelShown { kUnchanged, kLogical, kPhysical };

// A --level value: "logical" or "physical" (the level shown), or a display level by name
// or number; false for anything else.
bool display_level_from_text(const char* text, LevelShown* shown, long* level);
// A --notation value by name (any case) or number; false for anything else.
bool notation_from_text(const char* text, long* notation);

// The help lines of --level and --notation.
extern const char kDisplayLevelHelp[];
extern const char kNotationHelp[];

}  // namespace kvo_cli
