/*
 * Runs a real bridge on the simulated app's event loop and talks to it over loopback sockets from
 * the same test. Because the bridge works on that loop, a client must never block: connected
 * sockets are non-blocking, and each wait runs the loop in short slices between looks at the
 * socket. Received bytes pile up in one buffer per connection; plain HTTP calls read a response
 * out of it, and the WebSocket client removes the handshake and then whole frames from its front.
 */
#include "bridge_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vk::test {

namespace json = boost::json;

BridgeHarness::BridgeHarness(shell::BridgeLimits limits) {
  shell::BridgeOptions opts;
  opts.limits = limits;
  bridge_ = std::make_unique<shell::Bridge>(sim_.runtime(), opts);
  auto port = bridge_->listen();
  // No test can do anything without a port, so the process ends here rather than in a confusing
  // failure later.
  if (!port) std::abort();
  port_ = *port;
}

// The bridge was built on the runtime inside sim_, so it is destroyed first, whatever the order of
// the members.
BridgeHarness::~BridgeHarness() { bridge_.reset(); }

// An unknown label gives an empty token.
std::string BridgeHarness::token(std::string_view label) {
  auto* w = app().window(label);
  return w ? w->token() : std::string();
}

// The condition is tested before the clock, so one that already holds returns true without running
// the loop. The limit is looked at only between slices of 2 ms, so a wait may overrun it slightly.
bool BridgeHarness::pump_until(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    sim_.runtime().loop().run_for(2ms);
  }
  return true;
}

void BridgeHarness::pump_for(std::chrono::milliseconds d) { sim_.runtime().loop().run_for(d); }

// ---------------------------------------------------------------------------

Conn::Conn(BridgeHarness& h, bool connect_now) : h_(h) {
  // The socket is opened even when connecting is put off, so a test can reserve its descriptor
  // early.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ >= 0 && connect_now) connect();
}

Conn::~Conn() { close(); }

void Conn::close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting the number lets the destructor follow an explicit close. Otherwise a second close
  // could hit a descriptor that has since been reused.
  fd_ = -1;
}

// The socket is still blocking during the connect, so the call returns with a final result. It
// turns non-blocking afterwards, so that later reads and writes give control back to the loop.
bool Conn::connect() {
  if (fd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(h_.port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Loopback connections complete in the listen queue, before any accept.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool Conn::send(std::string_view bytes) {
  auto end = std::chrono::steady_clock::now() + 60s;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; the default SIGPIPE would
    // end the test program.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      // The kernel may take only part of the data, and the rest goes out in the next round.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() > end) return false;
    // The send buffer is full, and it empties only when the bridge gets to run and read.
    h_.pump_for(1ms);
    read_available();  // keep answers from filling the other direction
  }
  return true;
}

// Reads until the socket has nothing more for now. False means that the peer has closed or reset
// the connection; what arrived before that stays in in_.
bool Conn::read_available() {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      in_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) eof_ = true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) eof_ = true;  // reset
    return !eof_;
  }
}

bool Conn::read_until(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit) {
  bool ok = h_.pump_until(
      [&] {
        read_available();
        // A closed connection ends the wait at once, since no more bytes can come.
        return done(in_) || eof_;
      },
      limit);
  // The wait may have ended on a close, so the condition decides the result. It is called once
  // more after a success and must still hold then, which matters for conditions that consume
  // input.
  return ok && done(in_);
}

bool Conn::wait_closed(std::chrono::milliseconds limit) {
  return h_.pump_until(
      [&] {
        read_available();
        return eof_;
      },
      limit);
}

// ---------------------------------------------------------------------------

namespace {

// Where a complete HTTP response ends in `s`; npos while incomplete.
std::size_t response_end(const std::string& s) {
  auto head = s.find("\r\n\r\n");
  if (head == std::string::npos) return std::string::npos;
  auto cl = s.find("Content-Length: ");
  // A match beyond the blank line belongs to the body and is ignored.
  if (cl == std::string::npos || cl > head) cl = s.find("content-length: ");
  std::size_t body = 0;
  // The header name with its colon and space is 16 characters, and the parse stops at the line
  // end. With the blank line at 40 and a length of 5, the response ends at 40 + 4 + 5 = 49.
  // Without a length the body counts as empty.
  if (cl != std::string::npos && cl < head) body = std::strtoull(s.c_str() + cl + 16, nullptr, 10);
  if (s.size() < head + 4 + body) return std::string::npos;
  return head + 4 + body;
}

}  // namespace

// Each extra header must bring its own line ending, because the next header follows directly. A
// failed or incomplete exchange gives an empty string, which http_status reads as 0.
std::string http_get(BridgeHarness& h, std::string_view target, std::string_view extra_headers) {
  Conn c(h);
  std::string req = "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(h.port()) +
                    "\r\n" + std::string(extra_headers) + "Connection: close\r\n\r\n";
  if (!c.send(req)) return {};
  c.read_until([](const std::string& s) { return response_end(s) != std::string::npos; });
  // Measured again because the wait also ends on a close or a timeout, with the response possibly
  // cut short.
  auto end = response_end(c.received());
  return end == std::string::npos ? std::string() : c.received().substr(0, end);
}

