/*
 * Opens the data file and loads the opening picture into Buffer3. It then seeks and loads three
 * more pictures into Buffer3 and the last into Buffer2. It returns false only when the open fails.
 */
#include "tests/fuzz/picture_file_read.h"

#include "display/frame_buffer.h"
#include "pictures/data_file.h"

bool ReadPictureFileAsTheIntroDoes() {
  if (!OpenDataFile()) return false;
  LoadPicture(kOpeningPictureLength, Buffer3);
  SeekDataFile(kBandsPictureOffset);
  LoadPicture(kBandsPictureLength, Buffer3);
  LoadPicture(kMeltPictureLength, Buffer3);
  LoadPicture(kOverlayPictureLength, Buffer3);
  LoadPicture(kSourcePictureLength, Buffer2);
  CloseDataFile();
  return true;
}
