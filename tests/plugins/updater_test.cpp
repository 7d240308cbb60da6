/*
 * Tests the updater from the manifest check to the installed files, and the parsing, signature and
 * version helpers on their own. For a full run, `TestKey` signs a random archive, `manifest` wraps
 * the signature and address in JSON, and `UpdateWorld` points an application at a local server
 * that offers both. The tests then issue plugin commands: the check returns a `rid`, which the
 * download and install calls must pass back. The later tests call the helpers directly, without a
 * server.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <boost/asio/ip/tcp.hpp>

#include "files.h"
#include "plugin_app.h"
#include "shell/plugins/https.h"
#include "shell/plugins/minisign.h"
#include "test_https_server.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
namespace plugins = shell::plugins;

// The span only borrows the characters, so the string behind it must live until the call that uses
// the span is over.
std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The defaults give a valid signature. With `prehashed` the key signs a 64-byte hash of the data,
// otherwise the data itself; the other two fields each spoil one part of the file.
struct SignOptions {
  bool prehashed = true;
  std::optional<plugins::KeyId> claimed_id;    // a key id other than ours
  std::optional<std::string> altered_comment;  // replaces the signed comment afterwards
};

// A minisign key pair made for the test run.
struct TestKey {
  plugins::KeyId id{};
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];

  TestKey() {
    // sodium_init returns 1 when the library is already set up, which happens with every key after
    // the first, so only a negative result is a failure.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk, sk);
    randombytes_buf(id.data(), id.size());
  }

  // Base64 of the public-key file, as the configuration holds it.
  std::string public_key_b64() const {
    // The key line holds 42 bytes before encoding: the 2-letter tag, the 8-byte id and the 32-byte
    // public key.
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(id.data()), 8);
    raw.append(reinterpret_cast<const char*>(pk), 32);
    std::string file = "untrusted comment: minisign public key " + plugins::key_id_hex(id) + "\n" +
                       plugins::base64_encode(bytes(raw)) + "\n";
    // This is a second layer of base64: the key line is already encoded, and now the whole
    // two-line file is encoded again.
    return plugins::base64_encode(bytes(file));
  }

  // Base64 of a signature file, as the manifest carries it.
  std::string sign(std::string_view data, SignOptions o = SignOptions{}) const {
    unsigned char sig[crypto_sign_BYTES];
    if (o.prehashed) {
      // The verifier must hash the archive in the same way, and it learns which form was used from
      // the tag written below.
      unsigned char hash[64];
      crypto_generichash(hash, sizeof hash, bytes(data).data(), data.size(), nullptr, 0);
      crypto_sign_detached(sig, nullptr, hash, sizeof hash, sk);
    } else {
      crypto_sign_detached(sig, nullptr, bytes(data).data(), data.size(), sk);
    }
    std::string comment = "timestamp:1765843200\tfile:Vellumkite.app.tar.gz";
    // The second signature covers the first one followed by the comment. Changing the comment
    // later therefore breaks this signature while the one over the archive still holds.
    std::string global_msg(reinterpret_cast<const char*>(sig), sizeof sig);
    global_msg += comment;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, bytes(global_msg).data(), global_msg.size(), sk);
    // A claimed id changes only what the file says about its signer; the signing itself has
    // already been done with our own secret key.
    auto kid = o.claimed_id.value_or(id);
    std::string line = o.prehashed ? "ED" : "Ed";
    line.append(reinterpret_cast<const char*>(kid.data()), 8);
    // Tag, id and signature make 2 + 8 + 64 = 74 bytes before encoding.
    line.append(reinterpret_cast<const char*>(sig), sizeof sig);
    std::string file = "untrusted comment: signature from minisign secret key\n" + plugins::base64_encode(bytes(line)) +
                       "\ntrusted comment: " + o.altered_comment.value_or(comment) + "\n" +
                       plugins::base64_encode({global, sizeof global}) + "\n";
    return plugins::base64_encode(bytes(file));
  }
};

// Gives 307200 random bytes. They may include zeros, so the text must be handled by its length and
// not as a C string.
std::string archive_bytes() {
  std::string s(300 * 1024, '\0');
  randombytes_buf(s.data(), s.size());
  return s;
}

std::string manifest(std::string_view version, std::string_view url, std::optional<std::string> signature) {
  json::object entry{{"url", url}};
  // Without a signature the member is left out altogether, which is how the missing-signature case
  // gets its manifest.
  if (signature) entry["signature"] = *signature;
  // Both Mac architectures get the same entry, so the tests don't depend on which of the two they
  // run on.
  json::object m{{"version", version},
                 {"notes", "## What's new\n- Faster."},
                 {"pub_date", "2026-12-01T12:00:00Z"},
                 {"platforms", json::object{{"darwin-aarch64", entry}, {"darwin-x86_64", entry}}}};
  return json::serialize(m);
}

// A machine whose updater asks the local server, trusting its certificate.
struct UpdateWorld {
  // The order of these members matters: the server writes its certificate into `dir` while it is
  // constructed, and the constructor body needs the server's port and the key before it can build
  // the application.
  fs::path dir = make_temp_dir("vk-update-server");
  TestHttpsServer server{dir};
  TestKey key;
  std::unique_ptr<PluginApp> app;

  explicit UpdateWorld(bool trust_server = true, std::string endpoint = "") {
    PluginApp::Options opts;
    if (endpoint.empty()) endpoint = server.url("/updates/latest.json");
    std::string pub = key.public_key_b64();
    // Captures copies, so the callback doesn't depend on this constructor's local variables.
    opts.configure = [endpoint, pub](shell::Config& c) {
      c.updater.endpoint = endpoint;
      c.updater.public_key = pub;
    };
    // When this is left out, the application has no reason to accept the self-signed certificate
    // and the handshake fails.
    if (trust_server) opts.updater.extra_ca_file = server.ca_file();
    opts.updater.default_timeout = std::chrono::seconds(10);
    app = std::make_unique<PluginApp>(opts);
  }
  ~UpdateWorld() {
    // The application goes first, while the server it talks to is still running; members are
    // destroyed only after this body. The error code keeps the directory removal from throwing out
    // of a destructor.
    app.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path install_dir() { return app->root() / "Applications" / "Vellumkite.app.update"; }
};

TEST(Updater, AGoodUpdateDownloadsWithProgressAndInstalls) {
  UpdateWorld w;
  std::string archive = archive_bytes();
  w.server.serve("/download/update.tar.gz", archive);
  // The signature is made over the same bytes the server hands out, so every later check should
  // succeed.
  w.server.serve("/updates/latest.json", manifest("1.0.19", w.server.url("/download/update.tar.gz"), w.key.sign(archive)));

  auto found = w.app->call("plugin:updater|check", {{"timeout", 8000}});
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found->is_object());
  auto& o = found->as_object();
  EXPECT_EQ(o.at("currentVersion"), "1.0.18");
  EXPECT_EQ(o.at("version"), "1.0.19");
  EXPECT_EQ(o.at("date"), "2026-12-01T12:00:00Z");
  EXPECT_EQ(o.at("body"), "## What's new\n- Faster.");
  // Identifies the update that was found; the download and install below refer to it by this
  // value.
  auto rid = o.at("rid");

  auto downloaded = w.app->call("plugin:updater|download", {{"rid", rid}});
  ASSERT_TRUE(downloaded) << downloaded.error();
  auto evs = w.app->events("shell://updater-download");
  // The least possible sequence is Started, one Progress and Finished.
  ASSERT_GE(evs.size(), 3u);
  EXPECT_EQ(evs.front().target, "main");
  EXPECT_EQ(evs.front().payload.at("event"), "Started");
  EXPECT_EQ(evs.front().payload.at("data").at("contentLength"), archive.size());
  std::uint64_t sum = 0;
  // Visits everything between the first and last events: with 5 events, i runs from 1 to 3. The
  // chunk lengths must add up to the whole archive, however it was split.
  for (std::size_t i = 1; i + 1 < evs.size(); ++i) {
    EXPECT_EQ(evs[i].payload.at("event"), "Progress");
    sum += evs[i].payload.at("data").at("chunkLength").to_number<std::uint64_t>();
  }
  EXPECT_EQ(sum, archive.size());
  EXPECT_EQ(evs.back().payload.at("event"), "Finished");
  // Downloading alone must leave the install directory absent; only the install call below creates
  // it.
  EXPECT_FALSE(fs::exists(w.install_dir()));

  auto installed = w.app->call("plugin:updater|install", {{"rid", rid}});
  ASSERT_TRUE(installed) << installed.error();
  // The archive is stored as it came, not unpacked, next to a marker file naming the new and the
  // previous version.
  EXPECT_EQ(read_text(w.install_dir() / "update.tar.gz"), archive);
  auto marker = json::parse(read_text(w.install_dir() / "update.json"));
  EXPECT_EQ(marker.at("version"), "1.0.19");
  EXPECT_EQ(marker.at("previousVersion"), "1.0.18");
}

// Each case offers a newer version, so the check succeeds and the refusal has to come from the
// download step. Installing with the same `rid` afterwards must fail too, which shows that refused
// bytes are not kept for later use.
TEST(Updater, RefusesWhatDoesNotVerifyAndWritesNothing) {
  struct Case {
    const char* name;
    // A function rather than a fixed text, because the key and the archive are new for each case.
    std::function<std::string(const UpdateWorld&, const std::string& archive)> signature;
    bool tamper_archive;
    const char* error;  // part of the download's error
  };
  const plugins::KeyId other_id{1, 2, 3, 4, 5, 6, 7, 8};
  const Case cases[] = {
      {"tampered archive", [](const UpdateWorld& w, const std::string& a) { return w.key.sign(a); }, true,
       "signature does not verify"},
      {"wrong key id", [&](const UpdateWorld& w, const std::string& a) { return w.key.sign(a, {.claimed_id = other_id}); },
       false, "signed with another key"},
      {"bad trusted comment",
       [](const UpdateWorld& w, const std::string& a) {
         return w.key.sign(a, {.altered_comment = "timestamp:1765843200\tfile:other.tar.gz"});
       },
       false, "trusted comment does not verify"},
      {"signature from another key",
       [](const UpdateWorld&, const std::string& a) { return TestKey().sign(a); }, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateWorld w;
    std::string archive = archive_bytes();
    std::string served = archive;
    // Flips one bit and keeps the length, so only the signature can reveal the change. The
    // signature is still made over the untouched `archive`.
    if (c.tamper_archive) served[1000] ^= 1;
    w.server.serve("/download/update.tar.gz", served);
    w.server.serve("/updates/latest.json",
                   manifest("1.0.19", w.server.url("/download/update.tar.gz"), c.signature(w, archive)));
    auto found = w.app->call("plugin:updater|check");
    ASSERT_TRUE(found) << found.error();
    auto rid = found->at("rid");
    auto r = w.app->call("plugin:updater|download_and_install", {{"rid", rid}});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("the update was refused"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    auto again = w.app->call("plugin:updater|install", {{"rid", rid}});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "the update has not been downloaded");
    EXPECT_FALSE(fs::exists(w.install_dir()));
  }
}

// The archive and its signature are good here, so the version alone decides. 1.0.18-beta.1 counts
// as older than the running 1.0.18 because a pre-release comes before its release.
TEST(Updater, CheckAnswersNothingForVersionsThatAreNotNewer) {
  for (const char* version : {"1.0.17", "1.0.18", "1.0.18-beta.1", "0.9.99"}) {
    UpdateWorld w;
    std::string archive = archive_bytes();
    w.server.serve("/download/update.tar.gz", archive);
    w.server.serve("/updates/latest.json", manifest(version, w.server.url("/download/update.tar.gz"), w.key.sign(archive)));
    auto r = w.app->call("plugin:updater|check");
    ASSERT_TRUE(r) << version << ": " << r.error();
    // Having nothing newer is a successful answer of null, not an error.
    EXPECT_TRUE(r->is_null()) << version;
    EXPECT_FALSE(fs::exists(w.install_dir()));
  }
}

TEST(Updater, RefusesBadSettingsAndManifests) {
  {
    UpdateWorld w(true, "http://127.0.0.1:9/updates/latest.json");
    auto r = w.app->call("plugin:updater|check");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("must use HTTPS"), std::string::npos) << r.error();
    EXPECT_EQ(w.server.requests(), 0);
  }
  {
    // The product never skips certificate checks: an unknown authority fails.
    UpdateWorld w(false);
    // The handshake fails before any request is sent, so the contents of this manifest play no
    // part.
    w.server.serve("/updates/latest.json", manifest("1.0.19", w.server.url("/u.tar.gz"), "x"));
    auto r = w.app->call("plugin:updater|check");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("TLS handshake"), std::string::npos) << r.error();
  }
  // These manifests arrive over a trusted connection and are refused by the check itself. The
  // server has no route for the archive, as no download is reached.
  struct Case {
    const char* name;
    // Takes the world because the server's port, and with it the address, is known only at run
    // time.
    std::function<std::string(UpdateWorld&)> manifest;
    const char* error;
  };
  const Case cases[] = {
      {"missing signature", [](UpdateWorld& w) { return manifest("1.0.19", w.server.url("/u.tar.gz"), std::nullopt); },
       "has no signature"},
      {"download over HTTP", [](UpdateWorld&) { return manifest("1.0.19", "http://example.com/u.tar.gz", "c2ln"); },
       "must use HTTPS"},
      {"not JSON", [](UpdateWorld&) { return std::string("<html>"); }, "not a JSON object"},
      {"bad version", [](UpdateWorld& w) { return manifest("latest", w.server.url("/u.tar.gz"), "c2ln"); },
       "not a version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateWorld w;
    w.server.serve("/updates/latest.json", c.manifest(w));
    auto r = w.app->call("plugin:updater|check");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
}

TEST(Updater, ACheckGivesUpAtItsTimeout) {
  // A server that takes connections but never answers.
  boost::asio::io_context io;
  // The acceptor listens from its construction on, so the system completes the TCP connection
  // though nobody calls accept. The client then waits for a handshake reply that doesn't come,
  // instead of being turned away at once.
  boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  UpdateWorld w(true, "https://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/updates/latest.json");
  auto r = w.app->call("plugin:updater|check", {{"timeout", 300}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("timed out"), std::string::npos) << r.error();
}

TEST(Updater, ManifestForms) {
  // The platform entry, or url and signature at the top level.
  auto flat = plugins::parse_release_manifest(
      R"({"version":"1.1.0","url":"https://vellumkite.app/u.tar.gz","signature":"c2ln"})");
  ASSERT_TRUE(flat) << flat.error();
  EXPECT_EQ(flat->url, "https://vellumkite.app/u.tar.gz");
  // Notes and date are optional: a manifest without them still parses, with both fields unset.
  EXPECT_FALSE(flat->notes);
  EXPECT_FALSE(flat->pub_date);
  auto other_platform = plugins::parse_release_manifest(
      R"({"version":"1.1.0","platforms":{"windows-x86_64":{"url":"https://x.example/u","signature":"c2ln"}}})");
  ASSERT_FALSE(other_platform);
  // The expected text stops after "darwin-" because the rest depends on the machine's
  // architecture.
  EXPECT_NE(other_platform.error().find("has no update for darwin-"), std::string::npos);
}

TEST(Updater, HttpsAddresses) {
  struct Case {
    const char* url;
    const char* host;  // nullptr: refused
    const char* port;
    const char* target;
  };
  const Case cases[] = {
      {"https://vellumkite.app/updates/latest.json", "vellumkite.app", "443", "/updates/latest.json"},
      {"HTTPS://127.0.0.1:8443/a?b=c#frag", "127.0.0.1", "8443", "/a?b=c"},
      {"https://[::1]:9/x", "::1", "9", "/x"},
      {"https://example.com", "example.com", "443", "/"},
      {"http://vellumkite.app/updates/latest.json", nullptr, "", ""},
      {"file:///etc/passwd", nullptr, "", ""},
      {"https://user@example.com/", nullptr, "", ""},
      {"https://example.com:99999/", nullptr, "", ""},
      {"https://example.com:x/", nullptr, "", ""},
      {"https:///path", nullptr, "", ""},
      {"https://exa mple.com/", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    auto u = plugins::parse_https_url(c.url);
    if (!c.host) {
      EXPECT_FALSE(u) << c.url;
      continue;
    }
    ASSERT_TRUE(u) << c.url << ": " << u.error();
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->target, c.target);
  }
}

TEST(Minisign, VerifiesBothSignatureFormsAndRejectsDamage) {
  TestKey key;
  std::string data = "archive bytes";
  auto pub = key.public_key_b64();
  EXPECT_TRUE(plugins::verify_update(pub, key.sign(data), bytes(data)));
  EXPECT_TRUE(plugins::verify_update(pub, key.sign(data, {.prehashed = false}), bytes(data)));
  // Same length as the signed data, with only the last letter changed.
  std::string other = "archive bytez";
  EXPECT_FALSE(plugins::verify_update(pub, key.sign(data), bytes(other)));
  // Malformed signature files must come back as an ordinary failure: first text that isn't base64,
  // then a file that decodes but is cut short.
  EXPECT_FALSE(plugins::verify_update(pub, "not base64!", bytes(data)));
  EXPECT_FALSE(plugins::verify_update(pub, plugins::base64_encode(bytes("untrusted comment: x\nabc\n")), bytes(data)));
  EXPECT_FALSE(plugins::verify_update("", key.sign(data), bytes(data)));
}

TEST(Updater, VersionOrder) {
  struct Case {
    const char* a;
    const char* b;
    int expect;
  };
  // Numbers compare by value, so 1.0.9 is below 1.0.10 and beta.2 below beta.10. A pre-release
  // ranks below its release, and a shorter pre-release below a longer one that starts the same
  // way. Build data after "+" doesn't count, and a leading "v" is allowed.
  const Case cases[] = {
      {"1.0.19", "1.0.18", 1},  {"1.0.18", "1.0.18", 0},       {"1.0.9", "1.0.10", -1},
      {"2.0.0", "1.99.99", 1},  {"1.0.18-beta", "1.0.18", -1}, {"1.0.18-beta.2", "1.0.18-beta.10", -1},
      {"v1.0.19", "1.0.18", 1}, {"1.0.18+build5", "1.0.18", 0}, {"1.0.18-alpha", "1.0.18-alpha.1", -1},
  };
  for (const auto& c : cases) {
    auto r = plugins::compare_versions(c.a, c.b);
    ASSERT_TRUE(r) << c.a;
    EXPECT_EQ(*r, c.expect) << c.a << " vs " << c.b;
  }
  // Three numeric parts are required, and a hyphen must be followed by a pre-release name.
  for (const char* bad : {"", "1.0", "1.0.x", "1..0", "1.0.0-"}) EXPECT_FALSE(plugins::compare_versions(bad, "1.0.0")) << bad;
}

}  // namespace
}  // namespace vk::test
