#include "ui/view/pages/character_page.h"

#include <algorithm>
#include <string>

#include "core/json.h"
#include "ui/character_rules.h"
#include "ui/jobs.h"
#include "ui/view/glyphs.h"
#include "ui/view/pages/avatar_preview.h"
#include "ui/view/pages/identity_form.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

using nlohmann::json;

constexpr Colour kRowSelected = hex(0x0F3942);
constexpr Colour kRowHovered = hex(0x1B3444);
constexpr Colour kNewRowLit = hex(0x1C424F);
constexpr Colour kProposalFill = hex(0x193948);

void header(LauncherApp& app, PanelFrame& ui, float w) {
  const Painter& p = ui.region.painter;
  paint_text(p, {24, 94}, kLeftCentre, "PERSONNAGE", 25, kText, true);
  paint_text(p, {w - 162, 94}, kRightCentre, count_line(app), 15, kAccent, false);
  if (pill_button(ui.region, refresh_button_rect(w), "Actualiser", kCard, kText))
    refresh_account(app, ui.toolkit);
}

void left_panel(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  paint_text(p, {39, 146}, kLeftCentre, "MES PERSONNAGES", 14, kAccent, true);
  {
    // A copy: a click in the list may replace the account.
    const json profiles = character_profiles(app);
    ScrollArea area(region, "character-list", character_list_rect(w, h));
    character_list(app, area, profiles, character_list_width(w), character_limit(app));
  }

  fill_rect(p, skins_box_rect(w, h), kPanel, 13);
  paint_glyph(p, {61, h - 157}, glyph::kSkins, 16, kAccent);
  paint_text(p, {78, h - 157}, kLeftCentre, "SKINS MOD.IO", 14, kText, true);
  paint_text(p, {52, h - 136}, kLeftCentre, "Public ou réservé à ton compte", 13, kMuted, false);
  if (pill_button(region, proposal_button_rect(w, h), "Proposer un personnage", kProposalFill,
                  kAccent))
    press_proposal(app, ui.toolkit);
}

void middle_panel(LauncherApp& app, PanelFrame& ui, float w, float h) {
  const Painter& p = ui.region.painter;
  const json& avatar = shown_avatar(app);
  paint_text(p, {(w - 44) / 2, 153}, kCentre, truncate_chars(avatar_name(avatar), 26), 19, kText,
             true);
  avatar_preview(app, ui, w, h);

  fill_rect(p, stats_box_rect(w, h), kPanel, 12);
  const AvatarStats stats = avatar_stats(avatar);
  const std::string_view labels[] = {"TAILLE", "POIDS", "FORCE"};
  const std::string* values[] = {&stats.height, &stats.weight, &stats.strength};
  for (int i = 0; i < 3; ++i) {
    const float x = stats_column_x(i, w);
    paint_text(p, {x, h - 111}, kCentre, labels[i], 12, kAccent, true);
    paint_text(p, {x, h - 86}, kCentre, *values[i], 14, kText, false);
  }
}

void delete_confirmation(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  paint_text(region.painter, {details_left(w), h - 214}, kLeftCentre,
             "Suppression définitive du profil et de ses biens", 12, kWarning, false);
  text_field(region, delete_field_rect(w, h), app.delete_confirm_text, "Recopie le nom complet",
             false);
  if (pill_button(region, erase_button_rect(w, h), "Effacer définitivement", kWarning, kPanel))
    confirm_delete(app, ui.toolkit);
  if (pill_button(region, cancel_delete_rect(w, h), "Annuler", kPanel, kText))
    close_delete_confirm(app);
}

void details(LauncherApp& app, PanelFrame& ui, const json& profile, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const float S = details_left(w);
  paint_text(p, {S, 152}, kLeftCentre,
             truncate_chars(full_name(profile), detail_name_chars(details_width(w))), 19, kText,
             true);
  paint_text(p, {S, 182}, kLeftCentre, job_title(profile), 14, kAccent, true);

  fill_rect(p, wallet_box_rect(w), kPanel, 14);
  paint_glyph(p, {S + 23, 231}, glyph::kWallet, 15, kAccent);
  paint_text(p, {S + 41, 231}, kLeftCentre, "PORTEFEUILLE", 13, kMuted, true);
  paint_text(p, {S + 14, 260}, kLeftCentre, balance_line(profile), 25, kText, true);
  paint_text(p, {S + 14, 286}, kLeftCentre, wage_line(profile), 14, kAccent, false);

  paint_text(p, {S, 332}, kLeftCentre, "INVENTAIRE", 14, kText, true);
  {
    ScrollArea area(region, "inventory", inventory_rect(w, h));
    inventory_list(area, profile);
  }

  if (app.delete_confirm_open) return delete_confirmation(app, ui, w, h);
  if (pill_button(region, play_character_rect(w, h), "Jouer avec ce personnage", kAction, kPanel))
    start_play(app, ui.toolkit);
  if (pill_button(region, delete_character_rect(w, h), "Supprimer le personnage", kPanel, kWarning))
    open_delete_confirm(app);
}

}  // namespace

float side_width(float w) {
  return 0.28f * (w - 76);
}

Rect left_panel_rect(float w, float h) {
  return {24, 126, 24 + side_width(w), h - 59};
}

Rect middle_panel_rect(float w, float h) {
  const float s = side_width(w);
  return {38 + s, 126, w - 82 - s, h - 59};
}

