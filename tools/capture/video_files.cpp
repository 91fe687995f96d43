/*
 * Sets up and finishes the files around the video. MakeVideoFolder makes the private folder and
 * names the pictures, the music and the joined video in it. PlaceVideo gives the joined video its
 * final name, by a move or else a copy.
 */
#include "tools/capture/video_files.h"

#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/file_placement.h"
#include "tools/capture/output_file.h"
#include "tools/capture/output_paths.h"
#include "tools/capture/temporaries.h"

bool MakeVideoFolder(const std::string& beside, const std::string& videoPath, VideoFolder& folder, std::string& error) {
  const char* separator = kFolderSeparator;
  std::string reason;
  if (!temporaries::MakeFolder(beside + separator + kTemporariesPrefix, folder.path, reason)) {
    error = "cannot make a temporary folder in " + beside + ": " + reason;
    return false;
  }
  folder.pictures = folder.path + separator + "pictures.mkv";
  folder.music = folder.path + separator + "music.wav";
  folder.joined = folder.path + separator + "video" + VideoExtension(videoPath);
  // These are listed before any of them exist, so a failure or a signal at any later step removes
  // whatever was made.
  for (const std::string* file : {&folder.pictures, &folder.music, &folder.joined}) temporaries::AddFile(*file);
  return true;
}

bool PlaceVideo(const std::string& finished, const std::string& path, bool overwrite, std::string& error) {
  if (MoveIntoPlace(finished, path, overwrite)) return true;
  OutputFile video;
  if (!video.Create(path, overwrite)) {
    error = video.Error();
    return false;
  }
  // The file is listed only when Create made it new. A failed copy then removes a file of its own,
  // never one that was there before. KeepFile drops it from the list once it is whole.
  if (video.Made()) temporaries::AddFile(path);
  if (!CopyWholeFile(finished, video) || !video.Close()) {
    error = video.Error().empty() ? "cannot read back " + finished : video.Error();
    return false;
  }
  temporaries::KeepFile(path);
  return true;
}
