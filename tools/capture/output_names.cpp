/*
 * Names the frame files and checks every output before the run. FrameFileName and FrameOfName turn
 * a frame number into its PNG name and back. CheckNamesDiffer compares outputs by their file
 * identity, not their spelling. CheckOutputName and PrepareFrameFolder ask the path helpers what
 * is on disk and turn each refusal into a one-line error.
 */
#include "tools/capture/output_names.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tools/capture/output_paths.h"

std::string FrameFileName(uint64_t frame) {
  char name[40];
  // Six digits at least: frame 7 is "frame-000007.png"; frame 1234567 just takes seven.
  std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame);
  return name;
}

bool FrameOfName(const std::string& name, uint64_t& frame) {
  constexpr std::string_view kPrefix = "frame-", kSuffix = ".png";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size() - kSuffix.size();
  const auto [at, ec] = std::from_chars(first, last, frame);
  // Only the exact spelling FrameFileName gives counts: "frame-7.png" parses as 7 but differs from
  // "frame-000007.png", so it is no frame; a number too big for uint64_t fails in from_chars.
  return ec == std::errc() && at == last && name == FrameFileName(frame);
}

bool CheckNamesDiffer(const std::vector<std::string>& files, const std::string& frameFolder, uint64_t lastFrame,
                      std::string& error) {
  std::vector<std::string> seen;
  for (const std::string& file : files) {
    // Identities, not texts, are compared, so two spellings of one file collide.
    const std::string identity = FileIdentity(file);
    // Any case: where the system ignores it, FRAME-000007.PNG is that frame too.
    std::string name = NameOf(Resolved(file));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    uint64_t frame = 0;
    // Frames past lastFrame are never written, so a name beyond it cannot clash.
    if (!frameFolder.empty() && FrameOfName(name, frame) && frame <= lastFrame &&
        identity == FileIdentity(frameFolder + kFolderSeparator + FrameFileName(frame))) {
      error = file + " is also a frame of --png-dir";
      return false;
    }
    for (const std::string& other : seen) {
      // The later of the two names is the one reported.
      if (other == identity) {
        error = "two outputs name the same file " + file;
        return false;
      }
    }
    seen.push_back(identity);
  }
  return true;
}

namespace {

bool CannotWrite(const std::string& path, const std::string& reason, std::string& error) {
  error = "cannot write " + path + ": " + reason;
  return false;
}

}  // namespace

bool CheckOutputName(const std::string& path, bool overwrite, std::string& error) {
  std::string reason;
  const PathKind own = KindOf(path, false, reason);
  // kUnknown: the path could not be examined, and `reason` says why.
  if (own == PathKind::kUnknown) return CannotWrite(path, reason, error);
  if (own != PathKind::kNothing) {
    // A folder is never a file to write, asked to overwrite or not.
    if (KindOf(path, true, reason) == PathKind::kFolder) return CannotWrite(path, std::strerror(EISDIR), error);
    if (!overwrite) {
      error = path + " exists; --force overwrites it";
      return false;
    }
    // Something is there and may be overwritten: it is allowed only when WhyNotWritable gives no
    // reason.
    reason = WhyNotWritable(path);
    return reason.empty() || CannotWrite(path, reason, error);
  }
  // Nothing is there: the folder must accept a new file.
  reason = WhyNoNewFile(FolderOf(path));
  return reason.empty() || CannotWrite(path, reason, error);
}

bool PrepareFrameFolder(const std::string& folder, uint64_t lastFrame, bool overwrite, std::string& error) {
  std::string part, reason;
  if (!MakeFolders(folder, part, reason)) {
    // `part` is the first folder on the way that could not be made.
    error = "cannot make the folder " + part + ": " + reason;
    return false;
  }
  // Before the writing check: a file's missing x bit would read as "Permission denied".
  const PathKind kind = KindOf(folder, true, reason);
  // Even after MakeFolders succeeded, a path that reads as missing or unknown is refused with
  // KindOf's reason.
  if (kind == PathKind::kUnknown || kind == PathKind::kNothing) return CannotWrite(folder, reason, error);
  if (kind != PathKind::kFolder) return CannotWrite(folder, "not a folder", error);
  reason = WhyNoNewFile(folder);
  if (!reason.empty()) return CannotWrite(folder, reason, error);
  // With --force, frames there are simply written over, so the folder need not be read.
  if (overwrite) return true;
  std::vector<std::string> names;
  if (!NamesIn(folder, names, reason)) {
    error = "cannot read the folder " + folder + ": " + reason;
    return false;
  }
  for (const std::string& name : names) {
    uint64_t frame = 0;
    // Other names, and frames past lastFrame, are left alone: with lastFrame 99, a
    // frame-000100.png there does not stop the run.
    if (FrameOfName(name, frame) && frame <= lastFrame) {
      error = folder + kFolderSeparator + name + " exists; --force overwrites the frames";
      return false;
    }
  }
  return true;
}
