// Where the data files are searched for (data_folder.cpp), in the words of the
// programs' help texts: each system names its own folders.
#pragma once

// The intro's closing lines on it, ending with a line end.
extern const char kIntroDataFoldersHelp[];
// The capture tool's --data default, in lines of at most 54 characters.
extern const char kCaptureDataFoldersHelp[];
