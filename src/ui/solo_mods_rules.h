// The solo mods page's rules: the list it shows and each row's state, the counts line, and its
// buttons that do not start a job ("Oublier le jeton", the token page, the mods folder). The two
// jobs start through ui/jobs.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solo/installed_mods.h"
#include "solo/subscribed_mod.h"
#include "ui/launcher_app.h"

namespace avrel {

inline constexpr std::string_view kForgetFailed = "Impossible de supprimer le jeton enregistré.";
inline constexpr std::string_view kTokenForgotten = "Jeton mod.io oublié sur ce PC.";

// A row's state, in the order its cases are tested.
enum class SoloRowState {
  Installed,            // an installed mod, listed before any subscription is loaded
  SubscribedInstalled,  // a subscription whose mod id an installed mod has
  NoWindowsFile,        // a subscription with no live Windows file
  ToInstall,
};

SoloRowState solo_row_state(const SubscribedMod& row, const std::vector<InstalledMod>& installed,
                            const std::vector<SubscribedMod>& subscriptions);
// "Installé", "Sans version Windows" or "À installer".
std::string_view solo_row_text(SoloRowState state);

// The subscriptions once any are loaded, else the installed mods.
std::span<const SubscribedMod> shown_solo_mods(const LauncherApp& app);

// "{} mods installés    /    {} abonnements chargés".
std::string solo_counts_text(const LauncherApp& app);

// "Oublier le jeton", ignored while a job runs: deletes the token stored for the loaded account
// and empties the field and the list; a failed deletion changes nothing but the status line.
void forget_token(LauncherApp& app);

// mod.io's page where a player makes an access token.
std::string modio_token_page();
// "Créer un jeton mod.io"; a failure to open is not reported.
void open_token_page();
// "Dossier des mods": the game's "Mods" folder, opened whether it exists or not.
void open_mods_folder();

}  // namespace avrel
