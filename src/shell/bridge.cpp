// The page bridge. Roles: a listener that accepts loopback connections, an
// HTTP session per connection that serves files or upgrades to a WebSocket
// session, and the WebSocket session that carries one page's commands and
// events with a single write queue.
#include "shell/bridge.h"

#include <brotli/decode.h>
#include <sodium.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <algorithm>
#include <deque>
#include <list>
#include <unordered_set>

#include "common/log.h"
#include "shell/local_file.h"
#include "shell/pending_parts.h"

namespace vk::shell {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace json = boost::json;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kHttpBodyLimit = 64 * 1024;
// Writing one answer; reading a request has the shorter limit of BridgeLimits.
constexpr auto kHttpTimeout = std::chrono::seconds(30);
// A WebSocket read buffer that grew past this for one large message is freed
// after it, rather than kept at its largest for the life of the session.
constexpr std::size_t kReadBufferKeep = 64 * 1024;
constexpr std::string_view kDesktopLabel = "desktop";
// The window whose page holds the library: one page at a time.
constexpr std::string_view kLibraryLabel = "main";

bool same_secret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else if (s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

struct Target {
  std::string path;
  std::map<std::string, std::string> query;
};

Target split_target(std::string_view target) {
  Target t;
  auto q = target.find('?');
  t.path = percent_decode(target.substr(0, q));
  if (q == std::string_view::npos) return t;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    auto part = rest.substr(0, amp);
    auto eq = part.find('=');
    std::string key = percent_decode(part.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : percent_decode(part.substr(eq + 1));
    t.query.emplace(std::move(key), std::move(value));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return t;
}

std::string cookie_value(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    auto semi = header.find(';');
    auto part = header.substr(0, semi);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.starts_with(name) && part.size() > name.size() && part[name.size()] == '=') {
      return std::string(part.substr(name.size() + 1));
    }
    if (semi == std::string_view::npos) break;
    header.remove_prefix(semi + 1);
  }
  return {};
}

std::optional<std::string> brotli_decode(const Asset& a) {
  std::string out(a.raw_size, '\0');
  std::size_t size = a.raw_size;
  auto r = BrotliDecoderDecompress(a.brotli.size(), a.brotli.data(), &size,
                                   reinterpret_cast<std::uint8_t*>(out.data()));
  if (r != BROTLI_DECODER_RESULT_SUCCESS || size != a.raw_size) return std::nullopt;
  return out;
}

std::string_view file_content_type(const std::filesystem::path& p) {
  auto ext = p.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".heic") return "image/heic";
  if (ext == ".tif" || ext == ".tiff") return "image/tiff";
  if (ext == ".gif") return "image/gif";
  if (ext == ".webp") return "image/webp";
  return "application/octet-stream";
}

}  // namespace

class WsSession;
class HttpSession;

struct Bridge::Impl : std::enable_shared_from_this<Bridge::Impl> {
  Runtime& rt;
  BridgeOptions opts;
  const BridgeLimits& limits;
  tcp::acceptor acceptor;
  unsigned short port = 0;
  std::string session_secret = Runtime::random_token();
  std::vector<std::weak_ptr<WsSession>> sessions;
  // Unclaimed binary frames of every socket together.
  PendingBudget budget;
  // Open HTTP connections (not yet upgraded), oldest first; each session
  // keeps its own position and leaves the list when it closes.
  std::list<HttpSession*> http_sessions;
  std::size_t unauthenticated = 0;
  net::steady_timer accept_timer;
  std::chrono::milliseconds accept_delay{0};
  Bridge::Stats counters;  // the running totals (the rest is counted on demand)

  Impl(Runtime& r, BridgeOptions o)
      : rt(r),
        opts(o),
        limits(opts.limits),
        acceptor(r.loop().io()),
        budget(opts.limits.total_pending_bytes, opts.limits.total_pending_frames),
        accept_timer(r.loop().io()) {}

