/*
 * Turns the identity form's state into a button look, picker cells and account requests. The
 * picker and the create button share one reservation test, so an avatar marked reserved in the
 * list also makes the button inert once it is shown. A click on the button passes three gates in
 * order (reservation, loaded account, both names) before a create job starts.
 */
#include "ui/identity_rules.h"

#include <algorithm>
#include <utility>

#include "api/characters.h"
#include "core/json.h"
#include "core/unicode_text.h"
#include "core/utf8.h"
#include "ui/character_rules.h"
#include "ui/jobs.h"

namespace avrel {

bool is_rp_name(std::string_view name) {
  // Trimming comes before counting: " A " counts as 1 and is refused, while "Al" counts as 2 and
  // passes.
  return count_chars(trim_white_space(name)) >= 2;
}

nlohmann::json create_request_body(std::string_view first, std::string_view last,
                                   const nlohmann::json& barcode) {
  return {{"Action", "create"},
          {"Id", ""},
          {"First", std::string(trim_white_space(first))},
          {"Last", std::string(trim_white_space(last))},
          {"Avatar", barcode}};
}

bool is_reserved(const nlohmann::json& account, const nlohmann::json& avatar) {
  const nlohmann::json& barcode = json_member(avatar, "barcode");
  const nlohmann::json& locked = json_elements(account, "Locked");
  return std::ranges::any_of(
      locked, [&](const nlohmann::json& element) { return json_values_equal(element, barcode); });
}

CreateButton create_button(const LauncherApp& app) {
  if (is_reserved(app.account, shown_avatar(app)))
    return {"Avatar réservé", IdentityTone::Muted, IdentityTone::Panel, false};
  return {"Créer mon personnage", IdentityTone::Action, IdentityTone::Panel, true};
}

void press_create(LauncherApp& app, Toolkit& toolkit) {
  // The click asks the same function that gives the button its look, so label and effect cannot
  // disagree.
  if (!create_button(app).active) return;
  if (!app.account_loaded) {
    start_account_job(app, toolkit, list_request_body());
    return;
  }
  if (!is_rp_name(app.first_name) || !is_rp_name(app.last_name)) {
    app.status_text = kNamesTooShort;
    return;
  }
  // The body built from this reference holds its own copy of the barcode, so the worker does not
  // depend on the catalog.
  const nlohmann::json& barcode = json_member(shown_avatar(app), "barcode");
  start_account_job(app, toolkit, create_request_body(app.first_name, app.last_name, barcode));
}

std::string_view view_toggle_label(bool grid_mode) {
  return grid_mode ? "Liste" : "Grille";
}

size_t picker_columns(bool grid_mode) {
  return grid_mode ? 2 : 1;
}

size_t picker_cut(bool grid_mode) {
  return grid_mode ? 15 : 32;
}

std::vector<PickerCell> picker_cells(const nlohmann::json& catalog, const nlohmann::json& account,
                                     std::string_view search, uint64_t avatar_index) {
  const std::string wanted = to_lower_full(search);
  const nlohmann::json& avatars = json_elements(catalog, "avatars");
  std::vector<PickerCell> cells;
  for (size_t i = 0; i < avatars.size(); ++i) {
    const std::string_view name = json_str(avatars[i], "name");
    if (!wanted.empty() && to_lower_full(name).find(wanted) == std::string::npos) continue;
    const bool reserved = is_reserved(account, avatars[i]);
    const bool selected = i == avatar_index;
    // The cell keeps the catalog position, not its place among the matches: if a search leaves
    // only avatars 3 and 7, their cells still carry 3 and 7, and the comparison with
    // `avatar_index` stays right.
    PickerCell cell{i, std::string(name), IdentityTone::Text, selected};
    // Reserved wins over selected for the colour; a cell that is both stays Muted but keeps
    // `selected` true.
    if (reserved) {
      cell.label += " · Réservé";
      cell.text = IdentityTone::Muted;
    } else if (selected) {
      cell.text = IdentityTone::Accent;
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace avrel
