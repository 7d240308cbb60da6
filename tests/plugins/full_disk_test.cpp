// The stored library on a full disk: each case runs in a child process of its
// own whose data directory is a small tmpfs (a user and mount namespace of
// the child's, so no root is needed), filled up before the write under test.
// Where namespaces are not permitted the cases are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "builder/persist_backup.h"
#include "common/pictures.h"
#include "files.h"
#include "plugin_app.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kSkipped = 77;
constexpr std::string_view kKey = "vellumkite-state";

bool write_file(const char* path, std::string_view text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Enters a user and mount namespace of this (single-threaded) process;
// answers why not when it cannot.
std::optional<std::string> enter_namespaces() {
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return std::string("user and mount namespaces are not permitted here: ") + std::strerror(errno);
  }
  if (!write_file("/proc/self/setgroups", "deny") ||
      !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return std::string("the namespace's user cannot be mapped: ") + std::strerror(errno);
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mounts cannot be made private: ") + std::strerror(errno);
  }
  return std::nullopt;
}

// Mounts a tmpfs of `size` over `dir`; answers why not when it cannot.
std::optional<std::string> mount_small_disk(const fs::path& dir, std::string_view size) {
  fs::create_directories(dir);
  std::string opts = "size=" + std::string(size);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) != 0) {
    return std::string("a tmpfs cannot be mounted: ") + std::strerror(errno);
  }
  return std::nullopt;
}

// Fills the disk of `dir` with "filler" until a write fails for lack of space.
void fill_disk(const fs::path& dir) {
  int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::string block(4096, 'x');
  for (;;) {
    if (::write(fd, block.data(), block.size()) < 0) {
      ASSERT_EQ(errno, ENOSPC);
      break;
    }
  }
  for (;;) {
    if (::write(fd, block.data(), 1) < 0) break;
  }
  ::close(fd);
}

void free_disk(const fs::path& dir) { fs::remove(dir / "filler"); }

// Runs `body` in a child process with a fresh program whose data directory
// is a tmpfs of `size`: the test fails when a check in the child failed, and
// is skipped when the child could not mount its disk.
void on_small_disk(std::string_view size, const std::function<void(PluginApp&)>& body) {
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipefd[0]);
    auto skip = [&](const std::string& why) {
      (void)!::write(pipefd[1], why.data(), why.size());
      ::_exit(kSkipped);
    };
    // The namespaces before any thread: a process with threads cannot enter one.
    if (auto why = enter_namespaces()) skip(*why);
    {
      PluginApp a;
      fs::path dir = a.data_dir();
      if (auto why = mount_small_disk(dir, size)) skip(*why);
      body(a);
    }
    int code = ::testing::Test::HasFailure() ? 1 : 0;
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(pipefd[1]);
  std::string why;
  char buf[256];
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) why.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << why;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a check in the child failed (see above)";
}

std::uint64_t load(PluginApp& a) {
  auto rid = a.call("plugin:store|load", {{"path", "persist.json"}});
  EXPECT_TRUE(rid) << (rid ? "" : rid.error());
  return rid ? rid->to_number<std::uint64_t>() : 0;
}

Status call(PluginApp& a, std::string_view cmd, json::object args) {
  auto r = a.call(cmd, std::move(args));
  if (!r) return err(r.error());
  return {};
}

Status set_doc(PluginApp& a, std::uint64_t rid, const std::string& doc) {
  return call(a, "plugin:store|set", {{"rid", rid}, {"key", kKey}, {"value", doc}});
}

Status save(PluginApp& a, std::uint64_t rid) { return call(a, "plugin:store|save", {{"rid", rid}}); }

// A document of about `bytes` characters whose folder is named `name`.
std::string document(std::string_view name, std::size_t bytes) {
  json::object folder{{"id", "f1"}, {"name", name}, {"notes", std::string(bytes, 'n')}};
  json::object doc{{"state", json::object{{"folders", json::array{folder}}}}, {"version", 6}};
  return json::serialize(doc);
}

// The smallest picture by signature, with `extra` bytes after it.
std::vector<std::uint8_t> png(std::size_t extra, char fill) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s.append(extra, fill);
  return {s.begin(), s.end()};
}

// No temporary of a write cut short is left anywhere on the disk.
void expect_no_temporaries(const fs::path& dir) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    EXPECT_FALSE(it->path().filename().string().ends_with(".tmp")) << it->path();
  }
}

