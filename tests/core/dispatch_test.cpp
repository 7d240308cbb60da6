// What a page sends cannot end the program: frames over a real bridge socket
// (hostile ones, then a plain request that must still be answered), commands
// that throw, and work on the loop that throws.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "common/utf8.h"
#include "core/registry.h"
#include "sim_app.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace json = boost::json;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// Runs the shell's loop until `done` holds, for at most 5 s.
bool pump(vk::shell::EventLoop& loop, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 5s;
  while (!done() && std::chrono::steady_clock::now() < until) loop.run_for(2ms);
  return done();
}

// A page's bridge socket, driven on the shell's own loop.
class PageSocket {
 public:
  PageSocket(vk::shell::EventLoop& loop, unsigned short port, const std::string& token)
      : loop_(loop), ws_(loop.io()) {
    std::string host = "127.0.0.1:" + std::to_string(port);
    open_ = wait([&](auto done) {
      beast::get_lowest_layer(ws_).async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port),
                                                 [done](beast::error_code ec) { done(ec); });
    });
    if (!open_) return;
    ws_.set_option(websocket::stream_base::decorator(
        [host](websocket::request_type& req) { req.set(beast::http::field::origin, "http://" + host); }));
    open_ = wait([&](auto done) {
      ws_.async_handshake(host, "/bridge?token=" + token, [done](beast::error_code ec) { done(ec); });
    });
  }

  bool open() const { return open_; }

  bool send(std::string_view text) {
    ws_.text(true);
    return wait([&](auto done) {
      ws_.async_write(net::buffer(text), [done](beast::error_code ec, std::size_t) { done(ec); });
    });
  }

  // The next frame; nothing when none comes within 5 s or the socket closed.
  std::optional<std::string> next() {
    buffer_.clear();
    bool ok = wait([&](auto done) {
      ws_.async_read(buffer_, [done](beast::error_code ec, std::size_t) { done(ec); });
    });
    if (!ok) return std::nullopt;
    return beast::buffers_to_string(buffer_.data());
  }

 private:
  // Starts one operation and runs the loop until it completes; a timed-out
  // operation is cancelled (and the socket given up).
  template <class Start>
  bool wait(Start start) {
    auto state = std::make_shared<std::optional<beast::error_code>>();
    start([state](beast::error_code ec) { *state = ec; });
    if (!pump(loop_, [&] { return state->has_value(); })) {
      beast::get_lowest_layer(ws_).close();
      pump(loop_, [&] { return state->has_value(); });
      open_ = false;
      return false;
    }
    if (**state) open_ = false;
    return !**state;
  }

  vk::shell::EventLoop& loop_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  bool open_ = false;
};

// Strict JSON (no Infinity, NaN or comments), else nothing.
std::optional<json::value> strict_json(const std::string& text) {
  json::error_code ec;
  auto v = json::parse(text, ec);
  if (ec || !vk::is_valid_utf8(text)) return std::nullopt;
  return v;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own commands, plus a few that misbehave.
    sim_.runtime().invoke_handler([](vk::shell::App& app, vk::shell::InvokeMessage& msg) {
      if (msg.name == "test_throw") throw std::runtime_error("boom");
      if (msg.name == "test_throw_other") throw 42;
      if (msg.name == "test_throw_after_answer") {
        msg.resolver.resolve(1);
        throw std::runtime_error("late");
      }
      if (msg.name == "test_throw_on_loop") {
        // Work posted and timed from a command throws; the answer comes after it.
        app.loop().post([] { throw std::runtime_error("posted"); });
        app.loop().after(1ms, [] { throw std::logic_error("timer"); });
        app.loop().after(5ms, [r = msg.resolver] { r.resolve("after"); });
        return true;
      }
      if (msg.name == "test_non_finite") {
        msg.resolver.resolve(json::object{{"x", NAN}});
        return true;
      }
      if (msg.name == "test_stray_bytes") {
        msg.resolver.reject("cannot open /Applications/\xff.app");
        return true;
      }
      return vk::core::invoke_handler(app, msg);
    });
    auto port = sim_.runtime().start_bridge({});
    ASSERT_TRUE(port.ok()) << port.error();
    port_ = *port;
    socket_ = std::make_unique<PageSocket>(loop(), port_, sim_.app().window("main")->token());
    ASSERT_TRUE(socket_->open());
  }

  vk::shell::EventLoop& loop() { return sim_.runtime().loop(); }

  // Sends `frame`, then a plain request, and collects the answers (events
  // left out) that came before the plain one's. False when the plain request
  // went unanswered.
  bool exchange(std::string_view frame, std::vector<std::string>& answers) {
    static int probe = 0;
    std::string probe_id = "\"probe-" + std::to_string(++probe) + "\"";
    if (!socket_->send(frame)) return false;
    if (!socket_->send(R"({"id":)" + probe_id + R"(,"cmd":"get_app_version"})")) return false;
    while (auto text = socket_->next()) {
      auto v = strict_json(*text);
      EXPECT_TRUE(v && v->is_object()) << "not JSON: " << *text;
      if (!v || !v->is_object()) continue;
      if (v->as_object().contains("event")) continue;
      if (text->starts_with(R"({"id":)" + probe_id + ",")) {
        EXPECT_TRUE(v->as_object().contains("ok")) << *text;
        return true;
      }
      answers.push_back(*text);
    }
    return false;
  }

  vk::test::SimApp sim_;
  unsigned short port_ = 0;
  std::unique_ptr<PageSocket> socket_;
};

