// The shown avatar's preview in the character page's middle panel: the sheet's frame of the turn
// in a square, turned by a drag or the two arrow buttons and zoomed with the wheel; a placeholder
// until the picture is there, and the hint under it. Positions are window points.
#pragma once

#include "ui/launcher_app.h"
#include "ui/view/geometry.h"
#include "ui/view/main_panel.h"

namespace avrel::view {

// The preview's area, between the side panels: (43 + s, 180)–(w − 87 − s, h − 166), where
// s = 0.28 × (w − 76) is a side panel's width.
Rect preview_area(float w, float h);
// Its centre, ((w − 44) / 2, (h + 14) / 2).
Point preview_centre(float w, float h);
// The area narrowed by 40 points on the left and on the right, where a drag turns the picture.
Rect preview_drag_zone(float w, float h);
// The picture's square at the zoom: half side min(area's width, height) × zoom × 0.5 around the
// centre.
Rect preview_square(float w, float h, float zoom);
// The turn button d (−1 back, +1 on): 35 × 35 points around (cx + d × (aw / 2 − 21), cy).
Rect turn_button_rect(int d, float w, float h);

void avatar_preview(LauncherApp& app, PanelFrame& ui, float w, float h);

}  // namespace avrel::view
