// Model services of the reports subsystem that other parts call.
#pragma once

#include "kelvo/win_types.h"

// Migrates the primary-key attributes of every real entity down its relationships (the
// end of an import).
void ImportMigratePrimaryKeys(HWND window);
// Caches the parent attribute of every migrated attribute that has none yet, from the
// relationship its migration path names (left empty when that relationship is gone).
void ModelResolveFKParents(HWND window);
// The diagram's definition: the value of its user-defined property "DiagDef" (the key is
// defined in the Diagram class by the first call); null when it has none.
const char* DiagramGetDefinitionUdp(HWND window);
