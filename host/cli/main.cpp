// The kelvo command: runs the library's main jobs from the command line through the
// headless host.
#include <cstdio>
#include <cstring>

namespace {

struct Command {
  const char* name;
  const char* args;
  const char* help;
  int (*run)(int argc, char** argv);
};

int run_help(int, char**);

const Command kCommands[] = {
    {"help", "", "show this list of commands", run_help},
};

int run_help(int, char**) {
  std::printf("usage: kelvo COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) {
    char head[64];
    std::snprintf(head, sizeof head, "%s %s", c.name, c.args);
    std::printf("  %-24s %s\n", head, c.help);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))
    return run_help(argc, argv);
  for (const Command& c : kCommands)
    if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "kelvo: unknown command '%s' (try kelvo --help)\n", argv[1]);
  return 2;
}
