// The account menu under the account pill: the solo mods page, and signing in or out.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void account_menu(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
