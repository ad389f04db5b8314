#include "ui/view/pages/identity_form.h"

#include <vector>

#include "ui/character_rules.h"
#include "ui/identity_rules.h"
#include "ui/view/fonts.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

// The theme's selectable: the picked cell in the header colour, a hovered one lighter.
constexpr Colour kCellPicked = hex(0x1A2F42);
constexpr Colour kCellHovered = hex(0x214756);

float side_width(float w) {
  return 0.28f * (w - 76);
}
float content_width(float w) {
  return side_width(w) + 12;
}

Colour colour_of(IdentityTone tone) {
  switch (tone) {
    case IdentityTone::Text:
      return kText;
    case IdentityTone::Muted:
      return kMuted;
    case IdentityTone::Accent:
      return kAccent;
    case IdentityTone::Action:
      return kAction;
    case IdentityTone::Panel:
      return kPanel;
  }
  return kText;
}

}  // namespace

float identity_left(float w) {
  return w - 52 - side_width(w);
}
float identity_right(float w) {
  return w - 40;
}

Rect first_name_rect(float w) {
  const float s = identity_left(w);
  return {s, 175, s + content_width(w) / 2 - 4, 213};
}
Rect last_name_rect(float w) {
  return {identity_left(w) + content_width(w) / 2 + 4, 175, identity_right(w), 213};
}
Rect avatar_search_rect(float w) {
  return {identity_left(w), 221, identity_right(w) - 82, 259};
}
Rect view_toggle_rect(float w) {
  return {identity_right(w) - 76, 221, identity_right(w), 259};
}
Rect avatar_picker_rect(float w, float h) {
  return {identity_left(w), 271, identity_right(w), h - 156};
}
Rect create_button_rect(float w, float h) {
  return {identity_left(w), h - 119, identity_right(w), h - 75};
}
float avatar_cell_width(float available, bool grid_mode) {
  return available / float(picker_columns(grid_mode)) - 5;
}

void avatar_grid_cells(LauncherApp& app, ScrollArea& area, float cell_width, size_t columns) {
  Region& region = area.region();
  const WidgetId grid = widget_id(region.id, "avatar-cells");
  const size_t cut = picker_cut(app.avatar_grid_mode);
  const std::vector<PickerCell> cells =
      picker_cells(app.catalog, app.account, app.avatar_search, app.avatar_index);
  const size_t row_count = (cells.size() + columns - 1) / columns;
  area.rows(row_count, kAvatarCellHeight + kAvatarCellGapY, [&](size_t row, const Rect& place) {
    for (size_t k = 0; k < columns && row * columns + k < cells.size(); ++k) {
      const PickerCell& cell = cells[row * columns + k];
      const float left = place.left + float(k) * (cell_width + kAvatarCellGapX);
      const Rect r{left, place.top, left + cell_width, place.top + kAvatarCellHeight};
      // The cell's identity is the avatar's index: a name from the catalog is never an id.
      const Response response =
          region.hits->interact(widget_id(grid, int64_t(cell.index)), r, Sense::click);
      if (response.hovered)
        fill_rect(region.painter, r, kCellHovered);
      else if (cell.selected)
        fill_rect(region.painter, r, kCellPicked);
      paint_text(region.painter, {r.left + 8, r.centre().y}, kLeftCentre,
                 truncate_chars(cell.label, cut), kBodySize, colour_of(cell.text), false);
      if (response.hovered) show_tooltip(cell.label, r);
      if (response.clicked) app.avatar_index = cell.index;
    }
  });
}

void avatar_grid(LauncherApp& app, ScrollArea& area) {
  avatar_grid_cells(app, area, avatar_cell_width(area.width(), app.avatar_grid_mode),
                    picker_columns(app.avatar_grid_mode));
}

void identity_form(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const float s = identity_left(w);

  paint_text(p, {s, 152}, kLeftCentre, "NOUVELLE IDENTITÉ", 16, kText, true);

  text_field(region, first_name_rect(w), app.first_name, "Prénom", false, &capitalize_words);
  text_field(region, last_name_rect(w), app.last_name, "Nom", false, &capitalize_words);
  // What reached the names by another road than typing is capitalised too.
  app.first_name = capitalize_words(app.first_name);
  app.last_name = capitalize_words(app.last_name);

  text_field(region, avatar_search_rect(w), app.avatar_search, "Chercher un avatar", false);
  if (pill_button(region, view_toggle_rect(w), view_toggle_label(app.avatar_grid_mode), kPanel,
                  kAccent))
    app.avatar_grid_mode = !app.avatar_grid_mode;

  {
    ScrollArea area(region, "avatar-picker", avatar_picker_rect(w, h));
    avatar_grid(app, area);
  }

  paint_text(p, {s, h - 135}, kLeftCentre, "Identité et avatar définitifs après création", 13,
             kMuted, false);

  const CreateButton button = create_button(app);
  if (pill_button(region, create_button_rect(w, h), button.label, colour_of(button.fill),
                  colour_of(button.text)))
    press_create(app, ui.toolkit);
}

}  // namespace avrel::view
