// The code modules of a game session: verified by digest, then held open while the game runs.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/fs.h"
#include "setup/layout.h"
#include "setup/pack.h"

namespace avrel {

// Each file the pack puts into the game's code folders, keyed by its path in the game folder, with
// its SHA-256 in upper-case hexadecimal. Paths compare component by component, byte for byte.
using ExpectedModules = std::map<std::filesystem::path, std::string>;

// Every item of the packs installed into the game folder or the code pack folder, keyed in the game
// folder where the swap puts it. The packs of the sub-folders ("dotnet") and of the content side
// are not modules.
ExpectedModules build_expected_modules(const Layout& layout, const std::vector<Pack>& packs);

// Whether the file is a module that is digested and held: extension "exe" or "dll", any case.
bool is_held_module(const std::filesystem::path& path);

// Opens every ".exe" and ".dll" of the map with read-sharing only and digests it through that very
// handle; a differing digest fails with "Module non conforme, session refusée". On any error no
// handle stays open.
//
// On Linux the shared lock is advisory: it keeps our own exclusive opens out, but it cannot stop
// another program writing to, renaming or deleting the file.
Result<std::vector<platform::File>> hold_expected_modules(const ExpectedModules& expected);

}  // namespace avrel
