// The template commands of kelvo: the macro names of a target DBMS and the expansion of a
// template text.
#pragma once

namespace kvo_cli {

int run_macros(int argc, char** argv);
int run_expand(int argc, char** argv);

}  // namespace kvo_cli
