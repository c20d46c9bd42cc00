// Profile lookups for other kernel services (the registry stand-in reads its values from
// a profile file).
#pragma once

#include <optional>
#include <string>

namespace kernel {

// The value of key in the first section named section of the profile at path (quotes
// stripped), or nothing when the file, section or key is missing.
std::optional<std::string> profile_lookup(const std::string& path, const std::string& section,
                                          const std::string& key);
// True when the profile has a section named name, or (or_below) one whose name starts
// with name followed by "\".
bool profile_has_section(const std::string& path, const std::string& name, bool or_below);

}  // namespace kernel
