// kelvo procedures: the stored-procedure and pre/post script templates of a model, with
// templates from a template file attached to the schema and to tables.
#pragma once

namespace kvo_cli {

int run_procedures(int argc, char** argv);

}  // namespace kvo_cli
