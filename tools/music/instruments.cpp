#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace music {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Drums and noises run at this rate; pitched instruments at a rate that holds a whole
// number of samples per cycle of their root note, so their loops close without a seam.
constexpr double kDrumRate = 22050.0;

// Time of sample i, in seconds.
double Seconds(std::size_t i, double rate) { return static_cast<double>(i) / rate; }

double MidiFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Deterministic white noise in [-1, 1): xorshift32 with a seed per instrument.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }
  double Unit() { return (Next() + 1.0) * 0.5; }

 private:
  uint32_t state_;
};

// One-pole filters, enough to shape noise.
class LowPass {
 public:
  LowPass(double cutoff, double rate) : k_(1.0 - std::exp(-kTwoPi * cutoff / rate)) {}
  double operator()(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_;
  double y_ = 0.0;
};

class HighPass {
 public:
  HighPass(double cutoff, double rate) : low_(cutoff, rate) {}
  double operator()(double x) { return x - low_(x); }

 private:
  LowPass low_;
};

// Scales to a common peak and rounds to 16 bits; levels are set by the patterns.
std::vector<int16_t> ToPcm(const std::vector<double>& wave) {
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  double scale = 0.95 * 32767.0 / peak;
  std::vector<int16_t> pcm(wave.size());
  for (std::size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(wave[i] * scale));
  return pcm;
}

// Ends a one-shot without a click.
void FadeTail(std::vector<double>& wave, std::size_t length) {
  length = std::min(length, wave.size());
  for (std::size_t i = 0; i < length; ++i)
    wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(length);
}

Sample OneShot(const char* name, const std::vector<double>& wave, double rate) {
  Sample s;
  s.name = name;
  s.pcm = ToPcm(wave);
  s.c2Speed = static_cast<uint32_t>(std::lround(rate));
  return s;
}

Sample Looped(const char* name, const std::vector<double>& wave, double rate, std::size_t loopBegin) {
  Sample s = OneShot(name, wave, rate);
  s.looped = true;
  s.loopBegin = static_cast<uint32_t>(loopBegin);
  s.loopEnd = static_cast<uint32_t>(wave.size());
  return s;
}

// A falling sine with a soft click on top, gently saturated.
Sample Kick() {
  const std::size_t n = static_cast<std::size_t>(0.42 * kDrumRate);
  std::vector<double> w(n);
  Noise noise(0x4B1C4u);
  LowPass clickTone(3000.0, kDrumRate);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = Seconds(i, kDrumRate);
    double frequency = 46.0 + 120.0 * std::exp(-t / 0.03) + 20.0 * std::exp(-t / 0.25);
    phase += kTwoPi * frequency / kDrumRate;
    double body = std::sin(phase) * std::exp(-t / 0.2) * std::min(1.0, t / 0.0015);
    double click = clickTone(noise.Next()) * std::exp(-t / 0.004) * 0.8;
    w[i] = std::tanh(1.6 * (body + click));
  }
  FadeTail(w, 400);
  return OneShot("kick", w, kDrumRate);
}

// Two damped tones for the shell, band-limited noise for the wires.
Sample Snare() {
  const std::size_t n = static_cast<std::size_t>(0.3 * kDrumRate);
  std::vector<double> w(n);
  Noise noise(0x5A4Eu);
  HighPass wiresLow(900.0, kDrumRate);
  LowPass wiresHigh(7000.0, kDrumRate);
  double phase1 = 0.0, phase2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double t = Seconds(i, kDrumRate);
    phase1 += kTwoPi * (180.0 + 40.0 * std::exp(-t / 0.01)) / kDrumRate;
    phase2 += kTwoPi * 330.0 / kDrumRate;
    double shell = 0.55 * std::sin(phase1) * std::exp(-t / 0.055) + 0.25 * std::sin(phase2) * std::exp(-t / 0.035);
    double wires = 0.9 * wiresHigh(wiresLow(noise.Next())) * std::exp(-t / 0.09);
    w[i] = std::tanh(1.3 * (shell + wires) * std::min(1.0, t / 0.001));
  }
  FadeTail(w, 300);
  return OneShot("snare", w, kDrumRate);
}

