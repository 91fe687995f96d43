/*
 * Draws each picture at detail 0, then at coarser levels, until its encoding plus the palette fits
 * the recipe's stored length, checking every attempt against its scene's rules. JoinDataFile
 * encodes the kept pictures again and concatenates them, taking each length by position, so it
 * needs the pictures in recipe order.
 */
#include "data_file_builder.h"

#include "pcx_encode.h"
#include "pictures.h"
#include "pictures/picture_lengths.h"

const std::vector<PictureRecipe>& PictureRecipes() {
  // A recipe's position here is its picture's place in the data file.
  static const std::vector<PictureRecipe> recipes = {
      {"opening", kOpeningPictureLength, DrawOpeningPicture, CheckOpeningPicture},
      {"bands", kBandsPictureLength, DrawBandsPicture, CheckBandsPicture},
      {"melt overlay", kMeltPictureLength, DrawMeltPicture, CheckMeltPicture},
      {"outlined overlay", kOverlayPictureLength, DrawOverlayPicture, CheckOverlayPicture},
      {"source", kSourcePictureLength, DrawSourcePicture, CheckSourcePicture},
  };
  return recipes;
}

std::vector<BuiltPicture> BuildPictures() {
  std::vector<BuiltPicture> built;
  int number = 0;
  for (const PictureRecipe& recipe : PictureRecipes()) {
    ++number;
    const std::string name = "picture " + std::to_string(number) + " (" + recipe.name + ")";
    std::string tried;
    std::vector<size_t> finer;
    bool fitted = false;
    for (int detail = 0; detail <= kCoarsestDetail && !fitted; ++detail) {
      BuiltPicture candidate;
      candidate.picture = recipe.draw(detail);
      for (const std::string& rule : recipe.check(candidate.picture)) {
        Fail(name + " at detail " + std::to_string(detail) + ": " + rule);
      }
      // The palette counts towards the fit but is kept out of encodedBytes and finer, while the
      // tried list shows totals that include it.
      const size_t encoded = kPcxHeaderBytes + EncodeLines(candidate.picture).size();
      tried += (tried.empty() ? "" : ", ") + std::to_string(encoded + kPcxPaletteBytes);
      if (encoded + kPcxPaletteBytes <= recipe.length) {
        candidate.detail = detail;
        candidate.encodedBytes = encoded;
        candidate.finerBytes = finer;
        built.push_back(std::move(candidate));
        fitted = true;
      } else {
        finer.push_back(encoded);
      }
    }
    // The message lists every total tried, finest first.
    if (!fitted) {
      Fail(name + " does not fit in " + std::to_string(recipe.length) + " bytes at any detail; it takes " + tried);
    }
  }
  return built;
}

std::vector<uint8_t> JoinDataFile(const std::vector<BuiltPicture>& pictures) {
  std::vector<uint8_t> file;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::vector<uint8_t> image =
        EncodePcx(pictures[i].picture, EncodeLines(pictures[i].picture), PictureRecipes()[i].length);
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}
