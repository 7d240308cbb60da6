// A local HTTPS server on 127.0.0.1 for the updater tests, with a
// self-signed certificate made when the server starts (nothing secret is
// kept in the repository).
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vk::test {

class TestHttpsServer {
 public:
  // Writes the certificate (also the authority to trust) into `dir`.
  explicit TestHttpsServer(const std::filesystem::path& dir);
  ~TestHttpsServer();

  unsigned short port() const { return port_; }
  std::string url(std::string_view path) const;
  const std::filesystem::path& ca_file() const { return ca_file_; }

  // The answer for a path: status and body.
  void serve(std::string path, std::string body, unsigned status = 200);
  int requests() const { return requests_.load(); }

 private:
  void loop();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path ca_file_;
  unsigned short port_ = 0;
  std::mutex mu_;
  std::map<std::string, std::pair<unsigned, std::string>> routes_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace vk::test
