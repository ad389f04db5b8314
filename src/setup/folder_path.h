// The one way the setup code forms folder paths, so that two spellings of a folder compare equal.
#pragma once

#include <filesystem>
#include <string_view>

namespace avrel {

// The path without empty or "." parts and without trailing separators; a root stays a root.
// ".." parts are kept: through a link they need not mean the parent.
std::filesystem::path clean_path(const std::filesystem::path& path);
// The cleaned path of `name` (a single component) inside `base`.
std::filesystem::path join_path(const std::filesystem::path& base, std::string_view name);

}  // namespace avrel
