// The commands of the kelvo program, one table entry each: how it is called, what it
// does, its options (one line each) and an example. `kelvo help COMMAND`,
// `kelvo COMMAND --help` and the usage line of a usage error all read the entry.
#pragma once

namespace kvo_cli {

struct CommandHelp {
  const char* name;
  const char* synopsis;  // the arguments after the name
  const char* summary;   // one line
  int (*run)(int argc, char** argv);
  // One line per option: "FLAG\tmeaning\n"; null when the command takes none.
  const char* options = nullptr;
  const char* example = nullptr;
};

// The entry of the command named, or null.
const CommandHelp* find_command(const char* name);

// The usage, options and example of one command, onto out.
void print_command_help(const CommandHelp& command, bool to_stdout);

}  // namespace kvo_cli
