// SPDX-License-Identifier: MIT
// The synthesis kit.
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

namespace {

// Synthesises sounds as floating-point samples and packs them as WAVE data. Strike, Brass and
// NoiseBurst add their samples to a TTake through Add, so notes may overlap and be written in any
// order. Room then changes the whole take and lengthens it for the echo, Finish trims it and sets
// its peak, and WaveBytes turns it into 16-bit samples. Room has to come before Finish, or the
// echo would go in after the trimming and scaling. Times in seconds become frames through kRate,
// and the left and right sides are kept equally long.
constexpr double kPi = 3.14159265358979323846;

// Lowest byte first, as WAVE wants, whatever the byte order of the machine: 0x1234 in two bytes
// gives 34 then 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::vector<std::uint8_t> Riff(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                               const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  // Counts what follows this field: the WAVE tag, the format chunk with its header, the data
  // header, the data and its pad byte. Three data bytes give 4 + 8 + 16 + 8 + 3 + 1 = 40.
  PutLe(out, std::uint32_t(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  // Bytes per second, then bytes per frame: 16-bit stereo at 44100 gives 176400 and 4.
  PutLe(out, rate * channels * bits / 8, 4);
  PutLe(out, channels * bits / 8, 2);
  PutLe(out, bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  // The chunk states its true length; the pad byte that brings odd data to an even length is
  // counted in the RIFF size alone.
  PutLe(out, std::uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

// A delay line that feeds its output back, giving echoes length samples apart. A low-pass inside
// the loop takes more of the treble at each pass, as damp rises from 0 towards 1. The length must
// not be 0, since the position wraps by it.
class TComb {
 public:
  TComb(std::size_t length, double feedback, double damp)
      : buffer_(length, 0.0f), feedback_(feedback), damp_(damp) {}
  float Run(float x) {
    const float y = buffer_[at_];
    store_ = float(y * (1 - damp_) + store_ * damp_);
    buffer_[at_] = float(x + store_ * feedback_);
    at_ = (at_ + 1) % buffer_.size();
    return y;
  }

 private:
  std::vector<float> buffer_;
  double feedback_, damp_;
  float store_ = 0;
  std::size_t at_ = 0;
};

// Smears the combs' echoes into a denser tail. A single input of 1 comes out as -1 at once, 1
// after length samples, then 0.5, 0.25 and so on.
class TAllpass {
 public:
  explicit TAllpass(std::size_t length) : buffer_(length, 0.0f) {}
  float Run(float x) {
    const float b = buffer_[at_];
    const float y = -x + b;
    buffer_[at_] = x + b * 0.5f;
    at_ = (at_ + 1) % buffer_.size();
    return y;
  }

 private:
  std::vector<float> buffer_;
  std::size_t at_ = 0;
};

}  // namespace

void TTake::Resize(double seconds) {
  const std::size_t frames = std::size_t(std::max(0.0, seconds) * kRate);
  left.resize(frames, 0.0f);
  right.resize(frames, 0.0f);
}

void TTake::Add(std::size_t frame, float v, float pan) {
  // A note rings on past the length first given rather than being cut with a click.
  if (frame >= left.size()) {
    // Grows by a quarter of a second beyond the frame asked for, so a note running past the end
    // does not resize the take at each sample. The new frames are silent, and Finish trims those
    // left over.
    left.resize(frame + 1 + std::size_t(kRate * 0.25), 0.0f);
    right.resize(left.size(), 0.0f);
  }
  // Maps the pan to an angle from 0 to a quarter turn. The factor of root two makes the centre
  // exactly 1 on both sides; hard left gives about 1.414 and 0.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4;
  left[frame] += float(v * std::cos(angle) * std::sqrt(2.0));
  right[frame] += float(v * std::sin(angle) * std::sqrt(2.0));
}

// A 32-bit xorshift. A state of 0 would stay 0 for ever, which is why the constructor replaces a
// zero seed.
float TNoise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return float(state_ / 2147483648.0 - 1.0);
}

// Uses up one value of the sequence, so an added or removed call changes all the noise drawn after
// it.
double TNoise::Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() + 1) / 2; }

// The coefficients are divided by a0 here, so Run needs no division. Steady input passes at a gain
// of 1. hz must stay below half of kRate.
TBiquad TBiquad::LowPass(double hz, double q) {
  TBiquad f;
  const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
  f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

TBiquad TBiquad::HighPass(double hz, double q) {
  TBiquad f;
  const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
  f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

// The gain is 1 at hz and falls away on both sides; a higher q makes the band narrower.
TBiquad TBiquad::BandPass(double hz, double q) {
  TBiquad f;
  const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
  f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

// z1 must be updated before z2, because it needs the old z2. The state carries over from call to
// call, so each stream of samples needs a filter of its own.
float TBiquad::Run(float x) {
  const double y = b0 * x + z1;
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return float(y);
}

std::vector<TPartial> Glockenspiel() {
  return {{1.0, 1.0, 0.9}, {2.76, 0.32, 0.35}, {5.40, 0.12, 0.14}, {8.93, 0.05, 0.07}};
}
std::vector<TPartial> Marimba() {
  return {{1.0, 1.0, 0.22}, {3.93, 0.28, 0.05}, {9.2, 0.06, 0.015}};
}
// The partial at 0.5 sounds an octave below the named note and rings longest; those above 1 fade
// sooner the higher they lie.
std::vector<TPartial> Bell() {
  return {{0.5, 0.25, 1.4}, {1.0, 1.0, 1.1},   {1.19, 0.35, 0.8}, {1.56, 0.22, 0.6},
          {2.0, 0.3, 0.5},  {2.74, 0.12, 0.3}, {3.76, 0.06, 0.18}};
}

void Strike(TTake& take, double t0, double hz, const std::vector<TPartial>& partials, double level,
            float pan, double attack, double ring) {
  double longest = 0;
  for (const TPartial& p : partials) longest = std::max(longest, p.decay);
  const std::size_t start = std::size_t(t0 * kRate);
  // Seven time constants bring the slowest partial down to about a thousandth. ring usually ends
  // the note first: the Glockenspiel's 0.9 would allow 6.3 s, the default ring 1 s.
  const std::size_t frames = std::size_t(std::min(longest * 7, ring) * kRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = i / kRate;
    const double rise = std::min(1.0, t / attack);
    double v = 0;
    for (const TPartial& p : partials) {
      const double f = hz * p.ratio;
      // Partials above about 20 kHz are left out, since those beyond half the rate would fold back
      // as false lower tones.
      if (f >= kRate / 2.2) continue;
      v += p.level * std::exp(-t / p.decay) * std::sin(2 * kPi * f * t);
    }
    // Damped over the last part of its ring, so an effect stays short without a click.
    const double tail = std::min(1.0, double(frames - i) / (frames * 0.4));
    take.Add(start + i, float(level * rise * tail * v), pan);
  }
}

void Brass(TTake& take, double t0, double seconds, double hz, double level, float spread,
           double mute, double wah) {
  const std::size_t start = std::size_t(t0 * kRate);
  const double release = 0.12;
  // Long enough for the release to reach silence: a cut there would click.
  const std::size_t frames = std::size_t((seconds + release * 2.5) * kRate);
  // Keeps the highest harmonic below about 20 kHz: a note of 784 Hz gets 25, a low one stops at
  // 40.
  const int harmonics = int(std::min(40.0, kRate / 2.2 / hz));
  for (int voice = 0; voice < 2; ++voice) {
    // About 4 cents up or down, so the two voices beat slowly against each other.
    const double detune = voice ? 1.0023 : 0.9977;
    const float pan = voice ? spread : -spread;
    TBiquad smooth = TBiquad::LowPass(9000);
    double phase = voice * 0.37;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = i / kRate;
      // Swell: quick rise with a little overshoot, gentle sustain, release after the note.
      double swell = t < 0.035 ? t / 0.035 : 0.82 + 0.18 * std::exp(-(t - 0.035) / 0.08);
      // A long note dies away as a held breath does.
      if (seconds > 0.6 && t > 0.3) swell *= std::exp(-(t - 0.3) / (seconds * 0.9));
      // Falls with a time constant of 0.03 s, so the 0.3 s kept after the note is ten of them.
      if (t > seconds) swell *= std::exp(-(t - seconds) / (release / 4));
      const double vibrato =
          t > 0.18 ? 1 + 0.004 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, (t - 0.18) / 0.2) : 1;
      // The phase is summed step by step because the vibrato keeps changing the frequency;
      // computing it from t would make it jump.
      phase += hz * detune * vibrato / kRate;
      // Dropping whole turns is inaudible, as each harmonic multiplies the phase by a whole
      // number.
      phase -= std::floor(phase);
      // Brightness follows the swell, as a player's lip does; the wah sweeps it once per note.
      double bright = (2 + 9 * swell) * mute;
      // The factor is 1 at the start, 1 + wah halfway and 1 again at the end, where it stays
      // through the release.
      if (wah > 0) bright *= 1 + wah * std::sin(kPi * std::min(1.0, t / seconds));
      double v = 0;
      for (int n = 1; n <= harmonics; ++n)
        v += std::exp(-(n - 1) / bright) / n * std::sin(2 * kPi * n * phase);
      take.Add(start + i, float(level * 0.5 * swell * smooth.Run(float(v))), pan);
    }
  }
}

// The filter is a copy, so the caller's own is not advanced, while the noise is shared and each
// burst differs from the last. A length of 0 means seven time constants.
void NoiseBurst(TTake& take, TNoise& noise, double t0, double tau, double level, TBiquad filter,
                float pan, double length) {
  const std::size_t start = std::size_t(t0 * kRate);
  const std::size_t frames = std::size_t((length > 0 ? length : tau * 7) * kRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = i / kRate;
    const double rise = std::min(1.0, t / 0.0004);
    take.Add(start + i, float(level * rise * std::exp(-t / tau) * filter.Run(noise.Next())), pan);
  }
}

void Room(TTake& take, double size, double damp, double wet) {
  static constexpr std::array<std::size_t, 8> kCombs{1116, 1188, 1277, 1356,
                                                     1422, 1491, 1557, 1617};
  static constexpr std::array<std::size_t, 4> kAllpasses{556, 441, 341, 225};
  // A size from 0 to 1 gives 0.7 to 0.98. It must stay below 1, or the echoes would grow instead
  // of dying away.
  const double feedback = 0.7 + 0.28 * size;
  // Room for the tail to ring out.
  const std::size_t tail = std::size_t(kRate * (0.3 + 2.2 * size));
  take.left.resize(take.Frames() + tail, 0.0f);
  take.right.resize(take.left.size(), 0.0f);
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& out = side ? take.right : take.left;
    const std::size_t offset = side ? 23 : 0;  // the two sides differ, which makes the width
    std::vector<TComb> combs;
    for (std::size_t n : kCombs) combs.emplace_back(n + offset, feedback, damp);
    std::vector<TAllpass> allpasses;
    for (std::size_t n : kAllpasses) allpasses.emplace_back(n + offset);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Scaled well down because eight combs, each building up through its feedback, are added
      // together.
      const float in = 0.015f * (take.left[i] + take.right[i]);
      float y = 0;
      for (TComb& c : combs) y += c.Run(in);
      for (TAllpass& a : allpasses) y = a.Run(y);
      // The dry sound gives way by half of wet: at 0.2 it keeps 0.9 of its level and the echo
      // comes in at 0.2.
      out[i] = float(out[i] * (1 - wet * 0.5) + y * wet);
    }
  }
}

