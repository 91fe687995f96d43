// The whole intro, end to end, through emberfog-capture on the offline clock: where
// each scene starts and ends against the module's own row timeline, the same run
// twice, Escape anywhere, broken data files, and the tool's own command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "music/cues.h"
#include "platform/common/byte_hash.h"
#include "platform/pc.h"

// Declared for StartTool, which copies the test's own environment into the child's and swaps PATH
// when a run names its own.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Frames a second, both for reading the module timeline and for turning a retrace into a frame in
// HeardAt.
constexpr uint64_t kRate = 44100;
// The fade takes 256 retraces and holds for 120; the first scene starts after them.
constexpr uint64_t kOpeningRetraces = 256 + 120;

// The end of the console text of every run that reaches the farewell, by the intro's own end or by
// Escape; tests match it with ends_with, so its last line, blank but for spaces, must stay exactly
// as written.
constexpr const char* kFarewell =
    "*THANKS! Thank you for watching EMBERFOG intro by Corvexia\n"
    "Credits for this intro:\n"
    "        Code: Quillsmith/Corvexia\n"
    "        \n";

// The result of one run, filled by Collect; it keeps exitCode -1 and empty texts when the tool
// could not be started or waited for.
struct ToolRun {
  // Also -1 when a signal ended the run rather than an exit.
  int exitCode = -1;
  int signal = 0;      // the signal that ended it, if one did
  std::string output;  // what the intro wrote on its console
  std::string errors;  // what the tool wrote on standard error
};

// How a run is started, when not plainly from the test's folder.
struct RunSetting {
  std::string path;  // PATH, where ffmpeg is looked for, when not empty
  // The tool starts in a folder removed after the test changed into it, so its current folder no
  // longer exists.
  bool fromDeletedFolder = false;
  bool boundByPermissions = false;  // root may write anywhere: then the tool runs as nobody
  uint64_t fileSizeLimit = 0;       // bytes, when not 0: a disk that fills up
  bool outputClosed = false;        // started with standard output closed
};

// Each maker below sets one field of a default RunSetting and leaves the rest as Plainly does, so
// a run never combines two of them.
RunSetting Plainly() { return RunSetting{}; }
RunSetting SearchingFfmpegIn(std::string path) {
  RunSetting setting;
  setting.path = std::move(path);
  return setting;
}
RunSetting FromADeletedFolder() {
  RunSetting setting;
  setting.fromDeletedFolder = true;
  return setting;
}
RunSetting BoundByPermissions() {
  RunSetting setting;
  setting.boundByPermissions = true;
  return setting;
}
RunSetting FileSizeLimitedTo(uint64_t bytes) {
  RunSetting setting;
  setting.fileSizeLimit = bytes;
  return setting;
}
RunSetting WithOutputClosed() {
  RunSetting setting;
  setting.outputClosed = true;
  return setting;
}
// Both are started by posix_spawn through this absolute path, with no PATH search; cases needing
// them are skipped when the file is absent.
constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kPrlimit = "/usr/bin/prlimit";

// One line of a hashes file: the retrace the frame is shown from, the position and row heard then,
// and hashes of the screen and the colour table.
struct Frame {
  uint64_t retrace;
  uint16_t position, row;
  std::string screen, dac;  // hashes
};

// The whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The RGB bytes of a PNG picture as the capture writes it (png_writer.cpp): one IDAT
// chunk, every row of filter type 0. Empty when it is not such a picture.
std::string PngPixels(const std::string& png, uint32_t width, uint32_t height) {
  // A big-endian 32-bit word, the byte order PNG uses for lengths and sizes.
  auto word = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
  };
  // The signature, IHDR (8 + 13 + 4 bytes), then IDAT.
  if (png.size() < 41 || png.compare(37, 4, "IDAT") != 0) return "";
  // The signature (8) and IHDR (4 length, 4 type, 13 data, 4 CRC) take 33 bytes, so IDAT's length
  // is the word at 33. Each row is a filter byte and 3 bytes a pixel: 320 wide gives 961.
  const size_t packedSize = word(33), rowBytes = size_t(width) * 3 + 1;
  // The packed data starts at 41, so all of it must lie within the file.
  if (png.size() < 41 + packedSize) return "";
  // The inflated size must equal rowBytes × height exactly; a stream that inflates to more or less
  // returns empty.
  std::string raw(rowBytes * height, '\0');
  uLongf rawSize = uLongf(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(png.data() + 41),
                 uLong(packedSize)) != Z_OK ||
      rawSize != raw.size()) {
    return "";
  }
  std::string pixels;
  // Drops each row's leading filter byte; with filter type 0 the bytes after it are the pixels
  // unchanged.
  for (uint32_t y = 0; y < height; ++y) pixels += raw.substr(y * rowBytes + 1, rowBytes - 1);
  return pixels;
}

