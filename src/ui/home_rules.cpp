#include "ui/home_rules.h"

#include <cmath>

#include "api/auth_session.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "core/utf8.h"
#include "ui/jobs.h"

namespace avrel {
namespace {

// A member's JSON text; a missing one reads "null".
std::string member_text(const nlohmann::json& value, std::string_view key) {
  return json_text(json_member(value, key));
}

// Each word's first character upper-cased when that is one character, nothing lower-cased; a
// word starts the text or follows a space, an apostrophe (' or ’) or a hyphen-minus.
std::string capitalised(std::string_view text) {
  std::string out;
  bool next = true;
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    const int32_t c = next_code_point(text, end);
    if (c < 0) {  // an ill-formed byte passes as it is
      out += text[i++];
      next = false;
      continue;
    }
    if (next) {
      append_utf8(out, upper_single(char32_t(c)));
    } else {
      out.append(text.substr(i, end - i));
    }
    next = c == ' ' || c == '\'' || c == '-' || c == 0x2019;
    i = end;
  }
  return out;
}

// The character's full name: its first and last names, capitalised, one space apart.
std::string character_name(const nlohmann::json& profile) {
  return capitalised(json_str(profile, "First")) + " " + capitalised(json_str(profile, "Last"));
}

}  // namespace

PlayLabel play_label(const LauncherApp& app) {
  if (!app.account_loaded || app.signed_out) return {"CONNEXION", 28};
  if (app.busy) return {"PRÉPARATION", 28};
  if (selected_profile(app)) return {"JOUER", 35};
  return {"CRÉER MON PERSO", 24};
}

void press_play(LauncherApp& app, Toolkit& toolkit) {
  if (!app.account_loaded && app.busy) {
    SignInRestart.store(true, std::memory_order_relaxed);
    return;
  }
  start_play(app, toolkit);
}

ServerLine server_line(const StatusDocument& status) {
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
  auto scaled = [](uint32_t channel) { return uint8_t(std::lround(double(channel) * 0.18)); };
  return {scaled(rgb >> 16 & 0xFF), scaled(rgb >> 8 & 0xFF), scaled(rgb & 0xFF), scaled(255)};
}

IdentityLines identity_lines(const nlohmann::json* profile) {
  if (!profile) return {"PERSONNAGE", "Choisir mon identité"};
  return {to_upper_full(json_str(*profile, "Job")), character_name(*profile)};
}

std::string server_tooltip(const StatusDocument& status) {
  return "Actualiser le serveur · SDR " + std::string(json_str(status, "relay"));
}

}  // namespace avrel
