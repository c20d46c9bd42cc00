// The trigger editor and the RI trigger viewer in front of it (kelvo/triggers.h exports
// both).
#pragma once

#include "kelvo/triggers.h"
