#include "pictures/data_file.h"

#include <cstdio>
#include <iterator>

#include "pictures/pcx.h"

uint16_t DataFile;

namespace {

// Where the next read begins, for the report of a failed read.
uint32_t ReadPosition;

// The picture whose stored bytes begin at `offset`, counted from 1; 0 if none does.
int PictureAt(uint32_t offset) {
  uint32_t start = 0;
  for (int i = 0; i < int(std::size(kPictureLengths)); ++i) {
    if (offset == start) return i + 1;
    start += kPictureLengths[i];
  }
  return 0;
}

// A short read says what came; a failed one what went wrong after how much.
[[noreturn]] void FailRead(bool failed, uint16_t expected, uint16_t read) {
  char line[320];
  const int picture = PictureAt(ReadPosition);
  if (failed) {
    std::snprintf(line, sizeof line, "%s: picture %d at offset %u: read failed after %u of %u bytes: %s", kDataFileName,
                  picture, unsigned(ReadPosition), unsigned(read), unsigned(expected), DosLastFileError());
  } else {
    std::snprintf(line, sizeof line, "%s: picture %d at offset %u: expected %u bytes, read %u", kDataFileName, picture,
                  unsigned(ReadPosition), unsigned(expected), unsigned(read));
  }
  CriticalError(line);
}

}  // namespace

bool OpenDataFile() {
  ReadPosition = 0;
  return DosOpenFile(kDataFileName, &DataFile);
}

const char* DataFileOpenFailure() {
  static char line[4200];
  std::snprintf(line, sizeof line, "%s (looked for in %s): %s", kDataFileName, DosFileFolder(kDataFileName),
                DosLastFileError());
  return line;
}

bool CloseDataFile() {
  if (DataFile == 0) return true;
  const bool closed = DosCloseFile(DataFile);
  DataFile = 0;
  return closed;
}

void SeekDataFile(uint32_t offset) {
  ReadPosition = offset;
  if (!DosSeekFile(DataFile, offset)) {
    char line[320];
    std::snprintf(line, sizeof line, "%s: cannot go to offset %u: %s", kDataFileName, unsigned(offset),
                  DosLastFileError());
    CriticalError(line);
  }
}

void LoadPicture(uint16_t length, FrameBuffer destination) {
  uint16_t read = 0;
  if (!DosReadFile(DataFile, FrameBytes(Buffer1), length, &read)) FailRead(true, length, read);
  if (read != length) FailRead(false, length, read);
  ReadPosition += length;
  DecodePcx(Buffer1, destination, length);
}
