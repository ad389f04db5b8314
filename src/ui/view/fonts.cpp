#include "ui/view/fonts.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/utf8.h"
#include "platform/fs.h"

namespace avrel::view {
namespace fs = std::filesystem;
namespace {

// Latin letters and the punctuation the texts use (’ … • — €). A character the font lacks, such as
// the one an ill-formed byte of an outside text becomes, shows as "?". No U+FFFD: each font keeps
// lookup tables as long as its highest code point, 390 KB a font at U+FFFD.
constexpr ImWchar kTextRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x2030, 0x203A,
                                   0x20AC, 0x20AC, 0x2122, 0x2122, 0};
// The private-use icons, and the text ranges for an icon family that falls back on text fonts.
constexpr ImWchar kIconRanges[] = {0xE700, 0xE9FF, 0};
constexpr ImWchar kIconFallbackRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC,
                                           0x20AC, 0xE700, 0xE9FF, 0};

// A font file is a few megabytes at most; anything far larger is not one.
constexpr size_t kMaxFontBytes = 64u << 20;

uint32_t big_endian(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | uint8_t(bytes[at + i]);
  return value;
}

// Whether the toolkit's font reader can take face 0 of these bytes. It trusts the file's own
// table offsets, and gives up on a file that is no font by stopping the program: a damaged or
// truncated file is refused here instead.
bool readable_font(const std::string& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 16) return false;
  const int face = stbtt_GetFontOffsetForIndex(data, 0);
  if (face < 0 || size_t(face) + 12 > bytes.size()) return false;
  const size_t tables = big_endian(bytes, size_t(face) + 4, 2);
  const size_t directory = size_t(face) + 12;
  if (directory + 16 * tables > bytes.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = directory + 16 * i;
    const uint64_t end =
        uint64_t(big_endian(bytes, entry + 8, 4)) + big_endian(bytes, entry + 12, 4);
    if (end > bytes.size()) return false;
  }
  stbtt_fontinfo info;
  return stbtt_InitFont(&info, data, face) != 0;
}

std::optional<std::string> read_font(const fs::path& path) {
  auto file = platform::open_read(path);
  if (!file) return std::nullopt;
  auto bytes = file->read_to_end(kMaxFontBytes);
  if (!bytes || !readable_font(*bytes)) return std::nullopt;
  return std::move(*bytes);
}

size_t size_index(float size) {
  for (size_t i = 0; i < kFontSizes.size(); ++i)
    if (kFontSizes[i] >= size) return i;
  return kFontSizes.size() - 1;
}

bool built(Family family, size_t index) {
  if (family == Family::proportional) return kFontSizes[index] <= kProportionalLargest;
  if (family == Family::icons) return kFontSizes[index] <= kIconsLargest;
  return true;
}

}  // namespace

std::vector<std::string> drop_title_font(std::vector<std::string> names) {
  std::erase(names, "Title");
  return names;
}

fs::path fonts_folder(const std::optional<std::string>& windir) {
  if (windir && is_valid_utf8(*windir)) return fs::path(*windir) / "Fonts";
  return fs::path("C:\\Windows") / "Fonts";
}

FontPlan plan_fonts(const fs::path& folder) {
  FontPlan plan;
  plan.proportional = {kToolkitFont};
  for (const auto& [name, file] : {std::pair{"Normal", "segoeui.ttf"}, {"Title", "seguibli.ttf"}}) {
    if (auto bytes = read_font(folder / file)) {
      plan.fonts[name] = std::move(*bytes);
      plan.proportional.insert(plan.proportional.begin(), name);
    }
  }
  plan.display = plan.proportional;
  plan.proportional = drop_title_font(plan.proportional);
  if (auto bytes = read_font(folder / "segmdl2.ttf")) {
    plan.fonts["mdl"] = std::move(*bytes);
    plan.icons = {"mdl"};
  } else {
    plan.icons = plan.proportional;
  }
  return plan;
}

std::unique_ptr<FontSet> FontSet::install(ImFontAtlas& atlas, FontPlan plan) {
  auto set = std::unique_ptr<FontSet>(new FontSet());
  set->plan_ = std::move(plan);
  atlas.Clear();
  // As tall as the glyphs need, not the next power of two: the texture is a quarter of the
  // window's memory.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  const std::vector<std::string>* lists[] = {&set->plan_.proportional, &set->plan_.display,
                                             &set->plan_.icons};

  auto add_family = [&](size_t family, size_t index) {
    const float size = kFontSizes[index];
    const bool icon_only = family == 2 && set->plan_.icons == std::vector<std::string>{"mdl"};
    const ImWchar* ranges = family != 2 ? kTextRanges
                            : icon_only ? kIconRanges
                                        : kIconFallbackRanges;
    ImFont* first = nullptr;
    for (const std::string& name : *lists[family]) {
      ImFontConfig config;
      config.MergeMode = first != nullptr;
      config.SizePixels = size;
      config.OversampleH = 2;
      config.OversampleV = 1;
      config.GlyphRanges = ranges;
      ImFont* font;
      if (name == kToolkitFont) {
        font = atlas.AddFontDefault(&config);
      } else {
        // Every size reads the one buffer of its file. Handed over as owned, the atlas makes no
        // copy of its own for each of them (it copies a buffer it does not own); it is given back
        // below, before the atlas would free it.
        config.FontDataOwnedByAtlas = true;
        std::string& bytes = set->plan_.fonts.at(name);
        font = atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), size,
                                          &config, ranges);
      }
      if (!first) first = font;
    }
    set->fonts_[family][index] = first;
  };

  const size_t body = size_index(kBodySize);
  add_family(0, body);  // first: the toolkit's default font
  for (size_t family = 0; family < 3; ++family)
    for (size_t i = 0; i < kFontSizes.size(); ++i)
      if ((family != 0 || i != body) && built(Family(family), i)) add_family(family, i);
  atlas.Build();
  // The glyphs are rasterised: the font files can go. Ours are freed with the plan, not by the
  // atlas.
  for (ImFontConfig& config : atlas.ConfigData) {
    for (auto& [name, bytes] : set->plan_.fonts)
      if (config.FontData == bytes.data()) config.FontDataOwnedByAtlas = false;
  }
  atlas.ClearInputData();
  set->plan_.fonts.clear();
  return set;
}

ImFont* FontSet::font(Family family, float size) const {
  size_t index = size_index(size);
  while (!built(family, index)) --index;  // the family's largest
  return fonts_[static_cast<size_t>(family)][index];
}

}  // namespace avrel::view
