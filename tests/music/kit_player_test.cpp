// Our kit on the offline output, playing a module the test writes: the row heard at
// every retrace, the loop back to the start, cues across the loop, the frames handed
// out by each retrace, identical renders, the mixer's 63/64, and No Sound's silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "music/music.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"
#include "soundkit/module_player.h"
#include "soundkit/offline_audio.h"
#include "soundkit/output_format.h"
#include "tests/music/kit_test_support.h"

namespace {

// Retrace listeners stay for the whole process: one of them, added once, runs what
// the test in hand asks for.
std::function<void()> atRetrace;

void OnEveryRetrace(std::function<void()> action) {
  static bool added = false;
  if (!added) {
    added = true;
    offline::AddRetraceListener([](uint64_t, const uint8_t*, const uint8_t*) {
      if (atRetrace) atRetrace();
    });
  }
  atRetrace = std::move(action);
}

class OfflineKit : public testing::Test {
 protected:
  void SetUp() override {
    path_ = TestFilePath("jumping.s3m");
    WriteFile(path_, EncodeS3m(JumpingModule()));
    offline::SetAudioSink([this](const offline::AudioFormat& format, const uint8_t* bytes, size_t frames) {
      format_ = format;
      audio_.insert(audio_.end(), bytes, bytes + frames * format.channels * format.bits / 8);
      frames_ += frames;
    });
  }
  void TearDown() override {
    offline::SetAudioSink(nullptr);
    atRetrace = nullptr;
  }

  // Sets the kit up with the options, as the dialog would.
  static void SetUpKit(std::initializer_list<const char*> options) {
    KitSetDefaults();
    for (const char* option : options) KitParseOption(option);
    KitInit();
  }

  static KitPlayInfo Heard() {
    const KitPlayInfo* info = nullptr;
    KitQueryInfo(KitCurrentPlayer(), &info);
    return *info;
  }

  // Plays the module for `retraces` retraces and returns every byte of the output.
  std::vector<uint8_t> Render(std::initializer_list<const char*> options, uint64_t retraces) {
    audio_.clear();
    SetUpKit(options);
    LoadMusic(path_.c_str());
    for (uint64_t i = 0; i < retraces; ++i) VgaWaitRetrace();
    ShutdownMusic();
    return audio_;
  }

  std::string path_;
  offline::AudioFormat format_{};
  std::vector<uint8_t> audio_;
  uint64_t frames_ = 0;
};

TEST_F(OfflineKit, HeardRowIsTheNewestRowStartedByEachRetraceAcrossLoops) {
  const std::vector<SongRow> song = JumpingModuleRows();
  SetUpKit({"s4", "m44100", "o1"});
  LoadMusic(path_.c_str());
  const uint64_t start = offline::CurrentRetrace();
  // Three passes; every 21 retraces a row starts exactly at a retrace.
  const uint64_t retraces = 3 * song.size() * kJumpingFramesPerRow / 630 + 5;
  for (uint64_t r = 0; r <= retraces; ++r) {
    const uint64_t frame = r * 44100 / 70;
    const SongRow expected = song[frame / kJumpingFramesPerRow % song.size()];
    const KitPlayInfo heard = Heard();
    ASSERT_EQ(heard.position, expected.position) << "retrace " << r;
    ASSERT_EQ(heard.row, expected.row) << "retrace " << r;
    VgaWaitRetrace();
  }
  ASSERT_EQ(offline::CurrentRetrace() - start, retraces + 1);
  ShutdownMusic();
}

TEST_F(OfflineKit, CuesAcrossTheLoopFollowTheSongBackToItsStart) {
  const uint64_t rowsPerPass = JumpingModuleRows().size();
  SetUpKit({"s4", "m44100", "o1"});
  LoadMusic(path_.c_str());
  // Waits, retrace by retrace, until the song has played `rows` rows.
  const uint64_t start = offline::CurrentRetrace();
  auto playRows = [&](uint64_t rows) {
    while ((offline::CurrentRetrace() - start) * 630 < rows * kJumpingFramesPerRow) VgaWaitRetrace();
  };
  playRows(rowsPerPass - 1);  // the last row: position 5, row 7
  EXPECT_TRUE(MusicReached(1, 63));
  EXPECT_TRUE(MusicReached(5, 7));
  EXPECT_FALSE(MusicReached(5, 8));
  EXPECT_FALSE(MusicReached(6, 0));
  playRows(rowsPerPass + 5);  // after the loop: position 0, row 5
  EXPECT_FALSE(MusicReached(1, 63));
  EXPECT_FALSE(MusicReached(0, 6));
  EXPECT_TRUE(MusicReached(0, 5));
  EXPECT_TRUE(MusicReached(14, 5));  // cues from position 2 on count at position 0
  EXPECT_FALSE(MusicReached(14, 6));
  playRows(rowsPerPass + 11);  // the break takes the song to position 1, row 20
  EXPECT_TRUE(MusicReached(1, 20));
  EXPECT_FALSE(MusicReached(1, 21));
  EXPECT_FALSE(MusicReached(14, 0));
  ShutdownMusic();
}

TEST_F(OfflineKit, HandsOutExactlyTheFramesOfEachRetrace) {
  // 32,000 / 70 is not whole: the output follows floor(retrace * rate / 70).
  SetUpKit({"s4", "m32000", "o1"});
  const uint64_t init = offline::CurrentRetrace();
  std::vector<uint64_t> byRetrace;
  OnEveryRetrace([&] { byRetrace.push_back(frames_); });
  frames_ = 0;
  VgaWaitRetrace();  // silence before the music
  LoadMusic(path_.c_str());
  for (int i = 0; i < 200; ++i) VgaWaitRetrace();
  ShutdownMusic();
  ASSERT_GE(byRetrace.size(), 201u);
  for (size_t i = 0; i < 201; ++i) {
    const uint64_t retrace = init + 1 + i;
    EXPECT_EQ(byRetrace[i], retrace * 32000 / 70 - init * 32000 / 70) << "retrace " << retrace;
  }
  EXPECT_EQ(format_.rate, 32000u);
  EXPECT_EQ(format_.bits, 16);
  EXPECT_EQ(format_.channels, 2);
}

TEST_F(OfflineKit, TwoRendersGiveIdenticalAudio) {
  const std::vector<uint8_t> first = Render({"s4", "m44100", "o1"}, 400);
  const std::vector<uint8_t> second = Render({"s4", "m44100", "o1"}, 400);
  ASSERT_EQ(first.size(), 400u * 630 * 4);
  EXPECT_EQ(first, second);
  size_t loud = 0;
  for (size_t i = 0; i + 1 < first.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, &first[i], 2);
    if (sample > 1000 || sample < -1000) ++loud;
  }
  EXPECT_GT(loud, first.size() / 8);  // the music is there, not silence
}

