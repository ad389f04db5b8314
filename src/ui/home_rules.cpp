/*
 * Chooses the home page's labels, colours and tooltip from the launcher state and the last server
 * status, and handles the play button. The display functions change nothing and can run every
 * frame; press_play alone acts, either flagging a sign-in restart or handing over to start_play.
 */
#include "ui/home_rules.h"

#include <cmath>

#include "api/auth_session.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "ui/character_rules.h"
#include "ui/jobs.h"

namespace avrel {
namespace {

// A member's JSON text; a missing one reads "null".
std::string member_text(const nlohmann::json& value, std::string_view key) {
  return json_text(json_member(value, key));
}

}  // namespace

PlayLabel play_label(const LauncherApp& app) {
  // The order decides: a first sign-in in progress still reads "CONNEXION", although busy is set.
  if (!app.account_loaded || app.signed_out) return {"CONNEXION", 28};
  if (app.busy) return {"PRÉPARATION", 28};
  if (selected_profile(app)) return {"JOUER", 35};
  return {"CRÉER MON PERSO", 24};
}

void press_play(LauncherApp& app, Toolkit& toolkit) {
  if (!app.account_loaded && app.busy) {
    // Only raises a flag, so no second job starts beside the running one.
    SignInRestart.store(true, std::memory_order_relaxed);
    return;
  }
  start_play(app, toolkit);
}

ServerLine server_line(const StatusDocument& status) {
  // Null means no status has been received yet, so it is told apart from offline first.
  if (status.is_null()) return {"Vérification…", 0xAEC2D3};
  if (is_online(status)) {
    return {"En ligne   •   " + member_text(status, "players") + " / " +
                member_text(status, "slots") + " joueurs",
            0x40E6C7};
  }
  if (json_true(status, "error")) return {"Serveur injoignable", 0xFF876D};
  return {"Serveur hors ligne", 0xFF6930};
}

std::array<uint8_t, 4> halo_rgba(uint32_t rgb) {
  // For 0x40E6C7, 64, 230, 199 and alpha 255 become 12, 41, 36 and 46.
  auto scaled = [](uint32_t channel) { return uint8_t(std::lround(double(channel) * 0.18)); };
  return {scaled(rgb >> 16 & 0xFF), scaled(rgb >> 8 & 0xFF), scaled(rgb & 0xFF), scaled(255)};
}

IdentityLines identity_lines(const nlohmann::json* profile) {
  if (!profile) return {"PERSONNAGE", "Choisir mon identité"};
  return {to_upper_full(json_str(*profile, "Job")), full_name(*profile)};
}

std::string server_tooltip(const StatusDocument& status) {
  return "Actualiser le serveur · SDR " + std::string(json_str(status, "relay"));
}

}  // namespace avrel
