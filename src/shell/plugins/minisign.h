// Minisign signatures (Ed25519), as the update server publishes them: the
// public key and signature files are parsed from their text, and a check
// covers the data (plain or prehashed with BLAKE2b-512) and the signed
// trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vk::shell::plugins {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers BLAKE2b-512(data)
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// Standard Base64 ("=" padding; line breaks and spaces are skipped).
Result<std::string> base64_decode(std::string_view text);
std::string base64_encode(std::span<const std::uint8_t> bytes);

// A public-key file: an "untrusted comment:" line, then the key line.
Result<MinisignKey> parse_minisign_key(std::string_view file_text);
// A signature file: untrusted comment, signature line, "trusted comment:"
// line, global signature line.
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// Key id as minisign prints it (16 upper-case hex digits, little-endian).
std::string key_id_hex(const KeyId& id);

Status minisign_verify(const MinisignKey& key, std::span<const std::uint8_t> data,
                       const MinisignSignature& sig);

}  // namespace vk::shell::plugins
