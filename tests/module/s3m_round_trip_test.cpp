// The S3M writer against an independent reader: the composed song, written and read
// back by libopenmpt, must come back cell for cell, with its orders and samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "s3m_writer.h"
#include "song.h"

namespace {

// libopenmpt's note numbers: C-0 of the file is 13; the cut marker is 254.
int ReaderNote(uint8_t fileNote) {
  if (fileNote == music::kNoNote) return 0;
  if (fileNote == music::kNoteCut) return 254;
  // A file note holds the octave in its high nibble and the semitone in its low one: 0x25 gives 13
  // + 12 * 2 + 5 = 42.
  return 13 + 12 * (fileNote >> 4) + (fileNote & 0x0F);
}

// The song is composed, written and parsed once for the whole suite. The tests only read through
// the static pointers, which TearDownTestSuite deletes.
class S3mRoundTrip : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    song_ = new music::Module(music::ComposeSong());
    std::vector<uint8_t> bytes = music::WriteS3m(*song_);
    // Only the size outlives set-up, for the size limit checked in
    // OrdersChannelsAndSamplesComeBack.
    bytes_ = bytes.size();
    reader_ = new openmpt::module(bytes);
  }
  static void TearDownTestSuite() {
    delete reader_;
    delete song_;
  }
  static music::Module* song_;
  static openmpt::module* reader_;
  static std::size_t bytes_;
};
music::Module* S3mRoundTrip::song_ = nullptr;
openmpt::module* S3mRoundTrip::reader_ = nullptr;
std::size_t S3mRoundTrip::bytes_ = 0;

TEST_F(S3mRoundTrip, OrdersChannelsAndSamplesComeBack) {
  ASSERT_EQ(reader_->get_num_orders(), static_cast<int32_t>(song_->orders.size()));
  // Compared entry by entry, so a shifted or reordered list fails at its first differing position.
  for (int32_t o = 0; o < reader_->get_num_orders(); ++o) EXPECT_EQ(reader_->get_order_pattern(o), song_->orders[o]);
  EXPECT_EQ(reader_->get_num_channels(), static_cast<int32_t>(song_->channels.size()));
  std::vector<std::string> names = reader_->get_sample_names();
  ASSERT_EQ(names.size(), song_->samples.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], song_->samples[i].name);
  // Small enough to load at once, as the intro loads it twice at start-up.
  EXPECT_LT(bytes_, 300u * 1024u);
}

TEST_F(S3mRoundTrip, EveryCellComesBack) {
  ASSERT_EQ(reader_->get_num_patterns(), static_cast<int32_t>(song_->patterns.size()));
  int mismatches = 0;
  for (int32_t p = 0; p < reader_->get_num_patterns(); ++p) {
    // Checked before the cell loop, which walks exactly kRowsPerPattern rows of every pattern.
    ASSERT_EQ(reader_->get_pattern_num_rows(p), music::kRowsPerPattern);
    for (int32_t r = 0; r < music::kRowsPerPattern; ++r) {
      for (int32_t c = 0; c < static_cast<int32_t>(song_->channels.size()); ++c) {
        const music::Cell& cell = song_->patterns[p][r][c];
        auto read = [&](int what) { return reader_->get_pattern_row_channel_command(p, r, c, what); };
        // Volume and effect are matched by presence: an empty one must read back as zero, and a
        // set one must return its value. For effects only the parameter is compared, not the
        // effect letter.
        bool same = read(openmpt::module::command_note) == ReaderNote(cell.note) &&
                    read(openmpt::module::command_instrument) == cell.instrument &&
                    (cell.volume == music::kNoVolume ? read(openmpt::module::command_volumeffect) == 0
                                                     : read(openmpt::module::command_volume) == cell.volume) &&
                    (cell.command == music::kNoCommand ? read(openmpt::module::command_effect) == 0
                                                       : read(openmpt::module::command_parameter) == cell.info);
        // Every mismatch is counted, but only the first five get their own failure line, so a
        // broken writer does not flood the log.
        if (!same && ++mismatches <= 5) ADD_FAILURE() << "pattern " << p << " row " << r << " channel " << c;
      }
    }
  }
  // Reports the total, including the mismatches past the first five.
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