// Bright noise with a little metallic ring, short.
Sample Hat() {
  constexpr double rate = 32000.0;
  const std::size_t n = static_cast<std::size_t>(0.11 * rate);
  std::vector<double> w(n);
  Noise noise(0x4A7u);
  HighPass air1(6000.0, rate), air2(6000.0, rate);
  const double partials[] = {3410.0, 4530.0, 5120.0, 6770.0, 8130.0};
  for (std::size_t i = 0; i < n; ++i) {
    double t = Seconds(i, rate);
    double metal = 0.0;
    for (double f : partials) metal += std::sin(kTwoPi * f * t) > 0.0 ? 0.2 : -0.2;
    double x = air2(air1(noise.Next() + 0.35 * metal));
    w[i] = x * std::exp(-t / 0.022) * std::min(1.0, t / 0.0005);
  }
  FadeTail(w, 100);
  return OneShot("hihat", w, rate);
}

// A saw whose upper harmonics close down after the attack, over a sine sub: a round
// bass with a short bright pluck. The last cycle loops.
Sample Bass() {
  constexpr int period = 256;
  const double rate = MidiFrequency(RootNote(kBass)) * period;
  constexpr std::size_t attackCycles = 12;
  const std::size_t attack = attackCycles * period;
  const double attackTime = attack / rate;
  std::vector<double> w(attack + period);
  for (std::size_t i = 0; i < w.size(); ++i) {
    double t = std::min(Seconds(i, rate), attackTime);
    // Brightness and level fall from the attack to their held values exactly at the loop.
    double fall = (std::exp(-t / 0.035) - std::exp(-attackTime / 0.035)) / (1.0 - std::exp(-attackTime / 0.035));
    double brightness = 2.5 + 14.0 * fall;
    double level = 0.8 + 0.2 * fall;
    double x = 0.0;
    double cycle = kTwoPi * static_cast<double>(i % period) / period;
    for (int h = 1; h <= 48; ++h) x += std::sin(h * cycle) / h * std::exp(-(h - 1) / brightness);
    x += 0.6 * std::sin(cycle);  // sub weight
    w[i] = level * x * std::min(1.0, Seconds(i, rate) / 0.002);
  }
  return Looped("bass", w, rate, attack);
}

// Three saws detuned by one cycle per loop each, plus an octave below: a slow, wide
// chorus that loops seamlessly. Soft harmonics keep it warm; a slow swell opens it.
Sample Pad() {
  constexpr int period = 64;
  constexpr int cyclesPerLoop = 200;
  const double rate = MidiFrequency(RootNote(kPad)) * period;
  const std::size_t loop = static_cast<std::size_t>(period) * cyclesPerLoop;
  const std::size_t attack = 4096;
  std::vector<double> w(attack + loop, 0.0);
  Noise phases(0x9ADu);
  struct Voice {
    int cycles;
    double level;
  };
  const Voice voices[] = {
      {cyclesPerLoop - 1, 0.8}, {cyclesPerLoop, 1.0}, {cyclesPerLoop + 1, 0.8}, {cyclesPerLoop / 2, 0.3}};
  for (const Voice& v : voices) {
    for (int h = 1; h * v.cycles * rate / loop < 4500.0; ++h) {
      double amplitude = v.level / h * std::exp(-(h - 1) / 5.0);
      double phase = kTwoPi * phases.Unit();
      double step = kTwoPi * h * v.cycles / static_cast<double>(loop);
      for (std::size_t i = 0; i < w.size(); ++i)
        w[i] += amplitude * std::sin(phase + step * static_cast<double>(i % loop));
    }
  }
  for (std::size_t i = 0; i < attack; ++i)
    w[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(attack));
  return Looped("warm pad", w, rate, attack);
}

