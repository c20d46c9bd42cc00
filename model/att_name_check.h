// Checks of typed attribute names and the model's unique-name rule (W92: 0 names need not
// be unique, 1 a name in use is numbered, 2 the user is asked for another, 3 a name in use
// is refused), and the renames that go to the attribute a name comes from.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

// 1 for an acceptable name, 0 otherwise; edits the name in place. When membership is
// given, the name is cut at its first "(" and *membership points after it (null when the
// name has none).
int AttValidateName(char* name, char** membership, HWND window);
// 0 (after message 98 for a column, 96 for an attribute) when the name holds one of
// ".[]()"; else, and for a null name, 1.
int AttValName(const char* name, bool column, int unused);
// A new name the attribute may bear, or null after message 2245.
hstring get_unique_att_name(const char* name, EntityRecord* entity, int32_t key_kind, int flags,
                            AttributeRecord* att);
// A new name, the shared empty string for an empty name, or null when the name is taken.
hstring AttMakeUniqueName(const char* name, int32_t entity_id, int32_t key_kind,
                          bool check_entities, AttributeRecord* att);
// The name followed by "/" and the first number from 2 on that is not in use.
hstring AttMakeNumberedName(const char* name, int32_t entity_id);
// A property set of the model holds the name as its own attribute name, or an entity other
// than entity_id bears it.
bool ModelNameInUse(const char* name, int32_t entity_id);
// Renames the attribute a copy takes its name from, through the unique-name rule.
int AttRenameFromRoot(EntityRecord* entity, AttributeRecord* att, const char* new_name);
// 0 when the attribute already has exactly that name; else AttRenameFromRoot.
int AttRenameChecked(EntityRecord* entity, AttributeRecord* att, const char* new_name);
// The position among the distinct attributes of the first named name; -1 when none.
int EntFindDistinctAttIndex(EntityRecord* entity, const char* name);
// The name-conflict dialog: a new name, or null when the user cancels.
hstring AttNameConflictDialog(const char* name, int32_t entity_id, int32_t key_kind);
