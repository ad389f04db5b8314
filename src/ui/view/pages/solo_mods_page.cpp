#include "ui/view/pages/solo_mods_page.h"

namespace avrel::view {

void solo_mods_page(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
