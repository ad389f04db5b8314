#include "ui/view/hit_layer.h"

#include <cmath>
#include <limits>

namespace avrel::view {
namespace {

constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t mix_bytes(uint64_t h, const unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * kFnvPrime;
  return h;
}

}  // namespace

WidgetId widget_id(WidgetId seed, std::string_view bytes) {
  // The length goes in first, so that ("ab", "c") and ("a", "bc") differ.
  const uint64_t size = bytes.size();
  uint64_t h = mix_bytes(seed ^ 14695981039346656037ull,
                         reinterpret_cast<const unsigned char*>(&size), sizeof size);
  return mix_bytes(h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

WidgetId widget_id(WidgetId seed, int64_t number) {
  return mix_bytes(seed ^ 0x9E3779B97F4A7C15ull, reinterpret_cast<const unsigned char*>(&number),
                   sizeof number);
}

int32_t saturating_i32(float value) {
  if (std::isnan(value)) return 0;
  // As a float, 2147483647 rounds up to 2^31, so `>=` also stops the first value the cast could
  // not hold.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void HitLayer::begin_frame(const PointerFrame& pointer) {
  pointer_ = pointer;
  previous_ = std::move(current_);
  current_.clear();
  clips_.clear();
  top_.reset();
  if (pointer.position) {
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
      if (it->rect.contains(*pointer.position)) {
        top_ = it->id;
        break;
      }
    }
  }
  if (pointer.primary_pressed) {
    pressed_ = top_;
    drag_started_ = false;
  } else if (!pointer.primary_down && !pointer.primary_released) {
    pressed_.reset();
    drag_started_ = false;
  }
}

bool HitLayer::hovered(WidgetId id, const Rect& rect) const {
  if (!pointer_.position || !rect.contains(*pointer_.position)) return false;
  // While the primary button holds another item, nothing else is hovered.
  if (pointer_.primary_down && !pointer_.primary_pressed && pressed_ && *pressed_ != id)
    return false;
  // With no top item from the last frame, a rectangle that has just appeared under the pointer may
  // still be hovered.
  return !top_ || *top_ == id;
}

Rect HitLayer::clipped(const Rect& rect) const {
  return clips_.empty() ? rect : intersection(rect, clips_.back());
}

void HitLayer::push_clip(const Rect& clip) {
  clips_.push_back(clipped(clip));
}

void HitLayer::pop_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

Response HitLayer::interact(WidgetId id, const Rect& whole, Sense sense) {
  const Rect rect = clipped(whole);
  Response r;
  if (rect.empty()) return r;  // out of view: it holds no pointer, and a press on it is not its
  current_.push_back({id, rect});
  r.hovered = hovered(id, rect);
  if (sense == Sense::hover) return r;

  const bool mine = pressed_ && *pressed_ == id;
  const bool can_drag = sense == Sense::drag || sense == Sense::click_and_drag;
  if (mine && can_drag && !drag_started_ && pointer_.primary_down) {
    const bool starts =
        sense == Sense::drag ? pointer_.primary_pressed : pointer_.drag_distance >= kDragThreshold;
    if (starts) {
      drag_started_ = true;
      r.drag_started = true;
    }
  }
  r.dragged = mine && can_drag && drag_started_ && pointer_.primary_down;
  const bool click_sense = sense == Sense::click || sense == Sense::click_and_drag;
  r.clicked = click_sense && mine && !drag_started_ && pointer_.primary_released &&
              pointer_.position && rect.contains(*pointer_.position);
  r.double_clicked = click_sense && r.hovered && pointer_.primary_double_clicked;
  return r;
}

void HitLayer::block(WidgetId id, const Rect& rect) {
  const Rect cut = clipped(rect);
  if (!cut.empty()) current_.push_back({id, cut});
}

}  // namespace avrel::view
