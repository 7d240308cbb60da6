// The page bridge on a simulated machine, driven from the test thread, and
// plain socket clients that speak to it (HTTP, and WebSocket frames written
// by hand so a test can send what no browser would). Every wait runs the
// bridge's loop in short slices until the awaited thing happens or a
// generous limit passes; nothing depends on how fast it happens.
#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge.h"
#include "sim_app.h"

namespace vk::test {

using namespace std::chrono_literals;

class BridgeHarness {
 public:
  explicit BridgeHarness(shell::BridgeLimits limits = {});
  ~BridgeHarness();

  SimApp& sim() { return sim_; }
  shell::App& app() { return sim_.app(); }
  shell::Bridge::Stats stats() const { return bridge_->stats(); }
  unsigned short port() const { return port_; }
  std::string token(std::string_view label = "main");

  // Runs the loop until `pred` holds or `limit` passes; answers `pred()`.
  bool pump_until(const std::function<bool()>& pred, std::chrono::milliseconds limit = 20s);
  void pump_for(std::chrono::milliseconds d);

 private:
  SimApp sim_;
  std::unique_ptr<shell::Bridge> bridge_;
  unsigned short port_ = 0;
};

// One TCP connection to the bridge. Waits pump the bridge's loop.
class Conn {
 public:
  // Takes a socket now; connects at once unless told not to (a test that
  // runs out of descriptors reserves its socket first).
  explicit Conn(BridgeHarness& h, bool connect_now = true);
  ~Conn();
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  bool valid() const { return fd_ >= 0; }
  bool connect();
  // Writes everything, letting the bridge read while the socket is full.
  bool send(std::string_view bytes);
  // Reads until `done(received())` holds or the peer ends the connection.
  bool read_until(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit = 20s);
  // Whether the bridge ended the connection (within `limit`).
  bool wait_closed(std::chrono::milliseconds limit = 20s);
  const std::string& received() const { return in_; }
  void consume(std::size_t n) { in_.erase(0, n); }
  void close();

 protected:
  BridgeHarness& h_;
  int fd_ = -1;
  bool eof_ = false;
  std::string in_;

 private:
  // Reads what is there without waiting; false once the peer has ended.
  bool read_available();
};

// An HTTP exchange on its own connection: the whole response text, or empty
// when the connection ended without one.
std::string http_get(BridgeHarness& h, std::string_view target, std::string_view extra_headers = "");
// The status code of a response text (0 when there is none).
int http_status(std::string_view response);
// The body of a response text.
std::string http_body(std::string_view response);

// A WebSocket page connection at /bridge with a window's token.
class WsClient : public Conn {
 public:
  WsClient(BridgeHarness& h, std::string_view token);
  bool open() const { return open_; }
  bool send_text(std::string_view text);
  // A binary frame as the pages send byte arrays.
  bool send_part(std::uint32_t request_id, std::string_view key, std::string_view bytes);
  // Many frames in one write (a flood).
  static std::string part_frame(std::uint32_t request_id, std::string_view key, std::string_view bytes);
  static std::string frame(std::uint8_t opcode, std::string_view payload);
  // The next text frame with "id" == id, parsed.
  std::optional<boost::json::value> wait_answer(std::int64_t id, std::chrono::milliseconds limit = 20s);

 private:
  bool open_ = false;
};

}  // namespace vk::test
