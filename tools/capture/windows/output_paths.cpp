// Where the capture's outputs go on Windows: names in UTF-8, with either slash, completed
// by the system ("\\?\", UNC and long names kept as given), looked at and made by their
// UTF-16 names, each failure named by Windows' own error. A device's name is no file's.
#include "tools/capture/output_paths.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"
#include "tools/capture/windows/system_handles.h"

namespace {

// The name the system's calls are given, at any length.
std::wstring Callable(const std::string& path) { return CallablePath(Widened(path)); }

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the last name of a full path begins: after its root ("C:\", "\\server\share\",
// "\\?\C:\") or its last separator.
size_t LastNameAt(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// A name as Windows compares names: without trailing dots and spaces, which it drops,
// in capitals, as it ignores case.
std::wstring ComparedName(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  if (!name.empty()) CharUpperBuffW(name.data(), DWORD(name.size()));
  return name;
}

// Names that are devices in every folder, with any extension (the old DOS devices).
// NUL is left to be what /dev/null is on POSIX: a device that takes everything.
std::wstring DeviceNamed(const std::wstring& name) {
  std::wstring stem = ComparedName(name.substr(0, name.find(L'.')));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"CONIN$", L"CONOUT$"}) {
    if (stem == device) return stem;
  }
  if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
      stem[3] <= L'9') {
    return stem;
  }
  return std::wstring();
}

// The characters Windows allows in no file name.
bool IsForbidden(wchar_t c) { return c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos; }

std::string WhyNotAName(const std::wstring& given) {
  if (given.starts_with(L"\\\\?\\")) return std::string();  // taken as it is, by request
  const std::wstring name = given.substr(given.find_last_of(L"\\/:") + 1);
  const std::wstring device = DeviceNamed(name);
  if (!device.empty()) return Narrowed(device) + " is a device's name on Windows, not a file's";
  for (const wchar_t c : name) {
    if (IsForbidden(c)) {
      return c < 32 ? std::string("Windows allows no control character in a file name")
                    : "Windows allows no " + Narrowed(std::wstring(1, c)) + " in a file name";
    }
  }
  return std::string();
}

}  // namespace

const char kFolderSeparator[] = "\\";

std::string FolderOf(const std::string& path) {
  const std::wstring wide = Widened(path);
  const size_t at = LastNameAt(wide);
  if (at == 0) return path;
  std::wstring folder = wide.substr(0, at);
  // "C:\" keeps its separator: it is the root, not the drive's current folder.
  if (folder.size() > 1 && folder[folder.size() - 2] != L':') folder.pop_back();
  return Narrowed(folder);
}

std::string NameOf(const std::string& path) {
  const std::wstring wide = Widened(path);
  return Narrowed(wide.substr(LastNameAt(wide)));
}

// The long name of each folder on the way that exists (a short 8.3 name expanded), and
// the last name without the trailing dots and spaces Windows drops.
std::string Resolved(const std::string& path) {
  std::wstring full = FullPathOf(Widened(path));
  const size_t at = LastNameAt(full);
  std::wstring name = full.substr(at);
  std::wstring folder = full.substr(0, at);
  if (!full.starts_with(L"\\\\?\\")) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  }
  std::wstring whole = folder + name;
  std::wstring expanded(whole.size() + MAX_PATH, L'\0');
  DWORD length = GetLongPathNameW(CallablePath(whole).c_str(), expanded.data(), DWORD(expanded.size()));
  if (length > 0 && length < expanded.size()) {
    expanded.resize(length);
    if (expanded.starts_with(L"\\\\?\\") && !whole.starts_with(L"\\\\?\\")) expanded.erase(0, 4);
    return Narrowed(expanded);
  }
  if (folder.empty() || folder.size() == full.size()) return Narrowed(whole);
  expanded.assign(folder.size() + MAX_PATH, L'\0');
  length = GetLongPathNameW(CallablePath(folder).c_str(), expanded.data(), DWORD(expanded.size()));
  if (length == 0 || length >= expanded.size()) return Narrowed(whole);
  expanded.resize(length);
  if (expanded.starts_with(L"\\\\?\\") && !folder.starts_with(L"\\\\?\\")) expanded.erase(0, 4);
  if (!IsSeparator(expanded.back())) expanded += L'\\';
  return Narrowed(expanded + name);
}

