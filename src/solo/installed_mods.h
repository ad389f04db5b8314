// The solo mods installed in the "Mods" folder of the game's LocalLow data folder, and which of
// the player's subscriptions are still to install. Only reads; takes no lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "solo/subscribed_mod.h"

namespace avrel {

// One installed mod: the shown name, its mod.io id (0 when none was found), and a Windows file id
// that is always 0. The same record as a subscription, so that one row format lists either.
using InstalledMod = SubscribedMod;

// The marker the installer leaves in every mod folder it installs.
inline constexpr std::string_view kModMarkerName = ".harrow.json";

// Whether a file name, lower-cased, ends with "pallet.json": the file of a mod's pallet.
bool is_pallet_name(std::string_view name);

// "Mods" in the game's LocalLow data folder.
std::filesystem::path installed_mods_dir();

// The marker's text: compact JSON {"FileId":…,"Id":…,"Name":"…","Size":…}, keys in this order.
Result<std::string> mod_marker_text(const SubscribedMod& mod, uint64_t size);

// Every folder of "Mods" that holds a pallet file, under its manifest's title or its marker's name
// (else the folder name), sorted by sort_by_lower_name. No "Mods" folder (or a file in its place)
// gives an empty list; linked folders are passed over. A "Mods" that cannot be looked at or
// listed, or a folder of it that cannot be listed, fails the scan with the system's text.
Result<std::vector<InstalledMod>> scan_installed_mods();

// The subscriptions, in their order, that have a Windows file and whose mod id no installed mod
// has. A newer file of an installed mod is not picked.
std::vector<const SubscribedMod*> mods_to_install(const std::vector<SubscribedMod>& subscriptions,
                                                  const std::vector<InstalledMod>& installed);

}  // namespace avrel
