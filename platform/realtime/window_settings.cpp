/*
 * Loads, parses, writes and combines the window's remembered look and fullscreen choice.
 * ReadWindowSettings reads a bounded amount of text and hands it to ParseWindowSettings.
 * WindowSettingsText writes the same line format back, and WriteWindowSettings stores it through a
 * temporary file renamed over the old one. StartingWindowSettings layers the command line and
 * environment over what was read.
 */
#include "platform/realtime/window_settings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/realtime/settings_folder.h"

namespace realtime {

namespace {

// A settings file is a few short lines; anything much longer is not one.
constexpr std::streamsize kLongestFile = 4096;

}  // namespace

std::filesystem::path WindowSettingsPath() {
  const std::filesystem::path folder = SettingsFolder();
  return folder.empty() ? folder : folder / "emberfog" / "settings";
}

std::optional<WindowSettings> ParseWindowSettings(const std::string& text, std::string* problem) {
  WindowSettings settings;
  std::istringstream lines(text);
  std::string line;
  // Lines are counted from 1 for the problem message; a name given twice keeps its last value.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows by hand
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, value, more;
    words >> name >> value;
    // Exactly two words: a missing value or a third word fails the line, so "look crt x" is
    // rejected.
    const bool oneValue = !value.empty() && !(words >> more);
    std::optional<Look> look;
    if (oneValue && name == "look" && (look = LookNamed(value))) {
      settings.look = *look;
    } else if (oneValue && name == "fullscreen" && (value == "yes" || value == "no")) {
      settings.fullscreen = value == "yes";
    } else {
      *problem = "line " + std::to_string(number) + " is not a setting (look sharp|crt, fullscreen yes|no)";
      // The first bad line rejects the whole file, the good lines before it included.
      return std::nullopt;
    }
  }
  return settings;
}

std::string WindowSettingsText(const WindowSettings& settings) {
  return std::string("# The Emberfog window as it was left: F10 switches the look, F11 fullscreen.\n") + "look " +
         LookName(settings.look) + "\nfullscreen " + (settings.fullscreen ? "yes" : "no") + "\n";
}

WindowSettings ReadWindowSettings(const std::filesystem::path& path, std::string* problem) {
  problem->clear();
  std::error_code error;
  // A missing file gives the defaults with an empty problem; a failed existence check also reports
  // false and ends the same way.
  if (path.empty() || !std::filesystem::exists(path, error)) return {};
  auto named = [&](const std::string& what) {
    *problem = path.string() + ": " + what + "; the remembered settings are ignored";
    return WindowSettings{};
  };
  std::ifstream file(path, std::ios::binary);
  // One byte more than the limit is read, so a file of exactly 4096 bytes passes and one of 4097
  // is too long.
  std::string text(size_t(kLongestFile) + 1, '\0');
  // A shorter file hits end of file, which sets failbit too; only a failure without eof counts as
  // unreadable.
  if (!file.read(text.data(), kLongestFile + 1) && !file.eof()) return named("cannot be read");
  text.resize(size_t(file.gcount()));
  if (text.size() > size_t(kLongestFile)) return named("too long for a settings file");
  std::string what;
  const std::optional<WindowSettings> settings = ParseWindowSettings(text, &what);
  return settings ? *settings : named(what);
}

bool WriteWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string* problem) {
  std::error_code error;
  // A failure here is not reported itself; the open below then fails and reports it.
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path fresh = path;
  fresh += ".new";
  {
    std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
    const std::string text = WindowSettingsText(settings);
    if (!(file << text) || !file.flush()) {
      *problem = path.string() + ": cannot be written; the settings are not remembered";
      std::filesystem::remove(fresh, error);
      return false;
    }
  }
  // The old file is replaced only after the whole text was written, so a failed write leaves it as
  // it was.
  std::filesystem::rename(fresh, path, error);
  if (error) {
    *problem = path.string() + ": cannot be written (" + error.message() + "); the settings are not remembered";
    std::filesystem::remove(fresh, error);
    return false;
  }
  return true;
}

WindowSettings StartingWindowSettings(std::optional<Look> lookAsked, bool fullscreenAsked, const char* environmentLook,
                                      const WindowSettings& remembered, std::string* problem) {
  problem->clear();
  WindowSettings settings = remembered;
  // The flag can only turn fullscreen on; a remembered fullscreen is not turned off here.
  settings.fullscreen = fullscreenAsked || remembered.fullscreen;
  const std::optional<Look> fromEnvironment =
      environmentLook != nullptr && environmentLook[0] != '\0' ? LookNamed(environmentLook) : std::nullopt;
  // An empty EMBERFOG_LOOK counts as unset and raises no problem.
  if (environmentLook != nullptr && environmentLook[0] != '\0' && !fromEnvironment) {
    *problem = std::string("EMBERFOG_LOOK=") + environmentLook + " is neither sharp nor crt; it is ignored";
  }
  if (lookAsked) {
    settings.look = *lookAsked;
  } else if (fromEnvironment) {
    settings.look = *fromEnvironment;
  }
  return settings;
}

}  // namespace realtime
