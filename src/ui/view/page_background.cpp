/*
 * Paints the poster behind a page and, for Home, the logo in the middle of the banner. Both
 * painters crop the poster through `cover_uv` and then lay translucent colours over it, so within
 * each one the calls run from the bottom layer to the top.
 */
#include "ui/view/page_background.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "ui/view/colour.h"

namespace avrel::view {
namespace {

constexpr Colour kPanel = hex(0x07121F);
constexpr Colour kWhite = hex(0xFFFFFF);

void paint_cover(const Painter& painter, const TextureHandle& picture, const Rect& rect) {
  const Rect uv =
      cover_uv(float(picture.width), float(picture.height), rect.width(), rect.height());
  painter.list->AddImage(im_texture(picture), {rect.left, rect.top}, {rect.right, rect.bottom},
                         {uv.left, uv.top}, {uv.right, uv.bottom}, kWhite);
}

}  // namespace

void* im_texture(const TextureHandle& texture) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(texture.id));
}

Rect cover_uv(float pw, float ph, float w, float h) {
  // An empty picture or rectangle gets the whole texture, which also keeps the divisions below
  // away from zero.
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return {0, 0, 1, 1};
  // The larger scale leaves no gap. A 200 × 100 picture on 100 × 100 gives s = max(0.5, 1) = 1, a
  // = 0.25 and b = 0.5: u runs from 0.25 to 0.75, v from 0 to 1.
  const float s = std::max(w / pw, h / ph);
  const float a = (w / s) / pw * 0.5f;
  const float b = (h / s) / ph * 0.5f;
  return {0.5f - a, 0.5f - b, 0.5f + a, 0.5f + b};
}

void paint_page_background(const LauncherApp& app, const Painter& painter, float w, float h) {
  paint_cover(painter, app.poster_texture, {0, 0, w, h});
  painter.list->AddRectFilled({0, 0}, {w, h}, rgb_unmultiplied(6, 14, 26, 220));
  paint_vertical_gradient(painter, {0, 0, w, 148}, kPanel, kTransparent);
}

void paint_home_banner(const LauncherApp& app, const Painter& painter, float w, float h) {
  paint_cover(painter, app.poster_texture, {0, 42, w, h - 120});
  paint_vertical_gradient(painter, {0, 42, w, 152}, kPanel, kTransparent);
  paint_vertical_gradient(painter, {0, h - 286, w, h - 120}, kTransparent, kPanel);

  // The tighter of width and height limits the logo: at 1140 × 760, min(381.9, 430.56) = 381.9
  // wide and 0.94 of that, about 359, high.
  const float s = std::min(w * 0.335f, (h - 162) * 0.72f);
  const float cx = w / 2, cy = (h - 78) / 2 - 4;
  const ImVec2 top_left{cx - s / 2, cy - s * 0.94f / 2};
  const ImVec2 bottom_right{cx + s / 2, cy + s * 0.94f / 2};
  const ImTextureID logo = im_texture(app.logo_texture);
  // The shadow is the logo's own texture tinted black and moved 6 points down; it must come first
  // so that the logo covers it.
  painter.list->AddImage(logo, {top_left.x, top_left.y + 6}, {bottom_right.x, bottom_right.y + 6},
                         {0, 0}, {1, 1}, black_alpha(125));
  painter.list->AddImage(logo, top_left, bottom_right, {0, 0}, {1, 1}, kWhite);
}

}  // namespace avrel::view
