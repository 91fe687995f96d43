// Compares what was heard with what the intro reported and showed. Reads a recording
// of the sink (44,100 Hz s16 stereo) with its steady-clock stamps, the kit's answer
// log, the window's present log (or the web page's images as seen on the screen), and
// the module; renders the module as the kit does
// (one frame a read) and finds the first frame of every row in the recording by exact
// alignment (1 LSB allowed). Prints a table and a last line:
//   sync: rows median X ms, p95 Y ms, max Z ms; cue images A to B ms after their rows; underruns U
// With --resume, the moment a stopped intro was let go on, the answers from then on are
// also given apart, in a line before it:
//   after the resume: rows median X ms, p95 Y ms, max Z ms of N answers
// sync-report --help lists its options.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "music/cues.h"
#include "platform/common/option_table.h"
#include "soundkit/module_player.h"
#include "soundkit/output_format.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr double kNsPerFrame = 1e9 / kRate;
constexpr double kRetraceNs = 1e9 / 70;
constexpr size_t kWindowFrames = 1024;    // compared at each row's first frame
constexpr size_t kLeastLoudSamples = 64;  // a window quieter than this cannot be placed
// How far past the last placed row the next is looked for: past a stall of the intro,
// or a stop of it, the server has played silence for as long.
constexpr int64_t kSearchAheadFrames = 12 * int64_t(kRate);
constexpr double kLateAskNs = 3e6;

struct Options {
  std::string module, recording, stamps, heard, presents;
  std::optional<long long> escapeNs;
  std::optional<long long> resumeNs;
  float gain = 63.0f / 64.0f;
  bool surround = false;
};

struct Answer {
  long long askNs, forNs;
  long long frame;  // module frame reported heard at forNs
  int position, row;
};

struct Present {
  long long ns;
  long long retrace;
  long long beganNs;  // when that retrace began, on the steady clock
  // Taken as a retrace wait began (the page says so in a fourth column): the last image
  // of a scene that went on to draw and wait before showing its next one.
  bool asWaitBegan = false;
};

// A moment the intro shows something new because the song reached a row.
struct Cue {
  MusicCue at;
  const char* what;
};

// The scenes' visible cues. Each shows first in the image of the retrace after the one
// in which the scene asked: the window and the page take a retrace's image at the main
// flow's first look in it, after the frame drawn in the retrace before has been copied
// to the screen (point cloud, melting disk) and before the screen is drawn on directly
// (the spray). The spray shows its first frame after a retrace wait: where its setup
// runs into the next retrace, the image taken as that wait begins is still the melting
// disk's last, and is passed over.
const Cue kCues[] = {
    {kTopBandCue, "top band appears"},
    {kBottomBandCue, "bottom band appears"},
    {kBandsGoneCue, "bands go"},
    {kPointCloudEndCue, "point cloud ends"},
    {kMeltingDiskStartCue, "melting disk begins"},
    {kMeltPictureCue, "picture over the melt"},
    {kMeltingDiskEndCue, "spray begins"},
    {kOverlayGoneCue, "overlay leaves the spray"},
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "sync-report: %s\n", message.c_str());
  std::exit(1);
}

constexpr const char* kUsageHead =
    "usage: sync-report --module FILE --recording RAW --stamps FILE --heard FILE --presents FILE\n"
    "                   [--escape NS] [--resume NS] [--gain G] [--surround]\n\n";

