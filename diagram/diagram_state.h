// The public diagram state of a diagram window: state ids 1 to 103 (kelvo/diagram_state.h)
// read and written through kvoGetDiagramState and kvoSetDiagramState. This header adds
// what other parts of the library ask about the id table itself.
#pragma once

#include <cstdint>

#include "kelvo/diagram_state.h"

// 1 when id has a reading (a writing); 0 for reserved ids and ids outside 1 to 103.
int DiagramStateHasReading(int32_t id);
int DiagramStateHasWriting(int32_t id);
