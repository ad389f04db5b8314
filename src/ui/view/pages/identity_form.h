// The new identity form, in the character page's right panel while no character is selected.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

void identity_form(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
