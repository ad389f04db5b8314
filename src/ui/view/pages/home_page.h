// The home page: the banner with the poster and the logo, the play button, the server card and
// the identity card.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {

// The poster over the band (0, 42)–(w, h − 120), faded into the panel at both ends, and the logo
// with its shadow.
void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h);
void home_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
