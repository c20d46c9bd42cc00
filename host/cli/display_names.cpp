/*
 * Turns the text of a --level or --notation value into a number by searching a small table of
 * names and, if none matches, reading the text as a decimal number within a range. The words
 * logical and physical are tested first, since they set the shown level instead of a number.
 */
#include "display_names.h"

#include <strings.h>

#include <cstdlib>

namespace kvo_cli {

namespace {

struct Named {
  const char* name;
  long value;
};

// The display levels: how much of each entity box is drawn. Levels 5 and 6 both show the
// key area only; 6 is offered at the physical level alone.
const Named kLevels[] = {{"entity", 0},       {"attribute", 1}, {"definition", 3}, {"key", 5},
                         {"physical-key", 6}, {"icon", 7},      {"dimension", 9},  {"fact", 11}};

const Named kNotations[] = {{"idef1x", 0}, {"ie", 1}, {"dimensional", 2}};

// The whole text must be digits strtol accepts: "7x" and "" fail, and *out is then left alone.
bool number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

template <size_t N>
bool named(const Named (&rows)[N], const char* text, long* out) {
  for (const Named& row : rows)
    if (!strcasecmp(row.name, text)) {
      *out = row.value;
      return true;
    }
  return false;
}

}  // namespace

const char kDisplayLevelHelp[] =
    "logical or physical (the level shown), or a display level: entity (0), attribute (1), "
    "definition (3), key (5), physical-key (6), icon (7), dimension (9), fact (11)";
const char kNotationHelp[] = "idef1x (0), ie (1, information engineering), dimensional (2)";

bool display_level_from_text(const char* text, LevelShown* shown, long* level) {
  if (!text) return false;
  if (!strcasecmp(text, "logical") || !strcasecmp(text, "physical")) {
    *shown = !strcasecmp(text, "logical") ? LevelShown::kLogical : LevelShown::kPhysical;
    return true;
  }
  // Numbers without a name, such as 2 or 10, are accepted too, and *shown keeps the caller's
  // value.
  return named(kLevels, text, level) || number(text, 0, 11, level);
}

bool notation_from_text(const char* text, long* notation) {
  return text && (named(kNotations, text, notation) || number(text, 0, 2, notation));
}

}  // namespace kvo_cli
