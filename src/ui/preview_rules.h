// The avatar preview's rules, apart from its drawing: which sheet the shown avatar wants, the
// decode request when that changes, the frame a turn shows, and what the pointer does to the
// turn and the zoom.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ui/launcher_app.h"
#include "ui/toolkit.h"

namespace avrel {

inline constexpr int kPreviewFrames = 20;
inline constexpr int kPreviewColumns = 5;
inline constexpr int kPreviewRows = 4;
// 14 points of drag turn the picture by one frame.
inline constexpr float kDragPointsPerFrame = 14;
// The toolkit gives wheel notches, unsmoothed: one counts as 50 points of scroll.
inline constexpr float kWheelNotchPoints = 50;
inline constexpr float kZoomPerPoint = 0.004f;
inline constexpr float kZoomMin = 0.7f;
inline constexpr float kZoomMax = 2.4f;

// Lower-case hexadecimal SHA-256 of the avatar's "barcode" text; of the empty input when it has
// none, which matches no sheet.
std::string preview_key(const nlohmann::json& avatar);

// Each frame: when the shown avatar's key differs from `preview_key`, the key is taken, the
// picture dropped (its texture released), the turn and zoom reset, and the sheet of the key, if
// one is compiled in, decoded off the GUI thread.
void request_preview(LauncherApp& app, Toolkit& toolkit);

// The frame a turn shows: rounded half away from zero, saturated to a 32-bit signed integer
// (not-a-number gives 0), then modulo 20 into 0–19.
int preview_frame(float rotation);

// Frame f's texture coordinates on the sheet.
struct SheetArea {
  float u0, v0, u1, v1;
};
SheetArea preview_frame_area(int frame);

// What the pointer did to the drag zone in this frame.
struct PreviewPointer {
  bool hovered = false;
  bool dragged = false;
  float drag_dx = 0;        // horizontal movement of this frame, points
  float wheel_notches = 0;  // positive when scrolling up
};

// A drag turns by dx / 14 frames; the wheel over the zone zooms by 0.004 per point, within
// 0.7–2.4. Outside the zone nothing changes.
void preview_pointer(LauncherApp& app, const PreviewPointer& pointer);

// The zoom after `points` of scroll, within 0.7–2.4.
float zoom_after_scroll(float zoom, float points);

// A turn button: one frame back (d = −1) or on (d = +1).
void turn_preview(LauncherApp& app, int d);

}  // namespace avrel
