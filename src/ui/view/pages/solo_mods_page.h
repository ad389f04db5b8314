// The solo mods page: the player's mod.io token, the buttons that load and install the
// subscriptions, the counts, and the list of subscriptions (or, before any are loaded, of the
// installed solo mods) with each one's state. Geometry first, for the tests, then the page.
#pragma once

#include <vector>

#include "solo/installed_mods.h"
#include "solo/subscribed_mod.h"
#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"
#include "ui/view/widgets.h"

namespace avrel::view {

inline constexpr float kSoloRowHeight = 38;
inline constexpr size_t kSoloNameChars = 70;

Rect forget_token_rect(float w);              // (w − 432, 81)–(w − 242, 117)
Rect create_token_rect(float w);              // (w − 232, 81)–(w − 27, 117)
Rect token_field_rect(float w);               // (25, 135)–(w − 449, 177)
Rect load_subscriptions_rect(float w);        // (w − 435, 135)–(w − 221, 175)
Rect download_all_rect(float w);              // (w − 210, 135)–(w − 25, 175)
Rect mods_folder_rect(float w);               // (w − 206, 189)–(w − 25, 223)
Rect solo_list_panel_rect(float w, float h);  // (25, 236)–(w − 25, h − 62)
Rect solo_list_rect(float w, float h);        // (37, 248)–(w − 37, h − 74)

// One row of the list in its rectangle: the name cut to 70 characters, drawn as bytes, the state
// at the right and a line along the bottom. The row takes the pointer for hovering only.
void paint_solo_mod_row(Region& region, size_t index, const Rect& row, const SubscribedMod& mod,
                        const std::vector<InstalledMod>& installed,
                        const std::vector<SubscribedMod>& subscriptions);

void solo_mods_page(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
