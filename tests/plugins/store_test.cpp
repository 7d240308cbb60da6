#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "plugin_app.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ino_t inode(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_ino;
}

std::uint64_t load(PluginApp& a, std::string_view path = "persist.json", std::string_view window = "main") {
  auto rid = a.call("plugin:store|load", {{"path", path}}, window);
  EXPECT_TRUE(rid) << (rid ? "" : rid.error());
  return rid ? rid->to_number<std::uint64_t>() : 0;
}

Status set(PluginApp& a, std::uint64_t rid, std::string_view key, json::value v, std::string_view window = "main") {
  auto r = a.call("plugin:store|set", {{"rid", rid}, {"key", key}, {"value", v}}, window);
  if (!r) return err(r.error());
  return {};
}

TEST(Store, SavesOnceAfterTheLastChangeOfABurst) {
  PluginApp a;
  auto rid = load(a);
  fs::path file = a.data_dir() / "persist.json";
  ASSERT_TRUE(set(a, rid, "a", 1));
  a.run_for(40ms);
  ASSERT_TRUE(set(a, rid, "b", 2));
  a.run_for(40ms);
  ASSERT_TRUE(set(a, rid, "c", 3));
  a.run_for(40ms);
  // 120 ms after the first change, but each change restarts the wait.
  EXPECT_FALSE(fs::exists(file));
  a.run_for(150ms);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"a":1,"b":2,"c":3})"));
  // Quiet afterwards: no further write (a write renames a new file in).
  auto first = inode(file);
  a.run_for(250ms);
  EXPECT_EQ(inode(file), first);
  // The next burst gives exactly one more write.
  ASSERT_TRUE(set(a, rid, "a", 10));
  ASSERT_TRUE(set(a, rid, "a", 11));
  a.run_for(200ms);
  EXPECT_NE(inode(file), first);
  EXPECT_EQ(json::parse(read_text(file)).at("a"), 11);
  EXPECT_FALSE(fs::exists(a.data_dir() / "persist.json.tmp"));
}

TEST(Store, ReplacesTheFileAtomicallyAndKeepsItWhenWritingFails) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  {
    std::ofstream(file) << R"({"keep":"old"})";
  }
  auto rid = load(a);
  auto got = a.call("plugin:store|get", {{"rid", rid}, {"key", "keep"}});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, json::parse(R"(["old", true])"));

  // The temporary file cannot be written: the old file stays as it was.
  fs::create_directory(a.data_dir() / "persist.json.tmp");
  ASSERT_TRUE(set(a, rid, "keep", "new"));
  auto saved = a.call("plugin:store|save", {{"rid", rid}});
  EXPECT_FALSE(saved);
  EXPECT_EQ(read_text(file), R"({"keep":"old"})");

  // Once it can be written, the new file replaces the old one by rename.
  fs::remove(a.data_dir() / "persist.json.tmp");
  auto before = inode(file);
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  EXPECT_NE(inode(file), before);
  EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"keep":"new"})"));
  EXPECT_FALSE(fs::exists(a.data_dir() / "persist.json.tmp"));
}

TEST(Store, ExitAndRestartWriteThePendingChange) {
  {
    PluginApp a;
    auto rid = load(a);
    ASSERT_TRUE(set(a, rid, "last", "change"));
    fs::path file = a.data_dir() / "persist.json";
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(a.call("plugin:process|exit", {{"code", 3}}));
    EXPECT_TRUE(a.runtime().loop().stopped());
    EXPECT_EQ(a.runtime().loop().exit_code(), 3);
    EXPECT_EQ(json::parse(read_text(file)), json::parse(R"({"last":"change"})"));
  }
  {
    std::string seen_at_restart;
    PluginApp::Options opts;
    fs::path file;
    opts.restart = [&](shell::App& app) {
      seen_at_restart = read_text(file);
      app.exit(0);
    };
    PluginApp a(opts);
    file = a.data_dir() / "persist.json";
    auto rid = load(a);
    ASSERT_TRUE(set(a, rid, "last", "before restart"));
    ASSERT_TRUE(a.call("plugin:process|restart"));
    EXPECT_EQ(json::parse(seen_at_restart), json::parse(R"({"last":"before restart"})"));
  }
}

