// The whole intro, end to end, through emberfog-capture on the offline clock: where
// each scene starts and ends against the module's own row timeline, the same run
// twice, Escape anywhere, broken data files, and the tool's own command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kRate = 44100;
constexpr uint64_t kRetracesPerSecond = 70;
// The fade takes 256 retraces and holds for 120; the first scene starts after them.
constexpr uint64_t kOpeningRetraces = 256 + 120;

constexpr const char* kFarewell =
    "*THANKS! Thank you for watching EMBERFOG intro by Corvexia\n"
    "Credits for this intro:\n"
    "        Code: Quillsmith/Corvexia\n"
    "        \n";

struct ToolRun {
  int exitCode = -1;
  std::string output;  // what the intro wrote on its console
  std::string errors;  // what the tool wrote on standard error
};

struct Frame {
  uint64_t retrace;
  uint16_t position, row;
  std::string screen, dac;  // hashes
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CaptureRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("emberfog-capture-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    FreshData();
  }

  // The data folder with the intro's own two files.
  void FreshData() const {
    fs::create_directories(folder / "data");
    for (const char* name : {"emberfog.dat", "emberfog.s3m"}) {
      fs::copy_file(fs::path(EMBERFOG_RUN_DIR) / name, folder / "data" / name,
                    fs::copy_options::overwrite_existing);
    }
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the tool from the test's folder, on its data folder, with `args`.
  ToolRun RunCapture(std::vector<std::string> args) const {
    args.insert(args.begin(), {EMBERFOG_CAPTURE, "--quiet", "--data", (folder / "data").string()});
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(out);
    run.errors = ReadFile(err);
    return run;
  }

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
  uint64_t frame;
  int position, row;
};

std::vector<RowStart> ModuleTimeline(const fs::path& module, double seconds) {
  const std::string bytes = ReadFile(module);
  openmpt::module player(bytes.data(), bytes.size());
  player.ctl_set_text("play.at_end", "continue");
  std::vector<RowStart> starts;
  float frame[2];
  for (uint64_t i = 0; i < uint64_t(seconds * kRate); ++i) {
    if (player.read_interleaved_stereo(int32_t(kRate), 1, frame) == 0) {
      player.read_interleaved_stereo(int32_t(kRate), 1, frame);  // the song's end: once
    }
    const int position = player.get_current_order(), row = player.get_current_row();
    if (starts.empty() || starts.back().position != position || starts.back().row != row) {
      starts.push_back({i, position, row});
    }
  }
  return starts;
}

// The row heard at a retrace: the newest one whose first frame is at or before it.
std::pair<int, int> HeardAt(const std::vector<RowStart>& timeline, uint64_t retrace) {
  const uint64_t frame = retrace * kRate / kRetracesPerSecond;
  std::pair<int, int> heard{0, 0};
  for (const RowStart& start : timeline) {
    if (start.frame > frame) break;
    heard = {start.position, start.row};
  }
  return heard;
}

// The first retrace from `from` on at which the song has come to (position, row).
uint64_t FirstRetraceAt(const std::vector<RowStart>& timeline, uint64_t from, int position, int row) {
  for (uint64_t r = from;; ++r) {
    if (HeardAt(timeline, r) >= std::pair{position, row}) return r;
  }
}

TEST_F(CaptureRun, TheWholeIntroKeepsToTheMusicFromTheDialogToTheFarewell) {
  const ToolRun run = RunCapture({"--hashes", "hashes.txt", "--log", "console.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, ReadFile(folder / "console.txt"));
  EXPECT_NE(run.output.find("Option: 4\n"), std::string::npos);
  EXPECT_NE(run.output.find("Testing free memory...OK\n" + std::string(kFarewell)), std::string::npos)
      << run.output;
  EXPECT_TRUE(run.output.ends_with(kFarewell));

  const std::vector<Frame> frames = Frames(folder / "hashes.txt");
  const std::vector<RowStart> timeline = ModuleTimeline(folder / "data" / "emberfog.s3m", 130);
  ASSERT_FALSE(frames.empty());

  // Each frame's music position is the row heard when it began, exactly.
  EXPECT_EQ(frames.front().retrace, 0u);
  for (const Frame& f : frames) {
    ASSERT_EQ((std::pair<int, int>{f.position, f.row}), HeardAt(timeline, f.retrace))
        << "retrace " << f.retrace;
  }

  // The scenes, found by what the screen and the colour table show.
  std::map<uint64_t, const Frame*> at;
  for (const Frame& f : frames) at[f.retrace] = &f;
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
  // It ends on the frame that hears (3, 63); the second scene sets its colours and
  // clears the screen at once.
  const uint64_t firstEnds = FirstRetraceAt(timeline, kOpeningRetraces + 1, 3, 63);
  EXPECT_EQ(firstChange(kOpeningRetraces + 3, dacChanges), firstEnds);
  // The screen stays black until (4, 0) is heard; the first melt frame waits for the
  // next retrace.
  const uint64_t diskBegins = FirstRetraceAt(timeline, firstEnds + 1, 4, 0);
  EXPECT_EQ(firstChange(firstEnds + 1, screenChanges), diskBegins + 1);
  // The second scene ends on the frame that hears (5, 16); the third sets its colours.
  const uint64_t secondEnds = FirstRetraceAt(timeline, diskBegins + 1, 5, 16);
  EXPECT_EQ(firstChange(firstEnds + 1, dacChanges), secondEnds);
  // The intro ends on the frame that hears (14, 63).
  EXPECT_EQ(frames.back().retrace, FirstRetraceAt(timeline, secondEnds + 1, 14, 63));
}

TEST_F(CaptureRun, TheSameRunTwiceGivesTheSameFramesAndMusic) {
  ASSERT_EQ(RunCapture({"--hashes", "first.txt", "--stop-position", "5:40"}).exitCode, 0);
  ASSERT_EQ(RunCapture({"--hashes", "second.txt", "--stop-position", "5:40"}).exitCode, 0);
  std::string firstAudio, secondAudio;
  const std::vector<Frame> first = Frames(folder / "first.txt", &firstAudio);
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(ReadFile(folder / "first.txt"), ReadFile(folder / "second.txt"));
  Frames(folder / "second.txt", &secondAudio);
  EXPECT_FALSE(firstAudio.empty());
  EXPECT_EQ(firstAudio, secondAudio);
}

TEST_F(CaptureRun, ChosenFramesMatchTheGoldenTable) {
  ASSERT_EQ(RunCapture({"--hashes", "hashes.txt"}).exitCode, 0);
  std::map<uint64_t, std::string> recorded;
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
    EXPECT_EQ(recorded[frame], screen + " " + dac) << "frame " << frame << " of the golden table";
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

TEST_F(CaptureRun, EscapeEndsTheRunAtTheNextTickWhereverItComes) {
  // The fade, the first scene, the change to the second, the disk, the change to the
  // third, the spray under its overlay, the spray alone, and the last frames.
  for (const uint64_t escape : {100u, 1000u, 2142u, 2400u, 2823u, 4000u, 7600u, 8054u}) {
    const std::string hashes = "escape-" + std::to_string(escape) + ".txt";
    const ToolRun run = RunCapture({"--hashes", hashes, "--escape-frame", std::to_string(escape)});
    EXPECT_EQ(run.exitCode, 0) << escape;
    EXPECT_TRUE(run.output.ends_with(std::string("Testing free memory...OK\n") + kFarewell))
        << escape << ": " << run.output;
    // A tick comes every 3.85 retraces: the run ends at the first one after the press.
    const uint64_t firstTickAfter = (escape * 1193182 / (70 * 65536) + 1) * 70 * 65536;
    const uint64_t expectedEnd = (firstTickAfter + 1193181) / 1193182;
    EXPECT_EQ(Frames(folder / hashes).back().retrace, expectedEnd - 1) << escape << " is the last frame";
  }
}

TEST_F(CaptureRun, BrokenDataFilesEndTheRunAsTheyShould) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& data);
    int exitCode;
    std::string ending;  // the end of the console text
  };
  const Case cases[] = {
      {"missing pictures", [](const fs::path& d) { fs::remove(d / "emberfog.dat"); }, 1,
       "Testing free memory...OK\nemberfog.dat (looked for in " + (folder / "data").string() + "): not found\n"},
      {"truncated pictures", [](const fs::path& d) { fs::resize_file(d / "emberfog.dat", 50000); },
       1, "Testing free memory...OK\nemberfog.dat: picture 3 at offset 38508: expected 21537 bytes, read 11492\n"},
      {"corrupt pictures",
       [](const fs::path& d) {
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
  for (const Case& c : cases) {
    FreshData();
    c.spoil(folder / "data");
    const ToolRun run = RunCapture({});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.errors;
    EXPECT_TRUE(run.output.ends_with(c.ending)) << c.name << ": " << run.output;
  }
}

TEST_F(CaptureRun, AVideoIs1280By960AtSeventyFramesASecondWithTheMusic) {
  // Two seconds of the fade, encoded and probed by ffmpeg's own tools.
  ASSERT_EQ(RunCapture({"--video", "fade.mp4", "--stop-frame", "139"}).exitCode, 0);
  const std::string probe = folder / "probe.txt";
  const std::string command = "ffprobe -v error -show_entries stream=codec_type,width,height,r_frame_rate,nb_frames "
                              "-of compact " + (folder / "fade.mp4").string() + " > " + probe;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string streams = ReadFile(probe);
  EXPECT_NE(streams.find("codec_type=video|width=1280|height=960|r_frame_rate=70/1|nb_frames=140"),
            std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_type=audio"), std::string::npos) << streams;
  EXPECT_FALSE(fs::exists(folder / "fade.mp4.pictures.mkv")) << "no temporary file is left";
  EXPECT_FALSE(fs::exists(folder / "fade.mp4.music.wav"));
}

TEST_F(CaptureRun, TheCommandLineIsCheckedAndNoFileIsOverwrittenUnasked) {
  const ToolRun help = RunCapture({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("usage: emberfog-capture")) << help.output;

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--fps", "50"}, {"--size", "1280x720"}, {"--frame", "x=a.png"},
        {"--stop-position", "3:64"}, {"--bogus"}, {"--wav"}}) {
    const ToolRun run = RunCapture(bad);
    EXPECT_EQ(run.exitCode, 2) << bad[0];
    EXPECT_NE(run.errors.find("usage: emberfog-capture"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.output.empty()) << "the intro must not start";
  }

  std::ofstream(folder / "kept.wav") << "precious";
  const ToolRun refused = RunCapture({"--wav", "kept.wav", "--stop-frame", "10"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.errors.find("--force"), std::string::npos) << refused.errors;
  EXPECT_EQ(ReadFile(folder / "kept.wav"), "precious");
  EXPECT_EQ(RunCapture({"--wav", "kept.wav", "--stop-frame", "10", "--force"}).exitCode, 0);
  EXPECT_NE(ReadFile(folder / "kept.wav"), "precious");
}

}  // namespace
