// Where the data files are found: the first folder of the search that holds
// emberfog.dat gives both files. Each case runs in a child, as the folder is chosen
// once a run; the current folder is "here" under a scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/common/data_folder.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class DataFolder : public ::testing::Test {
 protected:
  DataFolder() { fs::create_directories(root / "here"); }

  void Create(const std::vector<std::string>& files) const {
    for (const std::string& file : files) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file).close();
    }
  }

  // Runs `body` in a child in "here", with $XDG_DATA_DIRS holding `xdg`, each entry
  // under the scratch folder unless it is empty or "relative"; returns what it printed.
  std::string InChild(const std::vector<std::string>& xdg, const std::function<void()>& body) const {
    std::string dirs;
    for (const std::string& dir : xdg) {
      if (&dir != &xdg.front()) dirs += ":";
      dirs += dir.empty() || dir == "relative" ? dir : (root / dir).string();
    }
    return RunInChild([&] {
             const char* const dataFiles[] = {"emberfog.dat", "emberfog.s3m"};
             UseDataFiles(dataFiles, 2);
             fs::current_path(root / "here");
             ::setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
             body();
           })
        .output;
  }

  static void Print(const std::string& text) { std::printf("%s\n", text.c_str()); }

  ScratchFolder scratch{"emberfog-data-folder"};
  fs::path root = fs::canonical(scratch.Path());
};

TEST_F(DataFolder, BothFilesComeFromTheFirstFolderThatHoldsThePictures) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> xdg;
    const char* chosen;  // the folder both files are opened in
  };
  // clang-format off
  const Case cases[] = {
      {"the current folder comes first", {"here/emberfog.dat", "one/emberfog/emberfog.dat"}, {"one"}, "here"},
      {"then each XDG folder in turn", {"two/emberfog/emberfog.dat"}, {"one", "two"}, "two/emberfog"},
      {"a folder with the music alone is passed by",
       {"here/emberfog.s3m", "one/emberfog/emberfog.s3m", "two/emberfog/emberfog.dat"}, {"one", "two"},
       "two/emberfog"},
      {"empty and relative XDG entries are skipped", {"two/emberfog/emberfog.dat"}, {"", "relative", "two"},
       "two/emberfog"},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) fs::remove_all(entry);
    fs::create_directories(root / "here");
    Create(c.files);
    const std::string output = InChild(c.xdg, [] {
      Print(DataFilePath("emberfog.s3m"));
      Print(DataFilePath("emberfog.dat"));
      Print(DataFilePath("test.s3m"));  // not a data file: opened as named
    });
    const fs::path chosen = root / c.chosen;
    EXPECT_EQ(output, (chosen / "emberfog.s3m").string() + "\n" + (chosen / "emberfog.dat").string() + "\ntest.s3m\n")
        << c.name;
  }
}

TEST_F(DataFolder, WithoutThePicturesTheMusicIsTakenWhereverItIsFirstFound) {
  // The run then ends at the missing pictures, naming the folders searched.
  Create({"one/emberfog.s3m", "two/emberfog/emberfog.s3m"});
  EXPECT_EQ(InChild({"one", "two"},
                    [] {
                      std::printf("[%s]\n", DataFilePath("emberfog.s3m").c_str());
                      std::printf("[%s]\n", DataFilePath("emberfog.dat").c_str());
                    }),
            "[" + (root / "two/emberfog/emberfog.s3m").string() + "]\n[]\n");
}

TEST_F(DataFolder, AMissingFileIsSaidToBeLookedForWhereItWas) {
  const fs::path executableFolder = fs::read_symlink("/proc/self/exe").parent_path();
  const std::string searched = (root / "here").string() + ", " + executableFolder.string() + ", " +
                               (executableFolder.parent_path() / "share/emberfog").string() + ", " +
                               (root / "one/emberfog").string();
  EXPECT_EQ(InChild({"one"},
                    [] {
                      Print(LookedForIn("emberfog.dat"));
                      Print(LookedForIn("emberfog.s3m"));
                      Print(LookedForIn("other.txt"));
                    }),
            searched + "\n" + searched + "\n" + (root / "here").string() + "\n");

  Create({"one/emberfog/emberfog.dat"});
  EXPECT_EQ(InChild({"one"}, [] { Print(LookedForIn("emberfog.s3m")); }), (root / "one/emberfog").string() + "\n");
}

TEST_F(DataFolder, AFolderNamedForTheRunIsTheOnlyOne) {
  // The capture's --data: no search, even where the current folder holds the files.
  Create({"here/emberfog.dat", "here/emberfog.s3m"});
  fs::create_directories(root / "given");
  EXPECT_EQ(InChild({},
                    [] {
                      UseOnlyDataFolder("../given");
                      Print(DataFilePath("emberfog.dat"));
                      Print(LookedForIn("emberfog.dat"));
                    }),
            (root / "given/emberfog.dat").string() + "\n" + (root / "given").string() + "\n");
}

}  // namespace
