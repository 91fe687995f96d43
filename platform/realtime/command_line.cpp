/*
 * Reads the command line once at the start of main and keeps what the window and the ending need
 * in file-scope state. The option table's actions write straight into that state and into the
 * caller's help and version flags; ReadCommandLine then reports a complete, a bad or an ended
 * reading. Only a complete one reads the remembered window settings and joins them with the
 * options and EMBERFOG_LOOK into the starting settings. StartingSettings and WaitAtEndRequested
 * return these defaults until TakeCommandLine has run.
 */
#include "platform/realtime/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/data_folders_help.h"
#include "platform/common/option_table.h"
#include "platform/common/own_console.h"
#include "platform/common/program_arguments.h"
#include "platform/common/standard_streams.h"

namespace realtime {

namespace {

bool fullscreen = false;
bool waitAtEnd = false;
// Stays empty unless --look names a look that LookNamed knows; an unknown name leaves it empty and
// the option's action returns false.
std::optional<Look> look;
WindowSettings starting;

constexpr const char* kUsageHead = R"(usage: emberfog [--fullscreen] [--look sharp|crt] [--wait-at-end]
A 1990s-style demoscene intro by Corvexia. It asks for a sound card on this
terminal, one key per question, then shows its scenes in a window to its music.

)";
constexpr const char* kUsageTail = R"(
In the window: Escape ends the intro; Alt+Enter or F11 switch fullscreen on and off;
F10 switches between the sharp and the CRT look. The window remembers both for the
next run. EMBERFOG_LOOK=crt or sharp chooses the look when --look does not.
)";

// The actions keep the pointers given, so the two flags must outlive the reading of the command
// line.
std::vector<CommandOption> Options(bool* help, bool* version) {
  return {
      {"--fullscreen", "", "", "start in fullscreen", Sets(&fullscreen)},
      {"--look", "", "sharp|crt",
       "sharp pixels, or a VGA monitor's scanlines, mask and\n"
       "gamma (from 960 rows on; smaller stays sharp)",
       [](const std::string& value) { return (look = LookNamed(value)).has_value(); }},
      {"--wait-at-end", "", "",
       "after the last line, wait for a key (for a terminal\n"
       "that closes when the intro ends, as the desktop entry's does)",
       Sets(&waitAtEnd)},
      {"--help", "-h", "", "this text, then exit", Sets(help), true},
      {"--version", "", "", "the version, then exit", Sets(version), true},
  };
}

std::string Usage(const std::vector<CommandOption>& options) {
  return kUsageHead + ListOptions(options) + kUsageTail + kIntroDataFoldersHelp;
}

}  // namespace

WindowSettings StartingSettings() { return starting; }
bool WaitAtEndRequested() { return waitAtEnd; }

}  // namespace realtime

// True to go on with the run; false with *exitCode set, 2 after a bad line and 0 after help or
// version.
bool TakeCommandLine(int argc, char** argv, int* exitCode) {
  // The first call of main, before any file is opened.
  OpenClosedStandardStreams();
  TakeArgumentsInUtf8(argc, argv);
  using namespace realtime;
  bool help = false, version = false;
  const std::vector<CommandOption> options = Options(&help, &version);
  std::string error;
  switch (ReadCommandLine(options, argc, argv, &error)) {
    case CommandLineRead::kComplete: {
      // Read now, so that a word about a bad file comes before the sound dialog.
      std::string problem;
      const WindowSettings remembered = ReadWindowSettings(WindowSettingsPath(), &problem);
      if (!problem.empty()) std::fprintf(stderr, "emberfog: %s\n", problem.c_str());
      starting = StartingWindowSettings(look, fullscreen, std::getenv("EMBERFOG_LOOK"), remembered, &problem);
      if (!problem.empty()) std::fprintf(stderr, "emberfog: %s\n", problem.c_str());
      return true;
    }
    case CommandLineRead::kBad: {
      const std::string text = "emberfog: " + error + "\n" + Usage(options);
      WriteToStandardError(text.data(), text.size());
      // Lets the error and the usage be read where the console would close with the program.
      KeepConsoleForAKey();
    }
      *exitCode = 2;
      return false;
    case CommandLineRead::kEnded: break;
  }
  // The reading ended at the first of the two.
  if (help) std::fputs(Usage(options).c_str(), stdout);
  // The version macro must be a string literal: it is joined to the text when compiled.
  if (version) std::puts("emberfog " EMBERFOG_VERSION);
  *exitCode = 0;
  return false;
}
