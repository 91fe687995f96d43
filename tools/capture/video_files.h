// The files around the video, the same on every system: first a private folder beside
// it for the pictures, the music and the joined video; last the finished video given
// its own name, and only then: moved there where it can be, else copied, a copy partly
// written removed like the other temporaries.
#pragma once

#include <string>

struct VideoFolder {
  std::string path, pictures, music, joined;
};

// Makes the private folder in `beside` and names the files in it; all are listed for
// removal at the end.
bool MakeVideoFolder(const std::string& beside, const std::string& videoPath, VideoFolder& folder, std::string& error);

bool PlaceVideo(const std::string& finished, const std::string& path, bool overwrite, std::string& error);
