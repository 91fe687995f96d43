// Where the window's settings live on a POSIX system: $XDG_CONFIG_HOME, else
// ~/.config, and nowhere when neither names a folder.
#include "platform/realtime/window_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/environment.h"

namespace fs = std::filesystem;

namespace {

TEST(SettingsFolder, TheFileLivesInTheXdgConfigFolder) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string xdgWas = xdg != nullptr ? xdg : "", homeWas = home != nullptr ? home : "";
  SetOrRemoveEnvironment("XDG_CONFIG_HOME", "/tmp/xdg");
  EXPECT_EQ(realtime::WindowSettingsPath(), fs::path("/tmp/xdg/emberfog/settings"));
  SetOrRemoveEnvironment("XDG_CONFIG_HOME", "relative");  // not to be used
  SetOrRemoveEnvironment("HOME", "/home/someone");
  EXPECT_EQ(realtime::WindowSettingsPath(), fs::path("/home/someone/.config/emberfog/settings"));
  SetOrRemoveEnvironment("HOME", nullptr);
  EXPECT_EQ(realtime::WindowSettingsPath(), fs::path());
  SetOrRemoveEnvironment("XDG_CONFIG_HOME", xdg != nullptr ? xdgWas.c_str() : nullptr);
  SetOrRemoveEnvironment("HOME", home != nullptr ? homeWas.c_str() : nullptr);
}

}  // namespace
