/*
 * Reads minisign public keys and signatures from text and checks data against them with libsodium.
 * Both parsers split the text into lines, decode the Base64 ones and copy fixed byte ranges into a
 * struct, after checking the decoded size. minisign_verify then takes both structs and the data,
 * and succeeds only if two signatures hold: one over the data or its hash, one over that signature
 * plus the trusted comment.
 */
#include "shell/plugins/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace vk::shell::plugins {

namespace {

// The static runs sodium_init once, even with several threads; a failure is remembered and not
// retried.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The lines of a small text file, without line ends; blank lines dropped.
std::vector<std::string_view> lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace

Result<std::string> base64_decode(std::string_view text) {
  if (!sodium_ready()) return err("cannot initialise the crypto library");
  // Three bytes for every four characters, plus room for a remainder: 56 characters get 45 bytes,
  // enough for a 42-byte key.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character without failing, so the
  // comparison with the end of the text is what refuses trailing junk.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n", &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return err("invalid base64");
  }
  out.resize(len);
  return out;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  (void)sodium_ready();
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a closing NUL, which is cut off here.
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string key_id_hex(const KeyId& id) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Runs from the last byte to the first: an id of 1A followed by seven zero bytes prints as
  // 000000000000001A.
  for (int i = 7; i >= 0; --i) {
    out.push_back(hex[id[i] >> 4]);
    out.push_back(hex[id[i] & 15]);
  }
  return out;
}

Result<MinisignKey> parse_minisign_key(std::string_view file_text) {
  auto ls = lines(file_text);
  if (ls.size() != 2 || !ls[0].starts_with("untrusted comment:")) {
    return err("the public key is not a minisign public key (two lines expected)");
  }
  auto raw = base64_decode(ls[1]);
  if (!raw) return err("the public key line is not valid base64");
  // Layout: 2 bytes of algorithm, 8 of key id, 32 of key. The exact size must be checked before
  // the copies below.
  if (raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return err("the public key is not an Ed25519 minisign key");
  MinisignKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.public_key.data(), raw->data() + 10, 32);
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  auto ls = lines(file_text);
  if (ls.size() != 4 || !ls[0].starts_with("untrusted comment:")) {
    return err("the signature is not a minisign signature (four lines expected)");
  }
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (!ls[2].starts_with(kTrusted)) return err("the signature has no trusted comment");
  auto raw = base64_decode(ls[1]);
  // 2 bytes of algorithm, 8 of key id and 64 of signature make 74.
  if (!raw || raw->size() != 74) return err("the signature line is malformed");
  MinisignSignature sig;
  // Only the case of the second letter tells prehashed from plain.
  if (raw->compare(0, 2, "ED") == 0) {
    sig.prehashed = true;
  } else if (raw->compare(0, 2, "Ed") != 0) {
    return err("the signature uses an unknown algorithm");
  }
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  sig.trusted_comment = std::string(ls[2].substr(kTrusted.size()));
  auto global = base64_decode(ls[3]);
  if (!global || global->size() != 64) return err("the trusted comment's signature is malformed");
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Status minisign_verify(const MinisignKey& key, std::span<const std::uint8_t> data, const MinisignSignature& sig) {
  if (!sodium_ready()) return err("cannot initialise the crypto library");
  // Checked first so that a wrong key gives an error naming both ids.
  if (sig.key_id != key.key_id) {
    return err("the update was signed with another key (key id " + key_id_hex(sig.key_id) + ", expected " +
               key_id_hex(key.key_id) + ")");
  }
  int bad;
  if (sig.prehashed) {
    // The full 64 bytes matter: BLAKE2b mixes the output length into the hash, so a shorter one
    // would not match.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, data.data(), data.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(sig.signature.data(), hash, sizeof hash, key.public_key.data());
  } else {
    bad = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.public_key.data());
  }
  if (bad) return err("the update's signature does not verify");
  // The signed message is the 64 raw signature bytes, then the comment without its prefix; a
  // 10-character comment gives 74 bytes.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(),
                                  key.public_key.data())) {
    return err("the signature's trusted comment does not verify");
  }
  return {};
}

}  // namespace vk::shell::plugins
