// make-pictures: draws the five pictures of the data file and writes the file; with
// --contact-sheet it also writes a PNG of the pictures as their scenes show them; with
// --icons the program's icons, and with --window-icon the source that gives the window
// the same icon.
//
//   make-pictures [--quiet] [DATA_FILE] [--contact-sheet SHEET.png [--scale N]]
//                 [--icons FOLDER] [--window-icon SOURCE.cpp]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "contact_sheet.h"
#include "data_file_builder.h"
#include "icon.h"
#include "pictures.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: make-pictures [--quiet] [DATA_FILE] [--contact-sheet SHEET.png [--scale N]]\n"
               "                     [--icons FOLDER] [--window-icon SOURCE.cpp]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataPath, sheetPath, iconFolder, windowIconPath;
  int scale = 1;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--contact-sheet" && i + 1 < argc) {
      sheetPath = argv[++i];
    } else if (arg == "--icons" && i + 1 < argc) {
      iconFolder = argv[++i];
    } else if (arg == "--window-icon" && i + 1 < argc) {
      windowIconPath = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
      if (scale < 1 || scale > 4) Usage();
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (!arg.empty() && arg[0] != '-' && dataPath.empty()) {
      dataPath = arg;
    } else {
      Usage();
    }
  }
  if (dataPath.empty() && sheetPath.empty() && iconFolder.empty() && windowIconPath.empty()) Usage();

  const std::vector<BuiltPicture> pictures = BuildPictures();
  if (!quiet) {
    for (size_t i = 0; i < pictures.size(); ++i) {
      const PictureRecipe& recipe = PictureRecipes()[i];
      std::printf("picture %zu %-17s %6zu of %6zu bytes encoded (detail %d), %zu padding", i + 1,
                  recipe.name, pictures[i].encodedBytes, recipe.length, pictures[i].detail,
                  recipe.length - pictures[i].encodedBytes - 769);
      for (const size_t bytes : pictures[i].finerBytes) std::printf("; finer: %zu", bytes);
      std::printf("\n");
    }
  }
  if (!dataPath.empty()) {
    const std::vector<uint8_t> file = JoinDataFile(pictures);
    std::FILE* out = std::fopen(dataPath.c_str(), "wb");
    if (out == nullptr) Fail("cannot write " + dataPath);
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) Fail("cannot write " + dataPath);
  }
  if (!sheetPath.empty() && !WriteContactSheet(sheetPath, pictures, scale)) {
    Fail("cannot write " + sheetPath);
  }
  if (!iconFolder.empty() && !WriteIcons(iconFolder)) {
    Fail("cannot write the icons into " + iconFolder);
  }
  if (!windowIconPath.empty() && !WriteWindowIconSource(windowIconPath)) {
    Fail("cannot write " + windowIconPath);
  }
  return 0;
}
