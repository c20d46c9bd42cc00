// The generation options on the command line: --option SGO_NAME=VALUE checked against the
// library's option names, and what each option switches, in a few words.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvo_cli {

using OptionSetting = std::pair<std::string, int32_t>;

// The setting of --option; false with the usage message printed when it is not
// SGO_NAME=NUMBER or names no option (the nearest names are given).
bool parse_option_setting(const char* text, OptionSetting* setting);

// Every option name of the library, in its order.
std::vector<std::string> option_names();

// What the option switches, in a few words ("" for a name without one).
const char* option_meaning(const std::string& name);

}  // namespace kvo_cli