TEST(FullDisk, ASaveFailsLeavingTheDocumentAndItsBackupAsTheyWereAndSucceedsOnceThereIsSpace) {
  on_small_disk("1m", [](PluginApp& a) {
    fs::path dir = a.data_dir();
    auto rid = load(a);
    const std::string before = document("before", 20'000);
    ASSERT_TRUE(set_doc(a, rid, before));
    ASSERT_TRUE(save(a, rid));
    ASSERT_TRUE(builder::persist_backup_write(a.app(), before));
    const std::string stored = read_text(dir / "persist.json");
    const std::string backup = read_text(dir / "persist-backup.json");
    ASSERT_EQ(backup, before);

    fill_disk(dir);
    const std::string after = document("after", 200'000);
    ASSERT_TRUE(set_doc(a, rid, after));
    // The save a change schedules fails on its own, then the page's explicit one.
    a.run_for(300ms);
    auto saved = save(a, rid);
    EXPECT_FALSE(saved);
    auto backed_up = builder::persist_backup_write(a.app(), after);
    EXPECT_FALSE(backed_up);
    EXPECT_EQ(read_text(dir / "persist.json"), stored);
    EXPECT_EQ(read_text(dir / "persist-backup.json"), backup);
    expect_no_temporaries(dir);

    free_disk(dir);
    ASSERT_TRUE(save(a, rid));
    ASSERT_TRUE(builder::persist_backup_write(a.app(), after));
    EXPECT_EQ(json::parse(read_text(dir / "persist.json")).at(kKey).as_string(), after);
    EXPECT_EQ(read_text(dir / "persist-backup.json"), after);
  });
}

TEST(FullDisk, NoCopyOfAStoredDocumentMeansItIsNotReplaced) {
  on_small_disk("1m", [](PluginApp& a) {
    fs::path dir = a.data_dir();
    // A document saved before pictures were kept as files: the first save
    // after reading it keeps a copy of it as it was.
    std::string picture = "data:image/png;base64,iVBORw0KGgo" + std::string(40'001, 'A');
    json::object folder{{"id", "f1"}, {"bgImage", picture}};
    json::object doc{{"state", json::object{{"folders", json::array{folder}}}}, {"version", 6}};
    const std::string legacy = json::serialize(json::object{{kKey, json::serialize(doc)}});
    write_text(dir / "persist.json", legacy);
    auto rid = load(a);
    // An unusable document under another key, that the page copies before replacing it.
    ASSERT_TRUE(call(a, "plugin:store|set", {{"rid", rid}, {"key", "unread"}, {"value", std::string(30'000, '{')}}));

    fill_disk(dir);
    auto saved = save(a, rid);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("no copy of the stored document could be kept"), std::string::npos) << saved.error();
    auto kept = a.call("plugin:store|keep_copy", {{"rid", rid}, {"key", "unread"}});
    EXPECT_FALSE(kept);
    auto kept_by_page = builder::persist_keep_copy(a.app(), std::string(30'000, '['), "unusable");
    EXPECT_FALSE(kept_by_page);
    EXPECT_EQ(read_text(dir / "persist.json"), legacy);
    // No empty or cut-short copy stands for the document.
    for (const auto& name : files_in(dir / "persist-copies")) ADD_FAILURE() << "a copy was left: " << name;
    expect_no_temporaries(dir);

    free_disk(dir);
    ASSERT_TRUE(save(a, rid));
    auto copies = files_in(dir / "persist-copies");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_text(dir / "persist-copies" / copies[0]), legacy);
  });
}

TEST(FullDisk, ADocumentReadWithItsPicturesForLackOfSpaceIsStillCopiedBeforeItIsReplaced) {
  on_small_disk("1m", [](PluginApp& a) {
    fs::path dir = a.data_dir();
    std::string picture = "data:image/png;base64,iVBORw0KGgo" + std::string(200'001, 'A');
    json::object folder{{"id", "f1"}, {"bgImage", picture}};
    json::object doc{{"state", json::object{{"folders", json::array{folder}}}}, {"version", 6}};
    const std::string legacy = json::serialize(json::object{{kKey, json::serialize(doc)}});
    write_text(dir / "persist.json", legacy);
    fill_disk(dir);
    // No room for its pictures' files: read with the pictures in it.
    auto rid = load(a);
    EXPECT_TRUE(files_in(dir / "pictures").empty());

    // Space is back, and the page saves the library with its pictures as files.
    free_disk(dir);
    auto name = pictures_of(dir).put(png(150'000, 'c'));
    ASSERT_TRUE(name) << name.error();
    const std::string now = R"({"state":{"folders":[{"id":"f1","bgImage":"vk-picture:)" + *name + R"("}]},"version":6})";
    ASSERT_TRUE(set_doc(a, rid, now));
    ASSERT_TRUE(save(a, rid));
    auto copies = files_in(dir / "persist-copies");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_text(dir / "persist-copies" / copies[0]), legacy);
  });
}

TEST(FullDisk, APictureThatCannotBeWrittenIsReportedAndNothingNamedGoesMissing) {
  on_small_disk("1m", [](PluginApp& a) {
    fs::path dir = a.data_dir();
    auto& pictures = pictures_of(dir);
    auto first = pictures.put(png(20'000, 'a'));
    ASSERT_TRUE(first) << first.error();
    auto rid = load(a);
    const std::string doc = R"({"state":{"folders":[{"id":"f1","bgImage":"vk-picture:)" + *first + R"("}]},"version":6})";
    ASSERT_TRUE(set_doc(a, rid, doc));
    ASSERT_TRUE(save(a, rid));
    const std::string stored = read_text(dir / "persist.json");

    fill_disk(dir);
    auto second = pictures.put(png(300'000, 'b'));
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("No space left"), std::string::npos) << second.error();
    // A legacy document read now keeps its pictures in it: nothing refers to a file not written.
    std::string url = "data:image/png;base64,iVBORw0KGgo" + std::string(400'001, 'B');
    auto extracted = pictures.extract_data_urls(R"({"a":")" + url + R"("})");
    EXPECT_FALSE(extracted);
    EXPECT_EQ(files_in(dir / "pictures"), std::vector<std::string>{*first});
    EXPECT_EQ(read_text(dir / "persist.json"), stored);
    expect_no_temporaries(dir);

    free_disk(dir);
    auto again = pictures.put(png(300'000, 'b'));
    ASSERT_TRUE(again) << again.error();
    EXPECT_TRUE(pictures.path_of(*again));
    EXPECT_TRUE(pictures.path_of(*first));
  });
}

}  // namespace
}  // namespace vk::test