// The file itself where it exists (its volume and index, whatever the name says), else
// its folder's identity and its name as Windows compares names.
std::string FileIdentity(const std::string& path) {
  const std::string resolved = Resolved(path);
  OwnedHandle file;
  file.handle = CreateFileW(Callable(resolved).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION information;
  if (file.handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.handle, &information)) {
    return "volume " + std::to_string(information.dwVolumeSerialNumber) + " file " +
           std::to_string((uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
  }
  const std::string folder = FolderOf(resolved);
  const std::wstring name = ComparedName(Widened(NameOf(resolved)));
  if (folder == resolved || name.empty()) return Narrowed(ComparedName(Widened(resolved)));
  return FileIdentity(folder) + "\\" + Narrowed(name);
}

bool MakeAbsolute(std::string& path, std::string& error) {
  if (path.empty()) return true;
  const std::wstring given = Widened(path);
  if (const std::string why = WhyNotAName(given); !why.empty()) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  std::wstring full = FullPathOf(given);
  // "frames\" names the folder "frames": its files are named with one separator.
  while (full.size() > 1 && IsSeparator(full.back()) && full[full.size() - 2] != L':') {
    full.pop_back();
  }
  path = Narrowed(full);
  return true;
}

// A link's attributes are those of the link; one to a folder is marked a folder too,
// so following it changes nothing these checks ask.
PathKind KindOf(const std::string& path, bool, std::string& reason) {
  if (Widened(path).starts_with(L"\\\\.\\")) return PathKind::kOther;  // a device, NUL
  const DWORD attributes = GetFileAttributesW(Callable(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    reason = ReasonOf(error);
    return IsMissing(error) ? PathKind::kNothing : PathKind::kUnknown;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  return attributes & FILE_ATTRIBUTE_DEVICE ? PathKind::kOther : PathKind::kFile;
}

// The file's own read-only attribute: Windows' "not writable".
std::string WhyNotWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Callable(path).c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return readOnly ? std::strerror(EACCES) : std::string();
}

// A folder's attributes do not say whether files can be made in it (its access list
// does): a file is made there and removed at once.
std::string WhyNoNewFile(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(Callable(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ReasonOf(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::strerror(ENOTDIR);
  std::wstring probe = Widened(folder);
  if (!IsSeparator(probe.back())) probe += L'\\';
  probe = CallablePath(probe + L".emberfog-write-check-" + std::to_wstring(GetCurrentProcessId()));
  OwnedHandle made;
  made.handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (made.handle != INVALID_HANDLE_VALUE) return std::string();
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS ? std::string() : ReasonOf(error);
}

// The folder itself first; where its own folder is missing, that one before it.
// Anything of that name already there is left for the caller to look at.
bool MakeFolders(const std::string& folder, std::string& part, std::string& reason) {
  if (CreateDirectoryW(Callable(folder).c_str(), nullptr)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return true;
  const std::string above = FolderOf(folder);
  if (error == ERROR_PATH_NOT_FOUND && above != folder) {
    if (!MakeFolders(above, part, reason)) return false;
    if (CreateDirectoryW(Callable(folder).c_str(), nullptr)) return true;
    error = GetLastError();
  }
  const DWORD attributes = GetFileAttributesW(Callable(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  part = folder;
  reason = ReasonOf(error);
  return false;
}

bool NamesIn(const std::string& folder, std::vector<std::string>& names, std::string& reason) {
  std::wstring pattern = Widened(folder);
  if (!IsSeparator(pattern.back())) pattern += L'\\';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(CallablePath(pattern + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    reason = ReasonOf(GetLastError());
    return false;
  }
  do {
    names.push_back(Narrowed(found.cFileName));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return true;
  reason = ReasonOf(error);
  return false;
}