  void accept();
  void accept_failed(const beast::error_code& ec);
  // Closes the oldest connection that has not shown a token or the session
  // cookie; false when there is none.
  bool close_oldest_unauthenticated();
  std::string csp(bool desktop) const;
  bool host_ok(std::string_view host) const;
  bool origin_ok(std::string_view origin) const;
  // The label bound to `token`: a window's, "desktop", or empty.
  std::string label_for(std::string_view token);
  // Sends one text frame to the sessions of `target` (see send_event).
  void deliver(std::string_view target, const std::shared_ptr<const std::string>& text);
};

bool Bridge::Impl::host_ok(std::string_view host) const {
  std::string p = std::to_string(port);
  return host == "127.0.0.1:" + p || host == "localhost:" + p;
}

bool Bridge::Impl::origin_ok(std::string_view origin) const {
  std::string p = std::to_string(port);
  return origin == "http://127.0.0.1:" + p || origin == "http://localhost:" + p;
}

std::string Bridge::Impl::label_for(std::string_view token) {
  if (same_secret(token, rt.desktop_token())) return std::string(kDesktopLabel);
  for (auto* w : rt.app().windows()) {
    if (same_secret(token, w->token())) return w->label();
  }
  return {};
}

std::string Bridge::Impl::csp(bool desktop) const {
  std::string p = std::to_string(port);
  std::string s =
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; font-src 'self' data:; media-src 'self' data: blob:; "
      "worker-src 'self' blob:; object-src 'none'; base-uri 'none'; form-action 'none'; "
      "connect-src 'self' ws://127.0.0.1:" + p + " ws://localhost:" + p;
#ifdef VK_ANALYTICS_ORIGIN
  // The analytics origins from the build setting VK_ANALYTICS_HOST(_EU), the
  // same values the page was built to send its events to (docs/analytics.md).
  s += " " VK_ANALYTICS_ORIGIN;
#endif
  s += desktop ? "; frame-src 'self'; frame-ancestors 'none'" : "; frame-ancestors 'self'";
  return s;
}

