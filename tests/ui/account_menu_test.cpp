// The account menu frame by frame without a window: its shapes, its rows' looks as the sign-in
// and the jobs stand, and clicks that act on the row alone, never on the page under it.
#include "ui/view/dialogs/account_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "api/credential_store.h"
#include "panel_driver.h"
#include "ui/view/glyphs.h"
#include "ui/view/pages/install_page.h"
#include "ui/view/pages/solo_mods_page.h"
#include "ui/view/palette.h"

namespace avrel::view {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr Colour kSignOutText = hex(0xFF8861);

TEST(AccountMenuGeometry, HangsUnderThePill) {
  const Point o = account_menu_origin(1140);
  EXPECT_EQ(o, (Point{795, 62}));
  EXPECT_EQ(account_menu_background(o), (Rect{795, 62, 1019, 176}));
  EXPECT_EQ(account_menu_background(o), account_menu_rect(1140));
  EXPECT_EQ(account_menu_shadow(o), (Rect{795, 67, 1019, 181}));
  EXPECT_EQ(account_menu_row_rect(0, o), (Rect{802, 69, 1012, 117}));
  EXPECT_EQ(account_menu_row_rect(1, o), (Rect{802, 121, 1012, 169}));
}

class AccountMenuPage : public test::PanelDriver {
 protected:
  AccountMenuPage() { app.account_menu_open = true; }
  Rect row(size_t k) const { return account_menu_row_rect(k, account_menu_origin(w)); }
  Point middle(size_t k) const { return row(k).centre(); }
  // A label's colour, where it is drawn.
  std::optional<Colour> label_colour(std::string_view label) const {
    const auto text = find_text(label, 15);
    if (!text) return std::nullopt;
    return text->colour;
  }
  void load_account() {
    apply_now(msg::Account{test::kFakeNick, std::nullopt,
                           test::account_document(test::kFakeSteamId, json::array())});
  }
};

TEST_F(AccountMenuPage, PaintsItsShapesAndRowsSignedOutOrIn) {
  hover(600, 400);
  const Rect area = account_menu_rect(w);
  EXPECT_TRUE(painted(black_alpha(95), {area.left, area.top + 5, area.right, area.bottom + 5}));
  EXPECT_TRUE(painted(kPanel, area));
  EXPECT_TRUE(painted(white_alpha(60), area));
  EXPECT_TRUE(painted(white_alpha(33), {area.left + 15, 117, area.left + 209, 121}));
  EXPECT_TRUE(painted_glyph(glyph::kSoloMods, 17));
  EXPECT_TRUE(painted_glyph(glyph::kSignIn, 17));
  EXPECT_FALSE(painted_glyph(glyph::kSignOut, 17));
  EXPECT_EQ(label_colour("Mods solo"), kText);
  EXPECT_EQ(label_colour("Connexion Discord"), kText);
  EXPECT_FALSE(painted(white_alpha(22), row(0)));

  load_account();
  hover(600, 400);
  EXPECT_TRUE(painted_glyph(glyph::kSignOut, 17));
  EXPECT_EQ(label_colour("Déconnexion"), kSignOutText);
  EXPECT_FALSE(painted_text("Connexion Discord", 15));

  // A job running: the second row is muted and inert, the first still lights when hovered.
  app.busy = true;
  hover(middle(1).x, middle(1).y);
  EXPECT_EQ(label_colour("Déconnexion"), kMuted);
  EXPECT_EQ(cursor, CursorShape::pointing_hand);
  EXPECT_FALSE(painted(white_alpha(22), row(1)));
  click(middle(1).x, middle(1).y);
  EXPECT_TRUE(app.account_menu_open);
  EXPECT_FALSE(app.signed_out);
  hover(middle(0).x, middle(0).y);
  EXPECT_TRUE(painted(white_alpha(22), row(0)));
}

TEST_F(AccountMenuPage, OnTheSoloModsPageItsRowStaysLit) {
  app.page = Page::SoloMods;
  hover(300, 650);
  EXPECT_TRUE(painted(white_alpha(22), row(0)));
  EXPECT_FALSE(painted(white_alpha(22), row(1)));
}

TEST_F(AccountMenuPage, AClickOnARowNeverReachesThePageUnderIt) {
  // "Installer ou réparer" lies under the first row: the click opens the solo mods page only.
  app.page = Page::Install;
  const Point over_install{950, 100};
  ASSERT_TRUE(install_button_rect(w).contains(over_install) && row(0).contains(over_install));
  click(over_install.x, over_install.y);
  EXPECT_EQ(app.page, Page::SoloMods);
  EXPECT_FALSE(app.account_menu_open);
  EXPECT_FALSE(app.busy);

  // "Tout télécharger" lies under the second row: the click signs out, with no hint of the page.
  load_account();
  app.account_menu_open = true;
  const Point over_download{1000, 150};
  ASSERT_TRUE(download_all_rect(w).contains(over_download) && row(1).contains(over_download));
  click(over_download.x, over_download.y);
  EXPECT_TRUE(app.signed_out);
  EXPECT_EQ(app.page, Page::Home);
  EXPECT_EQ(app.account_label, "Connexion");
  EXPECT_EQ(app.status_text,
            "Session Avrel fermée. Ton compte Discord reste ouvert dans le navigateur.");
  EXPECT_TRUE(fs::exists(world.data_dir() / kSignedOutFile));
  EXPECT_FALSE(fs::exists(world.opened_log())) << "nothing under the menu was pressed";

  // Closed, the same place is the page's again.
  app.page = Page::Install;
  click(over_install.x, over_install.y);
  EXPECT_EQ(world.wait_for_opened(1), std::vector<std::string>{"steam://install/1592190"});
}

}  // namespace
}  // namespace avrel::view
