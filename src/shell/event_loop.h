// The main thread's event loop: tasks posted from any thread run there in
// order; timers fire there. Work asked for on the main thread runs at once.
// A task, timer or handler that throws is logged and the loop goes on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace boost::asio {
class io_context;
}

namespace vk::shell {

class EventLoop {
 public:
  using Task = std::function<void()>;

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Runs until stop(); the calling thread becomes the main thread.
  int run();
  // Runs ready tasks without blocking (tests drive the loop with this).
  void poll();
  // Runs tasks for at most `d` (tests).
  void run_for(std::chrono::milliseconds d);
  void stop(int exit_code = 0);
  bool stopped() const;
  int exit_code() const { return exit_code_; }

  bool on_main_thread() const;
  // Queues a task for the main thread (from any thread).
  void post(Task task);
  // Runs the task now when already on the main thread, else posts it.
  void run_on_main(Task task);

  class Timer {
   public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
  };
  // Calls `task` on the main thread after `delay`. Keep the handle to cancel;
  // dropping it does not cancel.
  std::shared_ptr<Timer> after(std::chrono::milliseconds delay, Task task);

  // Calls `handler` on the main thread when the process gets SIGINT or SIGTERM.
  void on_terminate(Task handler);

  boost::asio::io_context& io();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread::id main_id_;
  int exit_code_ = 0;
};

}  // namespace vk::shell
