// The demo-model command of the kelvo program.
#pragma once

#include "kelvo/win_types.h"

// Builds the demonstration model in window; false when a step failed.
bool DemoModelBuild(HWND window);

// Builds the demonstration model and prints it; 0 on success.
int run_demo_model(int argc, char** argv);
