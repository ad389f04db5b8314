// What the home page shows and what its clicks do: the play button's label and click, the server
// card's line and tooltip, the identity card's lines. No drawing here; the page draws them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/admission.h"
#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

struct PlayLabel {
  std::string_view text;
  float size = 0;
  bool operator==(const PlayLabel&) const = default;
};

// "CONNEXION" before an account is loaded or once signed out, "PRÉPARATION" while a job runs,
// "JOUER" with a selected character, else "CRÉER MON PERSO".
PlayLabel play_label(const LauncherApp& app);

// The play button's click: while a sign-in waits for the browser (no account, a job running) the
// sign-in starts over; otherwise the play start, which also signs in or shows the character page.
void press_play(LauncherApp& app, Toolkit& toolkit);

struct ServerLine {
  std::string text;
  uint32_t rgb = 0;  // #RRGGBB, opaque
  bool operator==(const ServerLine&) const = default;
};

// The server card's status line. Players and slots are printed as their JSON text (null when
// missing), numbers with a point whatever the locale.
ServerLine server_line(const StatusDocument& status);

// The halo behind the status dot: the opaque colour with all four channels × 0.18, rounded, as
// premultiplied RGBA.
std::array<uint8_t, 4> halo_rgba(uint32_t rgb);

// "Actualiser le serveur · SDR " and the status's "relay" text, when it is one.
std::string server_tooltip(const StatusDocument& status);

struct IdentityLines {
  std::string first;   // the character's "Job" fully upper-cased, or "PERSONNAGE"
  std::string second;  // its full name, or "Choisir mon identité"
  bool operator==(const IdentityLines&) const = default;
};

// The identity card's two lines for the selected character, or for none.
IdentityLines identity_lines(const nlohmann::json* profile);

}  // namespace avrel
