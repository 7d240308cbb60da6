// The page bridge over real sockets: binary frame floods, stale frames,
// connections that never finish a request, the cap on connections without a
// token, and the local-file route against symbolic links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bridge_harness.h"
#include "shell/local_file.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

// An own command that answers the sizes of the byte arrays it was given.
void add_bytes_command(BridgeHarness& h) {
  h.sim().runtime().invoke_handler([](shell::App&, shell::InvokeMessage& m) {
    if (m.name != "bytes_of") return false;
    json::object sizes;
    if (m.attachments) {
      for (auto& [key, bytes] : *m.attachments) sizes[key] = bytes.size();
    }
    m.resolver.resolve(sizes);
    return true;
  });
}

json::value ask_bytes(WsClient& ws, std::int64_t id) {
  EXPECT_TRUE(ws.send_text(R"({"id":)" + std::to_string(id) + R"(,"cmd":"bytes_of","args":{}})"));
  auto answer = ws.wait_answer(id);
  if (!answer) return nullptr;
  return answer->as_object().contains("ok") ? answer->as_object().at("ok") : json::value(nullptr);
}

TEST(BridgeFrames, FloodOfEmptyFramesWithLongKeysIsBoundedAndFreedAtClose) {
  shell::BridgeLimits limits;
  limits.socket_pending_frames = 64;
  BridgeHarness h(limits);
  add_bytes_command(h);
  {
    WsClient ws(h, h.token());
    ASSERT_TRUE(ws.open());
    std::string key(255, 'k');
    std::string flood;
    constexpr std::uint32_t kFrames = 20000;
    for (std::uint32_t i = 0; i < kFrames; ++i) flood += WsClient::part_frame(i, key, "");
    ASSERT_TRUE(ws.send(flood));
    // Frames are read in order: once this is answered all of them are in.
    EXPECT_TRUE(ask_bytes(ws, 999999).is_object());
    auto s = h.stats();
    EXPECT_EQ(s.pending_frames, 64u);
    EXPECT_EQ(s.pending_bytes, 64 * (255 + shell::kPendingFrameOverhead));
    EXPECT_EQ(s.dropped_frames, kFrames - 64);
    // The socket still works, and a frame's own request still gets it.
    ASSERT_TRUE(ws.send_part(5, key, "abc"));  // replaces the kept frame of request 5
    auto got = ask_bytes(ws, 5);
    ASSERT_TRUE(got.is_object());
    EXPECT_EQ(got.as_object().at(key).as_int64(), 3);
    EXPECT_EQ(h.stats().pending_frames, 63u);
  }
  ASSERT_TRUE(h.pump_until([&] { return h.stats().ws_sessions == 0; }));
  EXPECT_EQ(h.stats().pending_frames, 0u);
  EXPECT_EQ(h.stats().pending_bytes, 0u);
}

TEST(BridgeFrames, ByteCapsHoldPerSocketAndAcrossSockets) {
  std::size_t each = 1000 + 1 + shell::kPendingFrameOverhead;
  shell::BridgeLimits limits;
  limits.socket_pending_bytes = 10 * each;
  limits.total_pending_bytes = 16 * each;
  BridgeHarness h(limits);
  add_bytes_command(h);
  std::string bytes(1000, 'x');
  auto flood = [&](WsClient& ws) {
    std::string f;
    for (std::uint32_t i = 0; i < 50; ++i) f += WsClient::part_frame(i, "k", bytes);
    EXPECT_TRUE(ws.send(f));
    EXPECT_TRUE(ask_bytes(ws, 999999).is_object());
  };
  WsClient a(h, h.token("main"));
  WsClient b(h, h.token("popup"));
  WsClient c(h, h.token("main"));
  ASSERT_TRUE(a.open() && b.open() && c.open());
  flood(a);
  EXPECT_EQ(h.stats().pending_bytes, 10 * each);
  flood(b);
  flood(c);
  EXPECT_EQ(h.stats().pending_bytes, 16 * each);
  EXPECT_EQ(h.stats().pending_frames, 16u);
  a.close();
  ASSERT_TRUE(h.pump_until([&] { return h.stats().pending_frames == 6; }));
  // The room that came back serves the next request's frame.
  ASSERT_TRUE(c.send_part(12345, "image", "png"));
  auto got = ask_bytes(c, 12345);
  ASSERT_TRUE(got.is_object());
  EXPECT_EQ(got.as_object().at("image").as_int64(), 3);
}

TEST(BridgeFrames, FramesWhoseRequestDoesNotComeAreDropped) {
  shell::BridgeLimits limits;
  limits.pending_ttl = 100ms;
  BridgeHarness h(limits);
  add_bytes_command(h);
  WsClient ws(h, h.token());
  ASSERT_TRUE(ws.open());
  ASSERT_TRUE(ws.send(WsClient::part_frame(1, "image", "abc") + WsClient::part_frame(2, "image", "abc") +
                      WsClient::part_frame(3, "image", "abc")));
  ASSERT_TRUE(h.pump_until([&] { return h.stats().expired_frames == 3; }));
  EXPECT_EQ(h.stats().pending_frames, 0u);
  EXPECT_EQ(h.stats().pending_bytes, 0u);
  auto got = ask_bytes(ws, 1);
  ASSERT_TRUE(got.is_object());
  EXPECT_TRUE(got.as_object().empty());
}

