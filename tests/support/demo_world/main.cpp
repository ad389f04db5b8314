// The README's demo world, made beside the local stack: a fake Steam whose library holds BONELAB,
// and the stack's sample mod.io subscriptions installed into the game's "Mods" folder by the real
// installer, so that the check that follows reports solo mods and a game folder.
//
//   avrel-demo-world WORLD
//
// LOCALAPPDATA and SystemRoot must point inside WORLD, and the variables of the stack's
// "stack.env" must be set, as scripts/run.sh does.
#include <filesystem>
#include <iostream>

#include "core/files.h"
#include "setup/steam.h"
#include "solo/solo_installer.h"
#include "solo/subscriptions.h"
#include "support/fake_modio.h"
#include "support/fake_steam.h"

namespace fs = std::filesystem;

namespace {

// Shows each mod as it starts, then its share of the whole.
class PrintedProgress final : public avrel::ProgressSink {
 public:
  avrel::Status report(std::string_view text, float fraction) override {
    std::cout << "  " << text << " · " << static_cast<int>(fraction * 100.0f + 0.5f) << " %\n";
    return {};
  }
};

int fail(const std::string& what, const avrel::Error& error) {
  std::cerr << "avrel-demo-world: " << what << ": " << error.chain_text() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: avrel-demo-world WORLD\n";
    return 2;
  }
  const fs::path world = fs::absolute(argv[1]);
  std::error_code ec;
  fs::create_directories(avrel::app_data_dir(), ec);

  avrel::test::FakeSteam steam(world);
  const fs::path game = steam.install_app(steam.steam_dir(), avrel::kBonelabAppId);
  std::cout << "Demo world: Steam in " << steam.steam_dir().string() << ", BONELAB in "
            << game.string() << "\n";

  auto subscriptions = avrel::fetch_subscriptions(avrel::test::kModioToken);
  if (!subscriptions) return fail("mod.io subscriptions", subscriptions.error());
  std::cout << "Installing " << subscriptions->size() << " sample mod.io subscription(s):\n";
  PrintedProgress progress;
  auto summary = avrel::install_subscribed_mods(avrel::test::kModioToken, *subscriptions, progress);
  if (!summary) return fail("solo mods", summary.error());
  std::cout << "  " << *summary << "\n";
  return 0;
}
