// kelvo targets: what the target DBMSs are called and what serves them.
#pragma once

namespace kvo_cli {

// Lists every target: id, name, the versions offered and whether a live catalogue reader
// serves reverse engineering from it. 0, or 2 for an argument.
int run_targets(int argc, char** argv);

}  // namespace kvo_cli
