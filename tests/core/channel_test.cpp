/*
 * Drives one channel from both ends. Eight threads first send through copies of a sender while the
 * test thread drains, then one thread queues integers and takes them in a single drain, and last
 * the receiver is destroyed while its sender lives on.
 */
#include "core/channel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace avrel {
namespace {

struct Numbered {
  int sender = 0;
  int n = 0;
};

TEST(Channel, ManySendersKeepTheirOrderAndOneDrainTakesEverything) {
  auto [sender, receiver] = make_channel<Numbered>();
  constexpr int kSenders = 8;
  constexpr int kEach = 5000;
  std::vector<std::thread> threads;
  for (int s = 0; s < kSenders; ++s) {
    threads.emplace_back([s, copy = sender] {
      for (int n = 0; n < kEach; ++n) EXPECT_TRUE(copy.send({s, n}));
    });
  }
  // Drains run while the senders send, as the window's frames would.
  std::vector<Numbered> got;
  // drain returns an empty vector when nothing is queued, so this loop spins until all 40,000
  // messages have come.
  while (got.size() < size_t{kSenders} * kEach) {
    for (Numbered& m : receiver.drain()) got.push_back(m);
  }
  for (auto& t : threads) t.join();

  // Threads may interleave, so order is checked per sender. operator[] starts each count at 0.
  std::map<int, int> next;
  for (const Numbered& m : got) {
    ASSERT_EQ(m.n, next[m.sender]) << "sender " << m.sender;
    ++next[m.sender];
  }
  EXPECT_EQ(next.size(), size_t{kSenders});
  EXPECT_TRUE(receiver.drain().empty());
}

TEST(Channel, OneDrainTakesAllThatWasQueued) {
  auto [sender, receiver] = make_channel<int>();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(sender.send(i));
  const std::vector<int> all = receiver.drain();
  ASSERT_EQ(all.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(all[i], i);
  EXPECT_TRUE(receiver.drain().empty());
}

TEST(Channel, SendAfterTheReceiverIsGoneFailsAndWhatWasQueuedIsFreed) {
  auto channel = make_channel<std::shared_ptr<int>>();
  Sender<std::shared_ptr<int>> sender = channel.first;
  auto queued = std::make_shared<int>(1);
  // Once the pointer is moved into the channel, this weak pointer tells whether the channel still
  // owns the value.
  std::weak_ptr<int> watch = queued;
  ASSERT_TRUE(sender.send(std::move(queued)));
  { auto receiver = std::move(channel.second); }
  // The sender still holds the shared state; the message in it is gone all the same.
  EXPECT_TRUE(watch.expired());

  auto late = std::make_shared<int>(2);
  std::weak_ptr<int> watch_late = late;
  EXPECT_FALSE(sender.send(std::move(late)));
  EXPECT_TRUE(watch_late.expired());
  // A copy made after the receiver has gone must refuse too.
  const Sender<std::shared_ptr<int>> copy = sender;
  EXPECT_FALSE(copy.send(std::make_shared<int>(3)));
}

}  // namespace
}  // namespace avrel