void Finish(TTake& take, double peakDb) {
  double peak = 0;
  for (std::size_t i = 0; i < take.Frames(); ++i)
    peak = std::max({peak, double(std::abs(take.left[i])), double(std::abs(take.right[i]))});
  // A silent take is left as it is; there is no peak to divide by.
  if (peak <= 0) return;
  // The tail is cut where it falls below -54 dB of the peak, and faded out before that.
  std::size_t end = take.Frames();
  while (end > 0 && std::abs(take.left[end - 1]) < peak * 2e-3 &&
         std::abs(take.right[end - 1]) < peak * 2e-3)
    --end;
  take.left.resize(end);
  take.right.resize(end);
  // The loudest sample is brought to peakDb, so levels inside a recipe set the balance of its
  // parts and not its final loudness: -6 gives a peak of about 0.5.
  const double gain = std::pow(10.0, peakDb / 20) / peak;
  const std::size_t fadeIn = std::min<std::size_t>(take.Frames(), 22);
  // At most 50 ms and at most a quarter of the take, so short clicks keep their body. When it
  // comes to 0, the test in the loop fails and nothing is divided by it.
  const std::size_t fadeOut = std::min<std::size_t>(take.Frames() / 4, std::size_t(kRate * 0.05));
  for (std::size_t i = 0; i < take.Frames(); ++i) {
    double g = gain;
    if (i < fadeIn) g *= double(i) / fadeIn;
    if (i + fadeOut > take.Frames()) g *= double(take.Frames() - i) / fadeOut;
    take.left[i] = float(take.left[i] * g);
    take.right[i] = float(take.right[i] * g);
  }
}

std::vector<std::uint8_t> WaveBytes(const TTake& take, bool stereo) {
  std::vector<std::uint8_t> data;
  auto put = [&data](double v) {
    // The clamp comes first, since a value beyond full scale would wrap to the opposite sign in 16
    // bits.
    const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
    PutLe(data, std::uint32_t(std::uint16_t(std::int16_t(s))), 2);
  };
  for (std::size_t i = 0; i < take.Frames(); ++i) {
    if (stereo) {
      put(take.left[i]);
      put(take.right[i]);
    } else {
      // The average, so a sound panned to the centre keeps its level.
      put((take.left[i] + take.right[i]) * 0.5);
    }
  }
  return Riff(stereo ? 2 : 1, std::uint32_t(kRate), 16, data);
}

// 8-bit WAVE samples are unsigned, with silence at 128.
std::vector<std::uint8_t> WaveBytes8(const std::vector<std::uint8_t>& samples, std::uint32_t rate) {
  return Riff(1, rate, 8, samples);
}

}  // namespace soundgen
