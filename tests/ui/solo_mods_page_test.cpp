// The solo mods page frame by frame without a window: its geometry, the rows' states and names as
// painted, a long list costing no more than a screenful, the masked token field and its buttons.
#include "ui/view/pages/solo_mods_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/hosts.h"
#include "core/files.h"
#include "panel_driver.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {

TEST(SoloModsPageGeometry, FollowsTheWindowsSize) {
  EXPECT_EQ(forget_token_rect(1140), (Rect{708, 81, 898, 117}));
  EXPECT_EQ(create_token_rect(1140), (Rect{908, 81, 1113, 117}));
  EXPECT_EQ(token_field_rect(1140), (Rect{25, 135, 691, 177}));
  EXPECT_EQ(load_subscriptions_rect(1140), (Rect{705, 135, 919, 175}));
  EXPECT_EQ(download_all_rect(1140), (Rect{930, 135, 1115, 175}));
  EXPECT_EQ(mods_folder_rect(1140), (Rect{934, 189, 1115, 223}));
  EXPECT_EQ(solo_list_panel_rect(1140, 760), (Rect{25, 236, 1115, 698}));
  EXPECT_EQ(solo_list_rect(1140, 760), (Rect{37, 248, 1103, 686}));
}

class SoloModsPage : public test::PanelDriver {
 protected:
  SoloModsPage() { app.page = Page::SoloMods; }

  // Every vertex of the frame: what the toolkit was given to draw.
  static size_t vertices() {
    size_t n = 0;
    for (const ImDrawList* list : lists()) n += size_t(list->VtxBuffer.Size);
    return n;
  }
  // The state column of the list's row i, while the list is scrolled to its top.
  Rect state_cell(size_t i) const {
    const float top = solo_list_rect(w, h).top + kSoloRowHeight * float(i);
    return {solo_list_rect(w, h).right - 200, top + 4, solo_list_rect(w, h).right, top + 34};
  }
};

TEST_F(SoloModsPage, RowsShowTheirStateInItsColourAndTheNameAsBytes) {
  app.installed_mods = {{"Lanterne", 7, 0}};
  app.subscriptions = {{"Lanterne", 7, 0}, {"Banc %s%n{}", 8, 0}, {"Enseigne", 9, 90}};
  hover(600, 650);
  EXPECT_TRUE(painted_text("MODS SOLO", 25, true));
  EXPECT_TRUE(painted_text("1 mods installés    /    3 abonnements chargés", 16));
  EXPECT_TRUE(painted(kAccent, state_cell(0)));
  EXPECT_TRUE(painted(kMuted, state_cell(1)));
  EXPECT_TRUE(painted(kAction, state_cell(2)));
  EXPECT_FALSE(painted(kAction, state_cell(0)) || painted(kAccent, state_cell(2)));
  const auto name = find_text("Banc %s%n{}", 15);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->colour, kText);
  EXPECT_NEAR(name->box.left, solo_list_rect(w, h).left + 6, 2);
  const auto state = find_text("Sans version Windows", 14);
  ASSERT_TRUE(state);
  EXPECT_NEAR(state->box.right, solo_list_rect(w, h).right - 10, 2);
  // The row's line along its bottom.
  EXPECT_TRUE(painted(white_alpha(18), {37, 284, 1104, 289}));
  EXPECT_TRUE(painted(kCard, solo_list_panel_rect(w, h)));

  // Before any subscription is loaded, the installed mods, every one installed.
  app.subscriptions.clear();
  app.installed_mods = {{"Lanterne", 7, 0}, {"Sans id", 0, 0}};
  hover(600, 650);
  EXPECT_TRUE(painted_text("Sans id", 15));
  EXPECT_TRUE(painted(kAccent, state_cell(1)));
  EXPECT_TRUE(painted_text("2 mods installés    /    0 abonnements chargés", 16));
}

TEST_F(SoloModsPage, ALongNameIsCutTo70Characters) {
  const std::string name(75, 'm');
  app.subscriptions = {{name, 1, 10}};
  hover(600, 650);
  EXPECT_FALSE(painted_text(name, 15));
  EXPECT_TRUE(painted_text(std::string(69, 'm') + "…", 15));
}

TEST_F(SoloModsPage, TenThousandRowsCostNoMoreThanAScreenful) {
  for (uint64_t i = 0; i < 10; ++i) app.subscriptions.push_back({"Mod " + std::to_string(i), i, i});
  hover(600, 650);
  const size_t ten = vertices();
  for (uint64_t i = 10; i < 10'000; ++i)
    app.subscriptions.push_back({"Mod " + std::to_string(i), i, i});
  hover(600, 650);
  const size_t many = vertices();
  EXPECT_LT(many, ten * 2) << ten << " against " << many;
  EXPECT_TRUE(painted_text("Mod 0", 15));
  EXPECT_FALSE(painted_text("Mod 500", 15));
  EXPECT_FALSE(painted_text("Mod 9999", 15));
}

TEST_F(SoloModsPage, TheTokenFieldIsMaskedAndTheButtonsAct) {
  const Rect field = token_field_rect(w);
  click(field.left + 50, field.centre().y);
  type("  jeton-secret ");
  EXPECT_EQ(app.modio_token_input, "  jeton-secret ");
  frame(test::at(300, 650));
  EXPECT_FALSE(painted_text("jeton-secret", 15));
  EXPECT_FALSE(painted_text("jeton-secret", 16));

  // "Tout télécharger" with nothing loaded only says so.
  const Point all = download_all_rect(w).centre();
  click(all.x, all.y);
  EXPECT_EQ(app.status_text, "Charge d’abord tes abonnements mod.io.");
  EXPECT_FALSE(app.busy);

  // "Oublier le jeton" with no account: the field and the list empty.
  app.subscriptions = {{"Lanterne", 7, 70}};
  const Point forget = forget_token_rect(w).centre();
  click(forget.x, forget.y);
  EXPECT_EQ(app.modio_token_input, "");
  EXPECT_TRUE(app.subscriptions.empty());
  EXPECT_EQ(app.status_text, "Jeton mod.io oublié sur ce PC.");

  // The token page, then the mods folder.
  const Point create = create_token_rect(w).centre(), folder = mods_folder_rect(w).centre();
  click(create.x, create.y);
  ASSERT_EQ(world.wait_for_opened(1).size(), 1u);
  click(folder.x, folder.y);
  EXPECT_EQ(world.wait_for_opened(2),
            (std::vector<std::string>{"https://" + std::string(modio_site_host()) + "/me/access",
                                      (game_data_dir() / "Mods").string()}));
}

}  // namespace
}  // namespace avrel::view
