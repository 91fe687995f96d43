#include "driver/intro.h"

#include <iterator>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "driver/shutdown.h"
#include "effects/melting_disk.h"
#include "effects/picture_spray.h"
#include "effects/point_cloud.h"
#include "effects/smoothing.h"
#include "music/music.h"
#include "music/sound_setup.h"
#include "pictures/data_file.h"

namespace {

constexpr uint16_t kInitialPointCount = 1001;

// Both files come from one folder: the first that holds the pictures.
constexpr const char* kDataFiles[] = {kDataFileName, kMusicFileName};

// The data file test: found and closable, or the run ends with a line that says why.
void TestDataFile() {
  if (!OpenDataFile()) AbortIntro(DataFileOpenFailure());
  if (!CloseDataFile()) AbortIntro(DataFileOpenFailure());
}

}  // namespace

void RunIntro() {
  DosSetDataFiles(kDataFiles, int(std::size(kDataFiles)));
  // A failure the run cannot go on from, of the machine (no display, no memory) or of
  // the picture file under the scenes, ends it with everything undone, one line and
  // exit code 1.
  SetCriticalErrorHandler(AbortIntro);
  PointCount = kInitialPointCount;
  BuildQuarterTable();

  // The buffers come before any question and any sound.
  Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
  Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
  Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);

  SoundSetupDialog();

  // Loading the module once proves that it fits; the second load starts the song
  // that plays to the end of the run.
  ConsoleWrite("Testing free memory...");
  LoadMusic(kMusicFileName);
  UnloadMusic();
  ConsoleWrite("OK");
  LoadMusic(kMusicFileName);

  SavedTickHandler = GetTickHandler();
  SetTickHandler(EscapeWatch);  // installed, not armed yet

  TestDataFile();
  if (!OpenDataFile()) AbortIntro(DataFileOpenFailure());
  LoadPicture(kOpeningPictureLength, Buffer3);

  SetGraphicsMode();
  WatchEnabled = 1;
  BlackPalette();
  CopyFrame(Buffer3, Screen);
  FadeInPalette();

  RunPointCloudScene();
  RunMeltingDiskScene();
  RunPictureSprayScene();

  Shutdown(0);
}
