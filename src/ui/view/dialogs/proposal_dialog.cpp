#include "ui/view/dialogs/proposal_dialog.h"

namespace avrel::view {

void proposal_dialog(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
