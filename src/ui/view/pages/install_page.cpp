#include "ui/view/pages/install_page.h"

#include "ui/install_rules.h"
#include "ui/view/palette.h"
#include "ui/view/widgets.h"

namespace avrel::view {

Rect install_button_rect(float w) {
  return {w - 272, 81, w - 28, 125};
}

Rect install_rows_panel_rect(float w, float h) {
  return {25, 146, w * 0.62f + 25, h - 74};
}

Rect quick_access_panel_rect(float w, float h) {
  return {w * 0.62f + 43, 146, w - 25, h - 74};
}

float install_row_y(size_t i, float h) {
  return 174 + float(i) * (h - 274) / 8;
}

float install_state_right(float w) {
  return w * 0.62f + 1;
}

Rect quick_access_rect(size_t k, float w) {
  const float top = 208 + 54 * float(k);
  return {w * 0.62f + 57, top, w - 39, top + 43};
}

Rect install_note_rect(float w) {
  return {w * 0.62f + 63, 450, w - 45, 570};
}

void install_page(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  paint_text(p, {26, 103}, kLeftCentre, "INSTALLATION", 26, kText, true);
  if (pill_button(region, install_button_rect(w), "Installer ou réparer", kAction, kPanel))
    press_install(app, ui.toolkit);

  fill_rect(p, install_rows_panel_rect(w, h), kCard, 10);
  // Looked at again in every frame: nothing here is cached.
  const InstallFolders folders = probe_install_folders();
  const auto rows = install_rows(folders);
  for (size_t i = 0; i < rows.size(); ++i) {
    const float y = install_row_y(i, h);
    paint_text(p, {48, y}, kLeftCentre, rows[i].label, 16, kText, false);
    paint_text(p, {install_state_right(w), y}, kRightCentre, install_row_state(rows[i].detected),
               15, rows[i].detected ? kAccent : kAction, false);
  }

  fill_rect(p, quick_access_panel_rect(w, h), kCard, 10);
  paint_text(p, {w * 0.62f + 61, 177}, kLeftCentre, "ACCÈS RAPIDE", 16, kAccent, true);
  const auto buttons = quick_access(folders);
  for (size_t k = 0; k < buttons.size(); ++k) {
    if (pill_button(region, quick_access_rect(k, w), buttons[k].label, kPanel, kText))
      press_quick_access(app, buttons[k]);
  }

  ScrollArea note(region, "install-note", install_note_rect(w));
  note.label(
      "Le pack Avrel utilise un profil séparé. Tes mods personnels sont restaurés à la fermeture "
      "de BONELAB.",
      kMuted);
}

}  // namespace avrel::view
