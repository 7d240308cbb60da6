// A small HTTPS GET client for the updater (the plug-ins' one Beast + TLS
// translation unit). Certificates are always verified against the system's
// authorities (plus one extra authority that tests may name) and the host
// name. Blocking: call it from a worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"

namespace vk::shell::plugins {

struct HttpsUrl {
  std::string host;
  std::string port = "443";
  std::string target = "/";  // path and query
};

// Accepts "https://host[:port][/path][?query]" only.
Result<HttpsUrl> parse_https_url(std::string_view url);

struct HttpsGet {
  std::string url;
  std::chrono::milliseconds timeout{30000};  // for each network step
  // For the whole request (redirects included), when set.
  std::optional<std::chrono::milliseconds> deadline;
  // Set from another thread to stop the request soon (within ~100 ms).
  std::shared_ptr<std::atomic<bool>> cancel;
  std::optional<std::filesystem::path> extra_ca_file;
  std::size_t max_body = 1u << 20;
  std::string accept = "*/*";
  // Once the head is in: the content length, when the server gave one.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  // Each piece of the body as it arrives; answering false stops the transfer.
  std::function<bool(std::size_t chunk_length)> on_chunk;
};

struct HttpsResponse {
  unsigned status = 0;
  std::string body;
};

// Follows up to 5 redirects, to HTTPS addresses only.
Result<HttpsResponse> https_get(const HttpsGet& req);

}  // namespace vk::shell::plugins
