/*
 * Parses argv against a table of CommandOption entries and renders the same table as usage text.
 * Find matches an argument starting with '-' by name or alias, and anything else to the entry with
 * an empty name. ReadCommandLine then gathers the value, passes it to the entry's take, and stops
 * early after an entry marked ends.
 */
#include "platform/common/option_table.h"

#include <algorithm>

namespace {

// The left column of an entry: "  -h, --help" or "  --data DIR" or "  DATA_FILE".
std::string LeftColumn(const CommandOption& option) {
  std::string left = "  ";
  if (!option.alias.empty()) left += option.alias + ", ";
  left += option.name;
  if (!option.value.empty()) left += (option.name.empty() ? "" : " ") + option.value;
  return left;
}

const CommandOption* Find(const std::vector<CommandOption>& options, const std::string& argument) {
  // A lone "-" counts as no option, so it goes to the positional entry like any other argument.
  const bool isOption = argument.size() > 1 && argument[0] == '-';
  for (const CommandOption& option : options) {
    // The first matching entry wins, so of two entries with the same name, or two positional
    // entries, only the earlier one is ever used.
    if (isOption ? argument == option.name || argument == option.alias : option.name.empty()) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::function<bool(const std::string&)> Sets(bool* flag) {
  return [flag](const std::string&) {
    *flag = true;
    return true;
  };
}

std::function<bool(const std::string&)> Stores(std::string* text) {
  return [text](const std::string& value) {
    *text = value;
    return true;
  };
}

CommandLineRead ReadCommandLine(const std::vector<CommandOption>& options, int argc, char** argv, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const CommandOption* option = Find(options, argument);
    if (option == nullptr) {
      *error = "unknown option: " + argument;
      return CommandLineRead::kBad;
    }
    std::string value;
    if (option->name.empty()) {
      value = argument;
    } else if (!option->value.empty()) {
      if (i + 1 >= argc) {
        *error = "missing value for " + argument;
        return CommandLineRead::kBad;
      }
      // The next argument is taken as the value even when it starts with '-'; for example, "--data
      // --help" stores "--help".
      value = argv[++i];
    }
    const bool takesValue = !option->value.empty();
    // An empty value is refused before take sees it, but only for entries with a value label;
    // switches always reach take with an empty value.
    if ((takesValue && value.empty()) || !option->take(value)) {
      *error = option->name.empty() ? "unexpected argument: " + value : "bad value for " + argument + ": " + value;
      return CommandLineRead::kBad;
    }
    if (option->ends) return CommandLineRead::kEnded;
  }
  return CommandLineRead::kComplete;
}

std::string ListOptions(const std::vector<CommandOption>& options) {
  constexpr size_t kGap = 3;
  size_t column = 0;
  for (const CommandOption& option : options) column = std::max(column, LeftColumn(option).size());
  // Help starts kGap columns after the widest left column; for example, a widest "  --data DIR" of
  // 12 characters puts help text at column 15.
  column += kGap;
  std::string list;
  for (const CommandOption& option : options) {
    std::string left = LeftColumn(option);
    left.resize(column, ' ');
    size_t start = 0;
    // Each help line gets its own output line, and lines after the first are indented to the help
    // column. An empty help still gives one line holding the left column.
    for (;;) {
      const size_t end = option.help.find('\n', start);
      list += left + option.help.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      left.assign(column, ' ');
      start = end + 1;
    }
  }
  return list;
}
