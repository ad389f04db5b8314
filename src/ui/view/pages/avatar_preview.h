// The shown avatar's preview in the character page's middle panel.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void avatar_preview(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
