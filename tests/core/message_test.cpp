/*
 * Feeds text and byte frames to the message codec directly, without a socket, and checks what
 * comes out. On the way in, parse_request splits a frame into id, cmd and args, and may move a
 * long byte list out of args into attachments; args::req_bytes then reads the two together, so a
 * command need not know which way its bytes travelled. On the way out, answer_frame and
 * event_frame must give valid JSON text, which is compared exactly or parsed again. The tests
 * share no state and can run in any order.
 */
#include "shell/message.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>

#include "common/utf8.h"
#include "core/registry.h"

namespace json = boost::json;
using vk::shell::parse_request;

namespace {

// A picture's bytes as a JSON list: `n` values counting up from 137.
std::pair<std::string, vk::shell::Bytes> byte_list(std::size_t n) {
  std::string text = "[";
  vk::shell::Bytes bytes;
  for (std::size_t i = 0; i < n; ++i) {
    // The modulo keeps each value a valid byte: i = 118 gives 255 and i = 119 starts again at 0.
    bytes.push_back(static_cast<std::uint8_t>((137 + i) % 256));
    // The text is written from the stored byte, so the JSON list and the expected bytes cannot
    // drift apart.
    text += (i ? "," : "") + std::to_string(bytes.back());
  }
  return {text + "]", bytes};
}

TEST(ParseRequest, ByteArraysOfArgumentsAreCollectedBesideTheJson) {
  auto [list, expected] = byte_list(4096);
  // The list sits between two other arguments, so the check of "restart" below also shows that
  // decoding carries on properly after a collected list.
  auto r = parse_request(R"({"id":7,"cmd":"pin_folder_to_dock","args":{"id":"f_1","png":)" + list + R"(,"restart":false}})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->id.as_int64(), 7);
  EXPECT_EQ(r->cmd, "pin_folder_to_dock");
  std::size_t size = 0;
  // The key stays in args with a placeholder that carries the size, while the bytes themselves lie
  // in attachments under the same key.
  ASSERT_TRUE(vk::shell::is_bytes_placeholder(r->args.at("png"), &size));
  EXPECT_EQ(size, 4096u);
  EXPECT_EQ(r->attachments.at("png"), expected);
  EXPECT_EQ(r->args.at("restart").as_bool(), false);

  // The attachments have to be passed along here, since args alone holds just the placeholder.
  auto bytes = vk::core::args::req_bytes(r->args, "png", "pin_folder_to_dock", &r->attachments);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, expected);
}

// Short lists stay lists: they are as often lists of other things (an empty
// list of folders) as bytes.
TEST(ParseRequest, ShortListsStayInTheJson) {
  auto r = parse_request(R"({"id":1,"cmd":"set_hover_open","args":{"items":[],"png":[1,2,3]}})");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->attachments.empty());
  EXPECT_EQ(json::serialize(r->args), R"({"items":[],"png":[1,2,3]})");
}

// Whatever the page sends, decoding answers exactly what a plain JSON tree
// would have given.
TEST(ParseRequest, DecodingMatchesThePlainJsonTree) {
  // Both ends of the byte range, values just outside it (256 and -1), elements that are not
  // integers, the largest unsigned 64-bit number, and values that are no list. The "$bytes" object
  // comes from the page itself and must be treated as in the plain tree.
  const char* pngs[] = {
      "[]", "[0,255]", "[1,256]", "[-1,2]", "[1,2.5]", "[1,\"a\"]", "[1,[2]]", "[1,{}]",
      "[1,null]", "[1,true]", "[18446744073709551615]", "\"abc\"", "{\"$bytes\":3}", "null",
  };
  std::vector<std::string> lists(std::begin(pngs), std::end(pngs));
  // Three values stay in the JSON and 4096 are collected, so the changeover lies somewhere
  // between. These neighbouring lengths must read the same whichever side they fall on.
  lists.push_back(byte_list(1023).first);
  lists.push_back(byte_list(1024).first);
  // Gives "[300,137,138,...": a long list that is spoiled by its first element, which must end in
  // the same error as the plain tree.
  lists.push_back(byte_list(3000).first.insert(1, "300,"));
  for (const std::string& png : lists) {
    std::string text = R"({"id":1,"cmd":"pin_folder_to_dock","args":{"png":)" + png + "}}";
    auto streamed = parse_request(text);
    ASSERT_TRUE(streamed.ok()) << png.substr(0, 40);
    auto plain = json::parse(text).at("args").as_object();
    auto a = vk::core::args::req_bytes(streamed->args, "png", "pin_folder_to_dock", &streamed->attachments);
    // The reference result: the same reader on an ordinary parse, with no attachments to look in.
    auto b = vk::core::args::req_bytes(plain, "png", "pin_folder_to_dock");
    // Stops here on a mismatch, because the branches below read the value or the error of both
    // results.
    ASSERT_EQ(a.ok(), b.ok()) << png.substr(0, 40);
    if (a.ok()) {
      EXPECT_EQ(*a, *b) << png.substr(0, 40);
    } else {
      EXPECT_EQ(a.error(), b.error()) << png.substr(0, 40);
    }
  }
}

