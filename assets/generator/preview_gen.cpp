// Draws the avatar preview sheets, the project's own stand-ins for the server's turntable pictures,
// and the two sources that compile them in.
//
// Usage: avrel_preview_gen CATALOG_JSON OUTPUT_FOLDER
// For every avatar of the catalog, keyed by the SHA-256 of its barcode (lower-case hexadecimal),
// a baseline JPEG of 1920 × 1536: 20 frames of 384 × 384 in 5 columns and 4 rows, frame f in
// column f mod 5 and row f div 5, a simple figure in the avatar's colours turned by 18° a frame.
// Two pairs of avatars share one sheet. Each frame carries a solid patch whose colour tells its
// index (`patch_level`) and a "GENERATED STAND-IN" mark. Writes OUTPUT_FOLDER/sheet-NN.jpg,
// preview_pictures.S (the sheets through .incbin) and preview_pictures.cpp (the sorted table).
// The same catalog gives the same bytes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen_files.h"

namespace fs = std::filesystem;
using namespace avrel::gen;

namespace {

constexpr int kFrame = 384;
constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr int kWidth = kFrame * kColumns;
constexpr int kHeight = kFrame * kRows;
constexpr int kQuality = 85;

// The patch: a solid square in each frame's top-left corner. Its red, green and blue each take
// one of three levels, frame f = 9 × red level + 3 × green level + blue level; levels lie 100
// apart, far beyond what the JPEG's loss moves a flat area.
constexpr int kPatchLeft = 14, kPatchTop = 14, kPatchSide = 84;
constexpr uint8_t kLevels[3] = {40, 140, 240};

// The avatars whose sheet is the one of the avatar named first.
const std::map<std::string, std::string>& shared_sheets() {
  static const std::map<std::string, std::string> shared = {
      {"Avrel.Ordre.Avatar.Agente", "Avrel.Ordre.Avatar.Gendarme"},
      {"Avrel.Nuit.Avatar.Veilleur", "Avrel.Nuit.Avatar.Chauffeur"},
  };
  return shared;
}

struct Rgb {
  float r, g, b;
};

Rgb shade(Rgb c, float k) {
  return {c.r * k, c.g * k, c.b * k};
}

// Hue in turns, saturation and value in 0–1.
Rgb from_hsv(float h, float s, float v) {
  const float f = (h - std::floor(h)) * 6;
  const int i = int(f) % 6;
  const float x = f - std::floor(f);
  const float p = v * (1 - s), q = v * (1 - s * x), t = v * (1 - s * (1 - x));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

// An avatar's colours, fixed by the digest of its barcode: outfit, trousers, skin, accent.
struct Palette {
  Rgb outfit, legs, skin, accent;
};

Palette palette_of(const std::string& digest_hex) {
  auto byte = [&](size_t i) { return float(std::stoi(digest_hex.substr(i * 2, 2), nullptr, 16)); };
  static const Rgb skins[] = {
      {0.96f, 0.80f, 0.66f}, {0.84f, 0.63f, 0.47f}, {0.62f, 0.43f, 0.30f}, {0.42f, 0.28f, 0.20f}};
  const float hue = byte(0) / 256;
  return {from_hsv(hue, 0.55f + byte(1) / 1024, 0.85f),
          from_hsv(hue + 0.5f + byte(2) / 1024, 0.35f, 0.45f), skins[int(byte(3)) % 4],
          from_hsv(hue + 0.33f, 0.8f, 0.95f)};
}

class Sheet {
 public:
  Sheet() : px_(size_t(kWidth) * kHeight * 3) {}

  void put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    uint8_t* p = &px_[(size_t(y) * kWidth + x) * 3];
    p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
    p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
    p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
  }

  const std::vector<uint8_t>& pixels() const { return px_; }

 private:
  std::vector<uint8_t> px_;
};

// One frame, painted into its cell: shapes in the frame's own coordinates, clipped to the cell.
class Cell {
 public:
  Cell(Sheet& sheet, int frame)
      : sheet_(sheet), x0_(frame % kColumns * kFrame), y0_(frame / kColumns * kFrame) {}

