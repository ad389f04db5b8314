#include "ui/view/pages/solo_mods_page.h"

#include "ui/jobs.h"
#include "ui/solo_mods_rules.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

Colour state_colour(SoloRowState state) {
  switch (state) {
    case SoloRowState::Installed:
    case SoloRowState::SubscribedInstalled:
      return kAccent;
    case SoloRowState::NoWindowsFile:
      return kMuted;
    case SoloRowState::ToInstall:
      break;
  }
  return kAction;
}

}  // namespace

Rect forget_token_rect(float w) {
  return {w - 432, 81, w - 242, 117};
}
Rect create_token_rect(float w) {
  return {w - 232, 81, w - 27, 117};
}
Rect token_field_rect(float w) {
  return {25, 135, w - 449, 177};
}
Rect load_subscriptions_rect(float w) {
  return {w - 435, 135, w - 221, 175};
}
Rect download_all_rect(float w) {
  return {w - 210, 135, w - 25, 175};
}
Rect mods_folder_rect(float w) {
  return {w - 206, 189, w - 25, 223};
}
Rect solo_list_panel_rect(float w, float h) {
  return {25, 236, w - 25, h - 62};
}
Rect solo_list_rect(float w, float h) {
  return {37, 248, w - 37, h - 74};
}

void paint_solo_mod_row(Region& region, size_t index, const Rect& row, const SubscribedMod& mod,
                        const std::vector<InstalledMod>& installed,
                        const std::vector<SubscribedMod>& subscriptions) {
  (void)region.hits->interact(widget_id(widget_id(region.id, "solo-row"), int64_t(index)), row,
                              Sense::hover);
  const Painter& p = region.painter;
  const float cy = row.centre().y;
  const SoloRowState state = solo_row_state(mod, installed, subscriptions);
  paint_text(p, {row.left + 6, cy}, kLeftCentre, truncate_chars(mod.mod_name, kSoloNameChars), 15,
             kText, false);
  paint_text(p, {row.right - 10, cy}, kRightCentre, solo_row_text(state), 14, state_colour(state),
             false);
  stroke_line(p, {row.left, row.bottom}, {row.right, row.bottom}, white_alpha(18), 1);
}

void solo_mods_page(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  paint_text(p, {25, 99}, kLeftCentre, "MODS SOLO", 25, kText, true);
  if (pill_button(region, forget_token_rect(w), "Oublier le jeton", kCard, kText))
    forget_token(app);
  if (pill_button(region, create_token_rect(w), "Créer un jeton mod.io", kCard, kAccent))
    open_token_page();
  text_field(region, token_field_rect(w), app.modio_token_input, "Jeton mod.io en lecture seule",
             true);
  if (pill_button(region, load_subscriptions_rect(w), "Charger mes abonnements", kCard, kAccent))
    start_load_subscriptions(app, ui.toolkit);
  if (pill_button(region, download_all_rect(w), "Tout télécharger", kAction, kPanel))
    start_install_solo_mods(app, ui.toolkit);
  paint_text(p, {26, 207}, kLeftCentre, solo_counts_text(app), 16, kText, false);
  if (pill_button(region, mods_folder_rect(w), "Dossier des mods", kCard, kText))
    open_mods_folder();

  fill_rect(p, solo_list_panel_rect(w, h), kCard, 10);
  const auto shown = shown_solo_mods(app);
  ScrollArea list(region, "solo-mods", solo_list_rect(w, h));
  list.rows(shown.size(), kSoloRowHeight, [&](size_t i, const Rect& row) {
    paint_solo_mod_row(list.region(), i, row, shown[i], app.installed_mods, app.subscriptions);
  });
}

}  // namespace avrel::view