TEST(ParseRequest, OnlyDirectArgumentValuesAreCollected) {
  // One list of objects, one list a level too deep, and one outside args.
  auto r = parse_request(R"({"id":1,"cmd":"x","args":{"items":[{"a":[1,2]}],"deep":{"b":[3]}},"other":[4]})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->attachments.count("items"), 0u);
  EXPECT_EQ(json::serialize(r->args.at("items")), R"([{"a":[1,2]}])");
  EXPECT_EQ(json::serialize(r->args.at("deep")), R"({"b":[3]})");
}

TEST(ParseRequest, RefusesMalformedMessages) {
  // The last text has a good id and cmd but lacks its closing brace, so having read both is not
  // enough.
  for (const char* text : {"", "[1]", "{\"id\":1}", "{\"cmd\":\"x\"}", "{\"id\":1,\"cmd\":2}", "{\"id\":1,\"cmd\":\"x\""}) {
    EXPECT_FALSE(parse_request(text).ok()) << text;
  }
}

// What a text frame decodes to: a request, or an error answered under the id
// it names (empty: no usable id, the frame is only logged).
TEST(ParseRequest, HostileFramesAreRefusedWithTheIdToAnswer) {
  // The brackets balance, so this is well-formed JSON refused for its depth, after id 5 has been
  // read.
  const std::string deep_args = R"({"id":5,"cmd":"x","args":{"a":)" + std::string(200, '[') + std::string(200, ']') + "}}";
  const std::string deep_first = std::string(100000, '[');
  struct Case {
    std::string text;
    // Also decides where the id is expected: in the request on success, in the out parameter on
    // failure.
    bool ok;
    std::string id_json;  // as the answer repeats it
  };
  const Case cases[] = {
      // Any JSON number or string is an id, repeated exactly as written.
      {R"({"id":-1,"cmd":"x"})", true, "-1"},
      {R"({"id":1e400,"cmd":"x"})", true, "1e400"},
      {R"({"id":-1E+400,"cmd":"x"})", true, "-1E+400"},
      {R"({"id":123456789012345678901234567890,"cmd":"x"})", true, "123456789012345678901234567890"},
      {R"({"id":18446744073709551615,"cmd":"x"})", true, "18446744073709551615"},
      {R"({"id":-0.0,"cmd":"x"})", true, "-0.0"},
      {R"({"id":2.50,"cmd":"x"})", true, "2.50"},
      {R"({"id":"r-1","cmd":"x"})", true, R"("r-1")"},
      {R"({"id":"a\"\u00e9\n","cmd":"x"})", true, "\"a\\\"\u00e9\\n\""},
      {R"({"id":"","cmd":"x"})", true, R"("")"},
      {R"({"\u0069d":4,"cmd":"x"})", true, "4"},
      {R"({"id":1,"id":"two","cmd":"x"})", true, R"("two")"},  // the last one counts, as in the tree
      {R"({"cmd":"x","args":{},"id":9})", true, "9"},
      // No usable id: nothing to answer.
      {"", false, ""},
      {"   ", false, ""},
      {"[1]", false, ""},
      {"5", false, ""},
      {R"("id")", false, ""},
      {R"({"cmd":"x"})", false, ""},
      {R"({"id":null,"cmd":"x"})", false, ""},
      {R"({"id":true,"cmd":"x"})", false, ""},
      {R"({"id":{},"cmd":"x"})", false, ""},
      {R"({"id":[1],"cmd":"x"})", false, ""},
      {R"({"id":{"id":1},"cmd":"x"})", false, ""},
      {R"({"args":{"id":5},"cmd":"x"})", false, ""},  // an id deeper down is not the request's
      {R"({"id":1,"id":null,"cmd":"x"})", false, ""},
      {R"({"id":"\ud800","cmd":"x"})", false, ""},  // a lone surrogate
      {"{\"id\":\"\xff\",\"cmd\":\"x\"}", false, ""},
      {R"({"id":01,"cmd":"x"})", false, ""},  // not the id 0
      {R"({"id":"a"x,"cmd":"x"})", false, ""},
      {R"({"id":1 2})", false, ""},
      {R"({"id":NaN,"cmd":"x"})", false, ""},
      {R"({"id":Infinity,"cmd":"x"})", false, ""},
      {deep_first, false, ""},
      // An id read before the fault: the error goes back under it.
      {R"({"id":1e400})", false, "1e400"},
      {R"({"id":1})", false, "1"},
      {R"({"id":1,"cmd":2})", false, "1"},
      {R"({"id":1,"cmd":null})", false, "1"},
      {R"({"id":"s","cmd":"x","args":[1,2]})", false, R"("s")"},
      {R"({"id":1,"cmd":"x","args":null})", false, "1"},
      {R"({"id":1,"cmd":"x","args":"a"})", false, "1"},
      {deep_args, false, "5"},
      {"{\"id\":2,\"cmd\":\"\xff\"}", false, "2"},
      {"{\"id\":2,\"cmd\":\"\xed\xa0\x80\"}", false, "2"},  // an encoded surrogate
      {R"({"id":2,"cmd":"\udc00"})", false, "2"},
      {R"({"id":3,"cmd":"x"})", true, "3"},
      {R"({"id":3,"cmd":"x"} {})", false, "3"},
      {R"({"id":3,"cmd":"x",)", false, "3"},
      {R"({"id":3,"cmd":"x","args":{"png":[1,2,)", false, "3"},
  };
  for (const auto& c : cases) {
    // A value no case expects, so the checks notice if parse_request leaves the out parameter
    // untouched.
    std::string id_json = "unset";
    auto r = parse_request(c.text, &id_json);
    const std::string shown = c.text.substr(0, 80);
    EXPECT_EQ(r.ok(), c.ok) << shown;
    if (r.ok()) {
      EXPECT_EQ(r->id_json, c.id_json) << shown;
      EXPECT_TRUE(id_json.empty()) << shown;
    } else {
      // Even a frame without a usable id needs a reason, as that text is what gets logged.
      EXPECT_FALSE(r.error().empty()) << shown;
      EXPECT_EQ(id_json, c.id_json) << shown << ": " << r.error();
    }
  }
}

