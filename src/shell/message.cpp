#include "shell/message.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_stack.hpp>
#include <cmath>
#include <exception>

#include "common/log.h"
#include "common/utf8.h"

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

// Lists of byte values shorter than this stay in the JSON tree; longer ones
// (pictures sent as a JSON array) are set aside so that they never become a
// tree of millions of values.
constexpr std::size_t kLeastSetAside = 1024;

// Builds the request tree, diverting byte arrays that are argument values.
class RequestHandler {
 public:
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);

  json::value_stack vs;
  Attachments attachments;

  // The request's id (the top-level "id") as far as the text was read, so
  // that a request that fails later in the text can still be answered. An id
  // counts once the text goes on properly after it (a "," and the next key,
  // or the closing brace): in `{"id":01` the 0 is no id.
  enum class Id { missing, read, usable, unusable };
  Id id = Id::missing;
  std::string id_json;

  bool on_document_begin(json::error_code&) {
    vs.reset();
    return true;
  }
  bool on_document_end(json::error_code&) { return true; }

  bool on_object_begin(json::error_code& ec) {
    if (at_id()) set_unusable_id();
    if (!leave_bytes(ec)) return false;
    frames_.push_back({true, pending_key_});
    return true;
  }
  bool on_object_end(std::size_t n, json::error_code&) {
    if (frames_.size() == 1) confirm_id();
    frames_.pop_back();
    vs.push_object(n);
    return true;
  }

  bool on_array_begin(json::error_code& ec) {
    if (at_id()) set_unusable_id();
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
  bool on_array_end(std::size_t n, json::error_code& ec) {
    frames_.pop_back();
    if (collecting_ && bytes_.size() < kLeastSetAside) {
      // A short list stays JSON: it is as likely a list of other things that
      // happens to be empty or hold small numbers (`items: []`), and every
      // decoder reads it as the list it is.
      leave_bytes(ec);
      vs.push_array(n);
      return true;
    }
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
    if (at_id()) id_part_.append(s.data(), s.size());
    if (!leave_bytes(ec)) return false;
    vs.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
    if (at_id()) {
      id_part_.append(s.data(), s.size());
      set_read_id(json::serialize(json::string_view(id_part_)));
    }
    if (!leave_bytes(ec)) return false;
    vs.push_string(s);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    if (frames_.size() == 1) confirm_id();
    key_buf_.append(s.data(), s.size());
    vs.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    if (frames_.size() == 1) confirm_id();
    key_buf_.append(s.data(), s.size());
    pending_key_ = std::move(key_buf_);
    key_buf_.clear();
    vs.push_key(s);
    return true;
  }
  bool on_number_part(json::string_view s, json::error_code&) {
    if (at_id()) id_part_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view s, json::error_code& ec) {
    if (at_id()) set_number_id(s);
    if (collecting_ && i >= 0 && i <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(i));
      return true;
    }
    if (!leave_bytes(ec)) return false;
    vs.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view s, json::error_code& ec) {
    if (at_id()) set_number_id(s);
    if (!leave_bytes(ec)) return false;
    vs.push_uint64(u);
    return true;
  }
  bool on_double(double d, json::string_view s, json::error_code& ec) {
    if (at_id()) set_number_id(s);
    if (!leave_bytes(ec)) return false;
    vs.push_double(d);
    return true;
  }
  bool on_bool(bool b, json::error_code& ec) {
    if (at_id()) set_unusable_id();
    if (!leave_bytes(ec)) return false;
    vs.push_bool(b);
    return true;
  }
  bool on_null(json::error_code& ec) {
    if (at_id()) set_unusable_id();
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

  // Whether the value being read is the top-level "id". A value directly in
  // the top-level object always follows its own key, so the last key read
  // is that value's key.
  bool at_id() const { return frames_.size() == 1 && frames_[0].object && pending_key_ == "id"; }
  // A number id is repeated exactly as the page wrote it (even one that a
  // double cannot hold, such as 1e400), never re-formatted.
  void set_number_id(json::string_view last) {
    id_part_.append(last.data(), last.size());
    set_read_id(std::move(id_part_));
  }
  void set_read_id(std::string text) {
    id = Id::read;
    id_json = std::move(text);
    id_part_.clear();
  }
  void confirm_id() {
    if (id == Id::read) id = Id::usable;
  }
  void set_unusable_id() {
    id = Id::unusable;
    id_json.clear();
    id_part_.clear();
  }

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
  std::string id_part_;  // the id's text or characters read so far
};

}  // namespace