  void put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kFrame || y >= kFrame) return;
    sheet_.put(x0_ + x, y0_ + y, c);
  }

  void rect(float left, float top, float right, float bottom, Rgb c) {
    for (int y = int(std::floor(top)); y < int(std::ceil(bottom)); ++y)
      for (int x = int(std::floor(left)); x < int(std::ceil(right)); ++x) put(x, y, c);
  }

  void ellipse(float cx, float cy, float rx, float ry, Rgb c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y) {
      for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
        const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1) put(x, y, c);
      }
    }
  }

  // A vertical limb with round ends.
  void capsule(float cx, float top, float bottom, float radius, Rgb c) {
    rect(cx - radius, top, cx + radius, bottom, c);
    ellipse(cx, top, radius, radius, c);
    ellipse(cx, bottom, radius, radius, c);
  }

  // Text of stb_easy_font at `scale` times its size.
  void text(const char* words, float x, float y, float scale, Rgb c) {
    thread_local char buffer[60000];
    const int quads =
        stb_easy_font_print(0, 0, const_cast<char*>(words), nullptr, buffer, int(sizeof buffer));
    const auto* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      const float* a = v + q * 16;  // four vertices of x, y, z and a packed colour
      rect(x + a[0] * scale, y + a[1] * scale, x + a[8] * scale, y + a[9] * scale, c);
    }
  }

 private:
  Sheet& sheet_;
  int x0_, y0_;
};

void draw_frame(Sheet& sheet, int frame, const Palette& colours) {
  Cell cell(sheet, frame);
  for (int y = 0; y < kFrame; ++y) {
    const float t = float(y) / kFrame;
    const Rgb row{0.05f + 0.05f * t, 0.11f + 0.06f * t, 0.17f + 0.08f * t};
    for (int x = 0; x < kFrame; ++x) cell.put(x, y, row);
  }
  cell.ellipse(192, 338, 96, 16, {0.03f, 0.07f, 0.11f});  // the floor's shadow

  // The figure seen from the angle: parts placed around the vertical axis at (x, z), the nearest
  // painted last. z grows towards the viewer.
  const float angle = float(frame) * 18 * std::numbers::pi_v<float> / 180;
  const float c = std::cos(angle), s = std::sin(angle);
  struct Part {
    float depth;
    int kind;  // 0 leg, 1 arm, 2 torso and head
    float x;
  };
  std::vector<Part> parts;
  for (float side : {-1.0f, 1.0f}) {
    parts.push_back({side * 20 * -s, 0, 192 + side * 20 * c});
    parts.push_back({side * 54 * -s, 1, 192 + side * 54 * c});
  }
  parts.push_back({0, 2, 192});
  std::stable_sort(parts.begin(), parts.end(),
                   [](const Part& a, const Part& b) { return a.depth < b.depth; });

  const float half_torso = 40 * std::abs(c) + 22 * std::abs(s);
  for (const Part& part : parts) {
    const float light = 0.8f + 0.2f * std::clamp(part.depth / 54 + 0.5f, 0.0f, 1.0f);
    switch (part.kind) {
      case 0:
        cell.capsule(part.x, 226, 318, 14, shade(colours.legs, light));
        break;
      case 1:
        cell.capsule(part.x, 142, 232, 11, shade(colours.outfit, light * 0.7f));
        cell.ellipse(part.x, 240, 11, 11, colours.skin);
        break;
      default:
        cell.rect(192 - half_torso, 136, 192 + half_torso, 236, colours.outfit);
        cell.ellipse(192, 98, 30, 34, colours.skin);
        if (c > 0.05f) {
          // The face's band, only while the figure faces the viewer.
          const float fx = 192 + 20 * s;
          cell.rect(fx - 18 * c, 88, fx + 18 * c, 100, {0.07f, 0.09f, 0.12f});
          cell.rect(192 + 30 * s - 10 * c, 150, 192 + 30 * s + 10 * c, 200, colours.accent);
        } else {
          cell.rect(192 - 16 * -c - 4, 150, 192 + 16 * -c + 4, 214, shade(colours.outfit, 0.6f));
        }
    }
  }

  cell.rect(
      kPatchLeft, kPatchTop, kPatchLeft + kPatchSide, kPatchTop + kPatchSide,
      {kLevels[frame / 9] / 255.0f, kLevels[frame / 3 % 3] / 255.0f, kLevels[frame % 3] / 255.0f});
  cell.text("GENERATED STAND-IN", 36, 350, 3, {1.0f, 0.96f, 0.85f});
  cell.text("not game art", 226, 22, 2, {0.68f, 0.76f, 0.83f});
}

