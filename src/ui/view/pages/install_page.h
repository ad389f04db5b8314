// The install page: the nine components the pack needs and whether each is in place, the install
// or repair button, four quick-access buttons and a short note on the separate profile. Geometry
// first, for the tests, then the page.
#pragma once

#include <cstddef>

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

// "Installer ou réparer": (w − 272, 81)–(w − 28, 125).
Rect install_button_rect(float w);
// The rows' panel (25, 146)–(0.62 w + 25, h − 74) and the quick-access panel beside it,
// (0.62 w + 43, 146)–(w − 25, h − 74).
Rect install_rows_panel_rect(float w, float h);
Rect quick_access_panel_rect(float w, float h);
// Row i's centre line: 174 + i (h − 274) / 8.
float install_row_y(size_t i, float h);
// Where row i's state text ends: 0.62 w + 1.
float install_state_right(float w);
// Quick-access button k: (0.62 w + 57, 208 + 54 k)–(w − 39, 251 + 54 k).
Rect quick_access_rect(size_t k, float w);
// The note's largest rectangle: (0.62 w + 63, 450)–(w − 45, 570).
Rect install_note_rect(float w);

void install_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
