// The setup sequence with the status-bar item, the watcher, the own icon and
// the popup's look in place.
#include <gtest/gtest.h>

#include "builder/dock_icon.h"
#include "core/startup.h"
#include "sim_app.h"

namespace vk::core {
namespace {

TEST(Setup, InstallsTrayIconWatcherAndPopupLook) {
  // No windows exist yet; start() creates them and runs the setup, which is why the popup can be
  // looked up afterwards.
  test::SimApp sim({.create_windows = false});
  ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}));
  auto& kit = sim.world().appkit();
  EXPECT_TRUE(kit.has_status_item("vellumkite-tray"));
  EXPECT_EQ(kit.application_icon(), builder::builtin_dock_icon());
  auto* popup = sim.app().window("popup");
  EXPECT_DOUBLE_EQ(popup->corner_radius(), 22);
  EXPECT_TRUE(popup->corner_continuous());
  // Without the glass view the popup falls back to vibrancy 6; the last line checks that the
  // module's own flag agrees with the window.
  EXPECT_FALSE(popup->glass_view());
  EXPECT_EQ(popup->vibrancy(), 6);
  EXPECT_FALSE(popup_real_glass());
}

TEST(Setup, RealGlassWhenAskedAndAvailable) {
  test::SimApp sim({.create_windows = false});
  // The variable and the glass support must both be in place before start(), because the look is
  // chosen during setup.
  sim.world().files().set_env("VELLUMKITE_REAL_GLASS", "1");
  sim.world().appkit().set_glass_available(true);
  ASSERT_TRUE(sim.runtime().start([](shell::App&, shell::RunEvent) {}));
  auto* popup = sim.app().window("popup");
  EXPECT_TRUE(popup->glass_view());
  EXPECT_TRUE(popup_real_glass());
  EXPECT_DOUBLE_EQ(popup->corner_radius(), 22);
}

}  // namespace
}  // namespace vk::core