Result<Request> parse_request(std::string_view text, std::string* id_json) {
  if (id_json) id_json->clear();
  json::basic_parser<RequestHandler> p(json::parse_options{});
  auto& h = p.handler();
  // The id to answer a refused request with, once one was read.
  auto refuse = [&](std::string why) -> Error {
    if (id_json && h.id == RequestHandler::Id::usable) *id_json = h.id_json;
    return err(std::move(why));
  };
  json::value root;
  try {
    json::error_code ec;
    std::size_t used = p.write_some(false, text.data(), text.size(), ec);
    if (ec) return refuse("the request is not valid JSON: " + ec.message());
    if (!p.done()) return refuse("the request is incomplete");
    if (used != text.size()) return refuse("the request is not valid JSON: extra data after it");
    root = h.vs.release();
  } catch (const std::exception& e) {
    return refuse(std::string("the request cannot be read: ") + e.what());
  }
  if (!root.is_object()) return refuse("a request must be a JSON object");
  if (h.id == RequestHandler::Id::missing) return refuse("a request needs an id");
  if (h.id == RequestHandler::Id::unusable) return refuse("a request id must be a number or a string");
  auto& o = root.get_object();
  Request req;
  req.id = o.find("id")->value();
  req.id_json = h.id_json;
  auto cmd = o.find("cmd");
  if (cmd == o.end()) return refuse("a request needs a cmd");
  if (!cmd->value().is_string()) return refuse("the cmd of a request must be a string");
  req.cmd = std::string(cmd->value().get_string());
  auto args = o.find("args");
  if (args != o.end()) {
    if (!args->value().is_object()) return refuse("the args of a request must be an object");
    req.args = std::move(args->value().get_object());
  }
  req.attachments = std::move(h.attachments);
  return req;
}

namespace {

// Visits every double in `v` (without recursion: values may nest deeply).
template <class Value, class Fn>
bool each_double(Value& v, Fn fn) {
  std::vector<Value*> todo{&v};
  while (!todo.empty()) {
    Value* at = todo.back();
    todo.pop_back();
    if (at->is_double()) {
      if (!fn(*at)) return false;
    } else if (at->is_array()) {
      for (auto& e : at->get_array()) todo.push_back(&e);
    } else if (at->is_object()) {
      for (auto& kv : at->get_object()) todo.push_back(&kv.value());
    }
  }
  return true;
}

bool all_finite(const json::value& v) {
  return each_double(v, [](const json::value& d) { return std::isfinite(d.get_double()); });
}

// Frames go out as WebSocket text, which must be UTF-8; a native text with
// stray bytes (a file name, say) is mended rather than sent broken.
std::string as_utf8(std::string text) {
  if (is_valid_utf8(text)) return text;
  return utf8_lossy(text);
}

}  // namespace

Result<std::string> to_json_text(const json::value& v) {
  if (!all_finite(v)) return err("the value holds a number that is not finite");
  return as_utf8(json::serialize(v));
}

std::string answer_frame(std::string_view id_json, const Result<json::value>& result) {
  std::string out = "{\"id\":";
  out.append(id_json);
  if (result) {
    if (auto text = to_json_text(*result)) {
      out.append(",\"ok\":").append(*text).append("}");
      return out;
    }
    log_line("bridge", "an answer held a number that is not finite; answered with an error");
    out.append(",\"err\":")
        .append(json::serialize(json::string_view("the result holds a number that is not finite")))
        .append("}");
    return out;
  }
  out.append(",\"err\":").append(json::serialize(json::string_view(result.error()))).append("}");
  return as_utf8(std::move(out));
}

std::string event_frame(std::string_view name, const json::value& payload,
                        std::optional<std::string_view> source) {
  json::object msg;
  msg["event"] = name;
  if (all_finite(payload)) {
    msg["payload"] = payload;
  } else {
    log_line("bridge", "event " + utf8_lossy(name) + ": numbers that are not finite sent as null");
    json::value copy = payload;
    each_double(copy, [](json::value& d) {
      if (!std::isfinite(d.get_double())) d = nullptr;
      return true;
    });
    msg["payload"] = std::move(copy);
  }
  if (source) msg["source"] = *source;
  return as_utf8(json::serialize(msg));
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
