// The capture's outputs as each system names and finds them: the system's own calls
// (posix/, windows/), under the checks of output_names.h, which say what went wrong.
// A `reason` is the system's words for a failure, as strerror gives them.
#pragma once

#include <string>
#include <vector>

// The separator this system writes between a folder and a name.
extern const char kFolderSeparator[];

// The folder of an absolute file name (the root for a file at the root).
std::string FolderOf(const std::string& path);

// The file name alone, without its folder.
std::string NameOf(const std::string& path);

// The file a name stands for, with every link and "..", as far as it exists; on
// Windows with each folder's long name and without the trailing dots and spaces it drops.
std::string Resolved(const std::string& path);

// A text that every name of one file gives, and the name of no other file: where the
// file exists, what the system knows it by (on Windows its volume and index, so that
// case, a short name or another drive's path to it change nothing); else its folder's
// and its own name as the system compares names.
std::string FileIdentity(const std::string& path);

// `path` from the folder the tool was started in. Fails when that folder is gone, or
// (on Windows) when the name is a device's (CON, COM1) or holds a character no file
// name may.
bool MakeAbsolute(std::string& path, std::string& error);

enum class PathKind { kNothing, kFile, kFolder, kOther, kUnknown };

// What `path` names: the link itself, or with `followLinks` what it leads to.
// kNothing where nothing of that name is; kUnknown, with `reason`, where the system
// cannot tell (a name too long, a folder that is not one, a drive not there).
PathKind KindOf(const std::string& path, bool followLinks, std::string& reason);

// Empty where the file at `path` may be written over, else why not.
std::string WhyNotWritable(const std::string& path);

// Empty where a new file can be made in `folder`, else why not.
std::string WhyNoNewFile(const std::string& folder);

// Makes `folder` and each missing folder on its way, as mkdir -p does. On failure
// `part` is the folder that could not be made.
bool MakeFolders(const std::string& folder, std::string& part, std::string& reason);

// The names of the entries of `folder`.
bool NamesIn(const std::string& folder, std::vector<std::string>& names, std::string& reason);
