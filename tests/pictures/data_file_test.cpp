// Loading pictures from the file in file order, and the fatal end of a short read.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "pictures/data_file.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  // Buffer1 and Buffer2 are the buffers the picture loads read into, so each test starts with two
  // fresh ones.
  void SetUp() override {
    Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
  }
  void TearDown() override {
    // The data file is closed before the buffers are freed. The fields are zeroed so that no later
    // test sees a freed buffer.
    CloseDataFile();
    FreeFrameBuffer(Buffer1);
    FreeFrameBuffer(Buffer2);
    Buffer1 = Buffer2 = 0;
  }
  // Removed only after TearDown has closed the picture file in it.
  ScratchFolder folder{"emberfog-data"};
};

TEST_F(DataFileTest, PicturesAreReadInFileOrderAfterTheSeek) {
  const auto pictures = StripedPictures();
  WriteDataFile(kDataFileName, pictures);
  ASSERT_TRUE(OpenDataFile());
  // The opening picture is read from the start of the file with no seek. Every later load goes on
  // from where the seek to the bands picture, or the last load, stopped.
  LoadPicture(kOpeningPictureLength, Buffer2);
  EXPECT_TRUE(std::equal(pictures[0].pixels.begin(), pictures[0].pixels.end(), FrameBytes(Buffer2)));
  SeekDataFile(kBandsPictureOffset);
  for (const auto& [index, length] : {std::pair{1, kBandsPictureLength},
                                      {2, kMeltPictureLength},
                                      {3, kOverlayPictureLength},
                                      {4, kSourcePictureLength}}) {
    LoadPicture(length, Buffer2);
    const TestImage& expected = pictures[size_t(index)];
    EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), FrameBytes(Buffer2)))
        << "picture " << index + 1;
    // The palette is checked after every load, because each load sets PicturePalette anew.
    EXPECT_TRUE(std::equal(expected.palette.begin(), expected.palette.end(), PicturePalette));
  }
}

TEST_F(DataFileTest, AShortReadEndsTheRunWithALineThatSaysWhat) {
  WriteDataFile(kDataFileName, StripedPictures());
  // At 40,000 bytes the bands picture is still whole, but the melt picture at offset 38,508 keeps
  // only 1,492 of its 21,537 bytes.
  std::filesystem::resize_file(kDataFileName, 40000);
  // The read runs in a child process because a short read ends the process with exit code 1.
  const ChildResult result = RunInChild([] {
    OpenDataFile();
    SeekDataFile(kBandsPictureOffset);
    LoadPicture(kBandsPictureLength, Buffer2);
    LoadPicture(kMeltPictureLength, Buffer2);
  });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "emberfog.dat: picture 3 at offset 38508: expected 21537 bytes, read 1492\n");
}

TEST_F(DataFileTest, AFolderInPlaceOfTheFileIsNamedNotRead) {
  // A folder with the data file's name makes the open fail, and the failure text names the folder.
  std::filesystem::create_directory(kDataFileName);
  const ChildResult result = RunInChild([] {
    if (!OpenDataFile()) ConsoleWriteLine(DataFileOpenFailure());
  });
  EXPECT_EQ(result.output,
            "emberfog.dat (looked for in " + std::filesystem::current_path().string() + "): is a folder, not a file\n");
}

}  // namespace
