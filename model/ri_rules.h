// Referential-integrity rules of relationships: the rule codes and the default rules each
// relationship kind takes from the diagram's four template records (Kelvo properties 12
// to 15). Until the rule module sets up those templates, a diagram has none and a new
// relationship carries no rules.
#pragma once

#include "kelvo/win_types.h"
#include "model/model_records.h"

// Copies the six rules of the relationship's template, when the diagram has one.
void RefintegSetDefaultRules(RelationshipRecord* rel);
// Stores the kind, then the kind's default rules.
void RelSetDefaultRules(RelationshipRecord* rel, int32_t kind);
// Frees the four template records of the window; the properties keep their values.
void RefintegFreeTemplates(HWND window);
