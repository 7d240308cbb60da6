// The wallpaper-store search over property-list values and store files.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <set>

#include "backdrop/wallpaper_store.h"
#include "files.h"

namespace vk::backdrop {
namespace {

// Frees a node with everything under it. A value put into a dict or array belongs to that
// container, so the tests wrap only roots in Plist; wrapping a child as well would free it twice.
struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The tree stays with the caller. libplist allocates the output buffer, so the bytes are copied
// into the vector and the buffer is freed here.
std::vector<std::uint8_t> to_bin(plist_t p) {
  char* data = nullptr;
  uint32_t len = 0;
  plist_to_bin(p, &data, &len);
  std::vector<std::uint8_t> out(data, data + len);
  free(data);
  return out;
}

// {"url": s} wrapped `levels` times into a data value holding a binary
// property list ({"Configuration": <data>}).
plist_t nested(const std::string& s, int levels) {
  plist_t v = plist_new_dict();
  plist_dict_set_item(v, "url", plist_new_string(s.c_str()));
  // Each round turns the tree built so far into bytes and makes those bytes the only value of a
  // new dict. With levels 0 the plain {"url": s} comes back; with 2 the url sits in a data value
  // inside another data value.
  for (int i = 0; i < levels; ++i) {
    auto bytes = to_bin(v);
    // The bytes are a copy by now, so the old tree can go before v is pointed at its wrapper.
    plist_free(v);
    v = plist_new_dict();
    plist_dict_set_item(v, "Configuration",
                        plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // The result has no parent yet: the caller must attach it to a container or free it.
  return v;
}

// The set is moved into the closure, so the predicate stays usable after the argument is gone.
// Paths match by exact spelling, which lets a case tell a decoded path from a raw one.
PathExists existing(std::set<std::string> paths) {
  return [paths = std::move(paths)](const std::string& p) { return paths.contains(p); };
}

struct Case {
  const char* name;
  std::string stored;    // the string inside the store
  int levels;            // data levels around it
  // Paths the existence check accepts, spelled as the search must ask for them, so without scheme
  // or percent pairs.
  std::set<std::string> files;
  // nullopt when the search must find nothing.
  std::optional<std::string> expected;
};

TEST(WallpaperStoreSearch, FindsOnlyAcceptedExistingPictures) {
  const std::string lake = "/Users/me/Pictures/Lake at Dawn.JPG";
  const Case cases[] = {
      {"file URL, percent-encoded space, upper-case extension, answered as stored",
       "file:///Users/me/Pictures/Lake%20at%20Dawn.JPG", 0, {lake},
       "file:///Users/me/Pictures/Lake%20at%20Dawn.JPG"},
      {"plain path gets the scheme", "/Users/me/a.png", 0, {"/Users/me/a.png"}, "file:///Users/me/a.png"},
      {"wrong extension", "/Users/me/a.gif", 0, {"/Users/me/a.gif"}, std::nullopt},
      {"three-letter tif", "/Users/me/a.tif", 0, {"/Users/me/a.tif"}, std::nullopt},
      {"upper-case TIFF", "/Users/me/a.TIFF", 0, {"/Users/me/a.TIFF"}, "file:///Users/me/a.TIFF"},
      {"heic, heif and jpeg", "/a/b.HeIc", 0, {"/a/b.HeIc"}, "file:///a/b.HeIc"},
      {"missing file", "/Users/me/gone.png", 0, {}, std::nullopt},
      {"relative path", "Users/me/a.png", 0, {"Users/me/a.png"}, std::nullopt},
      {"empty text", "", 0, {""}, std::nullopt},
      {"bare scheme", "file://", 0, {""}, std::nullopt},
      {"existence checked on the decoded path", "file:///x/%C3%89t%C3%A9.png", 0, {"/x/Été.png"},
       "file:///x/%C3%89t%C3%A9.png"},
      {"encoded path whose raw spelling exists only", "file:///x/a%20b.png", 0, {"/x/a%20b.png"}, std::nullopt},
      {"one level of data", "/p/one.jpg", 1, {"/p/one.jpg"}, "file:///p/one.jpg"},
      {"two levels of data", "/p/two.jpeg", 2, {"/p/two.jpeg"}, "file:///p/two.jpeg"},
      {"three levels of data are not opened", "/p/three.jpg", 3, {"/p/three.jpg"}, std::nullopt},
  };
  for (const auto& c : cases) {
    Plist root(plist_new_dict());
    // The root takes over the nested tree, so freeing the root is enough.
    plist_dict_set_item(root.get(), "Choice", nested(c.stored, c.levels));
    auto bytes = to_bin(root.get());
    // This goes in through the serialised bytes, so parsing the store is covered together with the
    // search.
    EXPECT_EQ(find_wallpaper_in_store(bytes, existing(c.files)), c.expected) << c.name;
  }
}

TEST(WallpaperStoreSearch, SkipsSystemDefaultAndTakesTheFirstHitInFileOrder) {
  // The system default counts as existing, so a nullopt below can only come from its key being
  // skipped.
  auto exists = existing({"/sys/default.heic", "/u/first.png", "/u/second.png"});
  {
    Plist root(plist_new_dict());
    plist_dict_set_item(root.get(), "SystemDefault", nested("/sys/default.heic", 1));
    EXPECT_EQ(find_wallpaper_in_plist(root.get(), 2, exists), std::nullopt);
  }
  {
    // Keys out of alphabetical order: file order decides.
    Plist root(plist_new_dict());
    // This entry comes first and its file exists; it would be the answer if the key were not
    // passed over.
    plist_dict_set_item(root.get(), "SystemDefault", nested("/sys/default.heic", 0));
    // The hit lies inside a data value, yet it must win over the plain string that follows. The
    // search therefore has to open the data before it moves on to the next key.
    plist_dict_set_item(root.get(), "Zeta", nested("/u/first.png", 1));
    plist_t arr = plist_new_array();
    // Values that are neither text nor containers stand in front of the string, as a real store
    // may mix types.
    plist_array_append_item(arr, plist_new_bool(1));
    plist_array_append_item(arr, plist_new_uint(3));
    plist_array_append_item(arr, plist_new_string("/u/second.png"));
    plist_dict_set_item(root.get(), "Alpha", arr);
    // Alphabetical order would reach "Alpha" first and answer /u/second.png.
    EXPECT_EQ(find_wallpaper_in_plist(root.get(), 2, exists), "file:///u/first.png");
  }
  {
    // Data that is no property list is no hit; the search goes on.
    Plist root(plist_new_array());
    // The length 11 leaves out the terminating NUL of the literal.
    plist_array_append_item(root.get(), plist_new_data("not a plist", 11));
    plist_array_append_item(root.get(), plist_new_string("/u/second.png"));
    EXPECT_EQ(find_wallpaper_in_plist(root.get(), 2, exists), "file:///u/second.png");
  }
  // An empty store is an ordinary miss, not an error.
  EXPECT_EQ(find_wallpaper_in_store(std::vector<std::uint8_t>{}, exists), std::nullopt);
}

TEST(WallpaperStoreSearch, StopsAtAbsurdNesting) {
  auto exists = existing({"/u/deep.png"});
  // Every round hands v to a new array, so the outermost array owns the whole chain and is the one
  // node to free.
  auto wrapped = [](int levels) {
    plist_t v = plist_new_string("/u/deep.png");
    for (int i = 0; i < levels; ++i) {
      plist_t arr = plist_new_array();
      plist_array_append_item(arr, v);
      v = arr;
    }
    return Plist(v);
  };
  // The temporary Plist lives until the end of the full expression, so the pointer from get() is
  // valid during the search. Forty arrays are within reach and 5000 are not; the exact bound
  // between them is left open here.
  EXPECT_EQ(find_wallpaper_in_plist(wrapped(40).get(), 2, exists), "file:///u/deep.png");
  EXPECT_EQ(find_wallpaper_in_plist(wrapped(5000).get(), 2, exists), std::nullopt);
}

TEST(WallpaperStoreSearch, ReadsTheFixtureStoresXmlAndBinary) {
  auto read = [](const char* name) { return test::read_bytes(std::filesystem::path(VK_FIXTURES_DIR) / "macos" / name); };
  // These are decoded paths with plain spaces, while the expected answer below keeps its %20.
  auto exists = existing({"/Users/me/Pictures/Wallpapers/Lake at Dawn.jpg",
                          "/System/Library/Desktop Pictures/Sequoia Sunrise.heic"});
  const std::string lake = "file:///Users/me/Pictures/Wallpapers/Lake%20at%20Dawn.jpg";
  EXPECT_EQ(find_wallpaper_in_store(read("Index.plist"), exists), lake);
  EXPECT_EQ(find_wallpaper_in_store(read("Index.xml.plist"), exists), lake);
  EXPECT_EQ(find_wallpaper_in_store(read("Index-system-default-only.plist"), exists), std::nullopt);
  // The same store with no existing file gives no answer, so the hits above did depend on the
  // existence check.
  EXPECT_EQ(find_wallpaper_in_store(read("Index.plist"), existing({})), std::nullopt);
}

TEST(WallpaperStoreSearch, AStoreWithANulInAKeyCountsAsMissing) {
  // A binary store whose only key holds U+0000: libplist would assert when
  // the key is read. The answer is that of a missing store.
  const std::vector<std::uint8_t> hostile =
      test::read_bytes(std::filesystem::path(VK_FIXTURES_DIR) / "hostile/wallpaper-store-nul-key.plist");
  // An empty read would also answer nullopt and let the test pass without ever touching the key.
  ASSERT_FALSE(hostile.empty());
  // Every path counts as existing, so the nullopt can't be blamed on a missing picture.
  const auto always = [](const std::string&) { return true; };
  EXPECT_EQ(find_wallpaper_in_store(hostile, always), std::nullopt);

  // Embedded in a sound store, only that branch is passed over.
  Plist root(plist_new_array());
  // The bad store comes before the good string, so a hit on the string shows that the search went
  // on past it.
  plist_array_append_item(root.get(), plist_new_data(reinterpret_cast<const char*>(hostile.data()), hostile.size()));
  plist_array_append_item(root.get(), plist_new_string("/u/after.png"));
  EXPECT_EQ(find_wallpaper_in_store(to_bin(root.get()), always), "file:///u/after.png");
}

// A percent sign without two hex digits after it is copied and decoding resumes at the next
// character: in "%%41" the first sign stays and "%41" becomes A, giving "%A". Bytes that are not
// valid UTF-8 turn into U+FFFD, so "%FF" gives EF BF BD.
TEST(PercentDecode, DecodesPairsAndCopiesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"%41%62", "Ab"},       {"a%20b", "a b"},      {"%", "%"},           {"%4", "%4"},
      {"x%4", "x%4"},         {"%zz1", "%zz1"},      {"%4g", "%4g"},       {"%C3%A9", "é"},
      {"%FF", "\xEF\xBF\xBD"}, {"100%", "100%"},     {"%%41", "%A"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
}

// Lowering only ASCII letters would leave Î and the Greek capitals as they are. The extension
// check is given lowered text here, which is how ".JPEG" passes; ".tif" is refused in any case.
TEST(LowerCase, IsFullUnicode) {
  EXPECT_EQ(lower_case("ÎLE VERTE.PNG"), "île verte.png");
  EXPECT_EQ(lower_case("ΣΟΦΙΑ"), "σοφια");
  EXPECT_TRUE(has_wallpaper_extension(lower_case("/A/B.JPEG")));
  EXPECT_FALSE(has_wallpaper_extension(lower_case("/A/B.TIF")));
}

}  // namespace
}  // namespace vk::backdrop
