// The walks of the pack's folders and the check that an item is in place, shared by the install,
// the watcher and the refusal of unknown files so that they judge one entry alike.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/error.h"

namespace avrel {

// What a walk does with an entry whose kind cannot be read.
enum class UnreadableEntry {
  fail,     // its error ends the walk
  as_file,  // it is visited like a file
};

// Visits every entry under the folder that is not a folder, at any depth, depth first in listing
// order. A link on the way to the folder or anywhere inside it ends the walk with "Lien de dossier
// refusé"; a listing error, a missing folder included, ends it with the system's error; the first
// error of `visit` ends it too.
Status walk_files(const std::filesystem::path& folder, UnreadableEntry rule,
                  const std::function<Status(const std::filesystem::path&)>& visit);

// What `item_in_place` makes of an item that is missing or is not a file.
enum class AbsentItem {
  not_in_place,  // it is simply not in place
  error,         // reading it fails with the system's error
};

// Whether the item at `path` is in place: a link on the way is refused with "Lien de dossier
// refusé", then the file's SHA-256 must equal `digest` (64 upper-case hexadecimal digits). An
// error reading it is returned.
Result<bool> item_in_place(const std::filesystem::path& path, std::string_view digest,
                           AbsentItem absent);

}  // namespace avrel
