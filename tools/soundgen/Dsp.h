// SPDX-License-Identifier: MIT
// Small synthesis kit for the program's sounds: deterministic noise, filters, struck bars and
// bells, a brass voice, a stereo room and the WAVE writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr double kRate = 44100.0;

// A stereo take in floating point; mono sounds use the left side and are folded when written.
struct TTake {
  std::vector<float> left, right;
  explicit TTake(double seconds = 0) { Resize(seconds); }
  void Resize(double seconds);
  std::size_t Frames() const { return left.size(); }
  // Adds v at a frame with a pan from -1 (left) to +1 (right), equal power; grows as needed.
  void Add(std::size_t frame, float v, float pan = 0);
};

// Same sequence on every build, so the resources are byte-identical.
class TNoise {
 public:
  explicit TNoise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();  // -1..1, white
  double Uniform(double lo, double hi);

 private:
  std::uint32_t state_;
};

// RBJ biquad.
class TBiquad {
 public:
  static TBiquad LowPass(double hz, double q = 0.707);
  static TBiquad HighPass(double hz, double q = 0.707);
  static TBiquad BandPass(double hz, double q);
  float Run(float x);

 private:
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
};

// One partial of a struck or plucked body: frequency ratio, level, decay time constant (s).
struct TPartial {
  double ratio, level, decay;
};

// A struck note (bar, bell, mallet) at t0 with the given partials, panned, with a short strike,
// damped to silence by ring seconds.
void Strike(TTake& take, double t0, double hz, const std::vector<TPartial>& partials, double level,
            float pan = 0, double attack = 0.002, double ring = 1.0);
std::vector<TPartial> Glockenspiel();
std::vector<TPartial> Marimba();
std::vector<TPartial> Bell();

// A brass note: band-limited sawtooth whose brightness follows the swell, a little vibrato, two
// slightly detuned voices spread apart. mute < 1 darkens it (0.3 a muted horn).
void Brass(TTake& take, double t0, double seconds, double hz, double level, float spread = 0.3f,
           double mute = 1.0, double wah = 0.0);

// Filtered noise burst with an exponential decay.
void NoiseBurst(TTake& take, TNoise& noise, double t0, double tau, double level, TBiquad filter,
                float pan = 0, double length = 0);

// A stereo room (parallel damped combs into allpasses), mixed in at wet.
void Room(TTake& take, double size, double damp, double wet);

// Fades the first and last few milliseconds, trims trailing silence, scales the peak to dBFS.
void Finish(TTake& take, double peakDb);

// 16-bit PCM, mono (the sides folded) or stereo.
std::vector<std::uint8_t> WaveBytes(const TTake& take, bool stereo);
// Raw 8-bit mono PCM at any rate.
std::vector<std::uint8_t> WaveBytes8(const std::vector<std::uint8_t>& samples, std::uint32_t rate);

}  // namespace soundgen
