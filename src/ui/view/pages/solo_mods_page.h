// The solo mods page: the mod.io token, the subscriptions and the solo mods installed.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void solo_mods_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
