// The window's one custom panel, drawn from scratch every frame: the page's background, the
// title bar that moves and maximises the window, the three tabs, the account pill, the window
// buttons, the page's body, the status bar with the job's progress and its cancel, and the resize
// zones along the edges. What is added later lies on top, for the eye and for the pointer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"
#include "ui/view/geometry.h"
#include "ui/view/glyphs.h"
#include "ui/view/hit_layer.h"
#include "ui/view/widgets.h"
#include "ui/view/window_chrome.h"

namespace avrel::view {

// What the window layer says in this frame.
struct FrameInput {
  PointerFrame pointer;
  bool escape_pressed = false;
  bool maximised = false;  // false when the window layer reports none
};

// What the panel and the pages draw and act with in one frame: the region of the central panel,
// the frame's input, the window's own commands and the toolkit the jobs start through.
struct PanelFrame {
  Region& region;
  const FrameInput& input;
  WindowCommands& window;
  Toolkit& toolkit;
};

void draw_main_panel(LauncherApp& app, PanelFrame& ui, float w, float h);
// What lies in front of the page, submitted after the central panel is closed: the account menu
// in its floating area while it is open, and the proposal dialog.
void draw_front_layers(LauncherApp& app, PanelFrame& ui, float w, float h);

// Whether a pointer button went down in this frame at a known place that lies neither in the
// pill's rectangle nor in the account menu's area (w − 345, 62)–(w − 121, 176), edges included.
bool pointer_outside_account_menu(const PointerFrame& pointer, const Rect& pill, float w);

// The account menu's area, where `update` places it.
Rect account_menu_rect(float w);

// Geometry that follows the window's width.
struct Tab {
  char32_t glyph;
  const char* label;
  float width;
  Page page;
};
inline constexpr Tab kTabs[] = {
    {glyph::kHome, "Accueil", 104, Page::Home},
    {glyph::kPerson, "Personnage", 137, Page::Character},
    {glyph::kInstall, "Installation", 130, Page::Install},
};
// The tab's rectangle; the first starts at w/2 − 185.5, each next one at the last one's right.
Rect tab_rect(size_t index, float w);
// The pill's centre x: w − 265 from a width of 1070, where its label shows, else w − 169.
float account_pill_centre_x(float w);
bool shows_account_label(float w);
// The pill's rectangle for the pointer.
Rect account_pill_rect(float w);
// The window button j (0 minimise, 1 maximise or restore, 2 close).
Rect window_button_rect(int j, float w);
char32_t maximise_glyph(bool maximised);
// How many characters of the status text the line holds: (w − 278) / 7.7, toward zero, never
// below 0 (88 at the smallest width, 960).
size_t status_line_chars(float w);

// "AVREL   /   " and the program's version, at the status bar's right end.
std::string_view version_line();

}  // namespace avrel::view
