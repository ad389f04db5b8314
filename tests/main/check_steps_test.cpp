// The check mode's last steps in a test world: the solo mods in "Mods" and BONELAB's folder.
#include <gtest/gtest.h>

#include "core/files.h"
#include "main/check.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/test_world.h"

namespace avrel {
namespace {

// Stands for what the steps before finish_check collect; mods and game keep their defaults, since
// finish_check fills them in.
CheckValues gathered() {
  CheckValues v;
  v.relay = "steam";
  v.packs = 7;
  v.avatars = 3;
  v.slots = 3;
  v.photo = true;
  return v;
}

TEST(CheckSteps, CountTheSoloModsAndNameTheGameFolder) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  const auto game = steam.install_app(steam.steam_dir(), kBonelabAppId);
  const auto mods = game_data_dir() / "Mods";
  // A folder counts as a mod with either "pallet.json" or a file named after the folder, as in the
  // next one. "NotAMod" has neither, hence mods=2.
  test::write_file(mods / "Avrel.Sample.A" / "pallet.json", "{}");
  test::write_file(mods / "Avrel.Sample.B" / "Avrel.Sample.B.pallet.json", "{}");
  test::write_file(mods / "NotAMod" / "readme.txt", "");
  auto line = finish_check(gathered());
  ASSERT_TRUE(line) << line.error().chain_text();
  EXPECT_EQ(*line,
            "relay=\"steam\" packs=7 avatars=3 slots=3 photo=true mods=2 game=" + game.string());
}

TEST(CheckSteps, WithoutBonelabTheGameStepFails) {
  test::TestWorld world;
  test::FakeSteam steam(world);
  // Steam is present but the game was never installed in it, so the values already gathered are
  // dropped and only the error comes back.
  auto line = finish_check(gathered());
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().message(), "BONELAB est introuvable dans Steam");
}

}  // namespace
}  // namespace avrel
