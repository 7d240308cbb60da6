#include "shell/message.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/registry.h"

namespace json = boost::json;
using vk::shell::parse_request;

namespace {

TEST(ParseRequest, ByteArraysOfArgumentsAreCollectedBesideTheJson) {
  auto r = parse_request(R"({"id":7,"cmd":"pin_folder_to_dock","args":{"id":"f_1","png":[137,80,78,71],"restart":false}})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->id.as_int64(), 7);
  EXPECT_EQ(r->cmd, "pin_folder_to_dock");
  std::size_t size = 0;
  ASSERT_TRUE(vk::shell::is_bytes_placeholder(r->args.at("png"), &size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(r->attachments.at("png"), (vk::shell::Bytes{137, 80, 78, 71}));
  EXPECT_EQ(r->args.at("restart").as_bool(), false);

  auto bytes = vk::core::args::req_bytes(r->args, "png", "pin_folder_to_dock", &r->attachments);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, (vk::shell::Bytes{137, 80, 78, 71}));
}

// Whatever the page sends, decoding answers exactly what a plain JSON tree
// would have given.
TEST(ParseRequest, DecodingMatchesThePlainJsonTree) {
  const char* pngs[] = {
      "[]", "[0,255]", "[1,256]", "[-1,2]", "[1,2.5]", "[1,\"a\"]", "[1,[2]]", "[1,{}]",
      "[1,null]", "[1,true]", "[18446744073709551615]", "\"abc\"", "{\"$bytes\":3}", "null",
  };
  for (const char* png : pngs) {
    std::string text = std::string(R"({"id":1,"cmd":"pin_folder_to_dock","args":{"png":)") + png + "}}";
    auto streamed = parse_request(text);
    ASSERT_TRUE(streamed.ok()) << png;
    auto plain = json::parse(text).at("args").as_object();
    auto a = vk::core::args::req_bytes(streamed->args, "png", "pin_folder_to_dock", &streamed->attachments);
    auto b = vk::core::args::req_bytes(plain, "png", "pin_folder_to_dock");
    ASSERT_EQ(a.ok(), b.ok()) << png;
    if (a.ok()) {
      EXPECT_EQ(*a, *b) << png;
    } else {
      EXPECT_EQ(a.error(), b.error()) << png;
    }
  }
}

TEST(ParseRequest, OnlyDirectArgumentValuesAreCollected) {
  auto r = parse_request(R"({"id":1,"cmd":"x","args":{"items":[{"a":[1,2]}],"deep":{"b":[3]}},"other":[4]})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->attachments.count("items"), 0u);
  EXPECT_EQ(json::serialize(r->args.at("items")), R"([{"a":[1,2]}])");
  EXPECT_EQ(json::serialize(r->args.at("deep")), R"({"b":[3]})");
}

TEST(ParseRequest, RefusesMalformedMessages) {
  for (const char* text : {"", "[1]", "{\"id\":1}", "{\"cmd\":\"x\"}", "{\"id\":1,\"cmd\":2}", "{\"id\":1,\"cmd\":\"x\""}) {
    EXPECT_FALSE(parse_request(text).ok()) << text;
  }
}

TEST(BinaryPart, ReadsRequestIdKeyAndBytes) {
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

  const std::uint8_t short_key[] = {1, 0, 0, 0, 9, 'p'};
  EXPECT_FALSE(vk::shell::parse_binary_part(short_key, sizeof short_key).ok());
  const std::uint8_t no_key[] = {1, 0, 0, 0, 0, 1};
  EXPECT_FALSE(vk::shell::parse_binary_part(no_key, sizeof no_key).ok());
}

}  // namespace
