// The demo-model command of the kelvo program.
#pragma once

#include "kelvo/win_types.h"

// Builds the demonstration model in window; false when a step failed.
bool DemoModelBuild(HWND window);

// Prints an entity with its attributes as the demonstration model's listing does; an
// associative table names the relationship it resolves (associated_by).
struct EntityRecord;
void DemoModelPrintEntity(HWND window, EntityRecord* entity, const char* associated_by);

// Builds the demonstration model and prints it; 0 on success.
int run_demo_model(int argc, char** argv);
