// Reading the password of a command that logs on.
#include "secrets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvo_cli {

// Overwrites the secret before the string lets it go.
void wipe(std::string& secret) {
  if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

// The first line of a regular file that only its owner (the caller) can read or write.
bool read_password_file(const char* path, std::string* password, std::string* why) {
  FILE* file = std::fopen(path, "re");
  if (!file) {
    *why = std::string("cannot open the password file ") + path;
    return false;
  }
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077)) {
    std::fclose(file);
    *why = std::string("the password file must be a plain file only its owner can read: ") + path;
    return false;
  }
  char line[1024];
  bool ok = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!ok) line[0] = 0;
  size_t n = std::strlen(line);
  while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
  password->assign(line, n);
  explicit_bzero(line, sizeof line);
  return true;
}

bool read_password(const char* password_file, std::string* password, std::string* why) {
  if (password_file) return read_password_file(password_file, password, why);
  if (const char* env = std::getenv("KELVO_PASSWORD")) *password = env;
  return true;
}

}  // namespace kvo_cli
