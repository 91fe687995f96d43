// A sheet of the five pictures as their scenes show them, at 4:3 as the window shows
// them, with a caption under each, for review and for the README.
#pragma once

#include <string>
#include <vector>

#include "data_file_builder.h"

// `scale` makes each picture 320 x 240 times `scale` pixels. False when the file cannot
// be written.
bool WriteContactSheet(const std::string& path, const std::vector<BuiltPicture>& pictures, int scale);
