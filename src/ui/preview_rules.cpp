/*
 * Keeps the avatar preview in step with the shown avatar and turns pointer input into a frame and
 * a zoom. The barcode's hash serves both to detect a change of avatar and to find its sheet. The
 * turn is kept as an unwrapped fraction of frames and only reduced to a sheet cell when a frame is
 * wanted.
 */
#include "ui/preview_rules.h"

#include "ui/character_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "core/ascii.h"
#include "core/files.h"
#include "core/json.h"
#include "ui/character_rules.h"
#include "ui/compiled_assets.h"
#include "ui/jobs.h"

namespace avrel {

using nlohmann::json;

std::string preview_key(const json& avatar) {
  const std::string_view barcode = json_str(avatar, "barcode");
  return ascii_lower(sha256_bytes_hex(std::as_bytes(std::span(barcode.data(), barcode.size()))));
}

void request_preview(LauncherApp& app, Toolkit& toolkit) {
  std::string key = preview_key(shown_avatar(app));
  if (key == app.preview_key) return;
  // Taken even when no sheet exists for it, so such an avatar is not handled again on each frame.
  app.preview_key = key;
  // The exchange empties the state before the release, so the window never holds a released
  // handle.
  if (std::optional<TextureHandle> old = std::exchange(app.preview_texture, std::nullopt))
    toolkit.textures().release(*old);
  app.preview_rotation = 0;
  app.preview_zoom = 1;
  if (std::optional<std::string_view> sheet = preview_picture(key))
    start_decode_preview(app, toolkit, std::move(key), *sheet);
}

int preview_frame(float rotation) {
  if (std::isnan(rotation)) return 0;
  // Every float at or beyond 2^31 in size is whole, so the rounding only matters inside.
  const double rounded = std::round(double(rotation));
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The clamp must precede the cast, because converting a value outside the integer's range is
  // undefined.
  const auto whole = int32_t(std::clamp(rounded, lo, hi));
  const int f = whole % kPreviewFrames;
  // The remainder keeps the sign of the turn: −1 gives −1 and so frame 19, −21 also gives 19, and
  // 23 gives 3.
  return f < 0 ? f + kPreviewFrames : f;
}

SheetArea preview_frame_area(int frame) {
  // Expects a frame in 0–19, numbered row by row. Frame 7 is column 2, row 1, so u runs from 0.4
  // to 0.6 and v from 0.25 to 0.5.
  const float col = float(frame % kPreviewColumns), row = float(frame / kPreviewColumns);
  const float u0 = col / kPreviewColumns, v0 = row / kPreviewRows;
  return {u0, v0, u0 + 1.0f / kPreviewColumns, v0 + 1.0f / kPreviewRows};
}

float zoom_after_scroll(float zoom, float points) {
  return std::min(kZoomMax, std::max(kZoomMin, zoom + kZoomPerPoint * points));
}

void preview_pointer(LauncherApp& app, const PreviewPointer& pointer) {
  // Fractions add up, so a slow drag counts in full: four moves of 7 points turn by 2 frames.
  if (pointer.dragged) app.preview_rotation += pointer.drag_dx / kDragPointsPerFrame;
  // One notch is 50 points, or 0.2 of zoom: 1.0 becomes 1.2.
  if (pointer.hovered && pointer.wheel_notches != 0)
    app.preview_zoom =
        zoom_after_scroll(app.preview_zoom, pointer.wheel_notches * kWheelNotchPoints);
}

void turn_preview(LauncherApp& app, int d) {
  app.preview_rotation += float(d);
}

}  // namespace avrel