Rect right_panel_rect(float w, float h) {
  return {w - 68 - side_width(w), 126, w - 24, h - 59};
}

Rect refresh_button_rect(float w) {
  return {w - 144, 76, w - 24, 112};
}

Rect character_list_rect(float w, float h) {
  return {39, 168, side_width(w) + 9, 168 + std::min(h - 417, 390.0f)};
}

float character_list_width(float w) {
  return side_width(w) - 30;
}

Rect skins_box_rect(float w, float h) {
  return {39, h - 179, side_width(w) + 9, h - 75};
}

Rect proposal_button_rect(float w, float h) {
  return {49, h - 120, side_width(w) - 1, h - 85};
}

Rect preview_area_rect(float w, float h) {
  const float s = side_width(w);
  return {43 + s, 180, w - 87 - s, h - 166};
}

Rect stats_box_rect(float w, float h) {
  const float s = side_width(w);
  return {48 + s, h - 129, w - 92 - s, h - 69};
}

float stats_column_x(int column, float w) {
  const float s = side_width(w);
  return 38 + s + (float(column) + 0.5f) * (w - 120 - 2 * s) / 3;
}

float details_left(float w) {
  return w - 52 - side_width(w);
}

float details_width(float w) {
  return side_width(w) + 12;
}

Rect wallet_box_rect(float w) {
  return {details_left(w), 208, w - 40, 304};
}

Rect inventory_rect(float w, float h) {
  return {details_left(w), 349, w - 40, h - 226};
}

Rect play_character_rect(float w, float h) {
  return {details_left(w), h - 214 + 38, w - 40, h - 214 + 84};
}

Rect delete_character_rect(float w, float h) {
  return {details_left(w), h - 214 + 98, w - 40, h - 214 + 134};
}

Rect delete_field_rect(float w, float h) {
  return {details_left(w), h - 214 + 17, w - 40, h - 214 + 56};
}

Rect erase_button_rect(float w, float h) {
  return {details_left(w), h - 214 + 66, w - 40, h - 214 + 102};
}

Rect cancel_delete_rect(float w, float h) {
  return {details_left(w), h - 214 + 108, w - 40, h - 214 + 142};
}

void character_list(LauncherApp& app, ScrollArea& area, const json& profiles, float width,
                    uint64_t limit) {
  Region& region = area.region();
  const Painter& p = region.painter;
  if (!app.account_loaded)
    area.label("Connecte-toi avec Discord pour retrouver tes personnages.", kMuted);

  const size_t name_chars = row_name_chars(width);
  const WidgetId rows = widget_id(region.id, "rows");
  for (size_t i = 0; i < profiles.size(); ++i) {
    const json& profile = profiles[i];
    const Rect row = area.next_item(width - 6, kRowHeight);
    area.space(kRowSpacing);
    const Response response = region.hits->interact(widget_id(rows, int64_t(i)), row, Sense::click);
    const bool selected = row_selected(app, profile);
    fill_rect(p, row, selected ? kRowSelected : response.hovered ? kRowHovered : kPanel, 12);
    if (selected) stroke_rect(p, row, kAccent, 12, 1);
    const Point disc{row.left + 28, row.top + 34};
    fill_circle(p, disc, 18, selected ? kAccent : kCard);
    paint_text(p, disc, kCentre, row_number(i), 14, selected ? kPanel : kText, true);
    paint_text(p, {row.left + 56, row.top + 22}, kLeftCentre,
               truncate_chars(full_name(profile), name_chars), 16, kText, true);
    paint_text(p, {row.left + 56, row.top + 47}, kLeftCentre, row_detail(profile), 14,
               selected ? kAccent : kMuted, false);
    if (response.hovered) *region.cursor = CursorShape::pointing_hand;
    if (response.clicked) select_profile(app, std::string(json_str(profile, "Id")));
  }

  if (!app.account_loaded || profiles.size() >= limit) return;
  const Rect row = area.next_item(width - 6, kNewRowHeight);
  const Response response = region.hits->interact(widget_id(region.id, "new"), row, Sense::click);
  fill_rect(p, row, response.hovered || app.selected_id.empty() ? kNewRowLit : kPanel, 12);
  paint_text(p, row.centre(), kCentre, "+   Nouveau personnage", 15, kAccent, false);
  if (response.hovered) *region.cursor = CursorShape::pointing_hand;
  if (response.clicked) pick_new_character(app);
}

void inventory_list(ScrollArea& area, const json& profile) {
  const std::vector<std::string> lines = inventory_lines(profile);
  if (lines.empty()) return area.label("Ton sac est vide.", kMuted);
  for (const std::string& line : lines) area.label(line, kText);
}

void character_page(LauncherApp& app, PanelFrame& ui, float w, float h) {
  const Painter& p = ui.region.painter;
  fill_rect(p, left_panel_rect(w, h), kCard, 10);
  fill_rect(p, middle_panel_rect(w, h), kCard, 10);
  fill_rect(p, right_panel_rect(w, h), kCard, 10);
  header(app, ui, w);
  left_panel(app, ui, w, h);
  middle_panel(app, ui, w, h);
  // Looked up afresh: a click above may have changed the selection or the account.
  if (const json* profile = selected_profile(app)) {
    const json copy = *profile;
    details(app, ui, copy, w, h);
  } else {
    identity_form(app, ui, w, h);
  }
}

}  // namespace avrel::view
