// Reading a model file into a diagram window for any kelvo command, with one message
// when it cannot be read: the file named and why (what the reader reported, such as the
// version or the offset where it stopped, or that the file is not a model file).
#pragma once

#include <string>
#include <vector>

#include "kelvo/win_types.h"

namespace kvo_cli {

// The full path of a model file argument; false with the message printed when the file
// is missing, not a regular file, or cannot be resolved.
bool model_file_argument(const char* arg, std::string* full_path);

// Collects the texts of the message boxes the library shows while it lives (answered with
// their default button, questions with No), for the reason of a failed read.
class ReaderMessages {
 public:
  ReaderMessages();
  ~ReaderMessages();
  // The texts as one line, or "" when none was shown.
  std::string reason() const;
  // Each text as it was shown, without carriage returns.
  const std::vector<std::string>& texts() const { return texts_; }
  void add(const char* text);

 private:
  std::string reason_;
  std::vector<std::string> texts_;
};

// Opens the model file at full_path into window; false with the message
// "cannot read the model file F: why" printed.
bool read_model_file(HWND window, const std::string& full_path, const char* shown_name);
// The message of a model file that could not be read, with the reason collected.
void report_unreadable_model(const char* shown_name, const std::string& reason);

}  // namespace kvo_cli
