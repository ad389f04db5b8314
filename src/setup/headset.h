// The headset's runtime before a game session: SteamVR must run when it is the active OpenXR
// runtime, or when no runtime file is registered; another vendor's runtime is left alone.
#pragma once

#include "core/error.h"
#include "core/progress.h"

namespace avrel {

// Reads the active OpenXR runtime from the registry. Unless it names an existing file outside
// SteamVR, makes sure SteamVR's server runs: starts SteamVR through Steam and waits up to 60 tries
// a second apart, reporting "Démarrage de SteamVR…" at 0.99 after each try that does not see it;
// then "Vérifie ton casque et SteamVR". SteamVR missing from Steam opens its install page and
// fails with "Termine l’installation de SteamVR puis rejoins le serveur".
Status ensure_steamvr_running(ProgressSink& sink);

}  // namespace avrel
