// The window's font families: which font files make up each family and in what order (pure, so
// that the rules are tested without a toolkit), and the fonts built from them in the toolkit.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace avrel::view {

// The toolkit's own proportional font, which ends every text family.
inline constexpr const char* kToolkitFont = "toolkit";

enum class Family { proportional, display, icons };

struct FontPlan {
  std::map<std::string, std::string> fonts;  // font name -> the bytes of its file
  std::vector<std::string> proportional;     // font names, first tried first
  std::vector<std::string> display;
  std::vector<std::string> icons;
};

// The list without any "Title", the other names in their order.
std::vector<std::string> drop_title_font(std::vector<std::string> names);
// "Fonts" under WINDIR, or under "C:\Windows" when WINDIR is unset or not valid UTF-8.
std::filesystem::path fonts_folder(const std::optional<std::string>& windir);
// Reads "segoeui.ttf" ("Normal"), "seguibli.ttf" ("Title") and "segmdl2.ttf" ("mdl") from the
// folder; a file that cannot be read, or is no font, is left out of every family without a
// message.
FontPlan plan_fonts(const std::filesystem::path& folder);

// The sizes the pages draw at; a font is built for each, and any other size draws with the
// nearest larger one (or the largest), scaled.
inline constexpr std::array<float, 17> kFontSizes = {11, 12, 13, 14, 14.5f, 15, 16, 17, 19,
                                                     22, 23, 24, 25, 26,    27, 28, 35};
inline constexpr float kBodySize = 15;
// Larger texts are titles in "Display": the proportional family is built up to this size only,
// which keeps the atlas, and the time and memory its building takes, a quarter smaller.
inline constexpr float kProportionalLargest = 17;
// The largest icon the pages draw. An icon font's lookup tables reach its private-use code points,
// 360 KB for each size built.
inline constexpr float kIconsLargest = 23;

// The families built into the toolkit's font atlas.
class FontSet {
 public:
  // Adds every family at its sizes to the atlas and builds it, then frees the font files. The
  // body font (proportional, 15 points) becomes the atlas's first font, the toolkit's default for
  // its own widgets.
  static std::unique_ptr<FontSet> install(ImFontAtlas& atlas, FontPlan plan);

  ImFont* font(Family family, float size) const;

 private:
  FontPlan plan_;  // the families; the files' bytes are gone once the atlas is built
  std::array<std::array<ImFont*, kFontSizes.size()>, 3> fonts_{};
};

}  // namespace avrel::view
