// Installs the player's mod.io subscriptions that have a Windows file and are not installed yet,
// one after the other, into "Mods" of the game's LocalLow data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "solo/subscribed_mod.h"

namespace avrel {

// Bytes asked for per read of a download; one buffer of this size serves the whole download.
inline constexpr size_t kModDownloadPiece = 262144;
// Redirects a download may take, each to an https:// address.
inline constexpr int kModDownloadRedirects = 5;

// "{} installation(s) · {} échec(s)  {}": the counts, two blanks, then the first failure's text
// (nothing when none failed).
std::string install_summary(uint32_t installed, const std::vector<std::string>& failures);

// Holds the profile lock throughout. Refuses to start while BONELAB runs ("Ferme BONELAB avant
// cette opération.") or a game session is recorded ("Profil Avrel actif"). Each mod is fetched,
// checked and unpacked in a temporary folder of its own, which is always removed afterwards; only
// its pallet's folder, with the marker, is renamed into "Mods", never over anything. A failing mod
// is counted and the next one goes on. The sink hears each mod's name, from i ÷ n as mod i starts
// to (i + 1) ÷ n as its download completes; its error at the start of a mod ends the whole run,
// during a download it fails that mod.
Result<std::string> install_subscribed_mods(std::string_view token,
                                            const std::vector<SubscribedMod>& subscriptions,
                                            ProgressSink& progress);

}  // namespace avrel
