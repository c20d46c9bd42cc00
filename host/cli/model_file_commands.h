// The model-file jobs of the kelvo command.
#pragma once

#include <string>

#include "host.h"

// Prints the file version and the numbers of entities, attributes and relationships.
void print_model_file_counts(HWND window);
// Saves the window's model as out through Save As; false with the reason in *error.
bool save_model_as(kvo_host::Host& host, HWND window, const std::string& out, bool previous,
                   std::string* error);
// kelvo convert IN OUT [--previous]
int run_convert(int argc, char** argv);
// kelvo dump (MODEL | gen:N | demo)
int run_dump(int argc, char** argv);