std::vector<CommandOption> Table(Options& o, bool* help) {
  // clang-format off
  return {
      {"--module", "", "FILE", "the module the intro played", Stores(&o.module)},
      {"--recording", "", "RAW", "the sink's recording, 44,100 Hz s16 stereo", Stores(&o.recording)},
      {"--stamps", "", "FILE", "the recording's steady-clock stamps", Stores(&o.stamps)},
      {"--heard", "", "FILE", "the kit's answer log (EMBERFOG_HEARD_LOG)", Stores(&o.heard)},
      {"--presents", "", "FILE", "the window's present log (EMBERFOG_PRESENT_LOG), or the page's images as seen on the screen",
       Stores(&o.presents)},
      {"--escape", "", "NS", "when Escape was pressed, on the steady clock",
       [&o](const std::string& value) {
         char* end = nullptr;
         o.escapeNs = std::strtoll(value.c_str(), &end, 10);
         return *end == '\0';
       }},
      {"--resume", "", "NS", "when a stopped intro was let go on, on the steady clock",
       [&o](const std::string& value) {
         char* end = nullptr;
         o.resumeNs = std::strtoll(value.c_str(), &end, 10);
         return *end == '\0';
       }},
      {"--gain", "", "G", "the kit's master gain (default 63/64)",
       [&o](const std::string& value) {
         char* end = nullptr;
         o.gain = std::strtof(value.c_str(), &end);
         return *end == '\0';
       }},
      {"--surround", "", "", "the song was played with surround", Sets(&o.surround)},
      {"--help", "-h", "", "this text", Sets(help), true},
  };
  // clang-format on
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  bool help = false;
  const std::vector<CommandOption> table = Table(options, &help);
  const std::string usage = kUsageHead + ListOptions(table);
  std::string error;
  if (ReadCommandLine(table, argc, argv, &error) == CommandLineRead::kBad) Fail(error + "\n" + usage);
  if (help) {
    std::fputs(usage.c_str(), stdout);
    std::exit(0);
  }
  if (options.module.empty() || options.recording.empty() || options.stamps.empty() || options.heard.empty() ||
      options.presents.empty()) {
    Fail("five files are needed\n" + usage);
  }
  return options;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, size_t(std::ceil(fraction * double(values.size()))) - 1);
  return values[at];
}

// When each recording frame was heard, on the steady clock: each stamp says the next
// frame to read was heard at the stamp less the latency. The sink runs on its own clock,
// a little off the steady clock's rate, so a line is fitted: its slope is the median of
// the slopes between stamps half the recording apart (a stalled reader moves single
// stamps, not the line), its start the median of what the stamps then say.
struct RecordingClock {
  double startNs;
  double nsPerFrame;
  double At(double frame) const { return startNs + frame * nsPerFrame; }
  double FrameAt(double ns) const { return (ns - startNs) / nsPerFrame; }
};

RecordingClock FitRecordingClock(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::pair<double, double>> heard;  // frame, steady ns
  unsigned long long frames;
  long long ns, latencyUs;
  while (in >> frames >> ns >> latencyUs) heard.emplace_back(double(frames), double(ns) - double(latencyUs) * 1000.0);
  if (heard.size() < 4) Fail("too few stamps in " + path);
  const size_t half = heard.size() / 2;
  std::vector<double> slopes;
  for (size_t i = 0; i + half < heard.size(); ++i) {
    slopes.push_back((heard[i + half].second - heard[i].second) / (heard[i + half].first - heard[i].first));
  }
  const double nsPerFrame = Median(slopes);
  std::vector<double> starts;
  for (const auto& [frame, at] : heard) starts.push_back(at - frame * nsPerFrame);
  return RecordingClock{Median(starts), nsPerFrame};
}

struct Reference {
  std::vector<int16_t> samples;  // stereo
  std::vector<RowStart> rows;
};

// The module as the kit renders it: one frame a read, converted as the kit converts.
Reference Render(const Options& options, size_t frames) {
  ModulePlayer player(ReadBytes(options.module));
  player.Start(RenderSettings{kRate, 2, options.gain, options.surround});
  Reference reference;
  reference.samples.resize(frames * 2);
  float mixed[2];
  for (size_t i = 0; i < frames; ++i) {
    RowStart started;
    if (player.RenderFrame(mixed, &started)) reference.rows.push_back(RowStart{i, started.position, started.row});
    ConvertSamples(mixed, 2, 16, reinterpret_cast<uint8_t*>(&reference.samples[i * 2]));
  }
  return reference;
}

