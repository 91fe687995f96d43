/*
 * Help texts telling where the data files are looked for: whole lines for the intro, and for the
 * capture tool a phrase describing a folder, with that search as its default.
 */
#include "platform/common/data_folders_help.h"

const char kIntroDataFoldersHelp[] =
    "The data files, emberfog.dat and emberfog.s3m, are taken from the first of the\n"
    "current folder, the program's folder, <prefix>/share/emberfog and each\n"
    "$XDG_DATA_DIRS/emberfog that holds emberfog.dat. See emberfog(6).\n";

const char kCaptureDataFoldersHelp[] =
    "folder holding emberfog.dat and emberfog.s3m (default:\n"
    "the first of the current folder, the tool's folder,\n"
    "<prefix>/share/emberfog and $XDG_DATA_DIRS/emberfog\n"
    "that holds emberfog.dat)";
