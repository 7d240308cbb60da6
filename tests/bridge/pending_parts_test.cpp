// Binary frames held for their request: caps per socket and across sockets,
// the time limit, replacement and claiming.
#include <gtest/gtest.h>

#include "shell/pending_parts.h"

namespace vk::shell {
namespace {

using namespace std::chrono_literals;
using Clock = PendingParts::Clock;

// With the default size the payload is empty, so such a part costs just its key and the fixed
// overhead.
BinaryPart part(std::uint32_t id, std::string key, std::size_t size = 0) {
  return BinaryPart{id, std::move(key), Bytes(size, 7)};
}

// Tests pass a huge cap, such as 1 << 30 bytes, for the limit they want out of the way. The 5s
// lifetime is what the expiry test's arithmetic rests on.
BridgeLimits limits(std::size_t bytes, std::size_t frames) {
  BridgeLimits l;
  l.socket_pending_bytes = bytes;
  l.socket_pending_frames = frames;
  l.pending_ttl = 5s;
  return l;
}

TEST(PendingParts, KeysCountAgainstTheByteCap) {
  // Empty frames with the longest key: only what the cap allows is kept.
  PendingBudget budget(1 << 30, 1 << 20);
  PendingParts p(budget, limits(4000, 1000));
  std::string key(255, 'k');
  auto now = Clock::now();
  std::size_t kept = 0;
  // add() answers whether the part was kept, so the sum of its results is the number of frames
  // held.
  for (std::uint32_t i = 0; i < 1000; ++i) kept += p.add(part(i, key), now);
  std::size_t each = 255 + kPendingFrameOverhead;
  // Integer division rounds down: a frame that would fit only in part is refused whole.
  EXPECT_EQ(kept, 4000 / each);
  EXPECT_EQ(p.frames(), kept);
  EXPECT_EQ(p.bytes(), kept * each);
  EXPECT_EQ(budget.bytes(), p.bytes());
}

TEST(PendingParts, FrameCountIsCapped) {
  PendingBudget budget(1 << 30, 1 << 20);
  PendingParts p(budget, limits(1 << 30, 64));
  auto now = Clock::now();
  for (std::uint32_t i = 0; i < 100000; ++i) p.add(part(i, ""), now);
  EXPECT_EQ(p.frames(), 64u);
  EXPECT_EQ(budget.frames(), 64u);
}

TEST(PendingParts, BudgetIsSharedBySockets) {
  // Each socket alone would keep 10 frames; together they keep what the
  // budget allows, and a socket that closes gives its share back.
  std::size_t each = 1000 + 1 + kPendingFrameOverhead;
  PendingBudget budget(15 * each, 1 << 20);
  auto now = Clock::now();
  // Held by pointer so that it can be destroyed in mid-test, which must hand its 10 frames back to
  // the budget.
  auto a = std::make_unique<PendingParts>(budget, limits(10 * each, 100));
  PendingParts b(budget, limits(10 * each, 100));
  for (std::uint32_t i = 0; i < 20; ++i) a->add(part(i, "k", 1000), now);
  // The first socket has taken 10 of the 15 shares, so this one gets 5 although its own cap allows
  // 10.
  for (std::uint32_t i = 0; i < 20; ++i) b.add(part(i, "k", 1000), now);
  EXPECT_EQ(a->frames(), 10u);
  EXPECT_EQ(b.frames(), 5u);
  EXPECT_EQ(budget.bytes(), 15 * each);
  a.reset();
  EXPECT_EQ(budget.bytes(), 5 * each);
  EXPECT_EQ(budget.frames(), 5u);
  EXPECT_TRUE(b.add(part(100, "k", 1000), now));

  PendingBudget few(1 << 30, 3);
  // Here the shared frame count is the limit: 3 of 10 are kept with bytes to spare.
  PendingParts c(few, limits(1 << 30, 100));
  for (std::uint32_t i = 0; i < 10; ++i) c.add(part(i, "k"), now);
  EXPECT_EQ(c.frames(), 3u);
}

TEST(PendingParts, ClaimMovesTheRequestsPartsOnly) {
  PendingBudget budget(1 << 30, 1 << 20);
  PendingParts p(budget, limits(1 << 30, 100));
  auto now = Clock::now();
  p.add(part(7, "image", 3), now);
  p.add(part(7, "mask", 2), now);
  p.add(part(8, "image", 5), now);
  Attachments got;
  p.claim(7, got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got["image"].size(), 3u);
  EXPECT_EQ(got["mask"].size(), 2u);
  EXPECT_EQ(p.frames(), 1u);
  // What is left is request 8's part: 5 payload bytes, 5 for the key "image", and the overhead.
  EXPECT_EQ(p.bytes(), 5 + 5 + kPendingFrameOverhead);
  Attachments none;
  p.claim(7, none);
  EXPECT_TRUE(none.empty());
}

TEST(PendingParts, SameRequestAndKeyReplacesTheEarlierPart) {
  // Resending the same frame over and over holds one frame, counted once.
  PendingBudget budget(1 << 30, 1 << 20);
  // The frame cap of 4 makes a miscount show: if each resend counted as a new frame, the fifth add
  // would be refused.
  PendingParts p(budget, limits(1 << 30, 4));
  auto now = Clock::now();
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(p.add(part(1, "image", 10), now));
  EXPECT_EQ(p.frames(), 1u);
  EXPECT_EQ(p.bytes(), 10 + 5 + kPendingFrameOverhead);
  EXPECT_EQ(budget.bytes(), p.bytes());
  Attachments got;
  p.claim(1, got);
  EXPECT_EQ(got["image"].size(), 10u);
  EXPECT_EQ(budget.bytes(), 0u);
}

TEST(PendingParts, PartsWithoutTheirRequestExpire) {
  PendingBudget budget(1 << 30, 1 << 20);
  PendingParts p(budget, limits(1 << 30, 100));
  auto t0 = Clock::now();
  // Time is passed in, not slept through. With the 5s lifetime the parts fall due at t0 + 5s and
  // t0 + 8s, and a part goes at the very moment it is due.
  p.add(part(1, "a", 10), t0);
  p.add(part(2, "a", 10), t0 + 3s);
  EXPECT_EQ(p.next_expiry(), t0 + 5s);
  EXPECT_EQ(p.expire(t0 + 4s), 0u);
  EXPECT_EQ(p.expire(t0 + 5s), 1u);
  EXPECT_EQ(p.frames(), 1u);
  EXPECT_EQ(p.next_expiry(), t0 + 8s);
  EXPECT_EQ(p.expire(t0 + 60s), 1u);
  EXPECT_EQ(p.frames(), 0u);
  EXPECT_EQ(p.bytes(), 0u);
  EXPECT_EQ(budget.bytes(), 0u);
  EXPECT_EQ(budget.frames(), 0u);
  EXPECT_FALSE(p.next_expiry());
  Attachments got;
  p.claim(1, got);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace vk::shell