bool Matches(const std::vector<int16_t>& recording, const std::vector<int16_t>& reference, int64_t at, size_t from,
             size_t frames) {
  if (at < 0 || size_t(at) + frames > recording.size() / 2) return false;
  const int16_t* heard = &recording[size_t(at) * 2];
  const int16_t* made = &reference[from * 2];
  for (size_t i = 0; i < frames * 2; ++i) {
    if (std::abs(int(heard[i]) - int(made[i])) > 1) return false;
  }
  return true;
}

size_t LoudSamples(const std::vector<int16_t>& reference, size_t from, size_t frames) {
  size_t loud = 0;
  for (size_t i = from * 2; i < (from + frames) * 2; ++i) loud += std::abs(int(reference[i])) > 1;
  return loud;
}

// Where each row's first frame lies in the recording: the offset from module frames to
// recording frames, or none when the row could not be placed. The offset only grows
// at an underrun, when the server plays silence until the stream has refilled.
std::vector<std::optional<int64_t>> PlaceRows(const std::vector<int16_t>& recording, const Reference& reference) {
  std::vector<std::optional<int64_t>> offsets(reference.rows.size());
  const int64_t recordedFrames = int64_t(recording.size() / 2);
  std::optional<int64_t> last;
  for (size_t i = 0; i < reference.rows.size(); ++i) {
    const size_t from = reference.rows[i].frame;
    const size_t frames = std::min(kWindowFrames, reference.samples.size() / 2 - from);
    if (frames < kWindowFrames / 2 || LoudSamples(reference.samples, from, frames) < kLeastLoudSamples) continue;
    int64_t first = 0, end = recordedFrames - int64_t(from);  // the first row: anywhere
    if (last) {
      if (Matches(recording, reference.samples, int64_t(from) + *last, from, frames)) {
        offsets[i] = *last;
        continue;
      }
      first = *last - int64_t(kRate) / 2;
      end = std::min(end, *last + kSearchAheadFrames);
    }
    for (int64_t offset = first; offset < end; ++offset) {
      if (Matches(recording, reference.samples, int64_t(from) + offset, from, frames)) {
        offsets[i] = offset;
        last = offset;
        break;
      }
    }
  }
  return offsets;
}

std::vector<Answer> ReadAnswers(const std::string& path) {
  std::ifstream in(path);
  std::vector<Answer> answers;
  Answer a;
  while (in >> a.askNs >> a.forNs >> a.frame >> a.position >> a.row) answers.push_back(a);
  return answers;
}

std::vector<Present> ReadPresents(const std::string& path) {
  std::ifstream in(path);
  std::vector<Present> presents;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Present p;
    if (!(fields >> p.ns >> p.retrace >> p.beganNs)) continue;
    int asWaitBegan = 0;
    if (fields >> asWaitBegan) p.asWaitBegan = asWaitBegan != 0;
    presents.push_back(p);
  }
  return presents;
}

