/* A shared library that leaves a mark when anything loads it: its constructor creates the
   file named by KELVO_PROBE_MARKER. Tests hand its path where a connection string could
   make the driver manager load a library, and check that the mark never appears. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void kelvo_probe_loaded(void) {
  const char* marker = getenv("KELVO_PROBE_MARKER");
  if (!marker) return;
  int fd = open(marker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) close(fd);
}
