// The character page's rules, with no drawing in them: what it shows of the account, of its
// characters and of the shown avatar, and what its clicks do. Characters are counted as Unicode
// scalar values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

// Each character that starts a word (the first one, and any after a space, an apostrophe ' or ’,
// or a hyphen-minus) upper-cased when its upper-case form is one character; nothing is
// lower-cased, and ß stays ß.
std::string capitalize_words(std::string_view text);
// capitalize_words of "First", one space, capitalize_words of "Last"; a non-text counts as empty,
// so a character without names is a single space.
std::string full_name(const nlohmann::json& profile);

// The catalog avatar at min(avatar_index, count − 1): a pick survives a smaller catalog. Null
// when the catalog holds no avatars.
const nlohmann::json& shown_avatar(const CatalogDocument& catalog, uint64_t avatar_index);
const nlohmann::json& shown_avatar(const LauncherApp& app);
// Its "name"; empty when that is no text.
std::string avatar_name(const nlohmann::json& avatar);

// The stats box's three values: "{:.2} m", "{:.1} kg" and "{:.2} / {:.2}" of the first four
// "stats", with a point whatever the locale (a non-number counts as 0); "—" for each when
// "stats" is no array of at least four elements.
struct AvatarStats {
  std::string height;
  std::string weight;
  std::string strength;
};
AvatarStats avatar_stats(const nlohmann::json& avatar);

// "{} / {} personnages" once the account is loaded, else "Compte à vérifier".
std::string count_line(const LauncherApp& app);
// The account's "Profiles" (empty when no array) and "Limit" (3 unless a non-negative integer).
const nlohmann::json& character_profiles(const LauncherApp& app);
uint64_t character_limit(const LauncherApp& app);
// Whether the list ends with the new-character row: a loaded account below its limit.
bool shows_new_character_row(const LauncherApp& app);

// A row of the list: its number in two digits (index 0 is "01"), the characters its name keeps in
// a list of that width, "{job}   ·   {balance} €", and whether its "Id" is the selected text.
std::string row_number(size_t index);
size_t row_name_chars(float list_width);
std::string row_detail(const nlohmann::json& profile);
bool row_selected(const LauncherApp& app, const nlohmann::json& profile);

// The details panel of a character: the characters its name keeps in that content width, its job
// upper-cased, "{balance} €", "+ {wage} € toutes les {minutes} min", and the inventory lines
// "{item}  × {count}" in key order (none for an empty or missing inventory).
size_t detail_name_chars(float content_width);
std::string job_title(const nlohmann::json& profile);
std::string balance_line(const nlohmann::json& profile);
std::string wage_line(const nlohmann::json& profile);
// "Interval" in whole minutes, rounded down; 5 unless it is a non-negative integer.
uint64_t interval_minutes(const nlohmann::json& profile);
std::vector<std::string> inventory_lines(const nlohmann::json& profile);

// "Actualiser": a fresh list request (nothing while busy).
void refresh_account(LauncherApp& app, Toolkit& toolkit);
// "Proposer un personnage": nothing while busy; the dialog with the personal scope once the
// account is loaded, else the account refresh.
void press_proposal(LauncherApp& app, Toolkit& toolkit);
// The new-character row: no selection, and the first avatar.
void pick_new_character(LauncherApp& app);

// "Supprimer le personnage" opens the confirmation with an empty text; "Annuler" closes it and
// keeps the text.
void open_delete_confirm(LauncherApp& app);
void close_delete_confirm(LauncherApp& app);
// The typed text, surrounding white space removed, is the character's full name byte for byte.
bool delete_name_matches(std::string_view typed, const nlohmann::json& profile);
// A list request with "Action" "delete" and the character's "Id" value (null when absent).
nlohmann::json delete_request_body(const nlohmann::json& profile);
// "Effacer définitivement": the delete request of the selected character when the typed name
// matches; nothing otherwise, and nothing while busy.
void confirm_delete(LauncherApp& app, Toolkit& toolkit);

}  // namespace avrel