struct HostileFrame {
  std::string frame;
  std::string id;  // the id the single answer repeats; empty: no answer
  std::string answer_holds = "\"err\":";
};

TEST_F(Dispatch, HostileFramesAreAnsweredOrDroppedAndTheSocketLivesOn) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string deep_args =
      R"({"id":12,"cmd":"get_app_version","args":{"a":)" + std::string(5000, '[') + std::string(5000, ']') + "}}";
  const std::string long_id = std::string(1000, '9');
  const HostileFrame cases[] = {
      // Ids of any number or string, repeated exactly.
      {R"({"id":-1,"cmd":"x"})", "-1"},
      {R"({"id":-1,"cmd":"get_app_version"})", "-1", R"("ok":)"},
      {R"({"id":1e400})", "1e400"},
      {R"({"id":1e400,"cmd":"get_app_version"})", "1e400", R"("ok":)"},
      {R"({"id":-1E-400,"cmd":"x"})", "-1E-400"},
      {R"({"id":4294967296,"cmd":"x"})", "4294967296"},
      {R"({"id":18446744073709551616,"cmd":"x"})", "18446744073709551616"},
      {R"({"id":)" + long_id + R"(,"cmd":"x"})", long_id},
      {R"({"id":0.5,"cmd":"get_app_version"})", "0.5", R"("ok":)"},
      {R"({"id":"r\u00e9\"1","cmd":"get_app_version"})", "\"r\u00e9\\\"1\"", R"("ok":)"},
      // Not a request at all, or no usable id: logged and dropped.
      {"", ""},
      {"null", ""},
      {"[1,2]", ""},
      {"\"text\"", ""},
      {"{", ""},
      {R"({"cmd":"get_app_version"})", ""},
      {R"({"id":null,"cmd":"get_app_version"})", ""},
      {R"({"id":true,"cmd":"get_app_version"})", ""},
      {R"({"id":{"n":1},"cmd":"get_app_version"})", ""},
      {R"({"id":[1],"cmd":"get_app_version"})", ""},
      {R"({"id":"\udc00","cmd":"x"})", ""},
      {deep, ""},
      // A usable id and something wrong after it.
      {R"({"id":3})", "3"},
      {R"({"id":3,"cmd":7})", "3"},
      {R"({"id":3,"cmd":{"a":1}})", "3"},
      {R"({"id":3,"cmd":"get_app_version","args":[]})", "3"},
      {R"({"id":3,"cmd":"get_app_version","args":null})", "3"},
      {R"({"id":3,"cmd":"get_app_version","args":"x"})", "3"},
      {R"({"id":3,"cmd":"\ud800"})", "3"},
      {R"({"id":3,"cmd":"x"}trailing)", "3"},
      {deep_args, "12"},
      // Arguments that do not fit the command.
      {R"({"id":4,"cmd":"pin_folder_to_dock","args":{"id":-1,"name":1e400,"png":[1e400]}})", "4"},
      {R"({"id":4,"cmd":"present_popup","args":{"width":1e400,"height":-1e400,"radius":1e-400}})", "4", ""},
      {R"({"id":4,"cmd":"plugin:window|set_size","args":{"value":{"width":1e400,"height":-1}}})", "4", ""},
      {R"({"id":4,"cmd":"plugin:resources|close","args":{"rid":-1}})", "4", ""},
      {R"({"id":4,"cmd":"plugin:store|get","args":{"rid":1e400,"key":"k"}})", "4"},
      // Commands that throw, on the spot or on the loop.
      {R"({"id":5,"cmd":"test_throw"})", "5"},
      {R"({"id":5,"cmd":"test_throw_other"})", "5"},
      {R"({"id":5,"cmd":"test_throw_after_answer"})", "5", R"("ok":1)"},
      {R"({"id":5,"cmd":"test_throw_on_loop"})", "5", R"("ok":"after")"},
      // Answers JSON cannot carry as they are.
      {R"({"id":6,"cmd":"test_non_finite"})", "6"},
      {R"({"id":6,"cmd":"test_stray_bytes"})", "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.substr(0, 100));
    std::vector<std::string> answers;
    ASSERT_TRUE(exchange(c.frame, answers)) << "the plain request after it went unanswered";
    if (c.id.empty()) {
      EXPECT_TRUE(answers.empty()) << answers.front();
      continue;
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].starts_with(R"({"id":)" + c.id + ",")) << answers[0].substr(0, 200);
    EXPECT_NE(answers[0].find(c.answer_holds), std::string::npos) << answers[0].substr(0, 200);
  }
}

