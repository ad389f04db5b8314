#include "ui/view/fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "support/test_world.h"

namespace avrel::view {
namespace {
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(Fonts, FamiliesFromTheFilesPresent) {
  struct Case {
    const char* what;
    std::vector<const char*> files;
    Names proportional, display, icons;
  };
  // Here segoeui gives "Normal", seguibli "Title" and segmdl2 "mdl". A missing file drops its name
  // from the lists; icons without "mdl" take the same list as proportional text.
  const Case cases[] = {
      {"all present",
       {"segoeui.ttf", "seguibli.ttf", "segmdl2.ttf"},
       {"Normal", kToolkitFont},
       {"Title", "Normal", kToolkitFont},
       {"mdl"}},
      {"Title missing",
       {"segoeui.ttf", "segmdl2.ttf"},
       {"Normal", kToolkitFont},
       {"Normal", kToolkitFont},
       {"mdl"}},
      {"Normal missing",
       {"seguibli.ttf", "segmdl2.ttf"},
       {kToolkitFont},
       {"Title", kToolkitFont},
       {"mdl"}},
      {"icon font missing",
       {"segoeui.ttf", "seguibli.ttf"},
       {"Normal", kToolkitFont},
       {"Title", "Normal", kToolkitFont},
       {"Normal", kToolkitFont}},
      {"none", {}, {kToolkitFont}, {kToolkitFont}, {kToolkitFont}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that no font copied for an earlier one is found.
    test::TestWorld world;
    const fs::path folder = world.root() / "Fonts";
    fs::create_directories(folder);
    for (const char* file : c.files) fs::copy_file(fs::path(AVREL_FONTS_DIR) / file, folder / file);
    const FontPlan plan = plan_fonts(folder);
    EXPECT_EQ(plan.proportional, c.proportional) << c.what;
    EXPECT_EQ(plan.display, c.display) << c.what;
    EXPECT_EQ(plan.icons, c.icons) << c.what;
    // The toolkit's font is named in the lists but not counted here: with no files the plan holds
    // no fonts.
    EXPECT_EQ(plan.fonts.size(), c.files.size()) << c.what;
  }
}

TEST(Fonts, UnreadableOrEmptyFileIsLeftOut) {
  test::TestWorld world;
  const fs::path folder = world.root() / "Fonts";
  // The name exists but cannot be read as a file, so checking for existence alone would not be
  // enough.
  fs::create_directories(folder / "segoeui.ttf");  // a folder, not a file
  test::write_file(folder / "seguibli.ttf", "");
  const FontPlan plan = plan_fonts(folder);
  EXPECT_EQ(plan.proportional, Names{kToolkitFont});
  EXPECT_EQ(plan.display, Names{kToolkitFont});
  EXPECT_TRUE(plan.fonts.empty());
}

// A damaged file in the fonts folder is no reason to stop the window: it is left out like a
// missing one, and the fonts build from the others.
TEST(Fonts, AFileThatIsNoFontIsLeftOut) {
  const std::string real = test::read_file(fs::path(AVREL_FONTS_DIR) / "segoeui.ttf");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cut ones keep a real font's first bytes, so a check of the signature alone would let them
  // through.
  const Case cases[] = {
      {"not a font", std::string(5000, 'x')},
      {"cut inside its table list", real.substr(0, 100)},
      {"cut inside its tables", real.substr(0, real.size() / 3)},
      {"a font's first bytes alone", real.substr(0, 4)},
  };
  for (const Case& c : cases) {
    test::TestWorld world;
    const fs::path folder = world.root() / "Fonts";
    fs::create_directories(folder);
    test::write_file(folder / "segoeui.ttf", c.bytes);
    // The icon font is damaged as well: with "Normal" gone too, icons are left with the toolkit's
    // font.
    test::write_file(folder / "segmdl2.ttf", c.bytes);
    fs::copy_file(fs::path(AVREL_FONTS_DIR) / "seguibli.ttf", folder / "seguibli.ttf");
    FontPlan plan = plan_fonts(folder);
    EXPECT_EQ(plan.proportional, Names{kToolkitFont}) << c.what;
    EXPECT_EQ(plan.display, (Names{"Title", kToolkitFont})) << c.what;
    EXPECT_EQ(plan.icons, Names{kToolkitFont}) << c.what;

    ImGui::CreateContext();
    // The plan is moved from here, so its lists are checked before this line.
    auto set = FontSet::install(*ImGui::GetIO().Fonts, std::move(plan));
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt()) << c.what;
    // The lookup without fallback returns null for a missing glyph, where the ordinary one would
    // hide it behind a substitute.
    EXPECT_NE(set->font(Family::display, 27)->FindGlyphNoFallback('A'), nullptr) << c.what;
    ImGui::DestroyContext();
  }
}

TEST(Fonts, FolderUnderWindirOrTheWindowsDefault) {
  EXPECT_EQ(fonts_folder("/w/Windows"), fs::path("/w/Windows") / "Fonts");
  EXPECT_EQ(fonts_folder(std::nullopt), fs::path("C:\\Windows") / "Fonts");
  // The byte 0xFF never occurs in UTF-8; such a value is treated like an unset one.
  EXPECT_EQ(fonts_folder(std::string("/w/\xff")), fs::path("C:\\Windows") / "Fonts");
  // Both "Title" entries go, and the others keep their order.
  EXPECT_EQ(drop_title_font({"Title", "Normal", "Title", kToolkitFont}),
            (Names{"Normal", kToolkitFont}));
}

TEST(Fonts, EveryFamilyAtItsSizesAndTheInputFreed) {
  ImGui::CreateContext();
  auto set = FontSet::install(*ImGui::GetIO().Fonts, plan_fonts(AVREL_FONTS_DIR));
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  auto up_to = [](float largest) {
    return int(std::count_if(kFontSizes.begin(), kFontSizes.end(),
                             [largest](float size) { return size <= largest; }));
  };
  EXPECT_EQ(up_to(kProportionalLargest), 8);
  EXPECT_EQ(up_to(kIconsLargest), 11);
  EXPECT_EQ(atlas.Fonts.Size,
            int(kFontSizes.size()) + up_to(kProportionalLargest) + up_to(kIconsLargest));
  EXPECT_EQ(atlas.ConfigData.Size, 0);  // the font files' copies are freed once built
  // The body font comes first: the toolkit's widgets use it.
  EXPECT_EQ(atlas.Fonts[0], set->font(Family::proportional, kBodySize));
  EXPECT_EQ(atlas.Fonts[0]->FontSize, kBodySize);
  EXPECT_EQ(set->font(Family::display, 27)->FontSize, 27);
  EXPECT_EQ(set->font(Family::display, 30)->FontSize, 35);  // the nearest larger size
  EXPECT_EQ(set->font(Family::icons, 99)->FontSize, 23);
  EXPECT_NE(set->font(Family::display, 14), set->font(Family::proportional, 14));
  // A proportional text larger than its largest size draws with that one, scaled.
  EXPECT_EQ(set->font(Family::proportional, 17)->FontSize, 17);
  EXPECT_EQ(set->font(Family::proportional, 24)->FontSize, 17);
  // The atlas is as tall as its glyphs, not the next power of two.
  EXPECT_TRUE(atlas.Flags & ImFontAtlasFlags_NoPowerOfTwoHeight);
  ImGui::DestroyContext();
}

// Every size a page draws at, in its family, has a font of its own: a text drawn at a size no
// font was built for is scaled, and blurs.
TEST(Fonts, EverySizeThePagesDrawIsBuilt) {
  struct Case {
    Family family;
    std::vector<float> sizes;
  };
  const Case cases[] = {
      // status bar, tabs, pills, fields and labels, the pages' lines
      {Family::proportional, {12, 13, 14, 14.5f, 15, 16}},
      // titles, names and the play button's labels
      {Family::display, {12, 13, 14, 16, 17, 19, 23, 24, 25, 26, 27, 28, 35}},
      // the chrome's, the cards' and the dialogs' icons
      {Family::icons, {11, 12, 14, 15, 16, 17, 22, 23}},
  };
  ImGui::CreateContext();
  auto set = FontSet::install(*ImGui::GetIO().Fonts, plan_fonts(AVREL_FONTS_DIR));
  for (const Case& c : cases) {
    for (float size : c.sizes)
      EXPECT_EQ(set->font(c.family, size)->FontSize, size) << int(c.family) << " at " << size;
  }
  ImGui::DestroyContext();
}

// The title bar's "AVREL" at 27 points from x = 24 ends before "RP", whose place is fixed at
// x = 93, as it does in the face that the fonts folder stands in for.
TEST(Fonts, TheTitleEndsBeforeItsSecondWord) {
  ImGui::CreateContext();
  auto set = FontSet::install(*ImGui::GetIO().Fonts, plan_fonts(AVREL_FONTS_DIR));
  ImFont* title = set->font(Family::display, 27);
  ASSERT_NE(title->FindGlyphNoFallback('A'), nullptr);
  const float avrel = title->CalcTextSizeA(27, FLT_MAX, 0, "AVREL").x;
  EXPECT_LT(24 + avrel, 93);
  // The title face is not the body face at that size: it is the bold one.
  EXPECT_NE(avrel, set->font(Family::proportional, 27)->CalcTextSizeA(27, FLT_MAX, 0, "AVREL").x);
  ImGui::DestroyContext();
}

// Every icon fills the same box: drawn at one size, the person is as large as the globe.
TEST(Fonts, EveryIconFillsOneBox) {
  ImGui::CreateContext();
  auto set = FontSet::install(*ImGui::GetIO().Fonts, plan_fonts(AVREL_FONTS_DIR));
  const ImFont* icons = set->font(Family::icons, 22);
  float smallest = FLT_MAX, largest = 0;
  int count = 0;
  for (const ImFontGlyph& glyph : icons->Glyphs) {
    if (glyph.Codepoint < 0xE700) continue;
    const float side = std::max(glyph.X1 - glyph.X0, glyph.Y1 - glyph.Y0);
    smallest = std::min(smallest, side);
    largest = std::max(largest, side);
    ++count;
  }
  EXPECT_GE(count, 20);
  EXPECT_LE(largest - smallest, 1.5f) << smallest << " to " << largest;
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace avrel::view
