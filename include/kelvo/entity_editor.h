// The functions the host's entity editor calls while its property sheet runs, over a
// table's check-constraint list (one column: a validation rule of the diagram's rule
// table).
#pragma once

#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// The table's list, made when missing; copy (when given) receives a deep copy for the
// editor to work on. 0 for no entity.
KVO_API UdsTable* EDAttGetFromEntity(EntityRecord* entity, UdsTable** copy);
// Keeps first (keep_first set) or second as the table's list and deletes the other:
// (copy, list, entity, 1) commits an edited copy, (copy, list, entity, 0) cancels it.
KVO_API void EDSyncAtt(UdsTable* first, UdsTable* second, EntityRecord* entity, int keep_first);
// Refills the attached box with the rules the list holds and the available box with the
// diagram's other rules (item data: the rule); the selections come back by item data, each
// in its own box, or with swap each in the other box (a moved rule stays selected).
KVO_API void EDShowAttachments(HWND attached, HWND available, UdsTable* list, int swap);
// Runs the validation-rule editor for the rule; its result.
KVO_API int EDValidRuleEditor(HWND owner, UdsRow rule);
// Shows the rule's server expression in the control (empty for none).
KVO_API void EDShowValidRule(HWND control, UdsRow rule);
KVO_EXTERN_C_END
