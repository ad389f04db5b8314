#include "ui/view/dialogs/account_menu.h"

#include "ui/account_rules.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"
#include "ui/view/widgets.h"

namespace avrel::view {
namespace {

// Only the sign-out label has it.
constexpr Colour kSignOutText = hex(0xFF8861);

Colour label_colour(AccountTone tone) {
  switch (tone) {
    case AccountTone::SignOut:
      return kSignOutText;
    case AccountTone::Inert:
      return kMuted;
    case AccountTone::Text:
      break;
  }
  return kText;
}

char32_t row_glyph(AccountAction action) {
  switch (action) {
    case AccountAction::OpenSoloMods:
      return glyph::kSoloMods;
    case AccountAction::SignOut:
      return glyph::kSignOut;
    case AccountAction::SignIn:
      break;
  }
  return glyph::kSignIn;
}

}  // namespace

Point account_menu_origin(float w) {
  const Rect area = account_menu_rect(w);
  return {area.left, area.top};
}

Rect account_menu_background(Point o) {
  return {o.x, o.y, o.x + 224, o.y + 114};
}

Rect account_menu_shadow(Point o) {
  return {o.x, o.y + 5, o.x + 224, o.y + 119};
}

Rect account_menu_row_rect(size_t k, Point o) {
  const float top = o.y + 7 + 52 * float(k);
  return {o.x + 7, top, o.x + 217, top + 48};
}

void account_menu(LauncherApp& app, PanelFrame& ui, float w, float /*h*/) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const Point o = account_menu_origin(w);
  fill_rect(p, account_menu_shadow(o), black_alpha(95), 17);
  fill_rect(p, account_menu_background(o), kPanel, 17);
  stroke_rect(p, account_menu_background(o), white_alpha(60), 17, 1);
  stroke_line(p, {o.x + 16, o.y + 57}, {o.x + 208, o.y + 57}, white_alpha(33), 1);

  // Decided once, before either row is drawn or acts.
  const auto rows = account_menu_rows(app);
  const WidgetId menu = widget_id(region.id, "account-option");
  for (size_t k = 0; k < rows.size(); ++k) {
    const AccountMenuRow& row = rows[k];
    const Rect r = account_menu_row_rect(k, o);
    const Response response = region.hits->interact(widget_id(menu, int64_t(k)), r, Sense::click);
    if (response.hovered) *region.cursor = CursorShape::pointing_hand;
    if (row_highlighted(row, response.hovered)) fill_rect(p, r, white_alpha(22), 11);
    const float c = o.y + 31 + 52 * float(k);
    const Colour ink = label_colour(row.tone);
    paint_glyph(p, {o.x + 30, c}, row_glyph(row.action), 17, k == 0 ? kAccent : ink);
    paint_text(p, {o.x + 52, c - 1}, kLeftCentre, row.label, 15, ink, false);
    if (response.clicked) press_account_row(app, ui.toolkit, row);
  }
}

}  // namespace avrel::view
