/*
 * Checks the rules that turn a click file and the popup's recent state into an action. The file
 * text holds a folder id and a time in seconds; parse_click_file splits it, replay_due judges its
 * age, and watch_step reports an id when the text changes. decide_click then chooses between
 * opening, closing and ignoring a click. Times are plain arguments, so no test depends on the real
 * clock.
 */
#include "popup/rules.h"

#include <gtest/gtest.h>

namespace vk::popup {
namespace {

TEST(ClickFile, ParsesIdAndSeconds) {
  struct Case {
    const char* text;
    const char* id;
    std::uint64_t secs;
  };
  // Both lines are trimmed, and one leading plus is accepted. A time that cannot be read becomes 0
  // without losing the id, and the largest 64-bit value still parses while one more gives 0.
  const Case cases[] = {
      {"f_abc\n1700000000\n", "f_abc", 1700000000},
      {"  f_abc  \r\n 1700000000 \r\n", "f_abc", 1700000000},
      {"f_abc\n+42", "f_abc", 42},
      {"f_abc", "f_abc", 0},                            // no time line
      {"f_abc\n", "f_abc", 0},                          // empty time line
      {"f_abc\n-5", "f_abc", 0},                        // a sign "-"
      {"f_abc\n12a", "f_abc", 0},                       // another character
      {"f_abc\n18446744073709551615", "f_abc", 18446744073709551615ull},
      {"f_abc\n18446744073709551616", "f_abc", 0},      // overflow
      {"f_abc\n+", "f_abc", 0},
      {"", "", 0},
      {"\n123", "", 123},
  };
  for (const auto& c : cases) {
    auto r = parse_click_file(c.text);
    EXPECT_EQ(r.id, c.id) << c.text;
    EXPECT_EQ(r.secs, c.secs) << c.text;
  }
}

TEST(ClickFile, ReplaysOnlyRecentClicks) {
  const std::uint64_t now_ms = 1'700'000'010'500;  // 1700000010 s and a half
  struct Case {
    std::uint64_t secs;
    bool due;
  };
  // The limit lies at ten seconds: 9.5 s is replayed and 10.5 s is not. A time of 0, which the
  // parser gives for a bad time line, is therefore far too old.
  const Case cases[] = {
      {1'700'000'001, true},   // 9 s old
      {1'700'000'000, false},  // 10 s old
      {1'700'000'010, true},   // now
      {1'800'000'000, true},   // in the future: 0 s old
      {0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replay_due(now_ms, {"f_1", c.secs}), c.due) << c.secs;
  }
  // An empty id is refused even when the time is current.
  EXPECT_FALSE(replay_due(now_ms, {"", 1'700'000'010}));
}

TEST(Watcher, SeesEachNewContentOnce) {
  // The steps below share this string, which watch_step updates, so their order matters.
  std::string last = "f_a\n100\n";
  // The same text twice in a row (two clicks in one second) is one click.
  EXPECT_EQ(watch_step(last, std::string("f_a\n100\n")), std::nullopt);
  // The whole text is compared, so the same id with a new time counts as a new click.
  EXPECT_EQ(watch_step(last, std::string("f_a\n101\n")), "f_a");
  EXPECT_EQ(watch_step(last, std::string("f_a\n101\n")), std::nullopt);
  // A read error keeps `last`; so does blank text.
  EXPECT_EQ(watch_step(last, std::nullopt), std::nullopt);
  EXPECT_EQ(watch_step(last, std::string(" \n\t")), std::nullopt);
  EXPECT_EQ(last, "f_a\n101\n");
  EXPECT_EQ(watch_step(last, std::string("f_b\n101\n")), "f_b");
  // Changed text whose first line is blank is taken but opens nothing.
  EXPECT_EQ(watch_step(last, std::string("\n102\n")), std::nullopt);
  EXPECT_EQ(last, "\n102\n");
}

TEST(ToggleRules, Table) {
  const std::uint64_t t = 1'000'000;
  struct Case {
    const char* name;
    ClickInput in;
    ClickAction action;
  };
  // Inputs run: now, last click, last hide, same folder, visible, detached. A detached popup or
  // another folder opens at once, even 100 ms after the last click. For the same folder a gap
  // under 700 ms is ignored; after that, a popup that is visible or was hidden 600 ms ago toggles
  // off, while one hidden 1000 ms ago opens again.
  const Case cases[] = {
      {"first click", {t, 0, 0, false, false, false}, ClickAction::Open},
      {"same folder visible 500 ms after", {t, t - 500, 0, true, true, false}, ClickAction::Debounce},
      {"same folder visible 800 ms after", {t, t - 800, 0, true, true, false}, ClickAction::ToggleOff},
      {"same folder visible exactly 700 ms after", {t, t - 700, 0, true, true, false}, ClickAction::ToggleOff},
      {"hidden by focus loss 600 ms ago, gap 900", {t, t - 900, t - 600, true, false, false}, ClickAction::ToggleOff},
      {"hidden by focus loss 600 ms ago, gap 300", {t, t - 300, t - 600, true, false, false}, ClickAction::Debounce},
      {"hidden 1000 ms ago", {t, t - 5000, t - 1000, true, false, false}, ClickAction::Open},
      {"hidden long ago", {t, t - 5000, t - 5000, true, false, false}, ClickAction::Open},
      {"other folder while visible", {t, t - 100, 0, false, true, false}, ClickAction::Open},
      {"detached, same folder visible", {t, t - 100, 0, true, true, true}, ClickAction::Open},
      {"detached, just hidden", {t, t - 100, t - 50, true, false, true}, ClickAction::Open},
      {"clock set back", {t, t + 5000, t + 5000, true, false, false}, ClickAction::Debounce},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_click(c.in).action, c.action) << c.name;
  }
  EXPECT_EQ(decide_click({t, t - 123, 0, false, false, false}).gap, 123u);
  // A last click later than now gives a gap of 0 instead of wrapping round to a huge unsigned
  // number, which is why the row with the clock set back is debounced.
  EXPECT_EQ(decide_click({t, t + 5, 0, false, false, false}).gap, 0u);
}

}  // namespace
}  // namespace vk::popup