// ---------------------------------------------------------------------------
// WebSocket session: one page's connection.

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  // What a connection is to the library: a plain connection of a window's
  // page, the page that holds it, or a page turned away because another one
  // holds it.
  enum class Hold { none, holder, refused };

  WsSession(std::shared_ptr<Bridge::Impl> bridge, tcp::socket socket, std::string label, Hold hold = Hold::none)
      : bridge_(std::move(bridge)),
        ws_(std::move(socket)),
        label_(std::move(label)),
        hold_(hold),
        pending_(bridge_->budget, bridge_->limits),
        expiry_(ws_.get_executor()) {}

  const std::string& label() const { return label_; }
  // The page that holds the library, until its connection has ended.
  bool holds_library() const { return hold_ == Hold::holder && !ended_; }

  void run(http::request<http::string_body> req) {
    ws_.read_message_max(bridge_->opts.max_message_bytes);
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.async_accept(req, beast::bind_front_handler(&WsSession::on_accept, shared_from_this()));
  }

  void send(std::shared_ptr<const std::string> text) {
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) do_write();
  }

 private:
  void on_accept(beast::error_code ec) {
    if (ec) {
      ended_ = true;
      return;
    }
    if (hold_ == Hold::refused) {
      // The page learns why from the close frame; nothing it sends is read.
      ended_ = true;
      ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(kLibraryHeldCloseCode),
                                              kLibraryHeldReason),
                      [self = shared_from_this()](beast::error_code) {});
      return;
    }
    do_read();
  }

  void do_read() {
    buffer_.clear();
    if (buffer_.capacity() > kReadBufferKeep) buffer_.shrink_to_fit();
    ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec) {  // closed, or a message over the size cap
      ended_ = true;
      pending_.clear();
      return;
    }
    if (ws_.got_text()) {
      handle_text(std::string_view(static_cast<const char*>(buffer_.data().data()), buffer_.size()));
    } else {
      handle_binary(static_cast<const std::uint8_t*>(buffer_.data().data()), buffer_.size());
    }
    do_read();
  }

  // A byte array that belongs to the request sent right after it. It waits
  // for that request within the caps and the time limit, else it is dropped
  // (the request then fails for want of its bytes).
  void handle_binary(const std::uint8_t* data, std::size_t size) {
    auto part = parse_binary_part(data, size);
    if (!part) return;
    if (!pending_.add(std::move(*part), PendingParts::Clock::now())) {
      ++bridge_->counters.dropped_frames;
      if (!told_dropped_) {
        told_dropped_ = true;
        log_line("bridge", "a page of " + label_ + " sent more binary frames than are kept for their requests; "
                           "dropping the excess");
      }
      return;
    }
    arm_expiry();
  }

  // Drops the frames whose request did not come in time.
  void arm_expiry() {
    if (expiry_armed_) return;
    auto at = pending_.next_expiry();
    if (!at) return;
    expiry_armed_ = true;
    expiry_.expires_at(*at);
    expiry_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (!self) return;
      self->expiry_armed_ = false;
      if (ec) return;
      self->bridge_->counters.expired_frames += self->pending_.expire(PendingParts::Clock::now());
      self->arm_expiry();
    });
  }

  // The binary frames sent for this request, when its id can carry them
  // (whole numbers that fit the frame header).
  void claim_parts(Request& req) {
    std::optional<std::uint32_t> id;
    if (req.id.is_int64() && req.id.get_int64() >= 0 && req.id.get_int64() <= UINT32_MAX) {
      id = static_cast<std::uint32_t>(req.id.get_int64());
    } else if (req.id.is_uint64() && req.id.get_uint64() <= UINT32_MAX) {
      id = static_cast<std::uint32_t>(req.id.get_uint64());
    }
    if (id) pending_.claim(*id, req.attachments);
  }

  void handle_text(std::string_view text) {
    std::string bad_id;
    auto parsed = parse_request(text, &bad_id);
    if (!parsed) {
      // Answered when the frame names an id, else only logged.
      log_line("bridge", label_ + ": refused a frame: " + parsed.error());
      if (!bad_id.empty()) send(std::make_shared<const std::string>(answer_frame(bad_id, err(parsed.error()))));
      return;
    }
    Request& req = *parsed;
    claim_parts(req);
    std::weak_ptr<WsSession> weak = shared_from_this();
    Responder responder([weak, id = req.id_json](Result<json::value> r) {
      auto self = weak.lock();
      if (!self) return;
      auto out = std::make_shared<const std::string>(answer_frame(id, r));
      // Answers may come from other threads; writes happen on the main loop.
      self->bridge_->rt.loop().run_on_main([self, out] { self->send(out); });
    });
    bridge_->rt.dispatch(label_, req.cmd, req.args, responder, &req.attachments);
  }

  void do_write() {
    ws_.text(true);
    ws_.async_write(net::buffer(*queue_.front()),
                    beast::bind_front_handler(&WsSession::on_write, shared_from_this()));
  }

  void on_write(beast::error_code ec, std::size_t) {
    if (ec) {
      queue_.clear();
      return;
    }
    queue_.pop_front();
    if (!queue_.empty()) do_write();
  }

  std::shared_ptr<Bridge::Impl> bridge_;
  websocket::stream<beast::tcp_stream> ws_;
  std::string label_;
  Hold hold_ = Hold::none;
  bool ended_ = false;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  PendingParts pending_;
  net::steady_timer expiry_;
  bool expiry_armed_ = false;
  bool told_dropped_ = false;
};

