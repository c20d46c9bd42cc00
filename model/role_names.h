// Role names of the foreign keys of one relationship: the table the relationship editor
// edits (one row per foreign-key attribute of the child: role name, base name,
// attribute), the two operations that serve its list and edit controls, and the applying
// of the edited names to the child.
#pragma once

#include "kelvo/model.h"
#include "model/model_records.h"

enum : int { ROLE_COL_NAME = 0, ROLE_COL_BASE = 1, ROLE_COL_ATT = 2 };

// Applies one row: the copies of the row's attribute through the relationship that share
// its base name take the role name (their inherited name without one). The result of the
// last rename, 0 when nothing was renamed.
int RelApplyRoleNames(EntityRecord* child, RelationshipRecord* rel, UdsRow row);
