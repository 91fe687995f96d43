/*
 * Gives the finished video its own name: moved where the system allows, else copied into a new
 * OutputFile.
 */
#include "tools/capture/video_placement.h"

#include "tools/capture/output_file.h"
#include "tools/capture/temporaries.h"

bool PlaceVideo(const std::string& finished, const std::string& path, bool overwrite, std::string& error) {
  if (MoveIntoPlace(finished, path, overwrite)) return true;
  OutputFile video;
  if (!video.Create(path, overwrite)) {
    error = video.Error();
    return false;
  }
  if (video.Made()) temporaries::AddFile(path);
  if (!CopyWholeFile(finished, video) || !video.Close()) {
    // An empty OutputFile error means its writes and close went well, so reading `finished`
    // failed.
    error = video.Error().empty() ? "cannot read back " + finished : video.Error();
    return false;
  }
  temporaries::KeepFile(path);
  return true;
}
