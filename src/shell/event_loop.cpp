/*
 * Wraps a Boost.Asio io_context so that posted tasks, timers and termination signals run on
 * whichever thread drives the loop. The work guard keeps run() waiting while nothing is queued;
 * stop() drops it, and its absence is what stopped() reports. Exceptions from tasks are caught
 * around each task, those from other handlers around the run call, which is then resumed.
 */
#include "shell/event_loop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <exception>
#include <optional>
#include <string>

#include "common/log.h"

namespace vk::shell {

namespace {

// A task that throws is logged and the loop goes on: nothing that runs on
// the main thread may end the process.
void log_failure(std::string_view what) {
  try {
    // Rethrows the exception being handled to learn its type, so log_failure may only be called
    // from inside a catch block.
    throw;
  } catch (const std::exception& e) {
    log_line("loop", std::string(what) + " failed: " + e.what());
  } catch (...) {
    log_line("loop", std::string(what) + " failed");
  }
}

void run_guarded(const EventLoop::Task& task, std::string_view what) {
  try {
    task();
  } catch (...) {
    log_failure(what);
  }
}

// Runs `step` (one of io_context's run calls) again after a handler threw
// out of it, until it returns normally.
template <class Step>
void keep_running(Step step) {
  for (;;) {
    try {
      step();
      return;
    } catch (...) {
      log_failure("a handler");
    }
  }
}

}  // namespace

struct EventLoop::Impl {
  boost::asio::io_context io{1};
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard{
      boost::asio::make_work_guard(io)};
  std::unique_ptr<boost::asio::signal_set> signals;
};

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()), main_id_(std::this_thread::get_id()) {}
EventLoop::~EventLoop() = default;

int EventLoop::run() {
  main_id_ = std::this_thread::get_id();
  keep_running([&] { impl_->io.run(); });
  return exit_code_;
}

void EventLoop::poll() {
  main_id_ = std::this_thread::get_id();
  keep_running([&] { impl_->io.poll(); });
  // Clears a stop made on the io_context alone, so that later calls still run handlers. After
  // stop() the guard is gone and the loop stays stopped.
  if (impl_->io.stopped() && impl_->guard) impl_->io.restart();
}

void EventLoop::run_for(std::chrono::milliseconds d) {
  main_id_ = std::this_thread::get_id();
  // The deadline is fixed once, so resuming after a throwing handler does not extend the time.
  auto until = std::chrono::steady_clock::now() + d;
  keep_running([&] { impl_->io.run_until(until); });
  if (impl_->io.stopped() && impl_->guard) impl_->io.restart();
}

void EventLoop::stop(int exit_code) {
  exit_code_ = exit_code;
  impl_->guard.reset();
  // Makes run() return without draining the queue: tasks still waiting are not run.
  impl_->io.stop();
}

bool EventLoop::stopped() const { return !impl_->guard.has_value(); }

bool EventLoop::on_main_thread() const { return std::this_thread::get_id() == main_id_; }

void EventLoop::post(Task task) {
  boost::asio::post(impl_->io, [task = std::move(task)] { run_guarded(task, "a posted task"); });
}

void EventLoop::run_on_main(Task task) {
  if (on_main_thread()) {
    run_guarded(task, "a task");
  } else {
    post(std::move(task));
  }
}

namespace {
class AsioTimer final : public EventLoop::Timer, public std::enable_shared_from_this<AsioTimer> {
 public:
  explicit AsioTimer(boost::asio::io_context& io) : timer_(io) {}
  void start(std::chrono::milliseconds delay, EventLoop::Task task) {
    timer_.expires_after(delay);
    // The pending wait holds a reference to the timer, so it still fires after the caller drops
    // the handle.
    timer_.async_wait([self = shared_from_this(), task = std::move(task)](auto ec) {
      // Once the time is up and this handler is queued, timer_.cancel() can no longer abort it and
      // `ec` reports success; the flag still stops the task.
      if (!ec && !self->cancelled_) run_guarded(task, "a timer");
    });
  }
  void cancel() override {
    cancelled_ = true;
    timer_.cancel();
  }

 private:
  boost::asio::steady_timer timer_;
  bool cancelled_ = false;
};
}  // namespace

std::shared_ptr<EventLoop::Timer> EventLoop::after(std::chrono::milliseconds delay, Task task) {
  auto t = std::make_shared<AsioTimer>(impl_->io);
  t->start(delay, std::move(task));
  return t;
}

void EventLoop::on_terminate(Task handler) {
  impl_->signals = std::make_unique<boost::asio::signal_set>(impl_->io, SIGINT, SIGTERM);
  // Waits once, so only the first signal calls the handler.
  impl_->signals->async_wait([handler = std::move(handler)](auto ec, int) {
    if (!ec) run_guarded(handler, "the termination handler");
  });
}

boost::asio::io_context& EventLoop::io() { return impl_->io; }

}  // namespace vk::shell