// Each test gets its own folder under the system's temporary folder with a fresh copy of the
// intro's data; TearDown removes it whole.
class CaptureRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep folders of parallel runs and of different tests
    // apart.
    folder = fs::temp_directory_path() / ("emberfog-capture-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    FreshData();
  }

  // The data folder with the intro's own two files.
  void FreshData() const {
    // create_directories leaves an existing folder as it is, and overwrite_existing restores both
    // files, so a test can call this again between cases after spoiling them.
    fs::create_directories(folder / "data");
    for (const char* name : {"emberfog.dat", "emberfog.s3m"}) {
      fs::copy_file(fs::path(EMBERFOG_RUN_DIR) / name, folder / "data" / name, fs::copy_options::overwrite_existing);
    }
  }
  // Recursive, so the files tests leave on purpose (user files, ffmpeg logs, scripts) go too.
  void TearDown() override { fs::remove_all(folder); }

  // Starts the tool from the test's folder, on its data folder, with `args`.
  pid_t StartTool(std::vector<std::string> args, const RunSetting& setting = {}) const {
    // The tool's path and fixed options come first; the wrappers below are put in front of them,
    // prlimit last, so prlimit runs setpriv, which runs the tool.
    args.insert(args.begin(), {EMBERFOG_CAPTURE, "--quiet", "--data", (folder / "data").string()});
    // Only root drops to uid and gid 65534; any other user is already bound by the folder's
    // permissions.
    if (setting.boundByPermissions && ::geteuid() == 0) {
      // A copy of the tool, where nobody can reach it wherever the build is.
      args[0] = (folder / "emberfog-capture").string();
      fs::copy_file(EMBERFOG_CAPTURE, args[0], fs::copy_options::overwrite_existing);
      args.insert(args.begin(), {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    // With prlimit's --fsize, a write past that many bytes fails with "File too large", as the
    // "disk full in the middle of a picture" case expects.
    if (setting.fileSizeLimit != 0) {
      args.insert(args.begin(), {kPrlimit, "--fsize=" + std::to_string(setting.fileSizeLimit), "--"});
    }
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null for every run, so the tool never waits on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (setting.outputClosed) {
      // Closed rather than redirected: the first file the tool opens then takes descriptor 1.
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    } else {
      // Truncated on each run; Collect reads both files back and Leftovers does not count them.
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // posix_spawn takes mutable char pointers; the strings in args outlive the call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    // An explicit environment: all of the test's own variables, except PATH when the run names its
    // own.
    for (char** e = environ; *e != nullptr; ++e) {
      if (setting.path.empty() || !std::string_view(*e).starts_with("PATH=")) environment.push_back(*e);
    }
    if (!setting.path.empty()) environment.push_back("PATH=" + setting.path);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // The child inherits the current folder at spawn, so the test changes into the wanted one just
    // around posix_spawn and goes back after, whether or not the spawn succeeded.
    const fs::path previous = fs::current_path();
    const fs::path from = setting.fromDeletedFolder ? folder / "deleted" : folder;
    fs::create_directories(from);
    fs::current_path(from);
    // Removed after changing into it, so the tool starts in a current folder that has been
    // deleted.
    if (setting.fromDeletedFolder) fs::remove(from);
    // A failed spawn yields -1, which Collect turns into a ToolRun with no result.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits for the process, then reads what it wrote; a run has either an exit code or a signal,
  // and the files are read in both cases.
  ToolRun Collect(pid_t pid) const {
    ToolRun run;
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.output = ReadFile(folder / "stdout.txt");
    run.errors = ReadFile(folder / "stderr.txt");
    return run;
  }

  // StartTool and Collect in one, for runs that need nothing done while the tool runs.
  ToolRun RunCapture(std::vector<std::string> args, const RunSetting& setting = {}) const {
    return Collect(StartTool(std::move(args), setting));
  }

  // What the test's folder holds besides the data and the tool's standard outputs.
  std::set<std::string> Leftovers() const {
    std::set<std::string> names;
    // Only the folder's top level; what lies inside subfolders is not listed.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    for (const char* own : {"data", "stdout.txt", "stderr.txt"}) names.erase(own);
    return names;
  }

  // Lines starting with "audio" carry the audio's hash, written to `audio` when asked; every other
  // line is "retrace position:row screen dac", so "12 3:40 s d" gives retrace 12, position 3, row
  // 40.
  std::vector<Frame> Frames(const fs::path& hashes, std::string* audio = nullptr) const {
    std::vector<Frame> frames;
    std::istringstream lines(ReadFile(hashes));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string first, position;
      fields >> first;
      if (first == "audio") {
        if (audio != nullptr) fields >> *audio;
        continue;
      }
      Frame f;
      // stoull throws on a line that does not begin with a number, which fails the test with an
      // exception.
      f.retrace = std::stoull(first);
      fields >> position >> f.screen >> f.dac;
      const size_t colon = position.find(':');
      f.position = uint16_t(std::stoi(position.substr(0, colon)));
      f.row = uint16_t(std::stoi(position.substr(colon + 1)));
      frames.push_back(f);
    }
    return frames;
  }

  fs::path folder;
};

// The module's own timeline, from libopenmpt read one frame at a time: for each row
// start, its first frame.
struct RowStart {
  // Counted from 0 at kRate: the first frame after which libopenmpt reports this position and row.
  uint64_t frame;
  int position, row;
};

std::vector<RowStart> ModuleTimeline(const fs::path& module, double seconds) {
  const std::string bytes = ReadFile(module);
  openmpt::module player(bytes.data(), bytes.size());
  // With "continue" the module goes on past its end, so a timeline longer than the song still has
  // frames.
  player.ctl_set_text("play.at_end", "continue");
  std::vector<RowStart> starts;
  float frame[2];
  // One frame per read, so each row change is placed to the frame: 130 seconds take 5,733,000
  // reads.
  for (uint64_t i = 0; i < uint64_t(seconds * kRate); ++i) {
    // A read of 0 frames is the song's end; the single read after it stands as frame i, keeping
    // the count in step with i.
    if (player.read_interleaved_stereo(int32_t(kRate), 1, frame) == 0) {
      player.read_interleaved_stereo(int32_t(kRate), 1, frame);  // the song's end: once
    }
    const int position = player.get_current_order(), row = player.get_current_row();
    // A row repeated over frames adds nothing; the same row played again after another counts as a
    // new start.
    if (starts.empty() || starts.back().position != position || starts.back().row != row) {
      starts.push_back({i, position, row});
    }
  }
  return starts;
}

// The row heard at a retrace: the newest one whose first frame is at or before it.
std::pair<int, int> HeardAt(const std::vector<RowStart>& timeline, uint64_t retrace) {
  // Retrace r is frame r × 44100 / kRetracesPerSecond, rounded down; at 70 a second, retrace 1 is
  // frame 630.
  const uint64_t frame = retrace * kRate / kRetracesPerSecond;
  // Before the first row start the song stands at 0:0.
  std::pair<int, int> heard{0, 0};
  for (const RowStart& start : timeline) {
    // Starts are in frame order, so the first past the frame ends the search.
    if (start.frame > frame) break;
    heard = {start.position, start.row};
  }
  return heard;
}

// The first retrace from `from` on at which the song has come to the cue.
uint64_t FirstRetraceAt(const std::vector<RowStart>& timeline, uint64_t from, MusicCue cue) {
  // Pairs compare position first, then row, so a cue counts as reached once the song is at it or
  // anywhere after; the loop has no bound and ends only when the timeline reaches the cue.
  for (uint64_t r = from;; ++r) {
    if (HeardAt(timeline, r) >= std::pair<int, int>{cue.position, cue.row}) return r;
  }
}

// One whole run with hashes and a console log: the console text, each frame's position against
// libopenmpt's timeline, and each scene's start and end.
TEST_F(CaptureRun, TheWholeIntroKeepsToTheMusicFromTheDialogToTheFarewell) {
  const ToolRun run = RunCapture({"--hashes", "hashes.txt", "--log", "console.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The --log file holds exactly what the console showed.
  EXPECT_EQ(run.output, ReadFile(folder / "console.txt"));
  EXPECT_NE(run.output.find("Option: 4\n"), std::string::npos);
  // The farewell must follow the memory test with nothing between.
  EXPECT_NE(run.output.find("Testing free memory...OK\n" + std::string(kFarewell)), std::string::npos) << run.output;
  EXPECT_TRUE(run.output.ends_with(kFarewell));

  const std::vector<Frame> frames = Frames(folder / "hashes.txt");
  // 130 seconds of timeline; later retraces would all read as its last row.
  const std::vector<RowStart> timeline = ModuleTimeline(folder / "data" / "emberfog.s3m", 130);
  ASSERT_FALSE(frames.empty());

  // Each frame's music position is the row heard when it began, exactly.
  EXPECT_EQ(frames.front().retrace, 0u);
  // ASSERT stops at the first mismatch and names its retrace.
  for (const Frame& f : frames) {
    ASSERT_EQ((std::pair<int, int>{f.position, f.row}), HeardAt(timeline, f.retrace)) << "retrace " << f.retrace;
  }

  // The scenes, found by what the screen and the colour table show.
  std::map<uint64_t, const Frame*> at;
  // Frames by retrace, so changes can be looked for one retrace after another.
  for (const Frame& f : frames) at[f.retrace] = &f;
  // From `from` on, while each retrace is in the map, returns the first whose frame differs from
  // the one before; 0 when none does. `from` must be at least 1 with its previous retrace present.
  auto firstChange = [&](uint64_t from, auto differs) {
    for (uint64_t r = from; at.count(r); ++r) {
      if (differs(*at[r], *at[r - 1])) return r;
    }
    return uint64_t(0);
  };
  auto dacChanges = [](const Frame& a, const Frame& b) { return a.dac != b.dac; };
  auto screenChanges = [](const Frame& a, const Frame& b) { return a.screen != b.screen; };

  // Frame n is shown from retrace n. The first scene sets its colours right after the
  // opening's last retrace.
  EXPECT_EQ(firstChange(kOpeningRetraces + 1, dacChanges), kOpeningRetraces + 1);
  // It ends on the frame that hears its end cue; the second scene sets its colours and
  // clears the screen at once.
  const uint64_t firstEnds = FirstRetraceAt(timeline, kOpeningRetraces + 1, kPointCloudEndCue);
  // Starting at 379 passes the first scene's colour setting at 377 and the retrace after it, so
  // the next change found must be the second scene's.
  EXPECT_EQ(firstChange(kOpeningRetraces + 3, dacChanges), firstEnds);
  // The screen stays black until the disk's start is heard; the first melt frame waits
  // for the next retrace.
  const uint64_t diskBegins = FirstRetraceAt(timeline, firstEnds + 1, kMeltingDiskStartCue);
  // The screen's first change after firstEnds comes one retrace after the cue is heard.
  EXPECT_EQ(firstChange(firstEnds + 1, screenChanges), diskBegins + 1);
  // The second scene ends on the frame that hears its end cue; the third sets its colours.
  const uint64_t secondEnds = FirstRetraceAt(timeline, diskBegins + 1, kMeltingDiskEndCue);
  // From firstEnds + 1 the second scene's own colour setting is already passed, so the first
  // change found must be the third's: the colour table stays still through the disk.
  EXPECT_EQ(firstChange(firstEnds + 1, dacChanges), secondEnds);
  // The intro ends on the frame that hears its end cue.
  EXPECT_EQ(frames.back().retrace, FirstRetraceAt(timeline, secondEnds + 1, kIntroEndCue));
}

// Two runs to the same stop; their hashes files, audio hash included, must be the same byte for
// byte.
TEST_F(CaptureRun, TheSameRunTwiceGivesTheSameFramesAndMusic) {
  // Position 5, row 40; rows past 63 are refused by the command line.
  ASSERT_EQ(RunCapture({"--hashes", "first.txt", "--stop-position", "5:40"}).exitCode, 0);
  ASSERT_EQ(RunCapture({"--hashes", "second.txt", "--stop-position", "5:40"}).exitCode, 0);
  std::string firstAudio, secondAudio;
  const std::vector<Frame> first = Frames(folder / "first.txt", &firstAudio);
  // More than 2000 frames, so the comparison reaches well past the opening.
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(ReadFile(folder / "first.txt"), ReadFile(folder / "second.txt"));
  // Read only for its audio hash.
  Frames(folder / "second.txt", &secondAudio);
  EXPECT_FALSE(firstAudio.empty());
  EXPECT_EQ(firstAudio, secondAudio);
}

// Each table line is "frame screen dac"; blank and # lines are skipped.
TEST_F(CaptureRun, ChosenFramesMatchTheGoldenTable) {
  ASSERT_EQ(RunCapture({"--hashes", "hashes.txt"}).exitCode, 0);
  std::map<uint64_t, std::string> recorded;
  // Screen and dac joined, so one comparison checks both.
  for (const Frame& f : Frames(folder / "hashes.txt")) recorded[f.retrace] = f.screen + " " + f.dac;
  std::istringstream golden(ReadFile(EMBERFOG_GOLDEN_FRAMES));
  std::string line;
  int checked = 0;
  while (std::getline(golden, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    uint64_t frame = 0;
    std::string screen, dac;
    fields >> frame >> screen >> dac;
    // A frame the run never recorded reads as empty and fails.
    EXPECT_EQ(recorded[frame], screen + " " + dac) << "frame " << frame << " of the golden table";
    ++checked;
  }
  // Counts the lines compared, so a shortened table fails too.
  EXPECT_EQ(checked, 9);
}

// Each table line is "frame size hash"; one run per size saves its pinned frames in the crt look,
// and each picture's RGB bytes are hashed with HashBytes and compared as 16 hex digits.
TEST_F(CaptureRun, FramesInTheCrtLookMatchTheirPinnedHashes) {
  // size -> frame -> pinned hash, from the table
  std::map<std::string, std::map<uint64_t, std::string>> pinned;
  std::istringstream table(ReadFile(EMBERFOG_CRT_FRAMES));
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    uint64_t frame = 0;
    std::string size, hash;
    fields >> frame >> size >> hash;
    pinned[size][frame] = hash;
  }
  // Exactly three sizes, so a table that lost one fails.
  ASSERT_EQ(pinned.size(), 3u);
  for (const auto& [size, frames] : pinned) {
    // The run stops at the size's largest pinned frame, the map's last key, so every pinned frame
    // is shown.
    std::vector<std::string> args = {"--look", "crt",          "--png-size",
                                     size,     "--stop-frame", std::to_string(frames.rbegin()->first)};
    for (const auto& [frame, hash] : frames) {
      // Each pinned frame is saved under a name such as "960x720-300.png".
      args.insert(args.end(), {"--frame", std::to_string(frame) + "=" + size + "-" + std::to_string(frame) + ".png"});
    }
    ASSERT_EQ(RunCapture(args).exitCode, 0) << size;
    // stoul stops at the 'x', giving the width; the height is parsed from just after it.
    const uint32_t width = uint32_t(std::stoul(size)), height = uint32_t(std::stoul(size.substr(size.find('x') + 1)));
    for (const auto& [frame, hash] : frames) {
      const std::string pixels =
          PngPixels(ReadFile(folder / (size + "-" + std::to_string(frame) + ".png")), width, height);
      // PngPixels returns empty for any other layout, which fails here before hashing.
      ASSERT_EQ(pixels.size(), size_t(width) * height * 3) << "frame " << frame << " at " << size;
      // 16 hex digits and the terminating zero.
      char hex[17];
      std::snprintf(
          hex, sizeof hex, "%016llx",
          static_cast<unsigned long long>(HashBytes(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size())));
      EXPECT_EQ(hex, hash) << "frame " << frame << " at " << size;
    }
  }
}

// Escape at retraces spread over the whole intro; each run must exit 0 with the farewell and end
// at the first timer tick after the press.
TEST_F(CaptureRun, EscapeEndsTheRunAtTheNextTickWhereverItComes) {
  // The fade, the first scene, the change to the second, the disk, the change to the
  // third, the spray under its overlay, the spray alone, and the last frames.
  for (const uint64_t escape : {100u, 1000u, 2142u, 2400u, 2823u, 4000u, 5500u, 6182u}) {
    const std::string hashes = "escape-" + std::to_string(escape) + ".txt";
    const ToolRun run = RunCapture({"--hashes", hashes, "--escape-frame", std::to_string(escape)});
    EXPECT_EQ(run.exitCode, 0) << escape;
    EXPECT_TRUE(run.output.ends_with(std::string("Testing free memory...OK\n") + kFarewell))
        << escape << ": " << run.output;
    // A tick comes every 3.85 retraces: the run ends at the first one after the press.
    const uint64_t firstTickAfter = (escape * 1193182 / (70 * 65536) + 1) * 70 * 65536;
    // Rounded up to retraces: 123863040 / 1193182 is about 103.8, giving 104, so retrace 103's
    // frame is the last.
    const uint64_t expectedEnd = (firstTickAfter + 1193181) / 1193182;
    EXPECT_EQ(Frames(folder / hashes).back().retrace, expectedEnd - 1) << escape << " is the last frame";
  }
}

TEST_F(CaptureRun, AStopEndsTheRunWellHoweverFarOffTheTimeCap) {
  // 1e18 s is past the largest frame count: the cap's frame saturates there.
  const ToolRun run = RunCapture({"--max-time", "1e18", "--stop-frame", "2"});
  // Exit 0 at frame 2 shows the far cap neither cut the run short nor failed it.
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// Each case spoils one file of a fresh data copy and checks the exit code and how the console text
// ends.
TEST_F(CaptureRun, BrokenDataFilesEndTheRunAsTheyShould) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& data);
    int exitCode;
    std::string ending;  // the end of the console text
  };
  // clang-format off
  const Case cases[] = {
      {"missing pictures", [](const fs::path& d) { fs::remove(d / "emberfog.dat"); }, 1,
       "Testing free memory...OK\nemberfog.dat (looked for in " + (folder / "data").string() + "): not found\n"},
      {"truncated pictures", [](const fs::path& d) { fs::resize_file(d / "emberfog.dat", 50000); },
       1, "Testing free memory...OK\nemberfog.dat: picture 3 at offset 38508: expected 21537 bytes, read 11492\n"},
      {"corrupt pictures",
       [](const fs::path& d) {
         // Replaces the pictures with bytes of a fixed linear congruential sequence, the same
         // noise on every run.
         std::ofstream noise(d / "emberfog.dat", std::ios::binary | std::ios::trunc);
         uint32_t x = 12345;
         for (int i = 0; i < 105791; ++i) noise.put(char((x = x * 1103515245 + 12345) >> 24));
       },
       0, kFarewell},
      {"missing music", [](const fs::path& d) { fs::remove(d / "emberfog.s3m"); }, 1,
       "MIDAS Error: File does not exist\nemberfog.s3m (looked for in " + (folder / "data").string() +
           "): not found\n"},
      {"corrupt music",
       [](const fs::path& d) { std::ofstream(d / "emberfog.s3m", std::ios::trunc) << "not a module"; },
       1, "MIDAS Error: Invalid module file\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Restores both files, undoing the previous case's spoiling.
    FreshData();
    c.spoil(folder / "data");
    // Only the fixed options that StartTool adds.
    const ToolRun run = RunCapture({});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.errors;
    EXPECT_TRUE(run.output.ends_with(c.ending)) << c.name << ": " << run.output;
  }
}

TEST_F(CaptureRun, AVideoIs1280By960AtSeventyFramesASecondWithTheMusic) {
  // Files named as the tool once named its temporaries are the user's: left alone.
  for (const char* name : {"fade.mp4.music.wav", "fade.mp4.pictures.mkv"}) std::ofstream(folder / name) << "mine";
  // Two seconds of the fade, encoded and probed by ffmpeg's own tools.
  ASSERT_EQ(RunCapture({"--video", "fade.mp4", "--stop-frame", "139"}).exitCode, 0);
  // In the test's folder; removed after reading so Leftovers sees only the video and the user's
  // two files.
  const std::string probe = folder / "probe.txt";
  const std::string command =
      "ffprobe -v error -show_entries stream=codec_type,width,height,r_frame_rate,nb_frames "
      "-of compact " +
      (folder / "fade.mp4").string() + " > " + probe;
  // Needs ffprobe on PATH; a failed command fails the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string streams = ReadFile(probe);
  // --stop-frame 139 gives frames 0 to 139: 140 frames, two seconds at 70.
  EXPECT_NE(streams.find("codec_type=video|width=1280|height=960|r_frame_rate=70/1|nb_frames=140"), std::string::npos)
      << streams;
  EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
  fs::remove(probe);
  // The user's two files remain, and nothing else of the run's own but the video.
  EXPECT_EQ(Leftovers(), (std::set<std::string>{"fade.mp4", "fade.mp4.music.wav", "fade.mp4.pictures.mkv"}))
      << "no temporary file is left";
  for (const char* name : {"fade.mp4.music.wav", "fade.mp4.pictures.mkv"}) EXPECT_EQ(ReadFile(folder / name), "mine");
}

// Two named pictures and the --png-dir sequence, all of frame 10 at 960x720.
TEST_F(CaptureRun, PngPicturesTakeTheSizeAsked) {
  ASSERT_EQ(RunCapture({"--png-size", "960x720", "--frame", "10=big.png", "--frame", "10=again.png", "--png-dir",
                        "frames", "--stop-frame", "10"})
                .exitCode,
            0);
  // The --png-dir picture is named "frame-" and the frame in six digits.
  for (const fs::path& png : {folder / "big.png", folder / "again.png", folder / "frames/frame-000010.png"}) {
    // The signature (8), IHDR's length and type (8), then width at 16 and height at 20.
    const std::string header = ReadFile(png).substr(0, 24);
    ASSERT_EQ(header.size(), 24u) << png;
    auto word = [&header](size_t at) {
      return uint32_t(uint8_t(header[at])) << 24 | uint32_t(uint8_t(header[at + 1])) << 16 |
             uint32_t(uint8_t(header[at + 2])) << 8 | uint8_t(header[at + 3]);
    };
    EXPECT_EQ(word(16), 960u) << png;  // the IHDR chunk's width and height
    EXPECT_EQ(word(20), 720u) << png;
  }
}

// For each signal, a video run is stopped once its temporary folder holds pictures.mkv; the tool
// must die of that signal, leave nothing in the test's folder, and leave no process whose command
// line names that folder.
TEST_F(CaptureRun, ASignalLeavesNoTemporaryFileAndNoFfmpegBehind) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // No stop, so the whole intro is still being encoded when the signal comes.
    const pid_t pid = StartTool({"--video", "whole.mp4"});
    ASSERT_GT(pid, 0);
    // Once ffmpeg writes its pictures, every temporary is there.
    fs::path temporaries;
    // Up to 6000 looks 10 ms apart, about a minute.
    for (int wait = 0; wait < 6000 && temporaries.empty(); ++wait) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        // The temporaries sit in a hidden folder beside the output.
        if (entry.path().filename().string().starts_with(".emberfog-capture-") &&
            fs::exists(entry.path() / "pictures.mkv")) {
          temporaries = entry.path();
        }
      }
      ::usleep(10000);
    }
    ASSERT_FALSE(temporaries.empty()) << "ffmpeg never began";
    ::kill(pid, signal);
    const ToolRun run = Collect(pid);
    EXPECT_EQ(run.signal, signal) << "the signal ends the tool as it would have";
    // An empty set: not even the video file remains.
    EXPECT_EQ(Leftovers(), std::set<std::string>{}) << strsignal(signal);
    // No ffmpeg goes on writing into the removed folder.
    for (const auto& process : fs::directory_iterator("/proc")) {
      // Arguments in cmdline are joined by NUL bytes; the folder's name is looked for as a plain
      // substring.
      const std::string commandLine = ReadFile(process.path() / "cmdline");
      EXPECT_EQ(commandLine.find(temporaries.filename().string()), std::string::npos) << commandLine;
    }
  }
}