TEST(ParseRequest, ErrorsSayWhatIsWrong) {
  auto why = [](std::string_view text) {
    auto r = parse_request(text);
    // Returning "ok" makes an unexpected success show up as a plain text mismatch.
    return r.ok() ? std::string("ok") : r.error();
  };
  EXPECT_EQ(why(R"({"id":null,"cmd":"x"})"), "a request id must be a number or a string");
  EXPECT_EQ(why(R"({"cmd":"x"})"), "a request needs an id");
  EXPECT_EQ(why(R"({"id":1})"), "a request needs a cmd");
  EXPECT_EQ(why(R"({"id":1,"cmd":[]})"), "the cmd of a request must be a string");
  EXPECT_EQ(why(R"({"id":1,"cmd":"x","args":7})"), "the args of a request must be an object");
  EXPECT_EQ(why("[]"), "a request must be a JSON object");
  // Only the start is fixed here; the whole message is printed if it differs.
  EXPECT_TRUE(why("{").starts_with("the request is")) << why("{");
}

// Every frame that goes out parses as strict JSON, whatever the id or value.
TEST(Frames, AnswersRepeatTheIdAndAreAlwaysJson) {
  // A parse failure becomes a JSON string, so the is_object checks fail and the result names the
  // bad text.
  auto parses = [](const std::string& text) {
    json::error_code ec;
    auto v = json::parse(text, ec);
    return ec ? json::value(json::string("not JSON: " + text)) : v;
  };
  // The id goes in as ready JSON text, which is why the string id in the next check brings its own
  // quotes.
  EXPECT_EQ(vk::shell::answer_frame("1e400", json::value(7)), R"({"id":1e400,"ok":7})");
  EXPECT_EQ(vk::shell::answer_frame(R"("a")", vk::err("no")), R"({"id":"a","err":"no"})");
  EXPECT_EQ(vk::shell::answer_frame("-1", json::value(nullptr)), R"({"id":-1,"ok":null})");

  // A result JSON cannot carry is answered as an error.
  for (double d : {INFINITY, -INFINITY, NAN}) {
    // The bad number is buried in an object inside a list, so looking at the top level alone would
    // miss it.
    json::value result = json::object{{"list", json::array{1, json::object{{"x", d}}}}};
    auto text = vk::shell::answer_frame("4", result);
    auto v = parses(text);
    ASSERT_TRUE(v.is_object()) << text;
    EXPECT_EQ(v.at("id"), 4);
    EXPECT_TRUE(v.as_object().contains("err")) << text;
    EXPECT_FALSE(vk::shell::to_json_text(result).ok());
  }

  // Stray bytes in a native text (a file name) are mended, not sent raw.
  auto text = vk::shell::answer_frame("5", vk::err("cannot read /Applications/\xff\xfe.app"));
  EXPECT_TRUE(vk::is_valid_utf8(text)) << text;
  // Each stray byte is replaced separately: two bytes in, two U+FFFD out.
  EXPECT_EQ(parses(text).at("err"), "cannot read /Applications/\uFFFD\uFFFD.app");
  // 0xC3 opens a two-byte UTF-8 sequence that the text ends without completing.
  auto ok_text = vk::shell::answer_frame("6", json::value("a\xc3"));
  EXPECT_TRUE(vk::is_valid_utf8(ok_text)) << ok_text;
  EXPECT_TRUE(parses(ok_text).is_object()) << ok_text;
}

