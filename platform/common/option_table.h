// A program's command line as one table: the same entries are read by the parser and
// listed in the usage, so the options it takes and the options it shows cannot drift
// apart. For the programs and tools of the port (the DOS intro took no arguments).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CommandOption {
  std::string name;   // "--data"; empty for the one argument that is no option
  std::string alias;  // a second name ("-h"), or empty
  std::string value;  // what the option takes, as the usage shows it ("DIR"); empty for a switch
  std::string help;   // its lines in the usage, '\n' between them
  // Takes the value (empty for a switch). False: the value is bad.
  std::function<bool(const std::string& value)> take;
  bool ends = false;  // the reading stops after it: --help, --version
};

// The take of a switch that sets `flag`.
std::function<bool(const std::string&)> Sets(bool* flag);
// The take of an option whose value is kept as it is given.
std::function<bool(const std::string&)> Stores(std::string* text);

enum class CommandLineRead { kComplete, kEnded, kBad };

// Reads argv[1] on by the table, in order. kEnded once an option that ends the reading
// was taken; kBad with `error` saying what: "unknown option: X", "missing value for X",
// "bad value for X: V". An empty value is always a bad one.
CommandLineRead ReadCommandLine(const std::vector<CommandOption>& options, int argc, char** argv, std::string* error);

// The table as the usage lists it: one entry a block, the names and the value on the
// left ("  -h, --help", "  --data DIR"), the help lines in one column beside them.
std::string ListOptions(const std::vector<CommandOption>& options);
