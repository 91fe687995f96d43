// What the window remembers between runs: the settings file's good and bad cases, a
// file written and read back, and how the command line, EMBERFOG_LOOK and the file
// decide how the window starts.
#include "platform/realtime/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using realtime::WindowSettings;

// Writes in binary so that "\r\n" in a case reaches the file unchanged; the stream is a temporary,
// closed at the end of the statement, so the file is complete before it is read.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every bad file must give the default settings and one line that starts with the file's path, a
// colon and the reason, and says the settings are ignored; a good file or no file must give no
// line at all.
TEST(WindowSettings, EachFileIsReadOrNamedInOneLineAndIgnored) {
  const ScratchFolder scratch("window-settings");
  // The settings that both good files, written by the window or by hand, must read back as.
  const WindowSettings crtFull{Look::kCrt, true};
  struct Case {
    const char* what;
    std::string text;  // the file's text; empty: no file at all
    WindowSettings read;
    std::string problem;  // what the line says after the file's name; empty: no line
  };
  // The picture's text is built with its length, 16, because it holds zero bytes and a plain C
  // string would end at the first one; the last case is nothing but comment characters, yet is
  // refused for its size alone.
  const Case cases[] = {
      {"no file", "", {}, ""},
      {"as the window writes it", realtime::WindowSettingsText(crtFull), crtFull, ""},
      {"by hand, with comments, blank lines and Windows line ends", "# mine\r\n\r\nfullscreen yes\r\nlook crt\r\n",
       crtFull, ""},
      {"a look of no name", "look vga\n", {}, "line 1 is not a setting"},
      {"fullscreen neither yes nor no", "look crt\nfullscreen maybe\n", {}, "line 2 is not a setting"},
      {"a setting of no name", "colour amber\n", {}, "line 1 is not a setting"},
      {"a setting without its value", "look\n", {}, "line 1 is not a setting"},
      {"a value too many", "look crt sharp\n", {}, "line 1 is not a setting"},
      {"a picture in its place", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {}, "line 1 is not a setting"},
      {"far too long", std::string(5000, '#'), {}, "too long for a settings file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = scratch.Path() / "settings";
    // Removed before each case so that a file left by the previous case is never read for "no
    // file"; removing a missing file is no error.
    fs::remove(path);
    if (!c.text.empty()) WriteText(path, c.text);
    // Starts non-empty so that a good read must clear it, not merely leave it alone.
    std::string problem = "left over";
    EXPECT_EQ(realtime::ReadWindowSettings(path, &problem), c.read);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      // Position 0 means the line begins with the path followed by ": " and the reason.
      EXPECT_EQ(problem.find(path.string() + ": " + c.problem), 0u) << problem;
      EXPECT_NE(problem.find("ignored"), std::string::npos) << problem;
      EXPECT_EQ(problem.find('\n'), std::string::npos) << "more than one line: " << problem;
    }
  }
  // A folder where the file should be cannot be read as one.
  fs::remove(scratch.Path() / "settings");
  // A folder in place of the file: opening it fails, and that failure has its own wording, checked
  // in full below.
  fs::create_directory(scratch.Path() / "settings");
  std::string problem;
  EXPECT_EQ(realtime::ReadWindowSettings(scratch.Path() / "settings", &problem), WindowSettings{});
  EXPECT_EQ(problem, (scratch.Path() / "settings").string() + ": cannot be read; the remembered settings are ignored");
}

TEST(WindowSettings, AFileWrittenIsReadBackAndItsFolderMade) {
  const ScratchFolder scratch("window-settings");
  // Two folders of this path do not exist yet, so the first write must make them.
  const fs::path path = scratch.Path() / "config" / "emberfog" / "settings";
  std::string problem;
  for (const WindowSettings settings : {WindowSettings{Look::kCrt, false}, WindowSettings{Look::kSharp, true}}) {
    // ASSERT, so that a failed write stops the test before an older file could be read back as if
    // it were this one.
    ASSERT_TRUE(realtime::WriteWindowSettings(path, settings, &problem)) << problem;
    EXPECT_EQ(realtime::ReadWindowSettings(path, &problem), settings);
    EXPECT_EQ(problem, "");
  }
  // No file with ".new" appended to the name is left beside the settings once the writes are done.
  EXPECT_FALSE(fs::exists(path.string() + ".new"));
  // A file where the folder should be: nothing is written, and that is said.
  WriteText(scratch.Path() / "blocked", "");
  // "blocked" is an ordinary file, so the folder cannot be made under it and the write returns
  // false.
  EXPECT_FALSE(realtime::WriteWindowSettings(scratch.Path() / "blocked" / "settings", {}, &problem));
  EXPECT_NE(problem.find("cannot be written"), std::string::npos) << problem;
}

TEST(WindowSettings, TheCommandLineThenEmberfogLookThenTheFileChooseTheStart) {
  const WindowSettings remembered{Look::kCrt, true};
  struct Case {
    std::optional<Look> lookAsked;
    bool fullscreenAsked;
    const char* environment;
    WindowSettings remembered, starting;
    bool complaint;
  };
  // A look asked on the command line beats EMBERFOG_LOOK, which beats the file; fullscreen asked
  // as false keeps the remembered fullscreen; an empty EMBERFOG_LOOK counts as unset; an unknown
  // name gives a complaint.
  const Case cases[] = {
      {std::nullopt, false, nullptr, {}, {}, false},
      {std::nullopt, false, nullptr, remembered, remembered, false},
      {std::nullopt, false, "sharp", remembered, {Look::kSharp, true}, false},
      {Look::kSharp, false, "crt", remembered, {Look::kSharp, true}, false},
      {Look::kCrt, true, nullptr, {}, {Look::kCrt, true}, false},
      {std::nullopt, false, "", remembered, remembered, false},
      {std::nullopt, false, "amber", {}, {}, true},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(realtime::StartingWindowSettings(c.lookAsked, c.fullscreenAsked, c.environment, c.remembered, &problem),
              c.starting);
    // Only whether a complaint was made is checked, not its wording.
    EXPECT_EQ(!problem.empty(), c.complaint) << problem;
  }
}

}  // namespace
