/*
 * Checks the event loop's threading and timers and the window model's handling of bad numbers and
 * refused closes. The objects are used directly, without an application. The loop has to be polled
 * once before its main-thread rule can be tested.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shell/event_loop.h"
#include "shell/window.h"

using namespace std::chrono_literals;

namespace {

TEST(EventLoop, WorkOnTheMainThreadRunsAtOnceAndOtherThreadsPost) {
  vk::shell::EventLoop loop;
  loop.poll();  // this thread becomes the main thread
  int order = 0;
  int ran_at = -1;
  loop.run_on_main([&] { ran_at = order++; });
  EXPECT_EQ(ran_at, 0);

  std::atomic<bool> ran{false};
  std::thread t([&] { loop.run_on_main([&] { ran = true; }); });
  t.join();
  // The thread has already been joined, so a false here means its work was queued, not run on the
  // wrong thread.
  EXPECT_FALSE(ran.load());
  loop.poll();
  EXPECT_TRUE(ran.load());
}

TEST(EventLoop, TimersFireInOrderAndCancelledOnesDoNot) {
  vk::shell::EventLoop loop;
  std::vector<int> fired;
  auto a = loop.after(20ms, [&] { fired.push_back(2); });
  auto b = loop.after(5ms, [&] { fired.push_back(1); });
  auto c = loop.after(10ms, [&] { fired.push_back(99); });
  c->cancel();
  loop.run_for(60ms);
  // Due time decides, not registration order: b at 5 ms comes before a at 20 ms.
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST(WindowModel, RejectsNonFiniteAndNegativeSizes) {
  vk::shell::WindowConfig cfg;
  cfg.label = "w";
  cfg.size = {100, 80};
  vk::shell::Window w(cfg, "t");
  // Each field is repaired separately: a NaN x becomes 0, an infinite width keeps the old 100, and
  // a negative height becomes 0.
  w.set_frame({NAN, 5, INFINITY, -10});
  EXPECT_EQ(w.frame(), (vk::shell::Rect{0, 5, 100, 0}));
  w.set_alpha(NAN);
  EXPECT_EQ(w.alpha(), 1.0);
  w.set_alpha(3);
  EXPECT_EQ(w.alpha(), 1.0);
}

TEST(WindowModel, PreventedCloseKeepsTheWindow) {
  vk::shell::WindowConfig cfg;
  cfg.label = "w";
  vk::shell::Window w(cfg, "t");
  w.show();
  bool destroyed = false;
  // The handler takes the event by reference, so setting close_prevented is seen by close().
  w.on_event([&](vk::shell::WindowEvent& ev) {
    if (ev.kind == vk::shell::WindowEventKind::CloseRequested) ev.close_prevented = true;
    if (ev.kind == vk::shell::WindowEventKind::Destroyed) destroyed = true;
  });
  w.close();
  EXPECT_TRUE(w.visible());
  EXPECT_FALSE(destroyed);
}

}  // namespace
