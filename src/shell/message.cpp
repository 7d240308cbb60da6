#include "shell/message.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

namespace json = boost::json;

namespace vk::shell {

bool is_bytes_placeholder(const json::value& v, std::size_t* size) {
  if (!v.is_object()) return false;
  const auto& o = v.get_object();
  if (o.size() != 1) return false;
  auto it = o.find("$bytes");
  if (it == o.end() || !it->value().is_int64() || it->value().get_int64() < 0) return false;
  if (size) *size = static_cast<std::size_t>(it->value().get_int64());
  return true;
}

json::value bytes_placeholder(std::size_t size) {
  return json::object{{"$bytes", static_cast<std::int64_t>(size)}};
}

namespace {

// Builds the request tree, diverting byte arrays that are argument values.
class RequestHandler {
 public:
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);

  json::value_stack vs;
  Attachments attachments;

  bool on_document_begin(json::error_code&) {
    vs.reset();
    return true;
  }
  bool on_document_end(json::error_code&) { return true; }

  bool on_object_begin(json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    frames_.push_back({true, pending_key_});
    return true;
  }
  bool on_object_end(std::size_t n, json::error_code&) {
    frames_.pop_back();
    vs.push_object(n);
    return true;
  }

  bool on_array_begin(json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    // A direct argument value: collect bytes until something else shows up.
    if (in_args_object()) {
      collecting_ = true;
      bytes_.clear();
      bytes_key_ = pending_key_;
    }
    frames_.push_back({false, pending_key_});
    return true;
  }
  bool on_array_end(std::size_t n, json::error_code&) {
    frames_.pop_back();
    if (collecting_) {
      collecting_ = false;
      std::size_t size = bytes_.size();
      attachments[bytes_key_] = std::move(bytes_);
      bytes_ = {};
      vs.push_key("$bytes");
      vs.push_int64(static_cast<std::int64_t>(size));
      vs.push_object(1);
      return true;
    }
    vs.push_array(n);
    return true;
  }

  bool on_string_part(json::string_view s, std::size_t, json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_string(s);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    key_buf_.append(s.data(), s.size());
    vs.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    key_buf_.append(s.data(), s.size());
    pending_key_ = std::move(key_buf_);
    key_buf_.clear();
    vs.push_key(s);
    return true;
  }
  bool on_number_part(json::string_view, json::error_code&) { return true; }
  bool on_int64(std::int64_t i, json::string_view, json::error_code& ec) {
    if (collecting_ && i >= 0 && i <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(i));
      return true;
    }
    if (!leave_bytes(ec)) return false;
    vs.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_uint64(u);
    return true;
  }
  bool on_double(double d, json::string_view, json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_double(d);
    return true;
  }
  bool on_bool(bool b, json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_bool(b);
    return true;
  }
  bool on_null(json::error_code& ec) {
    if (!leave_bytes(ec)) return false;
    vs.push_null();
    return true;
  }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

 private:
  struct Frame {
    bool object;
    std::string key;  // this container's key in its parent object
  };

  bool in_args_object() const {
    return frames_.size() == 2 && frames_[0].object && frames_[1].object && frames_[1].key == "args";
  }

  // Something other than a byte went into a collected array: from here on it
  // is an ordinary JSON array, with the bytes so far as its first values.
  bool leave_bytes(json::error_code&) {
    if (!collecting_) return true;
    collecting_ = false;
    for (auto b : bytes_) vs.push_int64(b);
    bytes_.clear();
    return true;
  }

  std::vector<Frame> frames_;
  std::string pending_key_;
  std::string key_buf_;
  bool collecting_ = false;
  Bytes bytes_;
  std::string bytes_key_;
};

}  // namespace

Result<Request> parse_request(std::string_view text) {
  json::basic_parser<RequestHandler> p(json::parse_options{});
  json::error_code ec;
  p.write_some(false, text.data(), text.size(), ec);
  if (ec) return err(ec.message());
  if (!p.done()) return err("incomplete message");
  json::value root = p.handler().vs.release();
  if (!root.is_object()) return err("a request must be an object");
  auto& o = root.get_object();
  Request req;
  auto id = o.find("id");
  auto cmd = o.find("cmd");
  if (id == o.end() || cmd == o.end() || !cmd->value().is_string()) return err("a request needs an id and a cmd");
  req.id = id->value();
  req.cmd = std::string(cmd->value().get_string());
  auto args = o.find("args");
  if (args != o.end() && args->value().is_object()) req.args = std::move(args->value().get_object());
  req.attachments = std::move(p.handler().attachments);
  return req;
}

Result<BinaryPart> parse_binary_part(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return err("binary frame too short");
  BinaryPart part;
  part.request_id = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                    static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  std::size_t key_len = data[4];
  if (key_len == 0 || 5 + key_len > size) return err("binary frame key out of range");
  part.key.assign(reinterpret_cast<const char*>(data + 5), key_len);
  part.bytes.assign(data + 5 + key_len, data + size);
  return part;
}

}  // namespace vk::shell
