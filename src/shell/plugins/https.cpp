/*
 * Fetches an HTTPS address and returns its status and body, blocking the caller while coroutines
 * do the network work. https_get loops over redirects; for each address it parses the URL, then
 * runs fetch on a fresh io_context until all work there has ended. fetch resolves, connects,
 * shakes hands, sends and reads, while a watchdog coroutine beside it closes the connection on a
 * cancel or a passed deadline. The two share a done flag and a timer, which fetch uses to end the
 * watchdog. Failures travel as text in an error string that stays empty on success.
 */
#include "shell/plugins/https.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/version.hpp>
#include <cctype>

namespace vk::shell::plugins {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

Result<HttpsUrl> parse_https_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return err("the address must use HTTPS");
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return err("the address must use HTTPS");
  }
  // Host and target are later written into the request head, where a space or line break would
  // change its structure, so the whole address is checked before it is cut up.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return err("the address holds spaces or control characters");
  }
  std::string_view rest = url.substr(kScheme.size());
  auto slash = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, slash);
  HttpsUrl out;
  if (slash != std::string_view::npos) {
    std::string_view tail = rest.substr(slash);
    // The fragment is not part of a request. "?q=1" becomes "/?q=1", and "#top" leaves nothing and
    // becomes "/".
    tail = tail.substr(0, tail.find('#'));
    out.target = tail.starts_with("?") ? "/" + std::string(tail) : std::string(tail);
    if (out.target.empty()) out.target = "/";
  }
  if (authority.find('@') != std::string_view::npos) return err("the address must not hold a user name");
  if (authority.empty()) return err("the address has no host");
  // An IPv6 address has colons of its own, so the port is looked for only after the bracket. The
  // host is stored without brackets, and they are put back wherever an authority is written.
  if (authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return err("the address has a malformed host");
    out.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty()) {
      if (authority.front() != ':') return err("the address has a malformed host");
      out.port = std::string(authority.substr(1));
    }
  } else {
    auto colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) out.port = std::string(authority.substr(colon + 1));
  }
  if (out.host.empty()) return err("the address has no host");
  // At most five characters keeps std::stoi below from overflowing: "99999" converts and then
  // fails the range check. A colon with no port after it is refused here too.
  if (out.port.empty() || out.port.size() > 5) return err("the address has a malformed port");
  for (char c : out.port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return err("the address has a malformed port");
  }
  if (std::stoi(out.port) == 0 || std::stoi(out.port) > 65535) return err("the address has a malformed port");
  return out;
}

