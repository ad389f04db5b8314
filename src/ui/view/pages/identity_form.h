// The new identity form, in the character page's right panel while no character is selected: the
// two names, capitalised as they are typed, the avatar search with its list or grid view, the
// note and the create button. Geometry first, for the tests, then the draw calls; the decisions
// are ui/identity_rules.h's.
#pragma once

#include <cstddef>

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// The right panel's content runs from S = w − 52 − s to E = w − 40, s = 0.28 × (w − 76).
float identity_left(float w);
float identity_right(float w);

Rect first_name_rect(float w);
Rect last_name_rect(float w);
Rect avatar_search_rect(float w);
Rect view_toggle_rect(float w);
Rect avatar_picker_rect(float w, float h);
Rect create_button_rect(float w, float h);

// The picker's cells: the available width shared by the columns, less 5; 36 points high, 6 apart
// across and 5 down.
float avatar_cell_width(float available, bool grid_mode);
inline constexpr float kAvatarCellHeight = 36;
inline constexpr float kAvatarCellGapX = 6;
inline constexpr float kAvatarCellGapY = 5;

// The picker's grid in its scroll area: its columns and cell width, filled by avatar_grid_cells.
void avatar_grid(LauncherApp& app, ScrollArea& area);
// One cell per avatar that passes the search, `columns` to a row; a click picks the avatar, the
// pointer on it shows the whole label.
void avatar_grid_cells(LauncherApp& app, ScrollArea& area, float cell_width, size_t columns);

void identity_form(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