TEST_F(OfflineKit, SoftwareMixedCardsPlayAtExactly63of64AndTheGravisAtFull) {
  // The same module rendered straight from the player at full gain and at 63/64.
  const std::vector<uint8_t> file = EncodeS3m(JumpingModule());
  ModulePlayer full(file), scaled(file);
  full.Start({44100, 2, 1.0f, false});
  scaled.Start({44100, 2, 63.0f / 64.0f, false});
  constexpr size_t kFrames = 100 * 630;
  std::vector<float> fullFrames(2 * kFrames), scaledFrames(2 * kFrames);
  RowStart ignored;
  for (size_t i = 0; i < kFrames; ++i) {
    full.RenderFrame(&fullFrames[2 * i], &ignored);
    scaled.RenderFrame(&scaledFrames[2 * i], &ignored);
  }
  for (size_t i = 0; i < fullFrames.size(); ++i) {
    ASSERT_EQ(scaledFrames[i], fullFrames[i] * 0.984375f) << "sample " << i;
  }
  std::vector<uint8_t> expectedScaled(4 * kFrames), expectedFull(4 * kFrames);
  ConvertSamples(scaledFrames.data(), scaledFrames.size(), 16, expectedScaled.data());
  ConvertSamples(fullFrames.data(), fullFrames.size(), 16, expectedFull.data());
  ASSERT_NE(expectedScaled, expectedFull);

  EXPECT_EQ(Render({"s4", "m44100", "o1"}, 100), expectedScaled);
  EXPECT_EQ(Render({"s1"}, 100), expectedFull);
}

TEST_F(OfflineKit, ReloadingPlaysTheSongAgainFromItsStart) {
  SetUpKit({"s5"});
  LoadMusic(path_.c_str());
  for (int i = 0; i < 50; ++i) VgaWaitRetrace();
  EXPECT_TRUE(MusicReached(1, 20));
  UnloadMusic();
  LoadMusic(path_.c_str());
  const KitPlayInfo heard = Heard();
  EXPECT_EQ(heard.position, 0);
  EXPECT_EQ(heard.row, 0);
  for (int i = 0; i < 5; ++i) VgaWaitRetrace();
  EXPECT_EQ(Heard().row, 1);  // 3,150 frames: past the first row's 2,646
  ShutdownMusic();
}

}  // namespace

TEST_F(OfflineKit, NoSoundHandsOutSilenceWhileTheSongRunsOnTheClock) {
  const std::vector<SongRow> song = JumpingModuleRows();
  for (const char* width : {"o1", "o8"}) {  // 16-bit silence is 0, 8-bit silence is 128
    audio_.clear();
    frames_ = 0;
    SetUpKit({"s5", "m22050", width});
    LoadMusic(path_.c_str());
    const uint64_t start = offline::CurrentRetrace();
    for (uint64_t r = 0; r < 300; ++r) {
      const SongRow expected = song[r * 44100 / 70 / kJumpingFramesPerRow % song.size()];
      ASSERT_EQ(Heard().position, expected.position) << width << " retrace " << r;
      ASSERT_EQ(Heard().row, expected.row) << width << " retrace " << r;
      VgaWaitRetrace();
    }
    ShutdownMusic();
    EXPECT_EQ(frames_, (offline::CurrentRetrace() * 22050 / 70) - (start * 22050 / 70)) << width;
    const uint8_t silence = format_.bits == 8 ? 128 : 0;
    EXPECT_EQ(std::count(audio_.begin(), audio_.end(), silence), ptrdiff_t(audio_.size())) << width;
  }
}
