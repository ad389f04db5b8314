// The character page: the account's characters on the left, the shown avatar in the middle, and
// the selected character's details (or the new-identity form) on the right. Geometry first, for
// the tests, in window points; then the drawing. Its rules live in ui/character_rules.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// The width of the side panels: 0.28 × (w − 76).
float side_width(float w);
Rect left_panel_rect(float w, float h);
Rect middle_panel_rect(float w, float h);
Rect right_panel_rect(float w, float h);
Rect refresh_button_rect(float w);

// The left panel: the list's scroll area and the width its rows are laid out in, the skins box
// and its button.
Rect character_list_rect(float w, float h);
float character_list_width(float w);
Rect skins_box_rect(float w, float h);
Rect proposal_button_rect(float w, float h);
inline constexpr float kRowHeight = 68;
inline constexpr float kNewRowHeight = 46;
inline constexpr float kRowSpacing = 5;

// The middle panel: the preview's area, the stats box and the centre of its column i (0 to 2).
Rect preview_area_rect(float w, float h);
Rect stats_box_rect(float w, float h);
float stats_column_x(int column, float w);

// The right panel: the left edge of its content and its width, the wallet box, the inventory's
// scroll area, the two actions and the delete confirmation's field and buttons.
float details_left(float w);
float details_width(float w);
Rect wallet_box_rect(float w);
Rect inventory_rect(float w, float h);
Rect play_character_rect(float w, float h);
Rect delete_character_rect(float w, float h);
Rect delete_field_rect(float w, float h);
Rect erase_button_rect(float w, float h);
Rect cancel_delete_rect(float w, float h);

// Draws the page and applies this frame's clicks.
void character_page(LauncherApp& app, PanelFrame& ui, float w, float h);
// The rows of the list in its scroll area: `profiles` a copy of "Profiles", `width` the list's
// width, `limit` the account's "Limit".
void character_list(LauncherApp& app, ScrollArea& area, const nlohmann::json& profiles, float width,
                    uint64_t limit);
// The selected character's inventory lines in their scroll area.
void inventory_list(ScrollArea& area, const nlohmann::json& profile);

}  // namespace avrel::view