namespace {

struct Answer {
  unsigned status = 0;
  std::string body;
  std::string location;  // of a redirect
};

using Clock = std::chrono::steady_clock;

// Closes the connection when the request is cancelled or its deadline has
// passed; the pending step then fails and `why` names the reason.
net::awaitable<void> watchdog(beast::ssl_stream<beast::tcp_stream>& stream, tcp::resolver& resolver,
                              const HttpsGet& req, std::optional<Clock::time_point> deadline,
                              std::shared_ptr<bool> done, std::shared_ptr<net::steady_timer> timer,
                              std::string& why) {
  // Waking every 100 ms bounds how late a stop is noticed. done must be read right after each
  // wait: once fetch has ended, its stream and resolver are gone and must not be touched.
  while (!*done) {
    timer->expires_after(std::chrono::milliseconds(100));
    beast::error_code ec;
    co_await timer->async_wait(net::redirect_error(net::use_awaitable, ec));
    if (*done) break;
    bool cancelled = req.cancel && req.cancel->load();
    bool late = deadline && Clock::now() >= *deadline;
    if (cancelled || late) {
      why = cancelled ? "the transfer was stopped" : "the request timed out";
      resolver.cancel();
      beast::get_lowest_layer(stream).close();
      break;
    }
  }
}

// Performs one request without following redirects; `out` is complete only if `error` is still
// empty at the end. The reference arguments must outlive the coroutine, which holds because
// https_get waits in io.run.
net::awaitable<void> fetch(ssl::context& ctx, const HttpsUrl& u, const HttpsGet& req,
                           std::optional<Clock::time_point> deadline, Answer& out, std::string& error) {
  auto ex = co_await net::this_coro::executor;
  tcp::resolver resolver(ex);
  beast::ssl_stream<beast::tcp_stream> stream(ex, ctx);
  beast::error_code ec;
  // With this token a failed step sets ec instead of throwing, so ec has to be checked before the
  // next step overwrites it.
  auto tok = net::redirect_error(net::use_awaitable, ec);
  auto done = std::make_shared<bool>(false);
  auto timer = std::make_shared<net::steady_timer>(ex);
  std::string stopped;
  net::co_spawn(ex, watchdog(stream, resolver, req, deadline, done, timer, stopped), net::detached);
  // Runs on each way out of fetch. It is declared after the locals it refers to, so it is
  // destroyed before them; done and timer are shared pointers because the watchdog may resume
  // after this frame is gone.
  struct Finish {
    std::shared_ptr<bool> done;
    std::shared_ptr<net::steady_timer> timer;
    std::string& stopped;
    std::string& error;
    const beast::error_code& ec;
    ~Finish() {
      *done = true;
      // Wakes the watchdog at once; otherwise io.run would wait for its current 100 ms to pass.
      timer->cancel();
      // A step's own expiry and the watchdog's deadline name the same cause.
      if (stopped.empty() && ec == beast::error::timeout) stopped = "the request timed out";
      // A closed socket surfaces as some read or write error, so the real reason replaces it. With
      // `error` empty nothing changes, and a timeout during the final shutdown does not spoil a
      // complete answer.
      if (!stopped.empty() && !error.empty()) error = stopped;
    }
  } finish{done, timer, stopped, error, ec};

  boost::system::error_code addr_ec;
  (void)net::ip::make_address(u.host, addr_ec);
  bool is_ip = !addr_ec;
  // The TLS server name extension carries host names, not IP addresses, so it is skipped for a
  // literal address. The certificate is checked against u.host either way.
  if (!is_ip && !SSL_set_tlsext_host_name(stream.native_handle(), u.host.c_str())) {
    error = "cannot set the TLS server name";
    co_return;
  }
  stream.set_verify_mode(ssl::verify_peer);
  stream.set_verify_callback(ssl::host_name_verification(u.host));

  auto results = co_await resolver.async_resolve(u.host, u.port, tok);
  if (ec) {
    error = "cannot resolve " + u.host + ": " + ec.message();
    co_return;
  }
  // The expiry covers one step and is renewed before each. The lookup above is not a stream
  // operation, so it is bounded only by the watchdog.
  beast::get_lowest_layer(stream).expires_after(req.timeout);
  co_await beast::get_lowest_layer(stream).async_connect(results, tok);
  if (ec) {
    error = "cannot connect to " + u.host + ": " + ec.message();
    co_return;
  }
  beast::get_lowest_layer(stream).expires_after(req.timeout);
  co_await stream.async_handshake(ssl::stream_base::client, tok);
  if (ec) {
    error = "TLS handshake with " + u.host + " failed: " + ec.message();
    co_return;
  }

  http::request<http::empty_body> request{http::verb::get, u.target, 11};
  std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
  // The default port is left out: "example.com" for 443, "example.com:8443" otherwise.
  request.set(http::field::host, u.port == "443" ? host : host + ":" + u.port);
  request.set(http::field::user_agent, "Vellumkite-Updater");
  request.set(http::field::accept, req.accept);
  beast::get_lowest_layer(stream).expires_after(req.timeout);
  co_await http::async_write(stream, request, tok);
  if (ec) {
    error = "cannot send the request to " + u.host + ": " + ec.message();
    co_return;
  }

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(req.max_body);
  beast::get_lowest_layer(stream).expires_after(req.timeout);
  co_await http::async_read_header(stream, buffer, parser, tok);
  if (ec) {
    error = "cannot read the answer of " + u.host + ": " + ec.message();
    co_return;
  }
  out.status = parser.get().result_int();
  // The body of any 3xx answer is left unread; https_get decides what the status means.
  if (out.status >= 300 && out.status < 400) {
    out.location = std::string(parser.get()[http::field::location]);
    co_return;
  }
  if (out.status == 200 && req.on_start) {
    auto len = parser.content_length();
    req.on_start(len ? std::optional<std::uint64_t>(*len) : std::nullopt);
  }
  std::size_t seen = parser.get().body().size();
  while (!parser.is_done()) {
    // Renewed for each read, so a long download may take longer than req.timeout as long as data
    // keeps coming.
    beast::get_lowest_layer(stream).expires_after(req.timeout);
    co_await http::async_read_some(stream, buffer, parser, tok);
    if (ec) {
      error = ec == http::error::body_limit ? "the answer of " + u.host + " is too large"
                                             : "cannot read the answer of " + u.host + ": " + ec.message();
      co_return;
    }
    std::size_t now = parser.get().body().size();
    // Progress is measured by the body's growth: from 1000 to 1500 bytes reports 500. A read that
    // adds no body bytes reports nothing.
    if (now > seen && out.status == 200 && req.on_chunk && !req.on_chunk(now - seen)) {
      error = "the transfer was stopped";
      co_return;
    }
    seen = now;
  }
  out.body = std::move(parser.get().body());
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(2));
  co_await stream.async_shutdown(tok);  // errors at shutdown do not matter
}

}  // namespace

Result<HttpsResponse> https_get(const HttpsGet& req) {
  ssl::context ctx(ssl::context::tls_client);
  ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                  ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  beast::error_code ec;
  ctx.set_default_verify_paths(ec);
  if (req.extra_ca_file) {
    ctx.load_verify_file(req.extra_ca_file->string(), ec);
    if (ec) return err("cannot load the certificate authority " + req.extra_ca_file->string() + ": " + ec.message());
  }
  std::string url = req.url;
  std::optional<Clock::time_point> deadline;
  // Fixed once before the loop, so redirects draw on the same allowance: with 10 s set and 4 s
  // spent on the first hop, 6 s remain.
  if (req.deadline) deadline = Clock::now() + *req.deadline;
  // Hop 0 is the original address, so at most six requests are made.
  for (int hop = 0; hop <= 5; ++hop) {
    // Redirect targets go through the same parser, so one that leads to plain HTTP ends the
    // request here.
    auto u = parse_https_url(url);
    if (!u) return err(u.error() + ": " + url);
    Answer answer;
    std::string error;
    net::io_context io;
    net::co_spawn(io, fetch(ctx, *u, req, deadline, answer, error), [&](std::exception_ptr e) {
      if (e && error.empty()) error = "the request to " + u->host + " failed";
    });
    io.run();
    if (!error.empty()) return err(error);
    // 304 means "not modified" and names no new address, so it goes back to the caller, as do
    // statuses such as 404: an answer that arrived is not an error here.
    if (answer.status >= 300 && answer.status < 400 && answer.status != 304) {
      if (answer.location.empty()) return err("redirect without a location from " + u->host);
      if (answer.location.starts_with("/")) {
        std::string host = u->host.find(':') != std::string::npos ? "[" + u->host + "]" : u->host;
        answer.location = "https://" + host + (u->port == "443" ? "" : ":" + u->port) + answer.location;
      }
      url = answer.location;
      continue;
    }
    return HttpsResponse{answer.status, std::move(answer.body)};
  }
  return err("too many redirects");
}

}  // namespace vk::shell::plugins
