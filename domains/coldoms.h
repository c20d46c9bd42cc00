// The diagram's column/domain tables as the window lifecycle and the commands ask for
// them: the domain table (Kelvo property 17, domains/coldom.h), the validation-rule table
// (W122), the default-value table (W124, domains/defaults.h) and the editors over them:
// the domain editor (kelvo/domain_editor.h) and the rule editor (domains/rule_editor.h)
// open through the host, the valid-value dialog and the default editor run here.
#pragma once

#include "domains/coldom.h"
#include "domains/default_editor.h"
#include "domains/defaults.h"
#include "domains/rule_editor.h"
#include "domains/rules.h"
#include "kelvo/domain_editor.h"
#include "state/window_props.h"

struct UdsTable;

// Whether the repository client holds the values of an override set (the set's own value
// of its sixth column); no client writes values yet.
// stand-in: domains
inline bool ColDomHeldByRepository(const ColDom* set) {
  (void)set;
  return false;
}