TEST(Store, BothPagesShareOneStorePerFile) {
  PluginApp a;
  auto main_rid = load(a, "persist.json", "main");
  auto popup_rid = load(a, "persist.json", "popup");
  EXPECT_EQ(main_rid, popup_rid);
  auto got = a.call("plugin:store|get_store", {{"path", "persist.json"}}, "popup");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->to_number<std::uint64_t>(), main_rid);
  EXPECT_EQ(*a.call("plugin:store|get_store", {{"path", "other.json"}}, "popup"), json::value(nullptr));

  ASSERT_TRUE(set(a, main_rid, "vellumkite-state", "{\"version\":6}", "main"));
  auto seen = a.call("plugin:store|get", {{"rid", popup_rid}, {"key", "vellumkite-state"}}, "popup");
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, json::parse(R"(["{\"version\":6}", true])"));
  // Another file is another store.
  auto other = load(a, "other.json", "popup");
  EXPECT_NE(other, main_rid);
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", other}}, "popup"), 0);
}

TEST(Store, Commands) {
  PluginApp a;
  auto rid = load(a);
  ASSERT_TRUE(set(a, rid, "x", 1));
  ASSERT_TRUE(set(a, rid, "y", json::parse(R"({"deep":[1,2]})")));
  struct Case {
    const char* cmd;
    json::object extra;
    const char* expect;
  };
  const Case cases[] = {
      {"get", {{"key", "y"}}, R"([{"deep":[1,2]}, true])"},
      {"get", {{"key", "missing"}}, "[null, false]"},
      {"has", {{"key", "x"}}, "true"},
      {"has", {{"key", "missing"}}, "false"},
      {"keys", {}, R"(["x","y"])"},
      {"values", {}, R"([1, {"deep":[1,2]}])"},
      {"entries", {}, R"([["x",1],["y",{"deep":[1,2]}]])"},
      {"length", {}, "2"},
      {"delete", {{"key", "x"}}, "true"},
      {"delete", {{"key", "x"}}, "false"},
      {"keys", {}, R"(["y"])"},
  };
  for (const auto& c : cases) {
    json::object args = c.extra;
    args["rid"] = rid;
    auto r = a.call(std::string("plugin:store|") + c.cmd, args);
    ASSERT_TRUE(r) << c.cmd << ": " << r.error();
    EXPECT_EQ(*r, json::parse(c.expect)) << c.cmd;
  }
  // reload drops unsaved changes; reset and clear empty the store.
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  ASSERT_TRUE(set(a, rid, "unsaved", true));
  ASSERT_TRUE(a.call("plugin:store|reload", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|keys", {{"rid", rid}}), json::parse(R"(["y"])"));
  ASSERT_TRUE(a.call("plugin:store|reset", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  ASSERT_TRUE(set(a, rid, "z", 1));
  ASSERT_TRUE(a.call("plugin:store|clear", {{"rid", rid}}));
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  a.run_for(200ms);
  EXPECT_EQ(read_text(a.data_dir() / "persist.json"), "{}");
}

TEST(Store, RefusesBadPathsAndArguments) {
  PluginApp a;
  for (const char* path : {"", "../escape.json", "sub/../../x.json", "/etc/passwd", "./x.json"}) {
    auto r = a.call("plugin:store|load", {{"path", path}});
    EXPECT_FALSE(r) << path;
  }
  EXPECT_FALSE(a.call("plugin:store|load", {{"path", 7}}));
  auto rid = load(a);
  auto r = a.call("plugin:store|get", {{"rid", rid}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid args `key` for command `plugin:store|get`: expected a string");
  r = a.call("plugin:store|get", {{"rid", 9999}, {"key", "a"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "store 9999 not found");
}

TEST(Store, AFileThatIsNotAnObjectIsKeptAside) {
  PluginApp a;
  fs::path file = a.data_dir() / "persist.json";
  {
    std::ofstream(file) << "{ not json";
  }
  auto rid = load(a);
  EXPECT_EQ(*a.call("plugin:store|length", {{"rid", rid}}), 0);
  EXPECT_EQ(read_text(a.data_dir() / "persist.json.corrupt"), "{ not json");
}

}  // namespace
}  // namespace vk::test
