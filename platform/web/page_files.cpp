// The page's data files: the page fetches them from its own folder on the web server
// and puts them in the program's current folder before the program starts. A file it
// could not fetch is missing there, for the reason its fetch gave, and is said to be
// looked for at the address of that folder.
#include <cerrno>
#include <map>
#include <string>

#include "platform/common/data_folder.h"
#include "platform/common/regular_file.h"
#include "platform/web/page.h"

namespace {

// The reasons handed out stay valid for the run.
std::map<std::string, std::string> fetchFailures;

}  // namespace

// The page fetched its files by name before the start: there is no folder to choose.
void UseDataFiles(const char* const*, int) {}

int OpenNamedFile(const char* name, const char** reason) {
  const int fd = OpenRegularFile(name, reason);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string failure = page::FetchFailure(name);
  if (!failure.empty()) *reason = (fetchFailures[name] = failure).c_str();
  errno = ENOENT;  // the caller tells a missing file by it
  return fd;
}

std::string LookedForIn(const char*) { return page::DataFolderAddress(); }