std::string encode_jpeg(const Sheet& sheet) {
  std::string out;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_jpg_to_func(append, &out, kWidth, kHeight, 3, sheet.pixels().data(), kQuality))
    throw std::runtime_error("JPEG encoding failed");
  return out;
}

std::string lower(std::string text) {
  for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string sheet_name(size_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "sheet-%02zu.jpg", n);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: avrel_preview_gen CATALOG_JSON OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const nlohmann::json catalog = nlohmann::json::parse(read_file(argv[1]));
    const fs::path output = fs::absolute(argv[2]);
    fs::create_directories(output);

    // Barcodes in catalog order; the sheets that are drawn, in the order of their first avatar.
    std::vector<std::string> barcodes;
    for (const auto& avatar : catalog.at("avatars"))
      barcodes.push_back(avatar.at("barcode").get<std::string>());
    std::map<std::string, size_t> sheet_of;  // barcode to sheet number
    std::vector<std::string> drawn;          // sheet number to the barcode drawn on it
    for (const std::string& barcode : barcodes) {
      if (shared_sheets().contains(barcode)) continue;
      sheet_of[barcode] = drawn.size();
      drawn.push_back(barcode);
    }
    for (const auto& [barcode, owner] : shared_sheets()) {
      if (!sheet_of.contains(owner) ||
          std::find(barcodes.begin(), barcodes.end(), barcode) == barcodes.end())
        throw std::runtime_error("the catalog lacks " + barcode + " or " + owner);
      sheet_of[barcode] = sheet_of[owner];
    }

    std::vector<size_t> sizes(drawn.size());
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto work = [&] {
      try {
        for (size_t n; (n = next++) < drawn.size() && !failed;) {
          Sheet sheet;
          const Palette colours = palette_of(lower(sha256_hex(drawn[n])));
          for (int f = 0; f < kColumns * kRows; ++f) draw_frame(sheet, f, colours);
          const std::string jpeg = encode_jpeg(sheet);
          sizes[n] = jpeg.size();
          write_file(output / sheet_name(n), jpeg);
        }
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    std::string assembly =
        "# Made by avrel_preview_gen; do not edit. The avatar preview sheets, byte for byte.\n"
        "  .section .rodata.avrel_preview,\"a\"\n";
    for (size_t n = 0; n < drawn.size(); ++n) {
      const std::string symbol = "avrel_preview_sheet_" + std::to_string(n);
      assembly += "  .globl " + symbol + "\n  .hidden " + symbol + "\n  .balign 16\n" + symbol +
                  ":\n  .incbin \"" + (output / sheet_name(n)).string() + "\"\n";
    }
    assembly += "  .section .note.GNU-stack,\"\",@progbits\n";
    write_file(output / "preview_pictures.S", assembly);

    std::map<std::string, size_t> table;  // key to sheet number, in ascending key order
    for (const std::string& barcode : barcodes)
      table[lower(sha256_hex(barcode))] = sheet_of[barcode];
    if (table.size() != barcodes.size()) throw std::runtime_error("two barcodes share a key");
    std::string source =
        "// Made by avrel_preview_gen; do not edit.\n#include \"ui/compiled_assets.h\"\n\n";
    for (size_t n = 0; n < drawn.size(); ++n)
      source += "extern \"C\" const char avrel_preview_sheet_" + std::to_string(n) + "[];\n";
    source += "\nnamespace avrel {\nnamespace {\n\nconstexpr PreviewPicture kPictures[] = {\n";
    for (const auto& [key, n] : table) {
      source += "    {\"" + key + "\", {avrel_preview_sheet_" + std::to_string(n) + ", " +
                std::to_string(sizes[n]) + "}},\n";
    }
    source +=
        "};\n\n}  // namespace\n\nstd::span<const PreviewPicture> preview_pictures() {\n"
        "  return kPictures;\n}\n\n}  // namespace avrel\n";
    write_file(output / "preview_pictures.cpp", source);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel_preview_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
