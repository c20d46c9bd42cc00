// kelvo fragment: the DDL of one table (or one column clause) of a model, as a companion
// tool gets it.
#pragma once

namespace kvo_cli {

int run_fragment(int argc, char** argv);

}  // namespace kvo_cli