TEST_F(CaptureRun, AnFfmpegThatStopsReadingOrNeverEndsIsGivenUpOnWithItsLogKept) {
  struct Case {
    const char* name;
    const char* script;  // the stand-in ffmpeg's shell commands
    std::vector<std::string> args;
    std::string line;
  };
  // clang-format off
  const Case cases[] = {
      {"one that never reads", "exec sleep 600", {}, "ffmpeg took no frame for 5 s and was stopped"},
      {"one that reads a few frames, then sleeps", "head -c 2000000 >/dev/null; exec sleep 600", {},
       "ffmpeg took no frame for 5 s and was stopped"},
      {"one that never ends", "cat >/dev/null; exec sleep 600", {"--max-time", "3"},
       "ffmpeg did not end within 3 s (--max-time) and was stopped while encoding the frames"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Names the case in any failure inside the loop.
    SCOPED_TRACE(c.name);
    fs::create_directories(folder / "stuck");
    // A script named ffmpeg that writes one line to standard error, then runs the case's commands.
    std::ofstream(folder / "stuck" / "ffmpeg") << "#!/bin/sh\necho stuck stand-in >&2\n" << c.script << "\n";
    // owner_all, so the script can be run.
    fs::permissions(folder / "stuck" / "ffmpeg", fs::perms::owner_all);
    // A short video of frames 0 to 20, plus the case's own options.
    std::vector<std::string> args = {"--video", "v.mp4", "--stop-frame", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The script's folder ahead of the test's own PATH, so the script is found before any other
    // ffmpeg.
    const ToolRun run = RunCapture(args, SearchingFfmpegIn((folder / "stuck").string() + ":" + std::getenv("PATH")));
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    // The report names where ffmpeg's messages were kept: a file in the test's folder.
    const std::string kept = "; its messages are in " + folder.string() + "/emberfog-capture-ffmpeg-";
    EXPECT_TRUE(run.errors.starts_with("emberfog-capture: " + c.line + kept)) << run.errors;
    // One newline: the whole report is a single line.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    const std::set<std::string> left = Leftovers();
    std::vector<std::string> logs;
    for (const std::string& name : left) {
      if (name.starts_with("emberfog-capture-ffmpeg-")) logs.push_back(name);
    }
    // One log for this case; the cleanup below keeps earlier cases' logs out.
    ASSERT_EQ(logs.size(), 1u);
    // The log holds only what the script wrote to standard error.
    EXPECT_EQ(ReadFile(folder / logs[0]), "stuck stand-in\n");
    EXPECT_EQ(left, (std::set<std::string>{"stuck", logs[0]}));
    // So the next case starts with only the test's own files.
    fs::remove_all(folder / "stuck");
    fs::remove(folder / logs[0]);
  }
}

TEST_F(CaptureRun, ASignalLeavesAWholeWavAndTheConsoleLog) {
  // A long time cap, so the run is still going when the signal comes.
  const pid_t pid = StartTool({"--wav", "music.wav", "--log", "console.txt", "--max-time", "3600"});
  ASSERT_GT(pid, 0);
  // Far into the music: many pieces written, the header's sizes still the first ones.
  for (int wait = 0;
       wait < 6000 && !(fs::exists(folder / "music.wav") && fs::file_size(folder / "music.wav") > (1 << 20)); ++wait) {
    ::usleep(10000);
  }
  ::kill(pid, SIGINT);
  const ToolRun run = Collect(pid);
  EXPECT_EQ(run.signal, SIGINT) << "the signal ends the tool as it would have";
  const std::string wav = ReadFile(folder / "music.wav");
  ASSERT_GT(wav.size(), 44u);
  // WAV words are little-endian.
  const auto word = [&wav](size_t at) {
    return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 | uint32_t(uint8_t(wav[at + 2])) << 16 |
           uint32_t(uint8_t(wav[at + 3])) << 24;
  };
  // The RIFF size counts all but its first 8 bytes, so the header must have been rewritten to the
  // file's final length.
  EXPECT_EQ(word(4), wav.size() - 8) << "the RIFF size";
  // The data size is everything after the 44-byte header.
  EXPECT_EQ(word(40), wav.size() - 44) << "the data size";
  // A multiple of 4 bytes: no partial frame was left at the end.
  EXPECT_EQ((wav.size() - 44) % 4, 0u) << "whole samples";
  // The console's first 40 characters must open the log as well.
  EXPECT_TRUE(ReadFile(folder / "console.txt").starts_with(run.output.substr(0, 40))) << run.output;
  EXPECT_FALSE(ReadFile(folder / "console.txt").empty());
}

TEST_F(CaptureRun, AStopStillEndsTheConsoleTextWithALineEnd) {
  const ToolRun run = RunCapture({"--log", "console.txt", "--stop-frame", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Stopped at frame 3, the text ends right after the memory test line, line end included.
  EXPECT_TRUE(run.output.ends_with("Testing free memory...OK\n")) << run.output;
  EXPECT_EQ(ReadFile(folder / "console.txt"), run.output);
}

TEST_F(CaptureRun, AClosedStandardOutputIsNoOutputFile) {
  // The first file opened would be descriptor 1 and receive the console text.
  const ToolRun run = RunCapture({"--hashes", "hashes.txt", "--stop-frame", "3"}, WithOutputClosed());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string hashes = ReadFile(folder / "hashes.txt");
  // The hashes file begins with frame 0 at 0:0, so the frames reached it instead of the console
  // text.
  EXPECT_TRUE(hashes.starts_with("0 0:0 ")) << hashes;
  // Five line ends: four frames and the audio line.
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 5) << "frames 0 to 3 and the audio:\n" << hashes;
}

TEST_F(CaptureRun, EveryBadCommandLineAndEveryOutputFailureEndsWithOneLine) {
  // No run can give kNotZero (Collect's worst is -1); cases marked with it only need a failure.
  constexpr int kUsage = 2, kFailure = 1, kNotZero = -2;
  // A stand-in for ffmpeg that gives up at once, listing the descriptors it was given.
  fs::create_directories(folder / "fake");
  // The script writes a line and the list of its open descriptors to standard error, then exits 3;
  // the list shows whether any of the tool's files was open in it.
  std::ofstream(folder / "fake" / "ffmpeg")
      << "#!/bin/sh\necho fake ffmpeg gives up >&2\nls -l /proc/$$/fd >&2\nexit 3\n";
  fs::permissions(folder / "fake" / "ffmpeg", fs::perms::owner_all);
  // What the user had before: none of it may change.
  std::ofstream(folder / "kept.wav") << "precious";
  fs::create_directories(folder / "frames");
  std::ofstream(folder / "frames" / "frame-000007.png") << "precious";
  // A link named loop that points at itself, so any path through it fails with too many levels of
  // links.
  fs::create_directory_symlink("loop", folder / "loop");
  fs::create_directories(folder / "read-only");
  // Write permission taken from all; with BoundByPermissions even root's run cannot write there.
  fs::permissions(folder / "read-only",
                  fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write & ~fs::perms::others_write);
  // A module that is no module: the intro cannot start its music.
  fs::create_directories(folder / "bad-data");
  // The pictures are real, so only the music fails.
  fs::copy_file(folder / "data" / "emberfog.dat", folder / "bad-data" / "emberfog.dat");
  std::ofstream(folder / "bad-data" / "emberfog.s3m") << "not a module";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    RunSetting setting;
    int exitCode;
    std::string line;  // a part of the one line on standard error
  };
  // The script's folder first on PATH, as in the stuck ffmpeg cases.
  const std::string fake = (folder / "fake").string() + ":" + std::getenv("PATH");
  // clang-format off
  const Case cases[] = {
      {"a rate other than 70 or 60", {"--fps", "50"}, Plainly(), kUsage, "bad value for --fps: 50"},
      {"a size not 4:3", {"--size", "1280x720"}, Plainly(), kUsage, "bad value for --size"},
      {"odd sides", {"--size", "324x243"}, Plainly(), kUsage, "bad value for --size"},
      {"past the largest size", {"--size", "7688x5766"}, Plainly(), kUsage, "bad value for --size"},
      {"sides whose products wrap round 32 bits", {"--size", "1431655768x1073741826"}, Plainly(), kUsage, "bad value for --size"},
      {"a frame that is no number", {"--frame", "x=a.png"}, Plainly(), kUsage, "bad value for --frame"},
      {"a row past 63", {"--stop-position", "3:64"}, Plainly(), kUsage, "bad value for --stop-position"},
      {"a picture size not 4:3", {"--png-size", "1280x720"}, Plainly(), kUsage, "bad value for --png-size"},
      {"a look of no name", {"--look", "vga"}, Plainly(), kUsage, "bad value for --look: vga"},
      {"a picture smaller than the frame", {"--png-size", "160x120"}, Plainly(), kUsage, "bad value for --png-size"},
      {"an unknown option", {"--bogus"}, Plainly(), kUsage, "unknown option: --bogus"},
      {"a missing value", {"--wav"}, Plainly(), kUsage, "missing value for --wav"},
      {"an empty name", {"--wav", ""}, Plainly(), kUsage, "bad value for --wav"},
      {"no time at all", {"--max-time", "0"}, Plainly(), kUsage, "bad value for --max-time"},
      {"an endless stop", {"--stop-time", "inf"}, Plainly(), kUsage, "bad value for --stop-time"},
      {"a frame past the run's end", {"--stop-frame", "10", "--frame", "11=late.png"}, Plainly(), kUsage,
       "--frame 11 comes after the run's last frame, 10"},
      {"two outputs, one file", {"--wav", "same.out", "--log", "./same.out"}, Plainly(), kUsage, "two outputs name the same file"},
      {"an output that is also a frame", {"--png-dir", "frames", "--frame", "7=frames/frame-000007.png"}, Plainly(), kUsage,
       "frame-000007.png is also a frame of --png-dir"},
      {"an existing file", {"--wav", "kept.wav"}, Plainly(), kFailure, "kept.wav exists; --force overwrites it"},
      {"an existing frame past the first", {"--png-dir", "frames", "--stop-frame", "10"}, Plainly(), kFailure,
       "frame-000007.png exists; --force overwrites the frames"},
      {"a missing folder", {"--wav", "missing/music.wav"}, Plainly(), kFailure, "missing/music.wav: No such file or directory"},
      {"a read-only folder", {"--log", "read-only/console.txt"}, BoundByPermissions(), kFailure, "console.txt: Permission denied"},
      {"a name too long", {"--hashes", std::string(300, 'n')}, Plainly(), kFailure, ": File name too long"},
      {"a loop in the path", {"--png-dir", "loop/frames"}, Plainly(), kFailure, "Too many levels of symbolic links"},
      {"a file as the frames' folder", {"--png-dir", "kept.wav"}, Plainly(), kFailure, "kept.wav: not a folder"},
      {"a deleted current folder", {"--wav", "music.wav"}, FromADeletedFolder(), kFailure,
       "cannot write music.wav: the current folder cannot be found"},
      {"no data folder", {"--data", "nowhere"}, Plainly(), kFailure, "cannot use the data folder nowhere"},
      {"a full disk", {"--wav", "/dev/full", "--force", "--stop-frame", "10"}, Plainly(), kFailure,
       "cannot write /dev/full: No space left on device"},
      {"a disk full in the middle of a picture", {"--frame", "300=cut.png", "--png-size", "960x720", "--stop-frame", "300"},
       FileSizeLimitedTo(16384), kFailure, "cannot write " + (folder / "cut.png").string() + ": File too large"},
      {"a full disk under the video", {"--video", "/dev/full", "--force", "--stop-frame", "10"}, Plainly(), kFailure,
       "cannot write /dev/full: No space left on device"},
      {"no ffmpeg", {"--video", "v.mp4", "--hashes", "hashes.txt"}, SearchingFfmpegIn("/nonexistent"), kFailure,
       "cannot start ffmpeg: No such file or directory"},
      {"ffmpeg ending early", {"--video", "v.mp4", "--hashes", "hashes.txt", "--stop-frame", "10", "--force"},
       SearchingFfmpegIn(fake), kFailure, "ffmpeg stopped taking frames; its messages are in " + folder.string() + "/emberfog-capture-ffmpeg-"},
      {"a module that never ends", {"--max-time", "1"}, Plainly(), kFailure, "the intro did not end within 1 s (frame 70)"},
      {"a frame never shown", {"--escape-frame", "10", "--frame", "100=late.png"}, Plainly(), kFailure,
       "frame 100 was never shown (the run ended at frame 11)"},
      {"a broken module under a WAV", {"--data", (folder / "bad-data").string(), "--wav", "music.wav"}, Plainly(), kNotZero, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Cases needing setpriv as root, or prlimit, are skipped when that program is missing.
    if (c.setting.boundByPermissions && ::geteuid() == 0 && !fs::exists(kSetpriv)) continue;
    if (c.setting.fileSizeLimit != 0 && !fs::exists(kPrlimit)) continue;
    const ToolRun run = RunCapture(c.args, c.setting);
    if (c.exitCode == kNotZero) {
      EXPECT_NE(run.exitCode, 0) << c.name;
    } else {
      EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.errors;
    }
    // Every failure, usage or not, begins its line with the tool's name.
    EXPECT_TRUE(run.errors.starts_with("emberfog-capture: ")) << c.name << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.line), std::string::npos) << c.name << ": " << run.errors;
    // Usage errors come before the intro starts, so the console stays empty; other failures must
    // still fit on one line.
    if (c.exitCode == kUsage) {
      EXPECT_TRUE(run.output.empty()) << c.name << ": the intro must not start";
    } else {
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.name << ": " << run.errors;
    }
  }

  EXPECT_EQ(ReadFile(folder / "kept.wav"), "precious");
  EXPECT_EQ(ReadFile(folder / "frames" / "frame-000007.png"), "precious");
  // The existing frame 7 is refused before any frame is written, so frame 0 never appears.
  EXPECT_FALSE(fs::exists(folder / "frames" / "frame-000000.png")) << "refused before the first frame";
  // Only the log of the ffmpeg that failed is kept; it holds ffmpeg's own words, and
  // none of the tool's files was open in ffmpeg.
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    // No failing run may leave its hidden temporary folder behind.
    EXPECT_FALSE(name.starts_with(".emberfog-capture-")) << "a temporary folder is left: " << name;
    if (name.starts_with("emberfog-capture-ffmpeg-")) logs.push_back(entry.path());
  }
  // Only "ffmpeg ending early" leaves a log; under "no ffmpeg" no program started.
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(logs[0]);
  EXPECT_NE(log.find("fake ffmpeg gives up"), std::string::npos) << log;
  // hashes.txt in the descriptor list would mean the tool's output file was open in ffmpeg.
  EXPECT_EQ(log.find("hashes.txt"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(folder / "v.mp4"));
  // The picture cut off by the size limit is removed, not left half written.
  EXPECT_FALSE(fs::exists(folder / "cut.png")) << "a picture not written whole is removed";
  EXPECT_FALSE(fs::exists(folder / "music.wav")) << "a run without music writes no WAV";

  // --help prints usage on standard output and exits 0.
  const ToolRun help = RunCapture({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("usage: emberfog-capture")) << help.output;
  // With --force the existing kept.wav is overwritten and the run succeeds.
  EXPECT_EQ(RunCapture({"--wav", "kept.wav", "--stop-frame", "10", "--force"}).exitCode, 0);
  EXPECT_NE(ReadFile(folder / "kept.wav"), "precious");
}

}  // namespace
