// Draws the launcher's logo and poster, the project's own pictures in place of the server's.
//
// Usage: avrel_picture_gen OUTPUT_FOLDER
// Writes OUTPUT_FOLDER/logo.png (1293 × 1216, RGBA) and OUTPUT_FOLDER/poster.png (1774 × 887, RGB).
// Shapes are signed distance functions with one pixel of smoothing; nothing depends on the time or
// the machine, so the same program writes the same bytes.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Colour {
  float r, g, b;
};

Colour hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f};
}

Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Straight-alpha canvas of floats.
class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0.0f) {}
  int width() const { return w_; }
  int height() const { return h_; }

  void fill(const std::function<Colour(float, float)>& colour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) put(x, y, colour(float(x) + 0.5f, float(y) + 0.5f), 1.0f);
  }

  // Paints where `distance` (pixels, negative inside) says, within the box that bounds the shape.
  void shape(float left, float top, float right, float bottom,
             const std::function<float(float, float)>& distance,
             const std::function<Colour(float, float)>& colour, float opacity = 1.0f) {
    // Two extra pixels leave room for the smoothed edge, and the clamps let a shape hang over the
    // canvas border. The box also limits the painting, so one smaller than the shape cuts it off.
    const int x0 = std::max(0, int(std::floor(left)) - 2);
    const int y0 = std::max(0, int(std::floor(top)) - 2);
    const int x1 = std::min(w_, int(std::ceil(right)) + 2);
    const int y1 = std::min(h_, int(std::ceil(bottom)) + 2);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        // Distance 0 gives half coverage, -0.5 or less full and 0.5 or more none; 0.2 gives 0.3.
        const float coverage = std::clamp(0.5f - distance(fx, fy), 0.0f, 1.0f);
        if (coverage > 0.0f) put(x, y, colour(fx, fy), coverage * opacity);
      }
    }
  }

  // With three channels the alpha is dropped, which loses nothing if the canvas was filled first,
  // as draw_poster does.
  std::vector<uint8_t> bytes(int channels) const {
    std::vector<uint8_t> out;
    out.reserve(size_t(w_) * h_ * channels);
    for (size_t i = 0; i < size_t(w_) * h_; ++i)
      for (int c = 0; c < channels; ++c)
        out.push_back(
            static_cast<uint8_t>(std::lround(std::clamp(px_[i * 4 + c], 0.0f, 1.0f) * 255.0f)));
    return out;
  }

 private:
  void put(int x, int y, Colour c, float alpha) {
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    // Source-over blending with colours not multiplied by alpha. At alpha 0.5 an empty pixel takes
    // the new colour unchanged with opacity 0.5, while an opaque one becomes the average and stays
    // opaque. The return keeps a zero result out of the divisions.
    const float out_a = alpha + p[3] * (1.0f - alpha);
    if (out_a <= 0.0f) return;
    const float keep = p[3] * (1.0f - alpha);
    p[0] = (c.r * alpha + p[0] * keep) / out_a;
    p[1] = (c.g * alpha + p[1] * keep) / out_a;
    p[2] = (c.b * alpha + p[2] * keep) / out_a;
    p[3] = out_a;
  }

  int w_, h_;
  std::vector<float> px_;
};

float circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// Distance to the segment a–b, minus half the stroke width: a capsule.
float capsule(float x, float y, float ax, float ay, float bx, float by, float half_width) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // t is the nearest point's place along the segment, clamped to its ends. The ends must differ,
  // or this divides by zero. For (5, 3) and a segment from (0, 0) to (10, 0), t is 0.5 and the
  // distance is 3 before the half width comes off.
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - half_width;
}

// The first term measures outside the box, the second inside. For a box from (0, 0) to (10, 10),
// the point (13, 14) gives 5 and (5, 2) gives -2.
float box(float x, float y, float left, float top, float right, float bottom) {
  const float dx = std::max(left - x, x - right), dy = std::max(top - y, y - bottom);
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

// A small fixed sequence of numbers in [0, 1).
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result never rounds up to 1.
    return float(state_ >> 8) / float(1u << 24);
  }

 private:
  uint32_t state_;
};

