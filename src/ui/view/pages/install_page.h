// The install page: what the pack needs and what is in place, the install or repair, and quick
// access to the folders that matter.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void install_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
