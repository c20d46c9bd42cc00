// Runs a shell command line from a test: its exit code (-1 when it did not end normally)
// and what it wrote on standard output. Callers add "2>&1" or "2>/dev/null" to the line
// to choose what becomes of standard error.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kvo_test {

inline int RunCommandLine(const std::string& line, std::string* out) {
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The line that runs the built kelvo command with arguments.
inline std::string KelvoCommandLine(const std::string& args) {
  return std::string(KELVO_BINARY_DIR) + "/kelvo " + args;
}

}  // namespace kvo_test
