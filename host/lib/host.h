// The headless host library.
#pragma once

#include "kelvo/api.h"
