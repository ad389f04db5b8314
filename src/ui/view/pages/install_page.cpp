#include "ui/view/pages/install_page.h"

namespace avrel::view {

void install_page(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
