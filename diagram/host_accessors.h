// Host accessors of a diagram window: the host memory interface, menus and accelerators,
// the current window and activation, the level-dependent show options and display level,
// the naming macros and defaults of the physical model and the datatype table. The
// exported functions are declared in kelvo/diagram_state.h; this header adds the slots
// they keep and what the rest of the library shares with them.
#pragma once

#include "foundation/string_lib.h"
#include "kelvo/diagram_state.h"
#include "state/file_record.h"
#include "state/window_props.h"

// Slots the accessors own.
enum : int {
  kPropTriggerDelim = 70,    // K70
  kPropIndexNameMacro = 78,  // K78
  kPropTableNameMacro = 91,  // K91
  kSlotDefaultOwner = 92,    // K92
  kSlotViewEditor = 73,      // K73
  kSlotDatatypeTable = 76,   // K76
  kSlotPhysicalLevel = 40,   // W40
  kSlotPrefs = 116,          // W116
  kSlotDisplayBits = 140,    // W140
};

// The level-dependent slot pairs: {physical Kelvo slot, logical slot, logical in Kelvo}.
struct LevelSlot {
  int physical;  // K slot
  int logical;   // W slot, or K slot when logical_in_kelvo
  bool logical_in_kelvo;
};
extern const LevelSlot kLevelDisplayLevel;       // K79 / W76
extern const LevelSlot kLevelShowCardinality;    // K81 / W2
extern const LevelSlot kLevelShowRelNames;       // K80 / W0
extern const LevelSlot kLevelShowAlternateKeys;  // K83 / W70
extern const LevelSlot kLevelShowRefIntegrity;   // K82 / K32
intptr_t LevelSlotGet(HWND window, const LevelSlot& slot);
void LevelSlotSet(HWND window, const LevelSlot& slot, intptr_t value);

// The DBMS's built-in owner name: "SYSTEM" for 174, "INFORMIX" for 179, else null.
const char* dbms_default_owner(int32_t dbms);

// Makes the DBMS named by text (a name and an optional version, as dbms_parse_name reads
// it) the window's target with that version and rewrites the DBMS menus; 0 and no change
// when the text names no DBMS.
int DiagramSetTargetFromName(HWND window, const char* text);
