// The rules that decide whether a relationship of a kind may join two entities. They are
// shared by the diagram's relationship tool, the model-building interface and model
// loading; building is set by the callers that build a model by program.
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

// 1 when the relationship may be created; a refusal is shown when interactive, written to
// the import's refusal log while one is collected.
int RelCanCreate(int32_t kind, EntityRecord* parent, EntityRecord* child, bool interactive,
                 bool building);
// 1 when entity can be reached downward from ancestor (parent to child).
int EntIsDescendantOf(const EntityRecord* entity, const EntityRecord* ancestor);
// The refusal text of a cycle, with both names when both are given (a new string).
hstring RelCycleText(const char* parent_name, const char* child_name);
