// The inference options of kelvo reverse: keys from unique indexes, relationships from
// indexes or from column names; and the lines the inference prints.
#pragma once

#include "import_model.h"
#include "kelvo/win_types.h"

struct ReverseInferChoice {
  bool keys = false;
  bool relationships = false;
  bool by_names = false;  // relationships from column names instead of indexes
};

// True when arg is one of the inference options; the choice then records it.
bool reverse_infer_option(const char* arg, ReverseInferChoice* choice);
// The usage text of the options.
extern const char kReverseInferUsage[];
// Plays the import dialog's two inference boxes, then finishes the import with them.
void reverse_infer_post_import(HWND window, const ReverseInferChoice& choice);
// Ends a reverse: builds the diagram from the import model (a name the target cannot hold
// whole goes into the import log and onto the error stream), finishes the import with the
// inference choice, and prints the import model, the diagram and the inference lines.
void reverse_finish_and_print(HWND window, kvo_host::ImportModel& model,
                              const ReverseInferChoice& choice);
// Prints the kinds of the diagram's tables and relationships, the import log lines and the report
// lines of what was inferred.
void reverse_infer_print(HWND window, const kvo_host::ImportModel& model);
