/*
 * Runs a small HTTPS server on a loopback port inside the test process. The constructor makes a
 * certificate, writes it to disk as the file to trust, binds the port and starts a thread last.
 * That thread takes one connection at a time and answers one request on it from a route table,
 * which `serve` may change meanwhile under the same mutex. Destruction raises a flag, wakes the
 * blocked accept and joins the thread.
 */
#include "test_https_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fstream>
#include <stdexcept>

namespace vk::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into memory the BIO owns, so the text must be copied out before the BIO is
  // freed.
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(len));
}

void add_ext(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate stands as both issuer and subject, since it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("cannot make a certificate extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

// A fresh P-256 key and a self-signed certificate for 127.0.0.1: PEM texts.
std::pair<std::string, std::string> make_certificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("cannot make a key");
  X509* cert = X509_new();
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vk test server"),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  add_ext(cert, NID_basic_constraints, "critical,CA:TRUE");
  add_ext(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  add_ext(cert, NID_ext_key_usage, "serverAuth");
  // Clients that connect by address match it against this entry, not against the common name.
  add_ext(cert, NID_subject_alt_name, "IP:127.0.0.1");
  // The signature covers all the fields above, so it has to come after them.
  X509_sign(cert, key, EVP_sha256());
  BIO* cb = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(cb, cert);
  BIO* kb = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(kb, key, nullptr, nullptr, 0, nullptr, nullptr);
  auto out = std::make_pair(bio_text(cb), bio_text(kb));
  BIO_free(cb);
  BIO_free(kb);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace

struct TestHttpsServer::Impl {
  net::io_context io;
  ssl::context ctx{ssl::context::tls_server};
  tcp::acceptor acceptor{io};
};

TestHttpsServer::TestHttpsServer(const std::filesystem::path& dir) : impl_(std::make_unique<Impl>()) {
  auto [cert, key] = make_certificate();
  ca_file_ = dir / "test-ca.pem";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // client reads it.
  std::ofstream(ca_file_) << cert;
  impl_->ctx.use_certificate_chain(net::buffer(cert));
  impl_->ctx.use_private_key(net::buffer(key), ssl::context::pem);
  // Port 0 lets the system choose a free one; `local_endpoint` tells which after the bind.
  tcp::endpoint ep{net::ip::make_address("127.0.0.1"), 0};
  impl_->acceptor.open(ep.protocol());
  impl_->acceptor.bind(ep);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  thread_ = std::thread([this] { loop(); });
}

TestHttpsServer::~TestHttpsServer() {
  // Set before the connect below, so that the loop sees it as soon as accept returns.
  stopping_ = true;
  // Wake the accept with a connection of our own.
  beast::error_code ec;
  net::io_context io;
  tcp::socket s(io);
  s.connect({net::ip::make_address("127.0.0.1"), port_}, ec);
  thread_.join();
}

std::string TestHttpsServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpsServer::serve(std::string path, std::string body, unsigned status) {
  std::lock_guard lock(mu_);
  routes_[std::move(path)] = {status, std::move(body)};
}

void TestHttpsServer::loop() {
  while (!stopping_) {
    beast::error_code ec;
    tcp::socket socket(impl_->io);
    impl_->acceptor.accept(socket, ec);
    if (ec || stopping_) continue;
    ssl::stream<tcp::socket> stream(std::move(socket), impl_->ctx);
    stream.handshake(ssl::stream_base::server, ec);
    if (ec) continue;  // e.g. a client that does not trust us
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(stream, buffer, req, ec);
    if (ec) continue;
    // Counts requests read in full; a failed handshake leaves the number as it was.
    ++requests_;
    std::pair<unsigned, std::string> answer{404, "not found"};
    {
      // The answer is copied under the lock, so a slow write to the client doesn't hold up
      // `serve`.
      std::lock_guard lock(mu_);
      if (auto it = routes_.find(std::string(req.target())); it != routes_.end()) answer = it->second;
    }
    http::response<http::string_body> res{static_cast<http::status>(answer.first), req.version()};
    res.set(http::field::content_type, "application/octet-stream");
    res.body() = answer.second;
    res.keep_alive(false);
    // Derives Content-Length from the body, so the body must be set first.
    res.prepare_payload();
    http::write(stream, res, ec);
    stream.shutdown(ec);
  }
}

}  // namespace vk::test
