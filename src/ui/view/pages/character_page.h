// The character page: the account's characters, the shown avatar and the selected character's
// details, or the new identity form.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void character_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
