// A program on the slave side of a fresh pseudo-terminal, driven from the master side
// as a person at the terminal would: keys typed, the screen read, the terminal's mode
// looked at. Every wait ends as soon as its condition holds, or after the patience.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct TerminalLaunch {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> setEnvironment;
  std::vector<std::string> unsetEnvironment;
  std::filesystem::path folder;  // the working folder; empty keeps the test's own
  std::chrono::milliseconds patience{10000};
  bool leaveNoCoreFile = false;  // for programs that are made to crash
};

class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(const TerminalLaunch& launch);
  ~ProgramOnTerminal();  // kills the program if it still runs

  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool Valid() const { return pid_ > 0 && master_ >= 0; }
  pid_t Pid() const { return pid_; }

  // The terminal's mode now, and as it was before the program started.
  termios Mode() const;
  const termios& OwnMode() const { return ownMode_; }
  // Sets the terminal's mode from outside, as a shell does.
  bool SetMode(const termios& mode);
  // Neither line editing nor echo: the program waits for single keys.
  bool Raw() const;

  // Waits until the program has the terminal raw, that is, waits for a key.
  bool WaitUntilReading();
  bool Type(const std::string& keys);
  // Types `keys` once the terminal has shown as much as `shownBefore` and the program,
  // raw, waits for a key: typed any earlier, the terminal itself could echo them. The
  // text shown is left for the test to compare.
  bool TypeWhenAsked(const std::string& shownBefore, const std::string& keys);

  // Everything the terminal has shown so far.
  const std::string& Screen() const { return screen_; }
  // Everything the terminal shows, until it shows `expected` or the program closes it.
  const std::string& ScreenUntil(const std::string& expected);
  // Everything the terminal showed, once the program has closed it.
  const std::string& ScreenUntilClosed();

  // The program's wait status; a program still running after the patience is killed
  // and its status says so. -1 when there is no program to wait for.
  int WaitForEnd();

 private:
  std::chrono::steady_clock::time_point Deadline() const;
  // Reads what the terminal has to show; the slave's last close reads as an error.
  void Collect(int waitMilliseconds);

  std::chrono::milliseconds patience_;
  int master_ = -1;
  pid_t pid_ = -1;
  termios ownMode_{};
  std::string screen_;
  bool closed_ = false;
};
