// The role-play backend as one set of fake servers that behave: its API host (status, characters,
// challenge and ticket), its content host (catalog and package files), its sign-in host (with the
// browser page), Discord's picture host and mod.io (fake_modio.h). State lives in memory.
//
// Tests that want a backend that simply works use it; each server stays reachable for `on`, so a
// test can replace any one answer:
//
//   test::FakeBackend backend;
//   backend.api().on("GET", "/status.json", test::FakeReply::text(503, ""));
//
// The local stack (tests/support/local_stack) is this class in a program of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/fake_https.h"
#include "support/fake_modio.h"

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
    // mod.io lists the sample subscriptions of FakeModio::add_sample_mods.
    bool sample_mods = false;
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
  FakeModio& modio();

  // "host=port,..." for AVREL_TEST_ROUTES of a test-build process.
  std::string routes() const;

  // What the content host serves as "catalog.json"; a sample whose first avatar is PolyBlank.
  void set_catalog(nlohmann::json catalog);
  static nlohmann::json sample_catalog();

  // Presses the sign-in page's button for this state; false when the fake never issued it.
  bool approve_sign_in(const std::string& state);
  // Presses it at once for every state issued from now on, as a player who never hesitates.
  void set_auto_approve(bool on);

  // A session the fake knows, as a finished sign-in would leave it; gives its key.
  std::string open_session(const std::string& steam = kFakeSteamId, uint64_t expires = 0);
  // Ada Lovelace ("c-ada"), with that avatar; by default one of the sample catalog's.
  static nlohmann::json sample_character(
      const nlohmann::json& avatar = "Avrel.Sample.Avatar.Docker");
  // Adds a character to the account, as the characters API's "create" would.
  void add_profile(const std::string& steam, nlohmann::json profile);
  // Puts a barcode in the account's "Locked": an avatar it may not take.
  void lock_avatar(const std::string& steam, nlohmann::json barcode);

  // Makes one action refuse with this status and text: a characters action ("list", "create",
  // "delete", "propose", "module", "confirm"), or "challenge" or "ticket". An empty text refuses
  // with an empty body.
  void refuse(const std::string& action, int status, std::string text);
  void stop_refusing();

  // What "status.json" answers; until set, an online server reporting now.
  void set_status(nlohmann::json status);

  // The proof the fake expects for a nonce: HMAC-SHA256 keyed with the session key, lower-case
  // hexadecimal.
  static std::string proof_for(const std::string& session_key, const std::string& nonce);

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace avrel::test
