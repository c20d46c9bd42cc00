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
// Prints the kinds of the diagram's tables and relationships, the import log lines and the report
// lines of what was inferred.
void reverse_infer_print(HWND window, const kvo_host::ImportModel& model);
