// The home page: the banner with the poster and the logo under everything, then the slanted play
// button, the server card and the identity card.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// The play button's width: w × 0.328, at most 435.
float play_button_width(float w);
// (L, h − 141)–(R, h − 71), centred on the window.
Rect play_button_rect(float w, float h);
// How far the button's face moves down: 5 while held, −2 while hovered, else 0.
float play_press_offset(bool held, bool hovered);
// (29, h − 139)–(L − 27, h − 65).
Rect server_card_rect(float w, float h);
// (w − 287, h − 139)–(w − 26, h − 65).
Rect identity_card_rect(float w, float h);
// The logo's rectangle, s = min(w × 0.335, (h − 162) × 0.72) wide and s × 0.94 high.
Rect home_logo_rect(float w, float h);

// The background of the home page: the poster over (0, 42)–(w, h − 120), faded at both ends, and
// the logo with its shadow.
void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h);
void home_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