bool Before(int p1, int r1, int p2, int r2) { return p1 < p2 || (p1 == p2 && r1 < r2); }

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::vector<int16_t> recording = ReadSamples(options.recording);
  const RecordingClock recordingClock = FitRecordingClock(options.stamps);
  const std::vector<Answer> answers = ReadAnswers(options.heard);
  const std::vector<Present> presents = ReadPresents(options.presents);
  if (answers.empty()) Fail("no answers in " + options.heard);
  auto recordingNs = [&](double frame) { return recordingClock.At(frame); };

  // Render as far as the recording could hold the song.
  const Reference reference = Render(options, recording.size() / 2);
  const std::vector<std::optional<int64_t>> offsets = PlaceRows(recording, reference);

  size_t placed = 0, underruns = 0;
  std::optional<int64_t> previous;
  for (const auto& offset : offsets) {
    if (!offset) continue;
    ++placed;
    if (previous && *offset != *previous) ++underruns;
    previous = offset;
  }
  if (placed == 0) Fail("no row of the song was found in the recording");

  // A row is clean when it and the next were placed with the same offset: nothing
  // was lost or inserted while it played.
  std::vector<std::pair<int64_t, size_t>> cleanStarts;  // recording frame of a clean row, its index
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    if (offsets[i] && offsets[i + 1] && *offsets[i] == *offsets[i + 1]) {
      cleanStarts.emplace_back(int64_t(reference.rows[i].frame) + *offsets[i], i);
    }
  }

  // (a) The clock: each answer against the frame being heard at its moment.
  std::vector<double> errors, magnitudes, magnitudesAfterResume;
  for (const Answer& answer : answers) {
    const int64_t heardAt = int64_t(std::llround(recordingClock.FrameAt(double(answer.forNs))));
    auto after = std::upper_bound(cleanStarts.begin(), cleanStarts.end(), std::pair{heardAt, SIZE_MAX});
    if (after == cleanStarts.begin()) continue;
    const size_t row = std::prev(after)->second;
    const int64_t rowEnd = int64_t(reference.rows[row + 1].frame) + *offsets[row];
    if (heardAt >= rowEnd) continue;  // between a clean row and one that was not
    const double error = double(answer.frame - (heardAt - *offsets[row])) * 1000.0 / kRate;
    errors.push_back(error);
    magnitudes.push_back(std::fabs(error));
    if (options.resumeNs && answer.askNs >= *options.resumeNs) magnitudesAfterResume.push_back(std::fabs(error));
  }

  // (b) The screen: the retrace clock's start from the presents (each says when its
  // retrace began), then each cue's first image against its row.
  const double clockStartNs =
      presents.empty() ? 0.0 : double(presents.front().beganNs) - double(presents.front().retrace) * kRetraceNs;
  const auto firstPlaced = std::find_if(offsets.begin(), offsets.end(), [](const auto& o) { return o.has_value(); });
  const size_t firstRow = size_t(firstPlaced - offsets.begin());
  const double songStartNs = recordingNs(double(**firstPlaced)) + double(reference.rows[firstRow].frame) * kNsPerFrame;
  // For each cue: when its row was heard; the retrace in which the kit first answered
  // with it (a scene may show it some retraces later); the retrace whose image first
  // showed it, and that image's present after its row; the moment the kit answered for
  // when it first reported the row, after the row; and how long after its retrace began
  // the image went up.
  std::printf("%-40s %8s %9s %10s %11s %11s %8s\n", "cue (position, row)", "heard s", "asked in", "image of",
              "shown after", "answer for", "put up");
  std::vector<double> lateness;
  for (const Cue& cue : kCues) {
    auto row = std::find_if(reference.rows.begin(), reference.rows.end(),
                            [&](const RowStart& r) { return !Before(r.position, r.row, cue.at.position, cue.at.row); });
    if (row == reference.rows.end()) continue;
    const size_t index = size_t(row - reference.rows.begin());
    std::optional<int64_t> offset;  // the row's own, else the nearest placed before it
    for (size_t i = index + 1; i-- > 0 && !offset;) offset = offsets[i];
    if (!offset) continue;
    const double heardNs = recordingNs(double(int64_t(row->frame) + *offset));
    auto asked = std::find_if(answers.begin(), answers.end(), [&](const Answer& a) {
      return !Before(a.position, a.row, cue.at.position, cue.at.row) && a.position >= 1;
    });
    if (asked == answers.end() || presents.empty()) continue;
    const long long retrace = (long long)std::floor((double(asked->askNs) - clockStartNs) / kRetraceNs) + 1;
    auto shown = std::find_if(presents.begin(), presents.end(),
                              [&](const Present& p) { return p.retrace >= retrace && !p.asWaitBegan; });
    if (shown == presents.end()) continue;
    const double after = (double(shown->ns) - heardNs) / 1e6;
    lateness.push_back(after);
    char name[64];
    std::snprintf(name, sizeof name, "(%d, %d) %s", cue.at.position, cue.at.row, cue.what);
    std::printf("%-40s %8.3f %9lld %10lld %8.1f ms %8.1f ms %5.1f ms\n", name, (heardNs - songStartNs) / 1e9,
                retrace - 1, shown->retrace, after, (double(asked->forNs) - heardNs) / 1e6,
                double(shown->ns - shown->beganNs) / 1e6);
  }

  std::vector<double> presentDelays;
  for (const Present& p : presents) presentDelays.push_back(double(p.ns - p.beganNs) / 1e6);
  std::printf("\nimages presented after their retrace began: median %.1f ms, p95 %.1f ms\n", Median(presentDelays),
              Percentile(presentDelays, 0.95));
  // How often the machine held the intro up: the main flow first asks a fraction of a
  // millisecond into a retrace, unless it woke late or a scene's work ran over.
  long long lastRetrace = -1;
  size_t retracesAsked = 0, lateStarts = 0;
  for (const Answer& answer : answers) {
    const double sinceStart = double(answer.askNs) - clockStartNs;
    const long long retrace = (long long)std::floor(sinceStart / kRetraceNs);
    if (retrace == lastRetrace) continue;
    lastRetrace = retrace;
    ++retracesAsked;
    if (sinceStart - double(retrace) * kRetraceNs > kLateAskNs) ++lateStarts;
  }
  std::printf("retraces whose first question came over 3 ms late: %zu of %zu\n", lateStarts, retracesAsked);
  std::printf("the sink's clock against the steady clock: %+.0f ppm\n",
              (kNsPerFrame / recordingClock.nsPerFrame - 1) * 1e6);
  std::printf("rows placed in the recording: %zu of %zu (%zu clean)\n", placed, reference.rows.size(),
              cleanStarts.size());
  std::printf("clock answers compared: %zu of %zu; error (+: ahead of what was heard): median %+.2f ms\n",
              errors.size(), answers.size(), Median(errors));
  std::printf("|error|: median %.2f ms, p95 %.2f ms, max %.2f ms\n", Median(magnitudes), Percentile(magnitudes, 0.95),
              magnitudes.empty() ? NAN : *std::max_element(magnitudes.begin(), magnitudes.end()));
  if (options.escapeNs) {
    int64_t lastLoud = -1;
    for (int64_t i = int64_t(recording.size() / 2) - 1; i >= 0; --i) {
      if (recording[size_t(i) * 2] != 0 || recording[size_t(i) * 2 + 1] != 0) {
        lastLoud = i;
        break;
      }
    }
    if (lastLoud >= 0) {
      std::printf("sound stopped %.1f ms after Escape\n",
                  (recordingNs(double(lastLoud + 1)) - double(*options.escapeNs)) / 1e6);
    }
  }
  if (options.resumeNs) {
    std::printf("after the resume: rows median %.1f ms, p95 %.1f ms, max %.1f ms of %zu answers\n",
                Median(magnitudesAfterResume), Percentile(magnitudesAfterResume, 0.95),
                magnitudesAfterResume.empty()
                    ? NAN
                    : *std::max_element(magnitudesAfterResume.begin(), magnitudesAfterResume.end()),
                magnitudesAfterResume.size());
  }
  const double earliest = lateness.empty() ? NAN : *std::min_element(lateness.begin(), lateness.end());
  const double latest = lateness.empty() ? NAN : *std::max_element(lateness.begin(), lateness.end());
  std::printf(
      "sync: rows median %.1f ms, p95 %.1f ms, max %.1f ms; cue images %.1f to %.1f ms after their rows; "
      "underruns %zu\n",
      Median(magnitudes), Percentile(magnitudes, 0.95),
      magnitudes.empty() ? NAN : *std::max_element(magnitudes.begin(), magnitudes.end()), earliest, latest, underruns);
  return 0;
}
