#include "ui/view/main_panel.h"

#include <imgui.h>

#include "ui/jobs.h"
#include "ui/view/colour.h"
#include "ui/view/dialogs/account_menu.h"
#include "ui/view/dialogs/proposal_dialog.h"
#include "ui/view/glyphs.h"
#include "ui/view/page_background.h"
#include "ui/view/pages/character_page.h"
#include "ui/view/pages/home_page.h"
#include "ui/view/pages/install_page.h"
#include "ui/view/pages/solo_mods_page.h"
#include "ui/view/palette.h"
#include "ui/view/panel.h"

namespace avrel::view {
namespace {

// The second word starts at a fixed x of 93, not at the measured end of the first, so a change to
// the first word's text or size needs a new value here.
void title(Region& region) {
  paint_text(region.painter, {24, 32}, kLeftCentre, "AVREL", 27, kText, true);
  paint_text(region.painter, {93, 32}, kLeftCentre, "RP", 27, kAction, true);
}

void navigation(LauncherApp& app, Region& region, float w) {
  const Painter& p = region.painter;
  const Rect bar{w / 2 - 190.5f, 11, w / 2 + 190.5f, 57};
  fill_rect(p, bar, rgb_unmultiplied(13, 25, 40, 246), 24);
  p.list->AddRect({bar.left, bar.top}, {bar.right, bar.bottom}, white_alpha(34), 24,
                  ImDrawFlags_None, 1);

  // Every tab's click first, so that the clicked tab alone is drawn selected in this frame.
  const WidgetId nav = widget_id(region.id, "nav");
  Response responses[std::size(kTabs)];
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    responses[i] = region.hits->interact(widget_id(nav, int64_t(i)), tab_rect(i, w), Sense::click);
    if (responses[i].hovered) *region.cursor = CursorShape::pointing_hand;
    if (responses[i].clicked) app.page = kTabs[i].page;
  }
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    const Tab& tab = kTabs[i];
    const Rect r = tab_rect(i, w);
    Colour ink = kMuted;
    if (app.page == tab.page) {
      fill_rect(p, r, kText, 20);
      ink = kPanel;
    } else if (responses[i].hovered) {
      fill_rect(p, r, white_alpha(18), 20);
      ink = kText;
    }
    paint_glyph(p, {r.left + 22, 34}, tab.glyph, 15, ink);
    paint_text(p, {r.left + 38, 33}, kLeftCentre, tab.label, 14.5f, ink, false);
  }
}

void account_pill(LauncherApp& app, PanelFrame& ui, float w) {
  Region& region = ui.region;
  const Painter& p = region.painter;
  const float cx = account_pill_centre_x(w);
  if (app.account_picture) {
    paint_image(p, *app.account_picture, {cx - 15.5f, 18.5f, cx + 15.5f, 49.5f}, {0, 0, 1, 1},
                kWhite, 16);
  } else {
    fill_circle(p, {cx, 34}, 16, kCard);
    paint_glyph(p, {cx, 34}, glyph::kPerson, 15, kMuted);
  }
  stroke_circle(p, {cx, 34}, 17, app.account_loaded ? kAccent : white_alpha(85), 1.5f);
  if (shows_account_label(w)) {
    paint_text(p, {w - 240, 33}, kLeftCentre, truncate_chars(app.account_label, 10), 14, kText,
               false);
  }

  const bool was_open = app.account_menu_open;
  const Rect pill = account_pill_rect(w);
  const Response response =
      region.hits->interact(widget_id(region.id, "account-pill"), pill, Sense::click);
  if (response.hovered) *region.cursor = CursorShape::pointing_hand;
  if (was_open || response.hovered) fill_rect(p, pill, white_alpha(21), 22);
  paint_glyph(p, {w - 134, 34}, was_open ? glyph::kChevronUp : glyph::kChevronDown, 11, kText);

  if (response.clicked) app.account_menu_open = !app.account_menu_open;
  // The press is not taken: it still acts on whatever it hit in this frame.
  if (app.account_menu_open &&
      (ui.input.escape_pressed || pointer_outside_account_menu(ui.input.pointer, pill, w)))
    app.account_menu_open = false;
}

void window_buttons(Region& region, WindowCommands& window, float w, bool maximised) {
  const WidgetId sys = widget_id(region.id, "sys");
  const char32_t glyphs[] = {glyph::kMinimise, maximise_glyph(maximised), glyph::kClose};
  for (int j = 0; j < 3; ++j) {
    const Rect r = window_button_rect(j, w);
    const Response response = region.hits->interact(widget_id(sys, j), r, Sense::click);
    if (response.hovered) {
      *region.cursor = CursorShape::pointing_hand;
      fill_rect(region.painter, r, j == 2 ? kWarning : kCard, 16);
    }
    paint_glyph(region.painter, {r.left + 16, 34}, glyphs[j], 12, kText);
    if (!response.clicked) continue;
    if (j == 0) window.set_minimised();
    if (j == 1) window.set_maximised(!maximised);
    if (j == 2) window.close();
  }
}

void page_body(LauncherApp& app, PanelFrame& ui, float w, float h) {
  switch (app.page) {
    case Page::Home:
      home_page(app, ui, w, h);
      break;
    case Page::Character:
      character_page(app, ui, w, h);
      break;
    case Page::Install:
      install_page(app, ui, w, h);
      break;
    case Page::SoloMods:
      solo_mods_page(app, ui, w, h);
      break;
  }
}

