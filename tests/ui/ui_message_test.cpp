// The window's messages through their channel, as the characters call and the workers send them.
#include "ui/ui_message.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "support/account_world.h"

namespace avrel {
namespace {

// The window applies the kinds in this order of declaration.
static_assert(std::is_same_v<std::variant_alternative_t<0, UiMessage>, msg::Identity>);
static_assert(std::is_same_v<std::variant_alternative_t<1, UiMessage>, msg::ServerStatus>);
static_assert(std::is_same_v<std::variant_alternative_t<2, UiMessage>, msg::Account>);
static_assert(std::is_same_v<std::variant_alternative_t<3, UiMessage>, msg::Catalog>);
static_assert(std::is_same_v<std::variant_alternative_t<4, UiMessage>, msg::Subscriptions>);
static_assert(std::is_same_v<std::variant_alternative_t<5, UiMessage>, msg::Progress>);
static_assert(std::is_same_v<std::variant_alternative_t<6, UiMessage>, msg::JobDone>);
static_assert(std::is_same_v<std::variant_alternative_t<7, UiMessage>, msg::Preview>);
// Pins the count as well as the order. `kinds` in worker_link.h looks up an eight-entry name table
// by `index()`, so a ninth kind needs a name there too or that lookup runs past its end.
static_assert(std::variant_size_v<UiMessage> == 8);

class UiMessages : public test::AccountWorld {};

TEST_F(UiMessages, CharactersCallSendsIdentityBeforeItsRequest) {
  backend.set_auto_approve(true);
  auto [sender, receiver] = make_channel<UiMessage>();
  auto reply = characters_call_with_ui(list_request_body(), "", identity_notice(sender));
  ASSERT_TRUE(reply) << reply.error().chain_text();

  // The notice runs inside the call, so its message is already queued when the call returns and
  // one drain finds it without waiting.
  auto messages = receiver.drain();
  ASSERT_EQ(messages.size(), 1u);
  const auto* identity = std::get_if<msg::Identity>(&messages[0]);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->label, test::kFakeNick);
  ASSERT_TRUE(identity->picture);
  // A copy of the session's picture, the same one the call returns.
  EXPECT_EQ(*identity->picture, *reply->avatar_image);
  // 64 × 64 pixels of four bytes each, 16384 in all.
  EXPECT_EQ(identity->picture->pixels.size(), 64u * 64 * 4);
}

TEST_F(UiMessages, WindowGoneLeavesTheCallUnharmed) {
  sign_in();
  auto channel = make_channel<UiMessage>();
  // Taken out on its own because the block below moves the receiver away and destroys it at the
  // closing brace, leaving nothing to receive what the call sends.
  const UiSender sender = channel.first;
  { auto gone = std::move(channel.second); }
  auto reply =
      characters_call_with_ui(list_request_body(), test::kFakeSteamId, identity_notice(sender));
  ASSERT_TRUE(reply) << reply.error().chain_text();
  // The identity could not be delivered, yet the request still went out, and exactly once.
  EXPECT_EQ(backend.api().requests_to("/characters/api").size(), 1u);
  EXPECT_FALSE(sender.send(msg::Progress{"Téléchargement", 0.5f}));
}

}  // namespace
}  // namespace avrel
