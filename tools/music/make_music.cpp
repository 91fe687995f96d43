// Writes the intro's module: make-music <output file>.
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "s3m_writer.h"
#include "song.h"

// Exactly one argument, the output path, is accepted; anything else prints usage and exits with 2,
// while failures in composing or writing exit with 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-music <output.s3m>\n");
    return 2;
  }
  try {
    std::vector<uint8_t> bytes = music::WriteS3m(music::ComposeSong());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this one check covers both opening and
    // writing.
    if (!out) {
      std::fprintf(stderr, "make-music: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-music: %s\n", e.what());
    return 1;
  }
  return 0;
}
