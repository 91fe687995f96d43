/*
 * Help texts listing where the data files are looked for: the current folder, then the program's
 * folder, then ..\share\emberfog. The first one holding emberfog.dat is used.
 */
#include "platform/common/data_folders_help.h"

const char kIntroDataFoldersHelp[] =
    "The data files, emberfog.dat and emberfog.s3m, are taken from the first of the\n"
    "current folder, the folder of emberfog.exe and ..\\share\\emberfog beside that\n"
    "folder that holds emberfog.dat. See README.txt.\n";

// Broken into short lines, with the search given as its default.
const char kCaptureDataFoldersHelp[] =
    "folder holding emberfog.dat and emberfog.s3m (default:\n"
    "the first of the current folder, the tool's folder\n"
    "and ..\\share\\emberfog beside it that holds\n"
    "emberfog.dat)";
