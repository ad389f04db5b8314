// The account menu's rules: its two rows and what a click on each does, and the sign-out, which
// makes the launcher forget the signed-in account on this computer until the player signs in again.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

inline constexpr std::string_view kSignOutFailed = "Impossible d’enregistrer la déconnexion.";
inline constexpr std::string_view kSignedOutText =
    "Session Avrel fermée. Ton compte Discord reste ouvert dans le navigateur.";

enum class AccountAction { OpenSoloMods, SignOut, SignIn };
// The label's colour, named by its meaning; the drawing side holds the colours.
enum class AccountTone { Text, SignOut, Inert };

struct AccountMenuRow {
  AccountAction action;
  std::string_view label;
  AccountTone tone;
  bool inert = false;       // no highlight, no click
  bool always_lit = false;  // highlighted whether hovered or not
};

// Signed in as the menu sees it: an account object is held or an account has been loaded.
bool menu_signed_in(const LauncherApp& app);

// The two rows, decided once per frame before they are drawn.
std::array<AccountMenuRow, 2> account_menu_rows(const LauncherApp& app);

// Whether the row shows its highlight.
bool row_highlighted(const AccountMenuRow& row, bool hovered);

// A click on a row: an inert row ignores it; any other closes the menu first, then acts.
void press_account_row(LauncherApp& app, Toolkit& toolkit, const AccountMenuRow& row);

// Writes the marker "signed-out", then forgets the account and its session. Refused while a job
// runs; when the marker cannot be written, only the status line says so. The account's picture
// and the preview are released from the toolkit.
void sign_out(LauncherApp& app, Textures& textures);

}  // namespace avrel
