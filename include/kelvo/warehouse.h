// The dimensional side of a model as the host sees it: the role of each table (fact,
// dimension, outrigger; fixed by the user or computed from its relationships), the tests
// a role or a relationship must pass, the table's dimension type, and the diagram's data
// rules (a table's refresh, append, backup, recovery, archive and purge procedures) with
// the tables they are attached to. Rules are rows of the diagram's rule table: 0 name,
// 1 type, 2 text.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// Roles: 0 fact, 1 dimension, 2 outrigger, 3 none fixed (automatic).
KVO_API uint32_t GetTblVKSRole(const EntityRecord* entity);
KVO_API void SetTblVKSRole(EntityRecord* entity, uint32_t role);
KVO_API uint32_t IsVKSAutomatic(const EntityRecord* entity);
KVO_API uint32_t EntComputeVKSRole(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSParentRelations(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSChildRelations(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSRelations(const EntityRecord* entity);
// 1 when the table may take the role; 0 with the message id set.
KVO_API uint16_t valid_FACT(const EntityRecord* entity, uint32_t* message);
KVO_API uint16_t valid_DIM(const EntityRecord* entity, uint32_t* message);
KVO_API uint16_t valid_OUTG(const EntityRecord* entity, uint32_t* message);
// 1 when the explicit roles allow a relationship from parent to child (message untouched);
// 0 with the message id set.
KVO_API uint16_t valid_VKS_rel(const EntityRecord* parent, const EntityRecord* child,
                               uint16_t* message);
// The text of a message id of the tests above.
KVO_API const char* VksMessageText(uint32_t message);
KVO_API uint32_t TableGetVKSTableType(const EntityRecord* entity);
KVO_API void TableSetVKSTableType(EntityRecord* entity, uint32_t type);

// Data rules. Types 1 refresh, 2 append, 3 backup, 4 recovery, 5 archive, 6 purge.
KVO_API const char* DataRuleTypeName(int32_t type);
KVO_API int32_t DataRuleTypeFromName(const char* name);
KVO_API UdsTable* DataRulesGet(HWND window);
KVO_API UdsRow DataRuleAdd(HWND window, const char* name, int32_t type, const char* text);
// Gives the rule a new type and text; tables holding it in the slot of its old type let
// it go.
KVO_API void DataRuleChange(HWND window, UdsRow rule, int32_t type, const char* text);
KVO_API const char* DataRuleName(UdsRow rule);
KVO_API int32_t DataRuleTypeOf(UdsRow rule);
KVO_API UdsRow TableGetDataRule(const EntityRecord* entity, int32_t type);
KVO_API UdsRow TableSetDataRule(EntityRecord* entity, UdsRow rule, int32_t type);
// The rules in slot order (free with kvoFreeMem); null with count 0 when there are none.
KVO_API UdsRow* kvoGetDataRulesList(HWND window, int32_t* count);
// Deletes the rule after clearing it from every table that holds it.
KVO_API void kvoDeleteDataRule(HWND window, UdsRow rule);
KVO_EXTERN_C_END
