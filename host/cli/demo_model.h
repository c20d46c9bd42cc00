// The demo-model command of the kelvo program.
#pragma once

// Builds the demonstration model and prints it; 0 on success.
int run_demo_model(int argc, char** argv);
