#include "ui/view/dialogs/account_menu.h"

namespace avrel::view {

void account_menu(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
