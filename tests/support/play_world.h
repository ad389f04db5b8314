// The world of the watcher and the play flow: the shared pack world without its sample packs,
// beside the fake backend as the local stack runs it (the compiled-in catalog, the generated
// packages and private modules),
// with SteamVR in the fake Steam and the fake SteamVR, the Visual C++ runtime registered, the
// player signed in with one character, and the test build's variables set for the launcher
// processes a test starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "setup/layout.h"
#include "setup/pack.h"
#include "setup/play.h"
#include "support/fake_backend.h"
#include "support/pack_world.h"
#include "support/test_seam.h"
#include "support/test_world.h"

namespace avrel::test {

class PlayWorld {
 public:
  PlayWorld();
  ~PlayWorld();
  PlayWorld(const PlayWorld&) = delete;
  PlayWorld& operator=(const PlayWorld&) = delete;

  PackWorld& packs() { return packs_; }
  const PackWorld& packs() const { return packs_; }
  TestWorld& world() { return packs_.world(); }
  const TestWorld& world() const { return packs_.world(); }
  const Layout& layout() const { return packs_.layout(); }
  FakeBackend& backend() { return backend_; }
  Tree tree() const { return packs_.tree(); }

  // The pack as install_packs leaves it from the served catalog; gives the package list.
  std::vector<Pack> install_pack();

  // The catalog served, the one the launcher compiles in.
  const nlohmann::json& catalog() const { return catalog_; }
  // The same without the character's avatar, as after the server took it out.
  nlohmann::json catalog_without_the_avatar() const;
  // The character on the account, as the backend lists it, with the catalog's first avatar after
  // PolyBlank.
  const nlohmann::json& character() const { return character_; }
  PlayRequest request() const;
  // The join message the play flow would form for the character, with a ticket of the right form.
  std::string join_message() const;

 private:
  PackWorld packs_{false};
  FakeBackend backend_;
  std::filesystem::path ca_;
  TestBuildVariables variables_;
  nlohmann::json catalog_;
  nlohmann::json character_;
};

}  // namespace avrel::test
