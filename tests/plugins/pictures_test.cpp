/*
 * Checks how pictures are stored as files named by their content, and how the library's store
 * swaps embedded pictures for references to those files. The Pictures cases drive a PictureStore
 * directly on a temporary directory, while the LibraryStore cases send load, get, set and save
 * commands through a whole PluginApp. Both use one short PNG whose hash and Base64 form are
 * written out as constants, so the expected names and references are fixed text. Within a case the
 * directory is the shared state: put and extract_data_urls add files to it, and prune_after_save
 * takes files away.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/pictures.h"
#include "files.h"
#include "plugin_app.h"

namespace vk::test {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The view carries its own length, so the zero byte inside kPng is copied and does not end the
// picture.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The smallest pictures by signature: the magic bytes and a little more.
const std::string kPng("\x89PNG\r\n\x1a\n\x00\x01", 10);
// Written out, not computed, so a change in how names are derived fails the tests instead of
// moving the expectation with it.
const std::string kPngHash = "289c77a179831309c3d4505952b0e5ff6bb91c0b4c6f68a9da8b1ed6d38c5e64";
// The ten bytes of kPng encoded: 16 characters, the last two being padding.
const std::string kPngBase64 = "iVBORw0KGgoAAQ==";

// Owns a fresh directory for one test. Declare it before the PictureStore that uses it, so that
// the store is destroyed first and the directory after it.
class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "vk-pictures-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, which is why the template is a mutable
    // local string; path_ takes its own copy of the result.
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, which matters inside a
    // destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(Pictures, NamedByTheHashOfTheirBytesAndTheSniffedType) {
  struct Case {
    std::string bytes;
    std::string name;
  };
  // Each name is 64 hex digits plus the extension for the leading bytes. The WebP sample needs its
  // explicit length of 16, since it holds three zero bytes that would otherwise cut it to five.
  const Case cases[] = {
      {kPng, kPngHash + ".png"},
      {std::string("\xff\xd8\xff\xe0jfif"), "65ac70528fd87ce84c1fc4d45d435ff9914886379886bd57d30f601461e29203.jpg"},
      {"GIF89a\x01", "f82624464e9e95dfae29e0e54c360aff84dda3c419fc8c3bd10ef668bbe7df9e.gif"},
      {std::string("RIFF\x04\x00\x00\x00WEBPVP8 ", 16), "d2136a1d2b91a7482aeb2f67cc2276724cd3c22a99296cedec2d68476b0d73b8.webp"},
  };
  TempDir tmp;
  PictureStore pictures(tmp.path());
  for (const auto& c : cases) {
    auto name = pictures.put(bytes_of(c.bytes));
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(*name, c.name);
    EXPECT_EQ(read_text(tmp.path() / "pictures" / c.name), c.bytes);
  }
  // Anything else is no picture and leaves nothing behind.
  for (std::string other : {std::string("<svg xmlns='http://www.w3.org/2000/svg'/>"), std::string("\x89PN"), std::string()}) {
    // The second sample is only the first three bytes of the PNG signature, so a partial match has
    // to be refused as well.
    EXPECT_FALSE(pictures.put(bytes_of(other))) << other;
  }
  // One file for each of the four accepted cases; the three refused inputs added none.
  EXPECT_EQ(files_in(tmp.path() / "pictures").size(), 4u);
}

TEST(Pictures, TheSamePictureIsKeptOnce) {
  TempDir tmp;
  PictureStore pictures(tmp.path());
  auto first = pictures.put(bytes_of(kPng));
  ASSERT_TRUE(first);
  fs::path file = tmp.path() / "pictures" / *first;
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  auto second = pictures.put(bytes_of(kPng));
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // Writing a temporary and renaming it over the file would give a new inode, so an equal inode
  // shows that the second put left the existing file alone.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(files_in(tmp.path() / "pictures"), std::vector<std::string>{*first});
}

TEST(Pictures, AWriteFailureIsReportedAndLeavesNothing) {
  TempDir tmp;
  write_text(tmp.path() / "pictures", "a file where the folder would be");
  PictureStore pictures(tmp.path());
  auto put = pictures.put(bytes_of(kPng));
  ASSERT_FALSE(put);
  EXPECT_NE(put.error().find("pictures"), std::string::npos) << put.error();
  std::string doc = R"({"bgImage":"data:image/png;base64,)" + kPngBase64 + R"("})";
  // The document holds a valid picture that cannot be written, so the whole call has to fail;
  // returning text with a reference would name a file that does not exist.
  auto extracted = pictures.extract_data_urls(doc);
  EXPECT_FALSE(extracted);
  EXPECT_EQ(read_text(tmp.path() / "pictures"), "a file where the folder would be");
}

TEST(Pictures, DataUrlsThatAreWholeStringValuesBecomeReferences) {
  TempDir tmp;
  PictureStore pictures(tmp.path());
  const std::string url = "data:image/png;base64," + kPngBase64;
  const std::string ref = "vk-picture:" + kPngHash + ".png";
  struct Case {
    std::string text;
    std::string want;
  };
  // In the last four cases the wanted text equals the input. For example, aGVsbG8= decodes to
  // "hello", which has no picture signature, and iVBORw0KGgo has 11 characters, not a multiple of
  // four.
  const Case cases[] = {
      {R"({"bgImage":")" + url + R"("})", R"({"bgImage":")" + ref + R"("})"},
      // A document kept as escaped text inside the store file.
      {R"({"doc":"{\"a\":\")" + url + R"(\",\"b\":\")" + url + R"(\"}"})",
       R"({"doc":"{\"a\":\")" + ref + R"(\",\"b\":\")" + ref + R"(\"}"})"},
      // Left as they are: part of a longer text, another type, bytes that are
      // no picture, Base64 that does not decode.
      {"{\"css\":\"url(" + url + ")\"}", "{\"css\":\"url(" + url + ")\"}"},
      {R"({"i":"data:image/svg+xml;base64,PHN2Zz4="})", R"({"i":"data:image/svg+xml;base64,PHN2Zz4="})"},
      {R"({"i":"data:image/png;base64,aGVsbG8="})", R"({"i":"data:image/png;base64,aGVsbG8="})"},
      {R"({"i":"data:image/png;base64,iVBORw0KGgo"})", R"({"i":"data:image/png;base64,iVBORw0KGgo"})"},
  };
  for (const auto& c : cases) {
    auto out = pictures.extract_data_urls(c.text);
    // A URL that is left in place is no error: the call still succeeds and gives the text back
    // unchanged.
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out->text, c.want);
  }
  // Three URLs were replaced over the first two cases, but they carry the same bytes and so share
  // one file.
  EXPECT_EQ(files_in(tmp.path() / "pictures"), std::vector<std::string>{kPngHash + ".png"});
}

TEST(Pictures, PruningKeepsWhatADocumentBackupOrKeptCopyNames) {
  TempDir tmp;
  Bytes pics[5];
  std::string names[5];
  {
    PictureStore run(tmp.path());
    for (int i = 0; i < 5; ++i) {
      // The digit appended to kPng makes five different contents, hence five names.
      pics[i] = bytes_of(kPng + std::to_string(i));
      names[i] = *run.put(pics[i]);
    }
  }
  // Each source names one picture: the backup 1, the kept copy 2, the corrupt file 3 and the saved
  // document 0. Nothing names picture 4.
  auto ref = [&](int i) { return "vk-picture:" + names[i]; };
  write_text(tmp.path() / "persist-backup.json", R"({"state":{"folders":[{"bgImage":")" + ref(1) + R"("}]}})");
  write_text(tmp.path() / "persist-copies" / "persist-20260101-000000-1.json",
             R"({"vellumkite-state":"{\"state\":{\"x\":\")" + ref(2) + R"(\"}}"})");
  write_text(tmp.path() / "persist.json.corrupt-20260101-000000-1", "[" + ref(3) + "]");
  // Left by a write that was cut short.
  write_text(tmp.path() / "pictures" / ("." + names[0] + ".tmp"), "half");

  // A later run: the saved document names the first picture only.
  PictureStore pictures(tmp.path());
  auto fresh = pictures.put(bytes_of(kPng + "new"));
  ASSERT_TRUE(fresh);
  std::string saved = R"({"vellumkite-state":"{\"folders\":[{\"bgImage\":\")" + ref(0) + R"(\"}]}"})";
  // Only picture 4 goes. The fresh one stays although no text names it, because this store has
  // just put it and the page may not have saved its reference yet.
  EXPECT_EQ(pictures.prune_after_save(saved), 1u);
  std::vector<std::string> want{names[0], names[1], names[2], names[3], *fresh};
  // The names are hashes, so their order has nothing to do with the index; sorting lines them up
  // with the listing.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(files_in(tmp.path() / "pictures"), want);

  // Once the backup and the copies name them no more, and the new picture
  // was saved and replaced, only what the document names is left.
  write_text(tmp.path() / "persist-backup.json", "{}");
  fs::remove_all(tmp.path() / "persist-copies");
  fs::remove(tmp.path() / "persist.json.corrupt-20260101-000000-1");
  // Pictures 1, 2 and 3 lost their last mention and go. This text names the fresh picture, which
  // ends its protection as not yet saved, so the next call, without that name, removes it.
  EXPECT_EQ(pictures.prune_after_save(saved + "vk-picture:" + *fresh), 3u);
  EXPECT_EQ(pictures.prune_after_save(saved), 1u);
  EXPECT_EQ(files_in(tmp.path() / "pictures"), std::vector<std::string>{names[0]});
}

// ---- the library's store

std::uint64_t load(PluginApp& a) {
  auto rid = a.call("plugin:store|load", {{"path", "persist.json"}});
  EXPECT_TRUE(rid) << (rid ? "" : rid.error());
  return rid ? rid->to_number<std::uint64_t>() : 0;
}

// A library saved with its pictures in it: the document is the text stored
// under its key.
std::string legacy_file(const std::string& url) {
  // The same URL sits in two fields, so both must turn into the same reference.
  json::object state{{"folders", json::array{json::object{{"id", "f"}, {"bgImage", url}, {"popupBgImage", url}}}}};
  json::object doc{{"state", state}, {"version", 6}};
  // Serialized twice: the inner document is a string value, so its quotes are escaped in the file
  // and the URL ends at a backslash.
  return json::serialize(json::object{{"vellumkite-state", json::serialize(doc)}});
}

TEST(LibraryStore, ReadsDataUrlPicturesAsReferencesAndKeepsTheOriginalBeforeTheNextSave) {
  PluginApp a;
  const std::string original = legacy_file("data:image/png;base64," + kPngBase64);
  write_text(a.data_dir() / "persist.json", original);
  auto rid = load(a);
  auto got = a.call("plugin:store|get", {{"rid", rid}, {"key", "vellumkite-state"}});
  ASSERT_TRUE(got) << got.error();
  // The answer to get is an array with the value as its first element.
  std::string doc(got->at(0).as_string());
  const std::string ref = "vk-picture:" + kPngHash + ".png";
  EXPECT_EQ(doc.find("data:image"), std::string::npos);
  EXPECT_NE(doc.find(ref), std::string::npos);
  EXPECT_EQ(read_text(a.data_dir() / "pictures" / (kPngHash + ".png")), kPng);
  // Reading changes nothing on disk.
  a.run_for(200ms);
  // The loop has run for 200 ms by now, so a save scheduled by the load would have shown up here.
  EXPECT_EQ(read_text(a.data_dir() / "persist.json"), original);
  EXPECT_FALSE(fs::exists(a.data_dir() / "persist-copies"));

  ASSERT_TRUE(a.call("plugin:store|set", {{"rid", rid}, {"key", "vellumkite-state"}, {"value", doc}}));
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  auto copies = files_in(a.data_dir() / "persist-copies");
  ASSERT_EQ(copies.size(), 1u);
  // The copy is the file as it was before loading, with the data URLs still in it, not the
  // converted document.
  EXPECT_EQ(read_text(a.data_dir() / "persist-copies" / copies[0]), original);
  std::string now = read_text(a.data_dir() / "persist.json");
  EXPECT_EQ(now.find("data:image"), std::string::npos);
  EXPECT_NE(now.find(ref), std::string::npos);
  // The next save keeps no further copy, and the picture stays: it is named.
  ASSERT_TRUE(a.call("plugin:store|set", {{"rid", rid}, {"key", "other"}, {"value", 1}}));
  ASSERT_TRUE(a.call("plugin:store|save", {{"rid", rid}}));
  EXPECT_EQ(files_in(a.data_dir() / "persist-copies").size(), 1u);
  EXPECT_TRUE(fs::exists(a.data_dir() / "pictures" / (kPngHash + ".png")));
}

TEST(LibraryStore, NoSaveOverTheOriginalWhenNoCopyOfItCanBeKept) {
  PluginApp a;
  const std::string original = legacy_file("data:image/png;base64," + kPngBase64);
  write_text(a.data_dir() / "persist.json", original);
  write_text(a.data_dir() / "persist-copies", "a file where the folder would be");
  auto rid = load(a);
  // Only an unrelated key changes, yet the save writes the whole file and would replace the
  // original pictures, so it must be refused too.
  ASSERT_TRUE(a.call("plugin:store|set", {{"rid", rid}, {"key", "other"}, {"value", 1}}));
  auto saved = a.call("plugin:store|save", {{"rid", rid}});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("no copy of the stored document could be kept"), std::string::npos) << saved.error();
  EXPECT_EQ(read_text(a.data_dir() / "persist.json"), original);
}

}  // namespace
}  // namespace vk::test
