/*
 * Joins the pack world to a running fake backend and signs the player in, so that play-flow tests
 * start from a complete machine. The constructor publishes the catalog and the character,
 * registers the runtime and signs in last. After that install_pack() follows the launcher's own
 * path from catalog to installed files, while request() and join_message() describe the same
 * character.
 */
#include "support/play_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "api/auth_session.h"
#include "api/backend_client.h"
#include "platform/posix/registry_store.h"
#include "setup/install.h"
#include "setup/join_message.h"
#include "setup/pack_list.h"
#include "setup/steam.h"
#include "support/account_world.h"
#include "support/recording_sink.h"
#include "support/test_ca.h"

namespace avrel::test {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

FakeBackend::Options stack_options() {
  FakeBackend::Options options;
  options.packages_dir = fs::path(AVREL_GENERATED_DIR) / "packages";
  options.modules_dir = fs::path(AVREL_GENERATED_DIR) / "modules";
  return options;
}

fs::path written_ca(const fs::path& root) {
  const fs::path ca = root / "ca.pem";
  write_file(ca, test_ca().pem());
  return ca;
}

}  // namespace

// The members depend on their order of declaration: the CA file needs the world's root, the
// variables need the backend's routes and that file, and the character takes its avatar from the
// catalog, which must list at least two.
PlayWorld::PlayWorld()
    : backend_(stack_options()),
      ca_(written_ca(world().root())),
      variables_(backend_.routes(), ca_),
      catalog_(json::parse(read_file(fs::path(AVREL_GENERATED_DIR) / "catalog.json"))),
      character_(FakeBackend::sample_character(catalog_["avatars"][1]["barcode"])) {
  backend_.set_catalog(catalog_);
  packs_.steam().install_app(packs_.steam().steam_dir(), kSteamVrAppId, "SteamVR");
  world().install_fake_steamvr();
  set_registry_value(true, "SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64",
                     "Installed", platform::kRegDword, "1");
  set_registry_value(true, "SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64", "Version",
                     platform::kRegSz, "v14.44.35211.00");
  backend_.add_profile(kFakeSteamId, character_);
  sign_in_at(backend_);
}

// The session is not a member, so it is taken out and dropped here; otherwise it could outlast
// this world.
PlayWorld::~PlayWorld() {
  (void)signed_in_session().take();
}

// Each stage throws with its own message, so a failed preparation is not mistaken for the
// behaviour under test.
std::vector<Pack> PlayWorld::install_pack() {
  auto catalog = get_json("catalog.json");
  if (!catalog) throw std::runtime_error("no catalog: " + catalog.error().chain_text());
  auto packs = load_packs(*catalog);
  if (!packs) throw std::runtime_error("no package list: " + packs.error().chain_text());
  RecordingSink sink;
  auto installed = install_packs(*packs, layout(), sink);
  if (!installed) throw std::runtime_error("not installed: " + installed.error().chain_text());
  return std::move(*packs);
}

json PlayWorld::catalog_without_the_avatar() const {
  json catalog = catalog_;
  json& avatars = catalog["avatars"];
  for (size_t i = 0; i < avatars.size(); ++i)
    if (avatars[i]["barcode"] == character_["Avatar"]) avatars.erase(i--);
  return catalog;
}

PlayRequest PlayWorld::request() const {
  return {kFakeSteamId, character_};
}

// The names are written out while the avatar is read from character_, so a renamed sample
// character needs the same change here.
std::string PlayWorld::join_message() const {
  return JoinMessage{"Ada", "Lovelace", character_["Avatar"].get<std::string>(),
                     std::string(64, 'e'), kFakeSteamId}
      .text();
}

}  // namespace avrel::test
