#include "s3m_writer.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace music {
namespace {

constexpr std::size_t kHeaderSize = 0x60;
constexpr std::size_t kInstrumentHeaderSize = 0x50;
constexpr uint8_t kEndOfSong = 255;
constexpr uint8_t kStereo = 0x80;
constexpr uint8_t kReadPanTable = 252;
constexpr uint8_t kPanGiven = 0x20;
constexpr uint8_t kUnusedChannel = 255;
// Scream Tracker 3.20: slides act from the second tick on, as the format's reference
// player does, so every player agrees on the volume curves.
constexpr uint16_t kTrackerVersion = 0x1320;
constexpr uint16_t kUnsignedSamples = 2;
constexpr uint8_t kUltraClickRemoval = 16;
constexpr uint8_t kSampleLooped = 1;
constexpr uint8_t kSample16Bit = 4;

class ByteWriter {
 public:
  std::size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Text(const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  void AlignTo16() { Zeros((16 - Size() % 16) % 16); }

  // Offsets written now and filled in once the block they point to is placed.
  std::size_t Reserve(std::size_t count) {
    std::size_t at = Size();
    Zeros(count);
    return at;
  }
  void PatchU16(std::size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v & 0xFF);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void PatchU8(std::size_t at, uint8_t v) { bytes_[at] = v; }

 private:
  std::vector<uint8_t> bytes_;
};

uint16_t Paragraph(std::size_t offset) {
  if (offset % 16 != 0 || offset / 16 > 0xFFFF) throw std::runtime_error("block beyond parapointer reach");
  return static_cast<uint16_t>(offset / 16);
}

void Check(const Module& m) {
  if (m.channels.empty() || m.channels.size() > kMaxChannels) throw std::runtime_error("channel count");
  if (m.orders.empty() || m.orders.size() > 254) throw std::runtime_error("order count");
  if (m.title.size() > 27) throw std::runtime_error("title too long");
  // 254 (passed over) and 255 (end of song) are the format's markers.
  for (uint8_t order : m.orders)
    if (order < 254 && order >= m.patterns.size()) throw std::runtime_error("order names a missing pattern");
  for (const Sample& s : m.samples) {
    if (s.name.size() > 27) throw std::runtime_error("sample name too long: " + s.name);
    if (s.pcm.size() > 0xFFFF) throw std::runtime_error("sample too long: " + s.name);
    if (s.looped && !(s.loopBegin < s.loopEnd && s.loopEnd <= s.pcm.size()))
      throw std::runtime_error("bad loop: " + s.name);
    if (s.c2Speed > 0xFFFF) throw std::runtime_error("c2 speed beyond 16 bits: " + s.name);
    if (s.defaultVolume > 64) throw std::runtime_error("sample volume above 64: " + s.name);
  }
}

void WriteHeader(ByteWriter& out, const Module& m, uint16_t orderCount) {
  out.Text(m.title, 28);
  out.U8(0x1A);
  out.U8(16);  // module type: Scream Tracker 3
  out.U16(0);
  out.U16(orderCount);
  out.U16(static_cast<uint16_t>(m.samples.size()));
  out.U16(static_cast<uint16_t>(m.patterns.size()));
  out.U16(0);  // flags
  out.U16(kTrackerVersion);
  out.U16(kUnsignedSamples);
  out.Text("SCRM", 4);
  out.U8(m.globalVolume);
  out.U8(m.initialSpeed);
  out.U8(m.initialTempo);
  out.U8(static_cast<uint8_t>(kStereo | std::clamp<uint8_t>(m.masterVolume, 16, 127)));
  // GUS click removal channels as Scream Tracker writes them; a 0 here with an order
  // count that is a multiple of 16 makes libopenmpt take the file for an old ModPlug
  // save and drop Scream Tracker's playback rules.
  out.U8(kUltraClickRemoval);
  out.U8(kReadPanTable);
  out.Zeros(8);
  out.U16(0);  // no special data
  // Channel settings: left-panned channels take left mixer slots 0-7, the others
  // right slots 8-15; the pan table below gives the exact position.
  uint8_t nextLeft = 0, nextRight = 8;
  for (std::size_t c = 0; c < 32; ++c) {
    if (c >= m.channels.size()) {
      out.U8(kUnusedChannel);
    } else if (m.channels[c].pan < 8 && nextLeft < 8) {
      out.U8(nextLeft++);
    } else {
      out.U8(nextRight < 16 ? nextRight++ : nextLeft++);
    }
  }
}

// One instrument header; returns where its sample parapointer goes.
std::size_t WriteInstrumentHeader(ByteWriter& out, const Sample& s) {
  out.U8(1);      // PCM sample
  out.Zeros(12);  // DOS file name
  std::size_t memSeg = out.Reserve(3);
  out.U32(static_cast<uint32_t>(s.pcm.size()));
  out.U32(s.looped ? s.loopBegin : 0);
  out.U32(s.looped ? s.loopEnd : 0);
  out.U8(s.defaultVolume);
  out.U8(0);
  out.U8(0);  // not packed
  out.U8(static_cast<uint8_t>(kSample16Bit | (s.looped ? kSampleLooped : 0)));
  out.U32(s.c2Speed);
  out.Zeros(12);
  out.Text(s.name, 28);
  out.Text("SCRS", 4);
  return memSeg;
}

void WritePackedPattern(ByteWriter& out, const Pattern& pattern, std::size_t channelCount) {
  std::size_t lengthAt = out.Reserve(2);
  for (const Row& row : pattern) {
    for (std::size_t c = 0; c < channelCount; ++c) {
      const Cell& cell = row[c];
      if (cell.Empty()) continue;
      bool noteOrInstrument = cell.note != kNoNote || cell.instrument != 0;
      bool volume = cell.volume != kNoVolume;
      bool command = cell.command != kNoCommand;
      out.U8(static_cast<uint8_t>(c | (noteOrInstrument ? 0x20 : 0) | (volume ? 0x40 : 0) | (command ? 0x80 : 0)));
      if (noteOrInstrument) {
        out.U8(cell.note);
        out.U8(cell.instrument);
      }
      if (volume) out.U8(std::min<uint8_t>(cell.volume, 64));
      if (command) {
        out.U8(cell.command);
        out.U8(cell.info);
      }
    }
    out.U8(0);  // end of row
  }
  std::size_t length = out.Size() - lengthAt;
  if (length > 0xFFFF) throw std::runtime_error("packed pattern too long");
  out.PatchU16(lengthAt, static_cast<uint16_t>(length));
}

}  // namespace

std::vector<uint8_t> WriteS3m(const Module& m) {
  Check(m);
  ByteWriter out;
  // Order list: the song, the end marker, padded to an even count with another marker.
  std::vector<uint8_t> orders = m.orders;
  orders.push_back(kEndOfSong);
  if (orders.size() % 2 != 0) orders.push_back(kEndOfSong);

  WriteHeader(out, m, static_cast<uint16_t>(orders.size()));
  for (uint8_t order : orders) out.U8(order);
  std::size_t instrumentPointers = out.Reserve(2 * m.samples.size());
  std::size_t patternPointers = out.Reserve(2 * m.patterns.size());
  for (std::size_t c = 0; c < 32; ++c)
    out.U8(c < m.channels.size() ? static_cast<uint8_t>(kPanGiven | (m.channels[c].pan & 0x0F)) : 0);

  std::vector<std::size_t> memSegs;
  for (std::size_t i = 0; i < m.samples.size(); ++i) {
    out.AlignTo16();
    out.PatchU16(instrumentPointers + 2 * i, Paragraph(out.Size()));
    memSegs.push_back(WriteInstrumentHeader(out, m.samples[i]));
  }
  for (std::size_t i = 0; i < m.patterns.size(); ++i) {
    out.AlignTo16();
    out.PatchU16(patternPointers + 2 * i, Paragraph(out.Size()));
    WritePackedPattern(out, m.patterns[i], m.channels.size());
  }
  for (std::size_t i = 0; i < m.samples.size(); ++i) {
    out.AlignTo16();
    // The sample pointer is 24 bits: its high byte first, then the low word.
    std::size_t paragraph = out.Size() / 16;
    out.PatchU8(memSegs[i], static_cast<uint8_t>((paragraph >> 16) & 0xFF));
    out.PatchU16(memSegs[i] + 1, static_cast<uint16_t>(paragraph & 0xFFFF));
    for (int16_t v : m.samples[i].pcm) out.U16(static_cast<uint16_t>(static_cast<uint16_t>(v) ^ 0x8000u));
  }
  return out.Take();
}

}  // namespace music
