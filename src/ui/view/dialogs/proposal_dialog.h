// The proposal dialog: a mod.io skin proposed to the server's team.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void proposal_dialog(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
