// A print-information record in the stored form of a model file or memory stream.
#pragma once

#include "kelvo/print.h"
#include "kelvo/view_manager.h"

// Reads the record's stored form (its size, the record, then the printer's device-names
// and device-mode blocks) from the stream into out, which starts as the default record:
// an older, shorter record leaves the later fields at their defaults, and a printer that
// cannot be reached becomes the default printer. 1 when the stored form was read whole;
// 0 when the stream ended first, out then holding the default record.
int PrintInfoRead(ViewMgrStream* stream, PrintInfo* out);
