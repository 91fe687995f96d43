#include "tools/capture/output_names.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string_view>

std::string FrameFileName(uint64_t frame) {
  char name[40];
  std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame);
  return name;
}

bool FrameOfName(const std::string& name, uint64_t& frame) {
  constexpr std::string_view kPrefix = "frame-", kSuffix = ".png";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size() - kSuffix.size();
  const auto [at, ec] = std::from_chars(first, last, frame);
  return ec == std::errc() && at == last && name == FrameFileName(frame);
}

bool CheckNamesDiffer(const std::vector<std::string>& files, const std::string& frameFolder,
                      uint64_t lastFrame, std::string& error) {
  const std::string frames = frameFolder.empty() ? std::string() : Resolved(frameFolder);
  std::vector<std::string> seen;
  for (const std::string& file : files) {
    const std::string resolved = Resolved(file);
    uint64_t frame = 0;
    if (!frames.empty() && FolderOf(resolved) == frames && FrameOfName(NameOf(resolved), frame) &&
        frame <= lastFrame) {
      error = file + " is also a frame of --png-dir";
      return false;
    }
    for (const std::string& other : seen) {
      if (other == resolved) {
        error = "two outputs name the same file " + file;
        return false;
      }
    }
    seen.push_back(resolved);
  }
  return true;
}
