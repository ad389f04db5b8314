#include "ui/view/pages/identity_form.h"

namespace avrel::view {

void identity_form(LauncherApp& /*app*/, PanelFrame& /*ui*/, float /*w*/, float /*h*/) {}

}  // namespace avrel::view