TEST(BridgeFrames, RequestIdsThatCannotCarryFramesClaimNothing) {
  BridgeHarness h;
  add_bytes_command(h);
  WsClient ws(h, h.token());
  ASSERT_TRUE(ws.open());
  ASSERT_TRUE(ws.send_part(0xffffffffu, "image", "abc"));
  // -1 and 2^32 + (2^32 - 1) must not reach the frame of 2^32 - 1.
  ASSERT_TRUE(ws.send_text(R"({"id":-1,"cmd":"bytes_of","args":{}})"));
  ASSERT_TRUE(ws.send_text(R"({"id":8589934591,"cmd":"bytes_of","args":{}})"));
  auto answer = ws.wait_answer(8589934591);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->as_object().at("ok").as_object().empty());
  auto got = ask_bytes(ws, 0xffffffffu);
  ASSERT_TRUE(got.is_object());
  EXPECT_EQ(got.as_object().at("image").as_int64(), 3);
}

// ---------------------------------------------------------------------------

TEST(BridgeConnections, IncompleteRequestsAreClosedAfterTheTimeout) {
  shell::BridgeLimits limits;
  limits.request_timeout = 200ms;
  BridgeHarness h(limits);
  std::vector<std::unique_ptr<Conn>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<Conn>(h));
  for (int i = 0; i < 2; ++i) {
    idle.push_back(std::make_unique<Conn>(h));
    ASSERT_TRUE(idle.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1"));
  }
  for (auto& c : idle) EXPECT_TRUE(c->wait_closed(20s));
  // The stream's timer closes the socket first and completes the read with
  // its time-out afterwards: a client can see the close before the count.
  ASSERT_TRUE(h.pump_until([&] { return h.stats().request_timeouts >= 5; })) << h.stats().request_timeouts;
  EXPECT_EQ(h.stats().request_timeouts, 5u);
  ASSERT_TRUE(h.pump_until([&] { return h.stats().http_connections == 0; }));
  EXPECT_EQ(h.stats().unauthenticated_connections, 0u);
  // A complete request is answered.
  auto res = http_get(h, "/index.html?token=" + h.token());
  EXPECT_NE(http_status(res), 0);
}

TEST(BridgeConnections, ConnectionsWithoutTokenAreCappedAndPagesKeepTheirs) {
  shell::BridgeLimits limits;
  limits.max_unauthenticated = 8;
  BridgeHarness h(limits);
  // A page's keep-alive connection, authenticated by its token.
  Conn page(h);
  std::string get = "GET /index.html?token=" + h.token() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(h.port()) +
                    "\r\n\r\n";
  ASSERT_TRUE(page.send(get));
  ASSERT_TRUE(page.read_until([](const std::string& s) { return s.find("\r\n\r\n") != std::string::npos; }));

  std::vector<std::unique_ptr<Conn>> flood;
  for (int i = 0; i < 30; ++i) {
    flood.push_back(std::make_unique<Conn>(h));
    h.pump_for(1ms);
  }
  ASSERT_TRUE(h.pump_until([&] { return h.stats().evicted_connections == 22; }));
  EXPECT_EQ(h.stats().unauthenticated_connections, 8u);
  // The oldest went first.
  for (int i = 0; i < 22; ++i) EXPECT_TRUE(flood[i]->wait_closed(20s)) << i;
  // A page still connects while the flood holds its slots, and the page's
  // own connection was kept.
  auto res = http_get(h, "/index.html?token=" + h.token());
  EXPECT_NE(http_status(res), 0);
  page.consume(page.received().size());
  ASSERT_TRUE(page.send(get));
  EXPECT_TRUE(page.read_until([](const std::string& s) { return s.starts_with("HTTP/1.1 "); }));
  WsClient ws(h, h.token());
  EXPECT_TRUE(ws.open());
}

// The close code and reason of the first close frame the client got; code 0
// before one came.
std::pair<int, std::string> close_of(const std::string& in) {
  // Server frames are unmasked: opcode byte, length byte (a close payload is
  // under 126 bytes), then the payload.
  for (std::size_t pos = 0; in.size() - pos >= 2;) {
    auto op = static_cast<unsigned char>(in[pos]) & 0x0f;
    std::size_t len = static_cast<unsigned char>(in[pos + 1]) & 0x7f;
    if (len >= 126 || in.size() - pos < 2 + len) return {0, ""};
    if (op == 0x8 && len >= 2) {
      int code = (static_cast<unsigned char>(in[pos + 2]) << 8) | static_cast<unsigned char>(in[pos + 3]);
      return {code, in.substr(pos + 4, len - 2)};
    }
    pos += 2 + len;
  }
  return {0, ""};
}

