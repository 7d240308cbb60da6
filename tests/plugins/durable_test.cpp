// Replacing stored files: the bytes are flushed to the disk before the rename
// and the folder after it, and a flush or rename that fails leaves the file
// as it was with no temporary beside it. The flush and rename calls are
// swapped for ones that note each call and fail on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include "builder/persist_backup.h"
#include "common/pictures.h"
#include "common/replace_file.h"
#include "files.h"
#include "plugin_app.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

enum class Fail { nothing, temp_flush, rename, folder_flush };

struct Journal {
  std::mutex mu;
  std::vector<std::string> calls;  // "flush <path>", "rename <from>\t<to>"
  Fail fail = Fail::nothing;
};

Journal& journal() {
  static Journal j;
  return j;
}

std::string path_of_fd(int fd) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

int noting_flush(int fd) {
  std::string path = path_of_fd(fd);
  std::error_code ec;
  bool folder = fs::is_directory(path, ec);
  {
    auto& j = journal();
    std::lock_guard lock(j.mu);
    j.calls.push_back("flush " + path);
    if ((j.fail == Fail::temp_flush && !folder) || (j.fail == Fail::folder_flush && folder)) return EIO;
  }
  return default_durable_calls().flush(fd);
}

int noting_rename(const char* from, const char* to) {
  {
    auto& j = journal();
    std::lock_guard lock(j.mu);
    j.calls.push_back(std::string("rename ") + from + "\t" + to);
    if (j.fail == Fail::rename) return EXDEV;
  }
  return default_durable_calls().rename(from, to);
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) out[fs::relative(it->path(), dir).string()] = read_text(it->path());
  }
  return out;
}

class Durable : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = swap_durable_calls({noting_flush, noting_rename});
    arm(Fail::nothing);
  }
  void TearDown() override { swap_durable_calls(before_); }

  // Clears the journal; the calls from now on fail as `fail` says.
  void arm(Fail fail) {
    std::lock_guard lock(journal().mu);
    journal().calls.clear();
    journal().fail = fail;
  }
  std::vector<std::string> calls() {
    std::lock_guard lock(journal().mu);
    return journal().calls;
  }

  // The calls made a safe replacement of a file in `folder`: its temporary
  // flushed, renamed over the file, then the folder flushed.
  void expect_safe_replacement(const fs::path& folder, const std::string& what) {
    auto c = calls();
    auto rename = std::find_if(c.begin(), c.end(), [](const std::string& s) { return s.starts_with("rename "); });
    ASSERT_NE(rename, c.end()) << what << ": nothing renamed into place";
    std::string rest = rename->substr(7);
    std::string from = rest.substr(0, rest.find('\t')), to = rest.substr(rest.find('\t') + 1);
    EXPECT_EQ(fs::path(from).parent_path(), folder) << what;
    EXPECT_EQ(fs::path(to).parent_path(), folder) << what;
    ASSERT_NE(rename, c.begin()) << what << ": no flush before the rename";
    EXPECT_EQ(*(rename - 1), "flush " + from) << what;
    ASSERT_NE(rename + 1, c.end()) << what << ": no flush after the rename";
    EXPECT_EQ(*(rename + 1), "flush " + folder.string()) << what;
  }

  DurableCalls before_{};
};

TEST_F(Durable, AFileIsReplacedWholeOrNotAtAll) {
  PluginApp a;
  fs::create_directories(a.data_dir());
  const fs::path dir = fs::canonical(a.data_dir());
  const fs::path file = dir / "settings.json";
  struct Case {
    Fail fail;
    bool ok;
    const char* left;  // what the file holds afterwards
  } cases[] = {
      {Fail::nothing, true, "new"},
      {Fail::temp_flush, false, "old"},
      {Fail::rename, false, "old"},
      // Already in place, but not sure to last: said so.
      {Fail::folder_flush, false, "new"},
  };
  for (const auto& c : cases) {
    const auto i = static_cast<int>(c.fail);
    arm(Fail::nothing);
    ASSERT_TRUE(replace_file(file, "old"));
    arm(c.fail);
    auto replaced = replace_file(file, "new");
    EXPECT_EQ(replaced.ok(), c.ok) << "case " << i;
    EXPECT_EQ(read_text(file), c.left) << "case " << i;
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp")) << "case " << i;
    if (c.fail == Fail::nothing) {
      EXPECT_EQ(calls(), (std::vector<std::string>{"flush " + (dir / "settings.json.tmp").string(),
                                                    "rename " + (dir / "settings.json.tmp").string() + "\t" + file.string(),
                                                    "flush " + dir.string()}));
    }
  }
}

// Each writer of the library's files, on its second round after a first
// that succeeded.
struct Writer {
  const char* what;
  const char* folder;  // where it writes, in the data directory
  std::function<Status(PluginApp&, int round)> write;
};

Status status_of(const Result<json::value>& r) { return r ? Status{} : err(r.error()); }

const Writer kWriters[] = {
    {"the stored library", "",
     [](PluginApp& a, int round) -> Status {
       auto rid = a.call("plugin:store|load", {{"path", "persist.json"}});
       if (!rid) return err(rid.error());
       VK_TRY(status_of(a.call("plugin:store|set", {{"rid", *rid}, {"key", "k"}, {"value", round}})));
       return status_of(a.call("plugin:store|save", {{"rid", *rid}}));
     }},
    {"the backup", "",
     [](PluginApp& a, int round) { return builder::persist_backup_write(a.app(), "backup " + std::to_string(round)); }},
    {"a kept copy", "persist-copies",
     [](PluginApp& a, int round) -> Status {
       VK_TRY(builder::persist_keep_copy(a.app(), "copy " + std::to_string(round), "test"));
       return {};
     }},
    {"a picture", "pictures",
     [](PluginApp& a, int round) -> Status {
       std::string png = "\x89PNG\r\n\x1a\n" + std::to_string(round);
       VK_TRY(pictures_of(a.data_dir()).put(std::vector<std::uint8_t>(png.begin(), png.end())));
       return {};
     }},
};

TEST_F(Durable, EveryWriterOfTheLibraryFlushesAroundTheRename) {
  for (const auto& w : kWriters) {
    PluginApp a;
    const fs::path dir = fs::canonical(a.data_dir());
    ASSERT_TRUE(w.write(a, 0)) << w.what;
    arm(Fail::nothing);
    auto second = w.write(a, 1);
    ASSERT_TRUE(second) << w.what << ": " << second.error();
    expect_safe_replacement(w.folder[0] ? dir / w.folder : dir, w.what);
  }
}

TEST_F(Durable, AWriterWhoseFlushOrRenameFailsLeavesEveryFileAsItWas) {
  for (Fail fail : {Fail::temp_flush, Fail::rename}) {
    for (const auto& w : kWriters) {
      PluginApp a;
      const fs::path dir = a.data_dir();
      ASSERT_TRUE(w.write(a, 0)) << w.what;
      const auto before = snapshot(dir);
      arm(fail);
      EXPECT_FALSE(w.write(a, 1)) << w.what << ", case " << static_cast<int>(fail);
      arm(Fail::nothing);
      EXPECT_EQ(snapshot(dir), before) << w.what << ", case " << static_cast<int>(fail);
    }
  }
}

}  // namespace
}  // namespace vk::test
