#include "setup/unknown_files.h"

#include "setup/pack_walk.h"

namespace avrel {

Status refuse_unknown_files(const std::filesystem::path& folder, const ExpectedModules& expected) {
  // An entry whose kind cannot be read counts as a file: the game may still load it, so it passes
  // only as a listed module, and an unlisted one is refused like any unknown file.
  return walk_files(folder, UnreadableEntry::as_file,
                    [&](const std::filesystem::path& path) -> Status {
                      if (!expected.contains(path))
                        return fail("Un module inconnu est apparu dans le profil Avrel");
                      return {};
                    });
}

}  // namespace avrel