// Half saw, half square, with a faint detuned twin for movement; it starts bright and
// settles. Vibrato and slides come from the patterns.
Sample Lead() {
  constexpr int period = 48;
  constexpr int cyclesPerLoop = 300;
  const double rate = MidiFrequency(RootNote(kLead)) * period;
  const std::size_t loop = static_cast<std::size_t>(period) * cyclesPerLoop;
  const std::size_t attack = 60 * period;
  const double attackTime = attack / rate;
  std::vector<double> w(attack + loop, 0.0);
  for (std::size_t i = 0; i < w.size(); ++i) {
    double t = std::min(Seconds(i, rate), attackTime);
    double fall = (std::exp(-t / 0.03) - std::exp(-attackTime / 0.03)) / (1.0 - std::exp(-attackTime / 0.03));
    double brightness = 5.0 + 6.0 * fall;
    double x = 0.0;
    for (int h = 1; h <= 16; ++h) {
      double weight = (h % 2 == 1 ? 1.0 : 0.45) / h * std::exp(-(h - 1) / brightness);
      x += weight * std::sin(kTwoPi * h * cyclesPerLoop * static_cast<double>(i) / loop);
      x += 0.35 * weight * std::sin(kTwoPi * h * (cyclesPerLoop + 1) * static_cast<double>(i) / loop + 1.0);
    }
    w[i] = x * std::min(1.0, Seconds(i, rate) / 0.006);
  }
  return Looped("lead", w, rate, attack);
}

// A plucked string: every harmonic rings down, the higher ones sooner.
Sample Pluck() {
  constexpr int period = 48;
  const double rate = MidiFrequency(RootNote(kPluck)) * period;
  const std::size_t n = static_cast<std::size_t>(0.6 * rate);
  std::vector<double> w(n, 0.0);
  for (int h = 1; h <= 16; ++h) {
    double amplitude = 1.0 / h * (h % 3 == 0 ? 0.5 : 1.0);
    double decay = 0.45 / (1.0 + 0.45 * (h - 1));
    for (std::size_t i = 0; i < n; ++i) {
      double t = Seconds(i, rate);
      w[i] += amplitude * std::exp(-t / decay) * std::sin(kTwoPi * h * static_cast<double>(i % period) / period);
    }
  }
  for (std::size_t i = 0; i < n; ++i) w[i] *= std::min(1.0, Seconds(i, rate) / 0.0015);
  FadeTail(w, 600);
  return OneShot("pluck", w, rate);
}

// Band-limited noise that loops without a seam: the filters run twice round the loop so
// their state at its end meets the start. Pitched up or down it becomes a rising or
// falling whoosh.
Sample Sweep() {
  const std::size_t n = 8192;
  std::vector<double> white(n);
  Noise noise(0x5EE9u);
  for (double& v : white) v = noise.Next();
  LowPass low1(2500.0, kDrumRate), low2(2500.0, kDrumRate);
  HighPass high(250.0, kDrumRate);
  std::vector<double> w(n);
  for (int pass = 0; pass < 3; ++pass)
    for (std::size_t i = 0; i < n; ++i) w[i] = high(low2(low1(white[i])));
  return Looped("noise sweep", w, kDrumRate, 0);
}

// Sparse pops of filtered noise, each a few milliseconds long: embers crackling.
Sample Embers() {
  const std::size_t n = static_cast<std::size_t>(1.2 * kDrumRate);
  std::vector<double> w(n, 0.0);
  Noise noise(0xE3BE5u);
  HighPass bodyLow(1200.0, kDrumRate);
  LowPass bodyHigh(6000.0, kDrumRate);
  std::vector<double> colored(n);
  for (double& v : colored) v = bodyHigh(bodyLow(noise.Next()));
  for (int pop = 0; pop < 16; ++pop) {
    std::size_t at = static_cast<std::size_t>(noise.Unit() * (n - 400));
    double level = 0.25 + 0.75 * noise.Unit() * noise.Unit();
    double decay = 0.0004 + 0.002 * noise.Unit();
    for (std::size_t i = at; i < n && i < at + 300; ++i)
      w[i] += level * colored[i] * std::exp(-static_cast<double>(i - at) / (decay * kDrumRate));
  }
  FadeTail(w, 200);
  return OneShot("embers", w, kDrumRate);
}

}  // namespace

int RootNote(Instrument instrument) {
  switch (instrument) {
    case kBass: return 36;  // C2
    case kLead:
    case kPluck: return 72;  // C5
    default: return 60;      // C4
  }
}

std::vector<Sample> SynthesizeInstruments() {
  std::vector<Sample> samples = {Kick(), Snare(), Hat(), Bass(), Pad(), Lead(), Pluck(), Sweep(), Embers()};
  return samples;
}

}  // namespace music