TEST_F(Dispatch, CommandThatThrowsIsAnsweredWithItsError) {
  std::vector<std::string> answers;
  ASSERT_TRUE(exchange(R"({"id":8,"cmd":"test_throw"})", answers));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], R"({"id":8,"err":"Command test_throw failed: boom"})");
}

// Pages may not send events under the native side's prefixes, in any case;
// what they send reaches the pages as JSON even with numbers out of range.
TEST_F(Dispatch, PageEventsKeepOffReservedNamesInAnyCase) {
  for (std::string name : {"shell://window-focus", "SHELL://window-focus", "Shell://x", "sHeLl://x", "sim://model",
                           "SIM://model", "Sim://opened"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> answers;
    ASSERT_TRUE(exchange(R"({"id":9,"cmd":"plugin:event|emit","args":{"event":")" + name + R"("}})", answers));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], R"({"id":9,"err":"event name )" + name + R"( is reserved for the native side"})");
  }
  for (std::string name : {"vellumkite://folder-data", "shellx://a", "shell:/a", "my-shell://a", "simulator://a"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> answers;
    ASSERT_TRUE(exchange(R"({"id":10,"cmd":"plugin:event|emit","args":{"event":")" + name + R"("}})", answers));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], R"({"id":10,"ok":null})");
  }

  ASSERT_TRUE(socket_->send(
      R"({"id":11,"cmd":"plugin:event|emit","args":{"event":"vellumkite://x","payload":{"v":1e400,"w":[-1e400,2]}}})"));
  std::optional<std::string> event;
  while (auto text = socket_->next()) {
    if (text->starts_with(R"({"event":)")) {
      event = text;
      break;
    }
  }
  ASSERT_TRUE(event);
  EXPECT_EQ(*event, R"({"event":"vellumkite://x","payload":{"v":null,"w":[null,2]},"source":"main"})");
}

// Raw bytes that are not UTF-8 in a text frame break the WebSocket protocol,
// which closes that socket; the program and its other sockets go on.
TEST_F(Dispatch, TextFrameOfRawBytesClosesOnlyItsSocket) {
  PageSocket other(loop(), port_, sim_.app().window("popup")->token());
  ASSERT_TRUE(other.open());
  ASSERT_TRUE(socket_->send("{\"id\":1,\"cmd\":\"\xff\xfe\"}"));
  EXPECT_FALSE(socket_->next());
  ASSERT_TRUE(other.send(R"({"id":2,"cmd":"get_app_version"})"));
  auto answer = other.next();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->starts_with(R"({"id":2,"ok":)")) << *answer;
}

}  // namespace

// Work on the loop itself: a task, a timer or an I/O handler that throws is
// logged and the tasks after it still run.
TEST(EventLoopFailures, ThrowingWorkIsLoggedAndTheLoopGoesOn) {
  vk::shell::EventLoop loop;
  loop.poll();
  std::vector<std::string> ran;
  loop.post([] { throw std::runtime_error("a task"); });
  loop.post([&] { ran.push_back("task"); });
  auto t1 = loop.after(1ms, [] { throw 7; });
  auto t2 = loop.after(2ms, [&] { ran.push_back("timer"); });
  // A handler straight on the io_context, as the bridge's sockets use.
  net::post(loop.io(), [] { throw std::runtime_error("a handler"); });
  net::post(loop.io(), [&] { ran.push_back("handler"); });
  loop.run_on_main([] { throw std::runtime_error("inline"); });
  loop.run_for(30ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"task", "handler", "timer"}));

  // run() too goes on until stopped.
  loop.post([] { throw std::runtime_error("again"); });
  loop.post([&] { loop.stop(3); });
  EXPECT_EQ(loop.run(), 3);
}

// A setup that throws is a failed start (the program ends with its error),
// not a loop that logs it and runs on half set up.
TEST(EventLoopFailures, SetupThatThrowsFailsTheStart) {
  vk::shell::Config config;
  vk::shell::Runtime rt(config, {});
  rt.setup([](vk::shell::App&) -> vk::Status { throw std::runtime_error("damaged"); });
  bool ready = false;
  EXPECT_EQ(rt.run([&](vk::shell::App&, vk::shell::RunEvent ev) { ready |= ev == vk::shell::RunEvent::Ready; }), 1);
  EXPECT_FALSE(ready);
}