TEST(Frames, EventsSendNumbersThatAreNotFiniteAsNull) {
  json::value payload = json::object{{"a", INFINITY}, {"b", json::array{1.5, NAN, 2}}, {"c", "x"}};
  auto text = vk::shell::event_frame("e", payload, "main");
  // Unlike an answer, an event has no error form, so the bad numbers become null and the rest is
  // kept. 1.5E0 is how Boost.JSON writes the double 1.5.
  EXPECT_EQ(text, R"({"event":"e","payload":{"a":null,"b":[1.5E0,null,2],"c":"x"},"source":"main"})");
  // Without a source the key is left out, not sent as null.
  EXPECT_EQ(vk::shell::event_frame("e", json::value(3)), R"({"event":"e","payload":3})");
}

TEST(BinaryPart, ReadsRequestIdKeyAndBytes) {
  // The id is 0x2A + 0x01 * 256 = 42 + 256 = 298. The data has no length of its own: of 10 bytes,
  // 4 + 1 + 3 are header and key, leaving 2.
  const std::uint8_t frame[] = {
      0x2A, 0x01, 0x00, 0x00,  // request id 298, little endian
      0x03,                    // key length
      'p',  'n',  'g',         // key
      0x89, 0x50,              // bytes
  };
  auto part = vk::shell::parse_binary_part(frame, sizeof frame);
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(part->request_id, 298u);
  EXPECT_EQ(part->key, "png");
  EXPECT_EQ(part->bytes, (vk::shell::Bytes{0x89, 0x50}));

  // The length byte promises nine key bytes but one follows, so reading on would pass the end of
  // the frame.
  const std::uint8_t short_key[] = {1, 0, 0, 0, 9, 'p'};
  EXPECT_FALSE(vk::shell::parse_binary_part(short_key, sizeof short_key).ok());
  // An empty key is refused even though a data byte follows it.
  const std::uint8_t no_key[] = {1, 0, 0, 0, 0, 1};
  EXPECT_FALSE(vk::shell::parse_binary_part(no_key, sizeof no_key).ok());
}

}  // namespace
