// Windows' own full names: a name completed as the system completes it (the current
// folder or drive put in front, "." and ".." taken out, / read as \), and the form
// its calls take for a name of any length.
#pragma once

#include <string>

// GetFullPathNameW's name for `name`; "\\?\", UNC and device names stay as given.
// `name` itself when the system cannot complete it.
std::wstring FullPathOf(const std::wstring& name);

// `full` as the system's calls take it at any length: a name of MAX_PATH characters or
// more gets "\\?\" (or "\\?\UNC\") in front, which also turns off the system's own
// changes to the name; a shorter one, or one in that form already, stays as it is.
std::wstring CallablePath(const std::wstring& full);