TEST(BridgeLibrary, OnePageAtATimeHoldsTheLibrary) {
  BridgeHarness h;
  add_bytes_command(h);
  auto holder = [&](std::string_view label) { return h.token(label) + "&holds=library"; };
  auto first = std::make_unique<WsClient>(h, holder("main"));
  ASSERT_TRUE(first->open());
  ASSERT_TRUE(ask_bytes(*first, 1).is_object());

  // A second page asking for it (another browser's desktop) is turned away
  // with the reason, and what it sends is never run.
  WsClient second(h, holder("main"));
  ASSERT_TRUE(second.open());
  ASSERT_TRUE(second.send_text(R"({"id":2,"cmd":"bytes_of","args":{}})"));
  ASSERT_TRUE(second.read_until([](const std::string& in) { return close_of(in).first != 0; }));
  auto [code, reason] = close_of(second.received());
  EXPECT_EQ(code, shell::kLibraryHeldCloseCode);
  EXPECT_EQ(reason, shell::kLibraryHeldReason);
  EXPECT_EQ(second.received().find(R"("id":2)"), std::string::npos);
  EXPECT_EQ(h.stats().refused_holders, 1u);

  // Connections that do not ask for the library, and the popup's page, are
  // no rivals; the holder goes on.
  WsClient plain(h, h.token("main"));
  EXPECT_TRUE(ask_bytes(plain, 3).is_object());
  WsClient popup(h, holder("popup"));
  EXPECT_TRUE(ask_bytes(popup, 4).is_object());
  EXPECT_TRUE(ask_bytes(*first, 5).is_object());

  // Once the holder has gone (a reload), the next page holds the library.
  first->close();
  ASSERT_TRUE(h.pump_until([&] { return h.stats().ws_sessions == 2; }));
  WsClient third(h, holder("main"));
  EXPECT_TRUE(ask_bytes(third, 6).is_object());
  EXPECT_EQ(h.stats().refused_holders, 1u);
}

// ---------------------------------------------------------------------------

struct LinkedFolders {
  fs::path root = make_temp_dir("vk-local-file");
  fs::path given = root / "given";    // the handed-out file's folder
  fs::path other = root / "other";    // somewhere else
  fs::path issued = given / "picture.png";

  LinkedFolders() {
    fs::create_directories(given);
    fs::create_directories(other / "sub");
    std::ofstream(issued) << "issued";
    std::ofstream(other / "picture.png") << "secret";
    std::ofstream(given / "beside.png") << "beside";
    // given/link/.. is other, not given.
    fs::create_directory_symlink(other / "sub", given / "link");
    fs::create_directory_symlink(given, root / "given-alias");
  }
  ~LinkedFolders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

TEST(LocalFile, OnlyTheIssuedFileItselfIsRead) {
  LinkedFolders f;
  auto issued = [&](const fs::path& p) {
    return p == f.issued || p == f.root / "given-alias" / "picture.png";
  };
  struct Case {
    std::string name;
    fs::path requested;
    std::optional<std::string> body;  // nullopt: refused
  };
  std::vector<Case> cases = {
      {"the issued path", f.issued, "issued"},
      {"a lexical spelling of it", f.given / "." / "picture.png", "issued"},
      {"through a link's parent", f.given / "link" / ".." / "picture.png", std::nullopt},
      {"a file beside it", f.given / "beside.png", std::nullopt},
      {"a relative path", fs::path("given/picture.png"), std::nullopt},
      {"issued through a linked folder", f.root / "given-alias" / "picture.png", "issued"},
  };
  for (const auto& c : cases) {
    auto r = shell::read_handed_out_file(c.requested, issued);
    if (c.body) {
      ASSERT_TRUE(r) << c.name << ": " << r.error();
      EXPECT_EQ(r.value(), *c.body) << c.name;
    } else {
      EXPECT_FALSE(r) << c.name;
    }
  }

  // The issued file replaced by a link to another file.
  fs::remove(f.issued);
  fs::create_symlink(f.other / "picture.png", f.issued);
  EXPECT_FALSE(shell::read_handed_out_file(f.issued, issued));
  // ... or by a folder.
  fs::remove(f.issued);
  fs::create_directory(f.issued);
  EXPECT_FALSE(shell::read_handed_out_file(f.issued, issued));
}

TEST(LocalFile, RouteServesTheIssuedFileAndRefusesLinks) {
  LinkedFolders f;
  BridgeHarness h;
  h.app().allow_file(f.issued);
  auto get = [&](const fs::path& p) {
    return http_get(h, "/file?path=" + p.string() + "&token=" + h.token());
  };
  auto plain = get(f.issued);
  EXPECT_EQ(http_status(plain), 200);
  EXPECT_EQ(http_body(plain), "issued");
  EXPECT_EQ(http_status(get(f.given / "link" / ".." / "picture.png")), 404);
  fs::remove(f.issued);
  fs::create_symlink(f.other / "picture.png", f.issued);
  EXPECT_EQ(http_status(get(f.issued)), 404);
}

}  // namespace
}  // namespace vk::test
