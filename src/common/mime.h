// Content types of the files the page server hands out, by file extension.
// Header-only: the build-time embed tool uses it too.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace vk {

inline std::string content_type_for(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".webp") return "image/webp";
  if (ext == ".woff2") return "font/woff2";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

// Formats that gain nothing from a second compression.
inline bool already_compressed(const std::string& type) {
  return type == "image/png" || type == "image/jpeg" || type == "image/webp" || type == "font/woff2";
}

}  // namespace vk
