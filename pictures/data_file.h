// The picture file: five PCX images back to back, read in file order into Buffer1
// and decoded from there.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"
#include "pictures/picture_lengths.h"

constexpr const char* kDataFileName = "emberfog.dat";

// Where the opening picture's read ends and the bands picture's begins.
constexpr uint32_t kBandsPictureOffset = kOpeningPictureLength;

// The open data file's DOS handle; 0 while it is not open.
extern uint16_t DataFile;

// Opens the data file for reading; false when DOS refuses.
bool OpenDataFile();
// The line for a failed open or close: the file, the folder it was looked for in,
// and why.
const char* DataFileOpenFailure();
// Closes it if it is open; false when DOS reports an error.
bool CloseDataFile();
// Sets the read position; a failure is fatal.
void SeekDataFile(uint32_t offset);

// Reads the next `length` bytes of the file into Buffer1 and decodes them into
// `destination`; the picture's palette becomes PicturePalette. A failed or short
// read is fatal.
void LoadPicture(uint16_t length, FrameBuffer destination);
