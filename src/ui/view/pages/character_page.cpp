#include "ui/view/pages/character_page.h"

#include "ui/view/pages/avatar_preview.h"
#include "ui/view/pages/identity_form.h"

namespace avrel::view {

void character_page(LauncherApp& app, PanelFrame& ui, float w, float h) {
  avatar_preview(app, ui, w, h);
  if (!selected_profile(app)) identity_form(app, ui, w, h);
}

}  // namespace avrel::view
