/*
 * Both functions rebuild the path part by part, purely as text: "/a//b/./" becomes "/a/b", and no
 * disk is read.
 */
#include "setup/folder_path.h"

namespace avrel {
namespace fs = std::filesystem;

fs::path clean_path(const fs::path& path) {
  fs::path out = path.root_path();
  for (const fs::path& part : path.relative_path())
    if (!part.empty() && part != ".") out /= part;
  return out;
}

fs::path join_path(const fs::path& base, std::string_view name) {
  return clean_path(base / fs::path(name));
}

}  // namespace avrel
