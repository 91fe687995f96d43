/*
 * Checks the command-line reader against a small table: a flag, a value checked by a callback, an
 * option that ends the reading with a short name, and optionally an unnamed entry for a bare
 * argument. Read turns a list of strings into argc and argv, passes them through ReadCommandLine,
 * and keeps the result, the error text and the stored values in one Reading. The cases pair each
 * mistake with its result and message. The last test checks the help column ListOptions lays out.
 */
#include "platform/common/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table with one of each kind of entry, and what reading a command line left in it.
struct Reading {
  bool quiet = false, help = false;
  std::string name, file;
  std::string error;
  CommandLineRead result = CommandLineRead::kComplete;
};

// The entries write into `r`, so the Reading must outlive every use of the returned table.
std::vector<CommandOption> TableFor(Reading* r, bool withFile) {
  std::vector<CommandOption> options = {
      {"--quiet", "", "", "no output", Sets(&r->quiet)},
      {"--name", "", "NAME", "a name of letters only",
       [r](const std::string& value) {
         r->name = value;
         // Any character outside lowercase a to z rejects the value, so "Ada" fails on its capital
         // A.
         return value.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
       }},
      {"--help", "-h", "", "this text,\nthen exit", Sets(&r->help), true},
  };
  // Without this unnamed entry, a bare "notes.txt" is reported as an unknown option.
  if (withFile) options.push_back({"", "", "FILE", "the file", Stores(&r->file)});
  return options;
}

Reading Read(std::vector<std::string> arguments, bool withFile = false) {
  Reading r;
  // A program name goes first, so the given arguments begin at argv[1] as in a real main.
  arguments.insert(arguments.begin(), "program");
  std::vector<char*> argv;
  // data() gives writable pointers into the strings, which stay alive until ReadCommandLine
  // returns.
  for (std::string& a : arguments) argv.push_back(a.data());
  r.result = ReadCommandLine(TableFor(&r, withFile), int(argv.size()), argv.data(), &r.error);
  return r;
}

TEST(OptionTable, ReadsEachKindOfEntryAndSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    bool withFile;
    CommandLineRead result;
    std::string error;
  } const cases[] = {
      {{}, false, CommandLineRead::kComplete, ""},
      {{"--quiet", "--name", "ada"}, false, CommandLineRead::kComplete, ""},
      {{"--name"}, false, CommandLineRead::kBad, "missing value for --name"},
      {{"--name", ""}, false, CommandLineRead::kBad, "bad value for --name: "},
      {{"--name", "Ada"}, false, CommandLineRead::kBad, "bad value for --name: Ada"},
      {{"--loud"}, false, CommandLineRead::kBad, "unknown option: --loud"},
      {{"-"}, false, CommandLineRead::kBad, "unknown option: -"},
      {{"notes.txt"}, false, CommandLineRead::kBad, "unknown option: notes.txt"},
      {{"notes.txt"}, true, CommandLineRead::kComplete, ""},
      // An option that ends the reading makes what follows it irrelevant, not what
      // comes before it.
      {{"-h", "--loud"}, false, CommandLineRead::kEnded, ""},
      {{"--loud", "--help"}, false, CommandLineRead::kBad, "unknown option: --loud"},
  };
  for (const Case& c : cases) {
    const Reading r = Read(c.arguments, c.withFile);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(r.result, c.result) << line;
    EXPECT_EQ(r.error, c.error) << line;
  }
  const Reading r = Read({"--name", "ada", "--quiet", "notes.txt"}, true);
  EXPECT_EQ(r.name, "ada");
  EXPECT_TRUE(r.quiet);
  EXPECT_EQ(r.file, "notes.txt");
  EXPECT_TRUE(Read({"--help"}).help);
}

TEST(OptionTable, ListsEveryEntryWithItsHelpInOneColumn) {
  Reading r;
  EXPECT_EQ(ListOptions(TableFor(&r, true)),
            "  --quiet       no output\n"
            "  --name NAME   a name of letters only\n"
            "  -h, --help    this text,\n"
            "                then exit\n"
            "  FILE          the file\n");
}

}  // namespace
