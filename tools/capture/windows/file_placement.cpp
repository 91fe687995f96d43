/*
 * Windows' two ways of giving a finished file its name: a rename by MoveFileExW, or a copy read in
 * 1 MiB pieces into an open OutputFile.
 */
#include "tools/capture/file_placement.h"

#include <cstdint>
#include <vector>

#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"
#include "tools/capture/output_file.h"
#include "tools/capture/windows/system_handles.h"

bool CopyWholeFile(const std::string& from, OutputFile& to) {
  OwnedHandle in;
  in.handle = CreateFileW(CallablePath(Widened(from)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in.handle == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> piece(1 << 20);
  DWORD n = 0;
  // True only at the end of the file, a read of zero bytes; a failed read or write gives false.
  while (ReadFile(in.handle, piece.data(), DWORD(piece.size()), &n, nullptr)) {
    if (n == 0) return true;
    if (!to.Write(piece.data(), n)) return false;
  }
  return false;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite) {
  return MoveFileExW(CallablePath(Widened(from)).c_str(), CallablePath(Widened(to)).c_str(),
                     overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
}
