// dump-decoded-pictures DATA_FILE OUTPUT_DIR: decodes the five pictures with the
// intro's decoder and writes, for picture N, pictureN.pixels (64,000 bytes) and
// pictureN.palette (768 bytes), for comparison with an independent decoder.
#include <cstdio>
#include <fstream>
#include <string>

#include "decoded_data_file.h"
#include "pictures/data_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dump-decoded-pictures DATA_FILE OUTPUT_DIR\n");
    return 2;
  }
  const std::vector<uint8_t> file = ReadDataFile(argv[1]);
  if (file.size() < kDataFileLength) {
    std::fprintf(stderr, "%s: %zu bytes, expected %u\n", argv[1], file.size(), unsigned(kDataFileLength));
    return 1;
  }
  const std::vector<DecodedPicture> pictures = DecodeDataFile(file);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::string stem = std::string(argv[2]) + "/picture" + std::to_string(i + 1);
    std::ofstream(stem + ".pixels", std::ios::binary)
        .write(reinterpret_cast<const char*>(pictures[i].block.data()), 64000);
    std::ofstream(stem + ".palette", std::ios::binary)
        .write(reinterpret_cast<const char*>(pictures[i].palette.data()), 768);
  }
  return 0;
}
