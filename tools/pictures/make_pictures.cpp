// make-pictures: draws the five pictures of the data file and writes the file; with
// --contact-sheet it also writes a PNG of the pictures as their scenes show them; with
// --icons the program's icons, and with --window-icon the source that gives the
// window the same icon. make-pictures --help lists its options.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "data_file_builder.h"
#include "icon.h"
#include "pictures.h"
#include "platform/common/option_table.h"

namespace {

constexpr const char* kUsageHead =
    "usage: make-pictures [--quiet] [DATA_FILE] [--contact-sheet SHEET.png [--scale N]]\n"
    "                     [--icons FOLDER] [--window-icon SOURCE.cpp]\n\n";

}  // namespace

// Reads the options, reports each picture's size unless quiet, then writes each output that was
// asked for; bad usage exits with status 2 before any picture is built.
int main(int argc, char** argv) {
  std::string dataPath, sheetPath, iconFolder, windowIconPath;
  int scale = 1;
  bool quiet = false, help = false;
  // clang-format off
  const std::vector<CommandOption> options = {
      {"", "", "DATA_FILE", "the picture file to write",
       [&dataPath](const std::string& value) {
         if (!dataPath.empty()) return false;  // one file only
         dataPath = value;
         return true;
       }},
      {"--contact-sheet", "", "SHEET.png", "the pictures as their scenes show them, as a PNG",
       Stores(&sheetPath)},
      {"--scale", "", "N", "the contact sheet's scale, 1 to 4 (default 1)",
       [&scale](const std::string& value) {
         // std::atoi gives 0 for text that is not a number, and 0 lies outside 1 to 4, so "--scale
         // x" is rejected just as "--scale 5" is.
         scale = std::atoi(value.c_str());
         return scale >= 1 && scale <= 4;
       }},
      {"--icons", "", "FOLDER", "the program's icons, 32 to 256 px", Stores(&iconFolder)},
      {"--window-icon", "", "SOURCE.cpp", "the source that gives the window its icon",
       Stores(&windowIconPath)},
      {"--quiet", "", "", "no report of the pictures' sizes", Sets(&quiet)},
      {"--help", "-h", "", "this text", Sets(&help), true},
  };
  // clang-format on
  const std::string usage = kUsageHead + ListOptions(options);
  std::string error;
  const bool read = ReadCommandLine(options, argc, argv, &error) != CommandLineRead::kBad;
  // Help is checked before any error, so --help prints the usage and exits 0 even when other
  // options were bad.
  if (help) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  // Checked only after a good read, so it does not replace the message of a failed one.
  if (read && dataPath.empty() && sheetPath.empty() && iconFolder.empty() && windowIconPath.empty()) {
    error = "nothing to write";
  }
  if (!error.empty()) {
    // The usage follows the error, and status 2 marks a usage error rather than a failed write.
    std::fprintf(stderr, "make-pictures: %s\n%s", error.c_str(), usage.c_str());
    return 2;
  }

  // The pictures are built whichever outputs were asked for, even icons alone.
  const std::vector<BuiltPicture> pictures = BuildPictures();
  if (!quiet) {
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Each built picture is paired with the recipe at the same index.
      const PictureRecipe& recipe = PictureRecipes()[i];
      // The padding is the stored length less the encoded bytes and the 769 of the 0Ch marker and
      // 256 three-byte palette entries: a length of 20,000 with 15,000 encoded shows 4,231.
      std::printf("picture %zu %-17s %6zu of %6zu bytes encoded (detail %d), %zu padding", i + 1, recipe.name,
                  pictures[i].encodedBytes, recipe.length, pictures[i].detail,
                  recipe.length - pictures[i].encodedBytes - 769);
      for (const size_t bytes : pictures[i].finerBytes) std::printf("; finer: %zu", bytes);
      std::printf("\n");
    }
  }
  if (!dataPath.empty()) {
    const std::vector<uint8_t> file = JoinDataFile(pictures);
    // Opened in binary mode so the bytes are written unchanged.
    std::FILE* out = std::fopen(dataPath.c_str(), "wb");
    if (out == nullptr) Fail("cannot write " + dataPath);
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose is checked as well as the count, since a buffered write can fail only when the file
    // is closed.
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