void write_png(const fs::path& path, const Canvas& canvas, int channels) {
  const std::vector<uint8_t> pixels = canvas.bytes(channels);
  std::string out;
  // Collects the encoded bytes in out through the context pointer, so a failed encoding leaves an
  // existing file untouched.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &out, canvas.width(), canvas.height(), channels,
                              pixels.data(), canvas.width() * channels))
    throw std::runtime_error("cannot encode " + path.string());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), std::streamsize(out.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A round badge: a ring in the accent colour, an "A" in the main text colour whose bar is the
// main action colour, and a river line below it.
Canvas draw_logo() {
  // Later shapes cover earlier ones, so the order is badge, ring, letter, bar, river. Pixels
  // outside the badge keep alpha 0.
  Canvas c(1293, 1216);
  const float cx = 646.5f, cy = 608.0f, r = 560.0f;
  const Colour top = hex(0x12293D), bottom = hex(0x07121F);
  c.shape(
      cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return circle(x, y, cx, cy, r); },
      [&](float, float y) {
        return mix(top, bottom, std::clamp((y - (cy - r)) / (2 * r), 0.0f, 1.0f));
      });
  // Taking the absolute distance to a circle of radius 520 and subtracting 17 leaves a band from
  // radius 503 to 537.
  c.shape(
      cx - r, cy - r, cx + r, cy + r,
      [&](float x, float y) { return std::abs(circle(x, y, cx, cy, r - 40.0f)) - 17.0f; },
      [](float, float) { return hex(0x40E6C7); });
  const float apex_y = cy - 330.0f, foot_y = cy + 250.0f;
  // The smaller of two distances is the union of the shapes, so the strokes meet at the apex
  // without blending twice.
  auto letter = [&](float x, float y) {
    return std::min(capsule(x, y, cx - 250.0f, foot_y, cx, apex_y, 58.0f),
                    capsule(x, y, cx, apex_y, cx + 250.0f, foot_y, 58.0f));
  };
  c.shape(cx - 320, apex_y - 70, cx + 320, foot_y + 70, letter,
          [](float, float) { return hex(0xFFF4DA); });
  c.shape(
      cx - 200, cy + 20, cx + 200, cy + 120,
      [&](float x, float y) {
        return capsule(x, y, cx - 150.0f, cy + 70.0f, cx + 150.0f, cy + 70.0f, 38.0f);
      },
      [](float, float) { return hex(0xFF6930); });
  // The river: a wave drawn as a chain of short capsules.
  auto wave_y = [&](float x) { return cy + 335.0f + 24.0f * std::sin((x - cx) / 62.0f); };
  // 46 capsules, each starting where the previous one ends, so their round ends close the joints.
  auto wave = [&](float x, float y) {
    float best = 1e9f;
    for (float x0 = cx - 276.0f; x0 < cx + 276.0f; x0 += 12.0f)
      best = std::min(best, capsule(x, y, x0, wave_y(x0), x0 + 12.0f, wave_y(x0 + 12.0f), 17.0f));
    return best;
  };
  c.shape(cx - 360, cy + 310, cx + 360, cy + 420, wave, [](float, float) { return hex(0x40E6C7); });
  return c;
}

