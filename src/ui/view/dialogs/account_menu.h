// The account menu under the title bar's pill: "Mods solo" and the sign-in or sign-out row, drawn
// in the floating area that the frame places at (w − 345, 62), in front of the page.
#pragma once

#include <cstddef>

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

// The menu's top-left corner: (w − 345, 62).
Point account_menu_origin(float w);
// Its background (x, y)–(x + 224, y + 114) and its shadow 5 points lower.
Rect account_menu_background(Point origin);
Rect account_menu_shadow(Point origin);
// Row k: (x + 7, y + 7 + 52 k)–(x + 217, y + 55 + 52 k).
Rect account_menu_row_rect(size_t k, Point origin);

void account_menu(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
