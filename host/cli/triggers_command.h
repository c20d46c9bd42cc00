// kelvo triggers: the purposes of a model's trigger templates and the triggers of its
// tables for a target DBMS, with user templates from a template file.
#pragma once

namespace kvo_cli {

int run_triggers(int argc, char** argv);

}  // namespace kvo_cli