// Riverside at night: sky, moon and stars, hills, a row of houses with lit windows, and the river
// that mirrors them.
Canvas draw_poster() {
  Canvas c(1774, 887);
  const float horizon = 590.0f;
  const Colour sky_top = hex(0x07121F), sky_low = hex(0x1C3A4E), glow = hex(0xFF6930);
  c.fill([&](float x, float y) {
    if (y < horizon) {
      // The exponent keeps the upper sky dark for longer: halfway to the horizon the mix is 0.33,
      // not 0.5.
      Colour sky = mix(sky_top, sky_low, std::pow(y / horizon, 1.6f));
      // The glow is an ellipse around (1320, 590), reaching 832 pixels to each side and 520 up;
      // squaring the falloff below makes it fade softly.
      const float d = std::hypot((x - 1320.0f) / 1.6f, y - horizon) / 520.0f;
      return mix(sky, glow, 0.35f * std::max(0.0f, 1.0f - d) * std::max(0.0f, 1.0f - d));
    }
    return mix(hex(0x10283A), hex(0x050D17), (y - horizon) / (887.0f - horizon));
  });
  // Stars have a sequence of their own, so changing their number leaves the town where it is. Each
  // star takes four numbers, in the order x, y, radius, light.
  Sequence stars(7);
  for (int i = 0; i < 260; ++i) {
    const float x = stars.next() * 1774.0f, y = stars.next() * 430.0f,
                r = 0.7f + stars.next() * 1.3f;
    const float light = 0.45f + stars.next() * 0.55f;
    c.shape(
        x - r, y - r, x + r, y + r, [=](float px, float py) { return circle(px, py, x, y, r); },
        [](float, float) { return hex(0xFFF4DA); }, light);
  }
  // The larger of one distance and the negated other cuts the second circle out of the first. The
  // point (400, 150) lies in both, gets about 45.5 and stays sky, which leaves a crescent.
  c.shape(
      300, 90, 460, 250,
      [](float x, float y) {
        return std::max(circle(x, y, 380, 170, 58), -circle(x, y, 404, 152, 50));
      },
      [](float, float) { return hex(0xFFF4DA); });
  auto hills = [](float x) {
    return 500.0f + 30.0f * std::sin(x / 170.0f) + 18.0f * std::sin(x / 61.0f + 1.0f);
  };
  c.shape(
      0, 440, 1774, horizon, [&](float x, float y) { return std::max(hills(x) - y, y - horizon); },
      [](float, float) { return hex(0x0F2233); });

  Sequence town(11);
  std::vector<float> lit_x;
  for (float left = 0.0f; left < 1774.0f;) {
    // Houses and windows draw from the same sequence, so a change in the number of windows, or in
    // how many are lit, alters the houses after it.
    const float width = 60.0f + town.next() * 90.0f, height = 50.0f + town.next() * 120.0f;
    const float top = horizon - height, right = left + width - 6.0f;
    const float mid = (left + right) / 2.0f, slope = 56.0f / width;
    auto house = [=](float x, float y) {
      // A body and a pitched roof over it.
      const float body = box(x, y, left, top, right, horizon);
      // The ridge is 28 pixels above the walls. Dividing by the root turns the vertical gap to the
      // sloping line into a perpendicular distance, so this edge is smoothed over one pixel too.
      const float roof_line =
          (top - 28.0f + std::abs(x - mid) * slope - y) / std::sqrt(1.0f + slope * slope);
      const float roof = std::max(std::max(roof_line, y - top), std::max(left - x, x - right));
      return std::min(body, roof);
    };
    c.shape(left, top - 40, right, horizon, house, [](float, float) { return hex(0x0A1826); });
    for (float wy = top + 16.0f; wy + 18.0f < horizon - 8.0f; wy += 30.0f) {
      for (float wx = left + 12.0f; wx + 14.0f < right - 8.0f; wx += 26.0f) {
        // About 55 in 100 windows stay dark and show the wall; they take one number, lit ones two.
        if (town.next() < 0.55f) continue;
        const Colour light = town.next() < 0.7f ? hex(0xFFB35C) : hex(0xFF876D);
        c.shape(
            wx, wy, wx + 14, wy + 18,
            [=](float x, float y) { return box(x, y, wx, wy, wx + 14, wy + 18); },
            [=](float, float) { return light; });
        // Recorded once per lit window, so a column with several of them gets more streaks on the
        // water below it.
        lit_x.push_back(wx + 7.0f);
      }
    }
    left += width;
  }
  // Reflections: short streaks on the water under the lit windows, fading with depth.
  Sequence water(23);
  for (float x : lit_x) {
    for (int k = 0; k < 4; ++k) {
      const float y = horizon + 14.0f + float(k) * 22.0f + water.next() * 10.0f;
      const float half = 10.0f + water.next() * 14.0f;
      // Opacity falls from 0.5 to 0.39, 0.28 and 0.17 over the four streaks.
      c.shape(
          x - half - 4, y - 4, x + half + 4, y + 4,
          [=](float px, float py) { return capsule(px, py, x - half, y, x + half, y, 1.6f); },
          [](float, float) { return hex(0xFFB35C); }, 0.5f * (1.0f - float(k) * 0.22f));
    }
  }
  // Faint ripples over the whole width, drawn last. They continue the water sequence, so their
  // places depend on the number of lit windows.
  for (int i = 0; i < 90; ++i) {
    const float x = water.next() * 1774.0f, y = horizon + 40.0f + water.next() * 250.0f;
    const float half = 20.0f + water.next() * 60.0f;
    c.shape(
        x - half - 4, y - 4, x + half + 4, y + 4,
        [=](float px, float py) { return capsule(px, py, x - half, y, x + half, y, 1.1f); },
        [](float, float) { return hex(0x40E6C7); }, 0.18f);
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    fs::create_directories(out);
    // Four channels keep the transparent surroundings of the badge; the poster is opaque and needs
    // three.
    write_png(out / "logo.png", draw_logo(), 4);
    write_png(out / "poster.png", draw_poster(), 3);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel_picture_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
