// Page requests as they come off the bridge. Byte arrays in a command's
// arguments travel beside the JSON (a binary frame, or a large JSON array of
// byte values collected while parsing); the arguments then hold the
// placeholder {"$bytes": N} and the bytes sit in `Attachments` under the
// argument's key.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace vk::shell {

using Bytes = std::vector<std::uint8_t>;
using Attachments = std::map<std::string, Bytes, std::less<>>;

// Whether `v` is the placeholder of an attached byte array of `size` bytes.
bool is_bytes_placeholder(const boost::json::value& v, std::size_t* size = nullptr);
boost::json::value bytes_placeholder(std::size_t size);

struct Request {
  boost::json::value id;
  // The id as the answer repeats it: a number's text exactly as sent, or the
  // string as JSON.
  std::string id_json;
  std::string cmd;
  boost::json::object args;
  Attachments attachments;
};

// Parses `{"id":..,"cmd":"..","args":{..}}`. The id is any JSON number or
// string; `args` is an object or absent. Arrays of at least 1,024 integers
// 0 to 255 that are direct argument values are collected straight into
// `attachments` instead of a JSON tree; any other array stays JSON, so
// decoding reads the same either way.
// When the text is not such a request, `id_json` (if given) receives the id
// to answer the error with, or stays empty when the text holds no usable id
// (the frame is then only logged).
Result<Request> parse_request(std::string_view text, std::string* id_json = nullptr);

// JSON text of `v`, refused when it holds a number that is not finite (JSON
// has no spelling for them).
Result<std::string> to_json_text(const boost::json::value& v);

// The answer frame: {"id":<id_json>,"ok":<result>} or {"id":..,"err":"<text>"}.
// A result that JSON cannot carry is answered as an error.
std::string answer_frame(std::string_view id_json, const Result<boost::json::value>& result);

// An event frame: {"event":..,"payload":..} plus "source" when given. Numbers
// that are not finite in the payload are sent as null (and logged).
std::string event_frame(std::string_view name, const boost::json::value& payload,
                        std::optional<std::string_view> source = std::nullopt);

// A binary frame: u32 little-endian request id, u8 key length, the key, then
// the bytes.
struct BinaryPart {
  std::uint32_t request_id = 0;
  std::string key;
  Bytes bytes;
};
Result<BinaryPart> parse_binary_part(const std::uint8_t* data, std::size_t size);

}  // namespace vk::shell