// ---------------------------------------------------------------------------
// HTTP session: serves files, or hands the connection to a WebSocket session.

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(std::shared_ptr<Bridge::Impl> bridge, tcp::socket socket)
      : bridge_(std::move(bridge)), stream_(std::move(socket)) {
    place_ = bridge_->http_sessions.insert(bridge_->http_sessions.end(), this);
    ++bridge_->unauthenticated;
  }
  ~HttpSession() { untrack(); }

  void run() { do_read(); }

  bool authenticated() const { return authenticated_; }

  // Ends the connection now (its pending operations finish as cancelled).
  void close() {
    untrack();
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

 private:
  using Response = http::response<http::string_body>;

  // Leaves the bridge's list of open connections (once).
  void untrack() {
    if (!tracked_) return;
    tracked_ = false;
    if (!authenticated_) --bridge_->unauthenticated;
    bridge_->http_sessions.erase(place_);
  }

  // The connection showed a token or the session cookie: it is a page's and
  // is not closed to make room for others.
  void mark_authenticated() {
    if (authenticated_) return;
    authenticated_ = true;
    if (tracked_) --bridge_->unauthenticated;
  }

  void do_read() {
    parser_.emplace();
    parser_->body_limit(kHttpBodyLimit);
    // The whole request must be in within this time, or the connection goes.
    stream_.expires_after(bridge_->limits.request_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec) {
      if (ec == beast::error::timeout) ++bridge_->counters.request_timeouts;
      return;
    }
    auto req = parser_->release();
    if (!bridge_->host_ok(req[http::field::host])) return send(plain(req, http::status::forbidden, "forbidden host"));
    auto origin = req[http::field::origin];
    if (!origin.empty() && !bridge_->origin_ok(origin)) {
      return send(plain(req, http::status::forbidden, "forbidden origin"));
    }
    if (websocket::is_upgrade(req)) return upgrade(std::move(req));
    send(handle(req));
  }

  void upgrade(http::request<http::string_body> req) {
    auto t = split_target(req.target());
    // Browsers always send an Origin with a WebSocket handshake.
    if (t.path != "/bridge" || req[http::field::origin].empty()) {
      return send(plain(req, http::status::forbidden, "forbidden"));
    }
    auto tok = t.query.find("token");
    std::string label = tok == t.query.end() ? "" : bridge_->label_for(tok->second);
    if (label.empty()) return send(plain(req, http::status::forbidden, "forbidden"));
    stream_.expires_never();
    untrack();
    std::erase_if(bridge_->sessions, [](const auto& w) { return w.expired(); });
    // The builder's page asks to hold the library ("holds=library"): two such
    // pages (the desktop open in two browsers) would each save their own
    // library over the other's. While one holds it, the next is accepted and
    // closed at once with the reason, and none of its commands run. Other
    // connections of the window (no such ask) are never refused.
    auto hold = WsSession::Hold::none;
    auto ask = t.query.find("holds");
    if (label == kLibraryLabel && ask != t.query.end() && ask->second == "library") {
      bool held = std::any_of(bridge_->sessions.begin(), bridge_->sessions.end(), [](const auto& w) {
        auto other = w.lock();
        return other && other->holds_library();
      });
      hold = held ? WsSession::Hold::refused : WsSession::Hold::holder;
    }
    auto ws = std::make_shared<WsSession>(bridge_, stream_.release_socket(), label, hold);
    if (hold == WsSession::Hold::refused) {
      ++bridge_->counters.refused_holders;
      log_line("bridge", "turned away a second page of the " + label + " window: another page holds the library");
    } else {
      bridge_->sessions.push_back(ws);
    }
    ws->run(std::move(req));
  }

  Response plain(const http::request<http::string_body>& req, http::status status, std::string_view text) {
    Response res{status, req.version()};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.set(http::field::cache_control, "no-store");
    res.keep_alive(req.keep_alive());
    res.body() = std::string(text);
    res.prepare_payload();
    return res;
  }

  Response asset_response(const http::request<http::string_body>& req, const Asset& a,
                          std::optional<std::string> override_body = std::nullopt) {
    Response res{http::status::ok, req.version()};
    res.set(http::field::content_type, a.content_type);
    res.set("X-Content-Type-Options", "nosniff");
    bool accepts_br = req[http::field::accept_encoding].find("br") != std::string_view::npos;
    if (override_body) {
      res.body() = std::move(*override_body);
    } else if (accepts_br) {
      res.set(http::field::content_encoding, "br");
      res.body().assign(reinterpret_cast<const char*>(a.brotli.data()), a.brotli.size());
    } else if (auto raw = brotli_decode(a)) {
      res.body() = std::move(*raw);
    } else {
      return plain(req, http::status::internal_server_error, "corrupt asset");
    }
    res.set(http::field::cache_control, a.path.starts_with("/assets/") ? "max-age=31536000, immutable" : "no-store");
    res.keep_alive(req.keep_alive());
    res.prepare_payload();
    return res;
  }

  Response handle(const http::request<http::string_body>& req) {
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      return plain(req, http::status::method_not_allowed, "method not allowed");
    }
    auto t = split_target(req.target());
    if (t.path.find("..") != std::string::npos || t.path.find('\0') != std::string::npos) {
      return plain(req, http::status::bad_request, "bad path");
    }
    auto tok_it = t.query.find("token");
    std::string label = tok_it == t.query.end() ? "" : bridge_->label_for(tok_it->second);
    bool has_cookie = same_secret(cookie_value(req[http::field::cookie], "vk_session"), bridge_->session_secret);
    if (has_cookie || !label.empty()) mark_authenticated();
    const Config& cfg = bridge_->rt.app().config();

    // The simulated desktop page.
    if (t.path == "/" || t.path == "/desktop.html") {
      if (label != kDesktopLabel) return plain(req, http::status::forbidden, "forbidden");
      return page(req, desktop_asset("/sim/desktop.html"), true, std::nullopt);
    }
    // A window's page.
    if (t.path == "/index.html") {
      if (label.empty() || label == kDesktopLabel) return plain(req, http::status::forbidden, "forbidden");
      const Asset* a = cfg.find_asset("/index.html");
      if (!a) return plain(req, http::status::service_unavailable, "the front end is not built");
      return page(req, a, false, label);
    }
    if (!has_cookie && label.empty()) return plain(req, http::status::forbidden, "forbidden");

    if (t.path == "/file") {
      auto p = t.query.find("path");
      if (p == t.query.end()) return plain(req, http::status::not_found, "not found");
      const App& app = bridge_->rt.app();
      auto body = read_handed_out_file(
          p->second, [&](const std::filesystem::path& normal) { return app.file_allowed(normal); });
      if (!body) return plain(req, http::status::not_found, "not found");
      Response res{http::status::ok, req.version()};
      res.set(http::field::content_type, file_content_type(p->second));
      res.set(http::field::cache_control, "no-store");
      res.set("X-Content-Type-Options", "nosniff");
      res.body() = std::move(body.value());
      res.keep_alive(req.keep_alive());
      res.prepare_payload();
      return res;
    }
    if (t.path.starts_with("/sim/")) {
      if (const Asset* a = desktop_asset(t.path)) return asset_response(req, *a);
      return plain(req, http::status::not_found, "not found");
    }
    if (const Asset* a = cfg.find_asset(t.path)) return asset_response(req, *a);
    return plain(req, http::status::not_found, "not found");
  }

  const Asset* desktop_asset(std::string_view path);

  // An HTML page: security headers, the session cookie, and for a window's
  // page the marker that tells the front end it runs in the shell.
  Response page(const http::request<http::string_body>& req, const Asset* a, bool desktop,
                std::optional<std::string> label) {
    if (!a) return plain(req, http::status::service_unavailable, "page missing");
    auto html = brotli_decode(*a);
    if (!html) return plain(req, http::status::internal_server_error, "corrupt asset");
    if (label) {
      auto head = html->find("<head>");
      std::string meta = "<meta name=\"vk-shell\" content=\"" + *label + "\">";
      if (head != std::string::npos) html->insert(head + 6, meta);
    }
    auto res = asset_response(req, *a, std::move(*html));
    res.set("Content-Security-Policy", bridge_->csp(desktop));
    res.set("Referrer-Policy", "no-referrer");
    res.set(http::field::set_cookie,
            "vk_session=" + bridge_->session_secret + "; Path=/; HttpOnly; SameSite=Strict");
    return res;
  }

  void send(Response res) {
    auto sp = std::make_shared<Response>(std::move(res));
    bool close = sp->need_eof();
    stream_.expires_after(kHttpTimeout);
    http::async_write(stream_, *sp,
                      [self = shared_from_this(), sp, close](beast::error_code ec, std::size_t) {
                        if (ec || close) {
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          return;
                        }
                        self->do_read();
                      });
  }

  std::shared_ptr<Bridge::Impl> bridge_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::list<HttpSession*>::iterator place_;
  bool tracked_ = true;
  bool authenticated_ = false;
};

}  // namespace vk::shell

