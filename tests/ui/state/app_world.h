// A window's state in a test world with the fake backend and a recording toolkit, driven frame
// by frame as the toolkit would drive it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "fake_toolkit.h"
#include "support/account_world.h"
#include "support/waiting.h"
#include "ui/frame.h"
#include "ui/launcher_app.h"

namespace avrel::test {

// Avatars of the fake's sample catalog, at indices 1 and 2.
inline constexpr const char* kMerchant = "Avrel.Sample.Avatar.Marchande";
inline constexpr const char* kDocker = "Avrel.Sample.Avatar.Docker";

// A tiny picture of its own size, so that each upload is told apart by its sides.
inline RgbaImage picture(uint32_t width, uint32_t height = 1) {
  return RgbaImage{width, height, std::vector<uint8_t>(size_t{width} * height * 4, 0x80)};
}

// An element of "Profiles" as the backend gives it.
inline nlohmann::json profile(const std::string& id, nlohmann::json avatar = kDocker) {
  return {{"Id", id}, {"First", "Jeanne"}, {"Last", "Dupont"}, {"Avatar", std::move(avatar)}};
}

// An AccountDocument for the account with these characters; `created` names a new one.
inline nlohmann::json account_document(nlohmann::json steam, nlohmann::json profiles,
                                       const std::string& created = "") {
  return {{"Account", {{"Steam", std::move(steam)}, {"Profiles", std::move(profiles)}}},
          {"Created", created}};
}

class AppWorld : public AccountWorld {
 protected:
  AppWorld() : app(new_app()) {}

  LauncherApp new_app(bool autoplay = false, bool signed_out = false) {
    const TextureHandle logo = toolkit.textures().upload("logo", picture(4, 3));
    const TextureHandle poster = toolkit.textures().upload("poster", picture(8, 4));
    return LauncherApp(logo, poster, FakeBackend::sample_catalog(), autoplay, signed_out);
  }

  void send(UiMessage message) { ASSERT_TRUE(app.ui_sender.send(std::move(message))); }
  void frame() { update(app, toolkit); }
  void apply_now(UiMessage message) { apply(app, std::move(message), toolkit); }

  // Frames, as the toolkit would draw them, until the running job's `JobDone` is applied.
  void finish_job() {
    ASSERT_TRUE(eventually([&] {
      frame();
      return !app.busy;
    }));
  }

  // Frames until a status reply has been applied (the poll runs beside any job).
  void await_status() {
    ASSERT_TRUE(eventually([&] {
      frame();
      return !app.server_status.is_null();
    }));
  }

  FakeToolkit toolkit;
  LauncherApp app;
};

}  // namespace avrel::test