void status_bar(LauncherApp& app, Region& region, float w, float h) {
  const Painter& p = region.painter;
  fill_rect(p, {0, h - 45, w, h - 43}, hex(0x1C3042));
  if (app.busy) {
    fill_rect(p, {0, h - 45, w * app.progress, h - 43}, kAccent);
    if (pill_button(region, {w - 224, h - 37, w - 124, h - 7}, "Annuler", kCard, kText))
      cancel_job(app);
  }
  fill_circle(p, {24, h - 22}, 4, app.busy ? kAction : kAccent);
  paint_text(p, {38, h - 22}, kLeftCentre, truncate_chars(app.status_text, status_line_chars(w)),
             14, kMuted, false);

  const Rect line{38, h - 43, w - 240, h - 1};
  if (region.hits->interact(widget_id(region.id, "status"), line, Sense::hover).hovered) {
    // The whole text, as bytes: a status text is never read as a format.
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(480);
    ImGui::TextUnformatted(app.status_text.data(), app.status_text.data() + app.status_text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  paint_text(p, {w - 22, h - 22}, kRightCentre, version_line(), 12, kMuted, true);
}

}  // namespace

Rect tab_rect(size_t index, float w) {
  // `index` must be below the size of `kTabs`, since it is not checked. At a width of 1140 the
  // first tab starts at 570 − 185.5 = 384.5; tab 1 starts 104 further, at 488.5, and ends at
  // 625.5.
  float x = w / 2 - 185.5f;
  for (size_t i = 0; i < index; ++i) x += kTabs[i].width;
  return {x, 16, x + kTabs[index].width, 52};
}

float account_pill_centre_x(float w) {
  return shows_account_label(w) ? w - 265 : w - 169;
}

bool shows_account_label(float w) {
  return w >= 1070;
}

Rect account_pill_rect(float w) {
  // The right edge stays at w − 121 while the left follows the centre: at 1140 the pill runs from
  // 854 to 1019, at 960, without the label, from 770 to 839.
  return {account_pill_centre_x(w) - 21, 12, w - 121, 56};
}

Rect account_menu_rect(float w) {
  // Shares the pill's right edge and starts 6 points below its bottom at 56. A press in that gap
  // counts as outside both and closes the menu.
  return {w - 345, 62, w - 121, 176};
}

Rect window_button_rect(int j, float w) {
  // Buttons of 32 points with gaps of 2: they start at w − 116, w − 82 and w − 48, so the last one
  // ends 16 points before the window's edge.
  const float x = w - 116 + 34.0f * float(j);
  return {x, 18, x + 32, 50};
}

char32_t maximise_glyph(bool maximised) {
  return maximised ? glyph::kRestore : glyph::kMaximise;
}

size_t status_line_chars(float w) {
  const float n = (w - 278) / 7.7f;
  // The test comes before the conversion because turning a negative float into an unsigned size is
  // undefined. At a width of 1140, 862 / 7.7 = 111.9 gives 111.
  return n > 0 ? size_t(n) : 0;
}

std::string_view version_line() {
  // Joined by the compiler, so `AVREL_VERSION` must be a string literal; the view then stays valid
  // for the whole run.
  return "AVREL   /   " AVREL_VERSION;
}

bool pointer_outside_account_menu(const PointerFrame& pointer, const Rect& pill, float w) {
  // Without a press, or with the pointer's place unknown, the answer is false and the menu stays
  // open.
  if (!pointer.any_pressed || !pointer.position) return false;
  return !pill.contains(*pointer.position) && !account_menu_rect(w).contains(*pointer.position);
}

void draw_front_layers(LauncherApp& app, PanelFrame& ui, float w, float h) {
  if (app.account_menu_open) {
    const Rect area = account_menu_rect(w);
    Region menu = begin_floating_area(ui.region, "account-menu", {area.left, area.top},
                                      area.width(), area.height());
    PanelFrame menu_ui{menu, ui.input, ui.window, ui.toolkit};
    account_menu(app, menu_ui, w, h);
    end_floating_area();
  }
  proposal_dialog(app, ui, w, h);
}

void draw_main_panel(LauncherApp& app, PanelFrame& ui, float w, float h) {
  Region& region = ui.region;
  // Read once: the drag area's double click, the middle button and the resize zones agree.
  const bool maximised = ui.input.maximised;

  // Chosen before `navigation` handles its click, so in the frame of a click the background is
  // still that of the page being left, while `page_body` already gets the new one.
  if (app.page == Page::Home)
    paint_home_banner(app, region.painter, w, h);
  else
    paint_page_background(app, region.painter, w, h);

  // The tabs, the pill and the buttons come later and take the pointer over the drag area.
  title_drag_area(region, ui.window, w, maximised);
  title(region);
  navigation(app, region, w);
  account_pill(app, ui, w);
  window_buttons(region, ui.window, w, maximised);
  page_body(app, ui, w, h);
  status_bar(app, region, w, h);
  // Last, so that they lie over whatever reaches the window's edges.
  window_resize_zones(region, ui.window, w, h, maximised);
}

}  // namespace avrel::view