std::span<const vk::shell::Asset> desktop_assets();

namespace vk::shell {

const Asset* HttpSession::desktop_asset(std::string_view path) {
  for (const auto& a : desktop_assets()) {
    if (a.path == path) return &a;
  }
  return nullptr;
}

void Bridge::Impl::accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (!self->acceptor.is_open()) return;
    if (ec) return self->accept_failed(ec);
    self->accept_delay = {};
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<HttpSession>(self, std::move(socket))->run();
    while (self->unauthenticated > self->limits.max_unauthenticated && self->close_oldest_unauthenticated()) {
      ++self->counters.evicted_connections;
    }
    self->accept();
  });
}

// A failed accept is not retried at once: with no file descriptor left the
// same failure would come back in a tight loop. A connection that has not
// shown a token makes room for the next attempt; without one the loop waits,
// longer while the failures last.
void Bridge::Impl::accept_failed(const beast::error_code& ec) {
  ++counters.accept_errors;
  bool no_descriptors = ec == beast::errc::too_many_files_open || ec == beast::errc::too_many_files_open_in_system;
  if (no_descriptors && close_oldest_unauthenticated()) {
    ++counters.evicted_connections;
    accept();
    return;
  }
  bool first = accept_delay.count() == 0;
  accept_delay = first ? limits.accept_backoff_min : std::min(accept_delay * 2, limits.accept_backoff_max);
  if (first) {
    log_line("bridge", "cannot accept a connection (" + ec.message() + "); retrying in " +
                           std::to_string(accept_delay.count()) + " ms");
  }
  ++counters.accept_backoffs;
  accept_timer.expires_after(accept_delay);
  accept_timer.async_wait([self = shared_from_this()](beast::error_code wait_ec) {
    if (wait_ec || !self->acceptor.is_open()) return;
    self->accept();
  });
}

