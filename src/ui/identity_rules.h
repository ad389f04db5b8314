// The new-identity form's rules: the name check, the create request and its click, the reserved
// avatars and the avatar picker's search, labels and cut. No drawing here; the form's view paints
// what these say.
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

inline constexpr std::string_view kNamesTooShort = "Saisis un prénom et un nom RP.";

// The form's colours, by role; the view maps each to the palette.
enum class IdentityTone : uint8_t {
  Text,    // #FFF4DA
  Muted,   // #AEC2D3
  Accent,  // #40E6C7
  Action,  // #FF6930
  Panel,   // #07121F
};

// A role-play first or last name: 2 characters (Unicode scalar values) or more once the white
// space around it is removed.
bool is_rp_name(std::string_view name);

// The create body: exactly "Action" "create", "Id" "", "First" and "Last" trimmed, and "Avatar" a
// copy of the barcode value, whatever its type.
nlohmann::json create_request_body(std::string_view first, std::string_view last,
                                   const nlohmann::json& barcode);

// Whether the avatar's "barcode" equals (JSON value equality) an element of the account's
// "Locked"; nothing is reserved when "Locked" is missing or no array.
bool is_reserved(const nlohmann::json& account, const nlohmann::json& avatar);

struct CreateButton {
  std::string_view label;
  IdentityTone fill;
  IdentityTone text;
  bool active;  // false: a click does nothing
};
// "Avatar réservé", inert, when the shown avatar is reserved; else "Créer mon personnage".
CreateButton create_button(const LauncherApp& app);

// A click on the create button. Inert on a reserved avatar; without a loaded account it refreshes
// the account; with both names long enough it sends the create request (not while a job is busy);
// otherwise it only says so in the status line. The typed names stay as they are.
void press_create(LauncherApp& app, Toolkit& toolkit);

// The toggle names the view a click switches to: "Liste" in grid view, "Grille" in list view.
std::string_view view_toggle_label(bool grid_mode);

// The picker: 2 columns in grid view, 1 in list view; labels cut to 15 or 32 characters.
size_t picker_columns(bool grid_mode);
size_t picker_cut(bool grid_mode);

struct PickerCell {
  size_t index;       // in the catalog's "avatars"
  std::string label;  // the whole label, " · Réservé" after a reserved avatar's name
  IdentityTone text;  // reserved Muted, else Accent when selected, else Text
  bool selected;      // the index is `avatar_index` itself
};
// The cells of the picker, in catalog order: the avatars whose lower-cased "name" (empty when no
// text) holds the lower-cased search (full Unicode lower-casing; an empty search holds in all).
std::vector<PickerCell> picker_cells(const nlohmann::json& catalog, const nlohmann::json& account,
                                     std::string_view search, uint64_t avatar_index);

}  // namespace avrel
