// The role-play backend as one set of fake servers that behave: its API host (status, characters,
// challenge and ticket), its content host (catalog and package files), its sign-in host (with the
// browser page), Discord's picture host and mod.io. State lives in memory.
//
// Tests that want a backend that simply works use it; each server stays reachable for `on`, so a
// test can replace any one answer:
//
//   test::FakeBackend backend;
//   backend.api().on("GET", "/status.json", test::FakeReply::text(503, ""));
//
// The local stack (tests/support/local_stack) is this class in a program of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/fake_https.h"

namespace avrel::test {

// The account every browser sign-in of the fake signs into.
inline constexpr const char* kFakeSteamId = "76561198000000001";
inline constexpr const char* kFakeNick = "Joueur Avrel";

class FakeBackend {
 public:
  struct Options {
    FakeHttps::Options server;
    // Files served at "release-03/", "release-032/" and "avatars/" of the content host.
    std::filesystem::path packages_dir;
    // "AvrelRP.dll" and "fusion.zip", handed out by the characters API's "module" action.
    std::filesystem::path modules_dir;
  };

  FakeBackend();
  explicit FakeBackend(Options options);
  ~FakeBackend();
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;

  FakeHttps& api();
  FakeHttps& content();
  FakeHttps& signin();
  FakeHttps& pictures();
  FakeHttps& modio();

  // "host=port,..." for AVREL_TEST_ROUTES of a test-build process.
  std::string routes() const;

  // What the content host serves as "catalog.json"; a sample whose first avatar is PolyBlank.
  void set_catalog(nlohmann::json catalog);
  static nlohmann::json sample_catalog();

  // Presses the sign-in page's button for this state; false when the fake never issued it.
  bool approve_sign_in(const std::string& state);

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace avrel::test