int http_status(std::string_view response) {
  // The version and its space take 9 characters and the code 3 more, hence the minimum of 12:
  // "HTTP/1.1 404 Not Found" gives 404.
  if (!response.starts_with("HTTP/1.1 ") || response.size() < 12) return 0;
  return std::atoi(std::string(response.substr(9, 3)).c_str());
}

std::string http_body(std::string_view response) {
  auto head = response.find("\r\n\r\n");
  return head == std::string_view::npos ? std::string() : std::string(response.substr(head + 4));
}

// ---------------------------------------------------------------------------

WsClient::WsClient(BridgeHarness& h, std::string_view token) : Conn(h) {
  std::string origin = "http://127.0.0.1:" + std::to_string(h.port());
  std::string req = "GET /bridge?token=" + std::string(token) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                    std::to_string(h.port()) + "\r\nOrigin: " + origin +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  if (!send(req)) return;
  if (!read_until([](const std::string& s) { return s.find("\r\n\r\n") != std::string::npos; })) return;
  auto head = in_.find("\r\n\r\n");
  // Any status other than 101 means that the bridge refused the upgrade.
  open_ = in_.starts_with("HTTP/1.1 101");
  // Frames may have arrived together with the handshake, so only the head is dropped.
  consume(head + 4);
}

// Builds one final, masked frame; the top bit marks the end of the message in the first byte and
// the mask in the second. Lengths up to 125 fit into the second byte. A payload of 300 is written
// as 126, then 0x01 0x2C, high byte first; from 65536 on it is 127 and eight bytes.
std::string WsClient::frame(std::uint8_t opcode, std::string_view payload) {
  std::string f;
  f.push_back(static_cast<char>(0x80 | opcode));
  std::size_t n = payload.size();
  if (n < 126) {
    f.push_back(static_cast<char>(0x80 | n));
  } else if (n < 65536) {
    f.push_back(static_cast<char>(0x80 | 126));
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n & 0xff));
  } else {
    f.push_back(static_cast<char>(0x80 | 127));
    for (int i = 7; i >= 0; --i) f.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  }
  f.append(4, '\0');  // a zero mask leaves the payload as it is
  f.append(payload);
  return f;
}

// The payload starts with the request id, low byte first, so 258 becomes 02 01 00 00. One byte for
// the key length follows, so a key may have at most 255 bytes. After the key, the remaining bytes
// are the data and need no length.
std::string WsClient::part_frame(std::uint32_t request_id, std::string_view key, std::string_view bytes) {
  std::string p;
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<char>((request_id >> (8 * i)) & 0xff));
  p.push_back(static_cast<char>(key.size()));
  p.append(key);
  p.append(bytes);
  return frame(0x2, p);
}

bool WsClient::send_text(std::string_view text) { return send(frame(0x1, text)); }

bool WsClient::send_part(std::uint32_t request_id, std::string_view key, std::string_view bytes) {
  return send(part_frame(request_id, key, bytes));
}

std::optional<json::value> WsClient::wait_answer(std::int64_t id, std::chrono::milliseconds limit) {
  std::optional<json::value> found;
  // Server frames are unmasked; take whole frames off the front.
  auto take_frames = [&](const std::string& s) {
    std::size_t pos = 0;
    // The loop stops at the wanted answer and leaves later frames for the next call. Frames before
    // it are consumed and dropped, so answers must be awaited in the order in which they arrive.
    while (!found && s.size() - pos >= 2) {
      auto b1 = static_cast<unsigned char>(s[pos + 1]) & 0x7f;
      std::size_t hdr = 2, len = b1;
      if (b1 == 126) {
        // The extended length has not fully arrived; pos still marks the start of this frame, so
        // it is tried again after the next read.
        if (s.size() - pos < 4) break;
        hdr = 4;
        len = (static_cast<unsigned char>(s[pos + 2]) << 8) | static_cast<unsigned char>(s[pos + 3]);
      } else if (b1 == 127) {
        if (s.size() - pos < 10) break;
        hdr = 10;
        len = 0;
        for (int i = 0; i < 8; ++i) len = (len << 8) | static_cast<unsigned char>(s[pos + 2 + i]);
      }
      if (s.size() - pos < hdr + len) break;
      std::string payload = s.substr(pos + hdr, len);
      pos += hdr + len;
      boost::system::error_code ec;
      // A payload that is no JSON sets ec and is passed over like an answer to another request.
      auto v = json::parse(payload, ec);
      if (!ec && v.is_object() && v.as_object().contains("id") && v.as_object().at("id").is_int64() &&
          v.as_object().at("id").as_int64() == id) {
        found = v;
      }
    }
    return pos;
  };
  read_until(
      [&](const std::string& s) {
        // On the extra call after a success found is already set, so nothing more is consumed and
        // the condition still holds.
        consume(take_frames(s));
        return found.has_value();
      },
      limit);
  // Empty when the time ran out or the connection closed before the answer came.
  return found;
}

}  // namespace vk::test