bool Bridge::Impl::close_oldest_unauthenticated() {
  for (auto* s : http_sessions) {
    if (!s->authenticated()) {
      s->close();
      return true;
    }
  }
  return false;
}

Bridge::Bridge(Runtime& rt, BridgeOptions opts) : impl_(std::make_shared<Impl>(rt, opts)) {}

Bridge::~Bridge() {
  beast::error_code ignored;
  impl_->acceptor.close(ignored);
  impl_->accept_timer.cancel();
}

Bridge::Stats Bridge::stats() const {
  Stats s = impl_->counters;
  s.pending_frames = impl_->budget.frames();
  s.pending_bytes = impl_->budget.bytes();
  s.http_connections = impl_->http_sessions.size();
  s.unauthenticated_connections = impl_->unauthenticated;
  s.ws_sessions = static_cast<std::size_t>(
      std::count_if(impl_->sessions.begin(), impl_->sessions.end(), [](const auto& w) { return !w.expired(); }));
  return s;
}

Result<unsigned short> Bridge::listen() {
  beast::error_code ec;
  tcp::endpoint ep{net::ip::make_address("127.0.0.1"), impl_->opts.port};
  auto& a = impl_->acceptor;
  a.open(ep.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(ep, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return err("cannot listen on 127.0.0.1:" + std::to_string(impl_->opts.port) + ": " + ec.message());
  impl_->port = a.local_endpoint().port();
  impl_->accept();
  return impl_->port;
}

void Bridge::send_event(std::string_view target, std::string_view name, const json::value& payload) {
  impl_->deliver(target, std::make_shared<const std::string>(event_frame(name, payload)));
}

void Bridge::send_page_event(std::string_view target, std::string_view name, const json::value& payload,
                             std::string_view source) {
  impl_->deliver(target, std::make_shared<const std::string>(event_frame(name, payload, source)));
}

void Bridge::Impl::deliver(std::string_view target, const std::shared_ptr<const std::string>& text) {
  std::erase_if(sessions, [](const auto& w) { return w.expired(); });
  for (auto& weak : sessions) {
    auto s = weak.lock();
    if (!s) continue;
    bool to_desktop = target == kDesktopLabel;
    bool match = target.empty() ? s->label() != kDesktopLabel : s->label() == target;
    if (to_desktop) match = s->label() == kDesktopLabel;
    if (match) s->send(text);
  }
}

}  // namespace vk::shell
