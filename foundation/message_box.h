// The library's plain message box: a task-modal system box owned by the active window.
#pragma once

#include <cstdint>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"
