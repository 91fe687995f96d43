// A sheet of the five pictures as their scenes show them, with a caption under each,
// for review and for the README.
#pragma once

#include <string>
#include <vector>

#include "data_file_builder.h"

// `scale` enlarges every picture pixel to scale x scale. False when the file cannot
// be written.
bool WriteContactSheet(const std::string& path, const std::vector<BuiltPicture>& pictures,
                       int scale);
