// Passwords for the commands that log on: never from the command line, but from
// KELVO_PASSWORD or from the first line of a file only its owner can read.
#pragma once

#include <string>

namespace kvo_cli {

// Overwrites the secret before the string lets it go.
void wipe(std::string& secret);
// The first line of a regular file that only its owner (the caller) can read or write;
// false with the reason in *why.
bool read_password_file(const char* path, std::string* password, std::string* why);
// The password of --password-file when given, else of KELVO_PASSWORD (may stay empty);
// false with the reason in *why.
bool read_password(const char* password_file, std::string* password, std::string* why);

}  // namespace kvo_cli
