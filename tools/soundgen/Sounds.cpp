// SPDX-License-Identifier: MIT
// The program's sounds, one recipe each.
#include "tools/soundgen/Sounds.h"

#include <cmath>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

namespace {

// Builds each of the program's sounds from scratch and returns them with their number and name. A
// recipe fills a TTake with struck notes, brass, noise bursts or a sine of its own, may add a
// Room, and ends in Finish, which trims it and sets its peak; TwoNotes leaves that last step to
// its callers. ProgramSounds runs the recipes and packs the takes as WAVE data, while KeepAlive
// writes its bytes directly. Pitches are semitone numbers that Note turns into hertz: 69 is 440
// Hz, and 12 more doubles it. Noise seeds are fixed, so repeated runs give the same samples.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Notes by name for the recipes.
enum : int { C4 = 60, D4 = 62, E4 = 64, F4 = 65, Fs4 = 66, G4 = 67, A4 = 69, B4 = 71 };
// Twelve semitones make an octave, so C4 at 60 puts C5 at 72 and C7 at 96.
constexpr int C5 = C4 + 12, D5 = D4 + 12, E5 = E4 + 12, G5 = G4 + 12, A5 = A4 + 12, B5 = B4 + 12;
constexpr int C6 = C5 + 12, D6 = D5 + 12, E6 = E5 + 12, G6 = G5 + 12, B6 = B5 + 12, C7 = C6 + 12;

// A card laid on the felt: the snap of its edge, the slap of its face, the thump of the table.
void CardOnFelt(TTake& take, TNoise& noise, double t0, double level, float pan) {
  // The three bursts start within 2 ms of one another and last longer as they get duller, so they
  // are heard as one contact and not as three.
  NoiseBurst(take, noise, t0, 0.0022, 0.9 * level, TBiquad::HighPass(2600), pan);
  NoiseBurst(take, noise, t0 + 0.0008, 0.010, 0.75 * level, TBiquad::BandPass(1100, 1.1), pan);
  NoiseBurst(take, noise, t0 + 0.002, 0.030, 0.25 * level, TBiquad::LowPass(2500), pan);
  const std::size_t start = std::size_t(t0 * kRate);
  double phase = 0;
  for (std::size_t i = 0; i < std::size_t(0.09 * kRate); ++i) {
    const double t = i / kRate;
    // The thump drops from 230 Hz towards 120 Hz within a few hundredths of a second. The phase is
    // kept in turns and summed, so the gliding pitch makes no jump.
    phase += (120 + 110 * std::exp(-t / 0.012)) / kRate;
    take.Add(start + i, float(0.55 * level * std::exp(-t / 0.02) * std::sin(2 * M_PI * phase)),
             pan);
  }
}

TTake CardSnap() {
  TTake take(0.16);
  TNoise noise(9129);
  CardOnFelt(take, noise, 0.0, 1.0, 0);
  // A small, faint room; the same call in the other recipes takes a larger size for a longer echo.
  Room(take, 0.25, 0.5, 0.06);
  Finish(take, -5);
  return take;
}

// A riffle: two halves of the deck flicked together, faster in the middle, then squared.
TTake Shuffle() {
  TTake take(0.95);
  TNoise noise(9128);
  // The time runs on through the whole recipe: the flicks end near 0.62 s, the bridge near 0.78 s,
  // and the two closing taps follow from there.
  double t = 0.02;
  const int flicks = 42;
  for (int n = 0; n < flicks; ++n) {
    const double x = double(n) / flicks;
    // The gap is 22 ms at the start and shrinks to 10 ms at the middle flick, where the sine
    // reaches 1.
    const double gap = 0.022 - 0.012 * std::sin(M_PI * x);  // 45 a second at the peak
    // Odd and even flicks come from opposite sides, as from two halves of the deck, and close in
    // on the centre as x nears 1.
    const float pan = (n % 2 ? 0.35f : -0.35f) * float(1 - x);
    // This draw, the one for the band below and the noise of the bursts share one sequence.
    // Changing the number or order of draws alters all the flicks after it.
    const double level = 0.5 + 0.25 * noise.Uniform(0, 1);
    NoiseBurst(take, noise, t, 0.0035, level, TBiquad::BandPass(noise.Uniform(2200, 4200), 1.4),
               pan);
    NoiseBurst(take, noise, t, 0.008, 0.25 * level, TBiquad::LowPass(1400), pan);
    t += gap;
  }
  // The bridge: the cards slide back together with a soft whoosh.
  {
    const std::size_t start = std::size_t(t * kRate);
    const std::size_t frames = std::size_t(0.16 * kRate);
    for (std::size_t i = 0; i < frames; ++i) {
      const double x = double(i) / frames;
      static TBiquad sweep = TBiquad::BandPass(1200, 0.9);
      // Moves the band from 900 up to 2700 Hz, retuned every 64 samples, about 1.5 ms. It also
      // happens at i = 0, so the static filter brings nothing over from an earlier call.
      if (i % 64 == 0) sweep = TBiquad::BandPass(900 + 1800 * x, 0.9);
      // The half sine starts and ends at 0, so the whoosh swells and fades without an edge.
      take.Add(start + i, float(0.35 * std::sin(M_PI * x) * sweep.Run(noise.Next())));
    }
    t += 0.16;
  }
  // Two lighter taps, 70 ms apart, reuse the sound of a laid card for the deck being squared.
  CardOnFelt(take, noise, t, 0.55, 0);
  CardOnFelt(take, noise, t + 0.07, 0.4, 0);
  Room(take, 0.3, 0.5, 0.07);
  Finish(take, -7);
  return take;
}

// A gentle "not that one": two soft, dull notes falling.
TTake IllegalCard() {
  TTake take(0.4);
  // The decays are far shorter than the Marimba's, which gives a dull knock with little ring.
  const std::vector<TPartial> muted{
      {1.0, 1.0, 0.09}, {2.0, 0.25, 0.05}, {3.0, 0.3, 0.04}, {5.0, 0.08, 0.02}};
  // The note is C4 (69 - 12 + 3 = 60), and the next is the F sharp below it, six semitones down.
  Strike(take, 0.0, Note(A4 - 12 + 3), muted, 0.8, 0, 0.004, 0.3);
  Strike(take, 0.12, Note(Fs4 - 12), muted, 0.9, 0, 0.004, 0.35);
  TBiquad soften = TBiquad::LowPass(2200);
  for (auto& v : take.left) v = soften.Run(v);
  // Both strikes are centred, so the sides were equal before the filter; copying the filtered left
  // saves a second filter and keeps them equal.
  take.right = take.left;
  Room(take, 0.2, 0.6, 0.08);
  Finish(take, -8);
  return take;
}

TTake Goodbye() {
  TTake take(1.2);
  // The notes step down G, E, C while moving from left to right. The last is the loudest and has a
  // low Marimba note beneath it.
  Strike(take, 0.00, Note(G5), Glockenspiel(), 0.8, -0.25f);
  Strike(take, 0.17, Note(E5), Glockenspiel(), 0.8, 0.0f);
  Strike(take, 0.34, Note(C5), Glockenspiel(), 1.0, 0.25f);
  Strike(take, 0.34, Note(C4), Marimba(), 0.35, 0.0f);
  Room(take, 0.5, 0.4, 0.22);
  Finish(take, -6);
  return take;
}

// One step of the Score Pad's roll: a small wooden tick, higher going up.
TTake ScoreTick(bool up) {
  TTake take(0.08);
  // The ring of 0.09 s runs past the 0.08 s take, so Add lengthens it, and Finish cuts off the
  // silence that this leaves.
  Strike(take, 0.0, Note(up ? E6 : A5), Marimba(), 1.0, 0, 0.001, 0.09);
  Finish(take, -11);
  return take;
}

TTake BubblePop() {
  TTake take(0.1);
  double phase = 0;
  for (std::size_t i = 0; i < take.Frames(); ++i) {
    const double t = i / kRate;
    // The pitch rises quickly from 380 Hz towards 1280 Hz, which makes the pop.
    phase += (380 + 900 * (1 - std::exp(-t / 0.018))) / kRate;
    // A rise of 2 ms avoids a click at the start; the decay then leaves about a hundredth of the
    // level at the end of the take.
    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.022);
    take.Add(i, float(env * (std::sin(2 * M_PI * phase) + 0.18 * std::sin(4 * M_PI * phase))));
  }
  TNoise noise(9136);
  NoiseBurst(take, noise, 0, 0.0012, 0.25, TBiquad::HighPass(3000));
  Finish(take, -9);
  return take;
}

TTake PicturePasted() {
  TTake take(0.7);
  TNoise noise(9140);
  // A shutter: two quick clicks, then a bright note.
  NoiseBurst(take, noise, 0.0, 0.002, 0.6, TBiquad::BandPass(3500, 2));
  NoiseBurst(take, noise, 0.045, 0.003, 0.45, TBiquad::BandPass(2500, 2));
  // The two notes overlap the echo of the clicks and lie a fifth apart, one on each side.
  Strike(take, 0.09, Note(C6), Glockenspiel(), 0.5, -0.15f);
  Strike(take, 0.16, Note(G6), Glockenspiel(), 0.45, 0.15f);
  Room(take, 0.45, 0.4, 0.18);
  Finish(take, -8);
  return take;
}

TTake PictureReceived() {
  TTake take(0.9);
  // A C major chord played upwards, 65 ms between notes, moving from left to right.
  const int notes[] = {C6, E6, G6, C7};
  for (int n = 0; n < 4; ++n)
    Strike(take, 0.065 * n, Note(notes[n]), Glockenspiel(), 0.5, -0.3f + 0.2f * n);
  Room(take, 0.5, 0.4, 0.2);
  Finish(take, -8);
  return take;
}

// A bright little brass fanfare with a glockenspiel sparkle over the last chord.
TTake GameWon() {
  TTake take(2.6);
  struct Step {
    double at, length;
    int note;
  };
  // Start, length and pitch of each melody note. Most are shorter than the distance to the next,
  // but the release in Brass runs on for 0.3 s and joins them.
  const Step melody[] = {{0.00, 0.13, G4}, {0.15, 0.13, C5}, {0.30, 0.13, E5},
                         {0.45, 0.28, G5}, {0.78, 0.12, E5}, {0.93, 1.15, G5}};
  for (const Step& s : melody) Brass(take, s.at, s.length, Note(s.note), 0.55, 0.25f);
  // Three held notes, E4, C4 and the C below, start with the final G5 and last as long. They are
  // quieter, and the lower the note the darker its mute.
  Brass(take, 0.93, 1.15, Note(E4), 0.22, 0.6f, 0.8);
  Brass(take, 0.93, 1.15, Note(C4), 0.25, 0.5f, 0.7);
  Brass(take, 0.93, 1.15, Note(C4 - 12), 0.16, 0.1f, 0.5);
  // Starts 70 ms after the chord and climbs to C7, spreading from left to right.
  const int sparkle[] = {C6, E6, G6, C7};
  for (int n = 0; n < 4; ++n)
    Strike(take, 1.0 + 0.07 * n, Note(sparkle[n]), Glockenspiel(), 0.22, -0.5f + 0.33f * n);
  Room(take, 0.6, 0.35, 0.22);
  Finish(take, -3);
  return take;
}

// A muted horn sighing down, with a wah on each note; sympathetic, not mocking.
TTake GameLost() {
  TTake take(2.3);
  const int notes[] = {G4, Fs4, F4};
  // G, F sharp and F an octave below their names, each 0.3 s long and 0.36 s apart.
  for (int n = 0; n < 3; ++n) Brass(take, 0.36 * n, 0.3, Note(notes[n] - 12), 0.6, 0.2f, 0.45, 1.2);
  // Starts where a fourth step would, at 3 * 0.36 = 1.08 s. At 0.95 s it is long enough for Brass
  // to let it die away, which the 0.3 s notes are not.
  Brass(take, 1.08, 0.95, Note(E4 - 12), 0.6, 0.2f, 0.45, 0.8);
  Room(take, 0.45, 0.5, 0.18);
  Finish(take, -10);
  return take;
}

TTake TwoNotes(int first, int second, double gap, double level, double darkness) {
  TTake take(1.0);
  Strike(take, 0.0, Note(first), Marimba(), level, -0.2f, 0.0015, 0.6);
  Strike(take, gap, Note(second), Marimba(), level, 0.2f, 0.0015, 0.6);
  // Each note is doubled an octave higher at 15 percent, which adds a bright edge to the wooden
  // tone.
  Strike(take, 0.0, Note(first + 12), Glockenspiel(), 0.15 * level, -0.2f, 0.002, 0.6);
  Strike(take, gap, Note(second + 12), Glockenspiel(), 0.15 * level, 0.2f, 0.002, 0.6);
  if (darkness > 0) {
    // A darkness of 0.6 puts the cutoff at 3600 Hz; 0 skips the filter. Each side has its own,
    // because a filter remembers its past samples.
    TBiquad l = TBiquad::LowPass(6000 - 4000 * darkness),
            r = TBiquad::LowPass(6000 - 4000 * darkness);
    for (std::size_t i = 0; i < take.Frames(); ++i) {
      take.left[i] = l.Run(take.left[i]);
      take.right[i] = r.Run(take.right[i]);
    }
  }
  Room(take, 0.4, 0.45, 0.15);
  // Not yet trimmed or scaled: the caller must still run Finish with the peak it wants.
  return take;
}

TTake LobbyArrival() {
  TTake take = TwoNotes(E5, A5, 0.11, 1.0, 0);
  Finish(take, -9);
  return take;
}

TTake LobbyDeparture() {
  // The arrival's two notes in reverse order, darker and with a lower peak, so the pair is told
  // apart by ear.
  TTake take = TwoNotes(A5, E5, 0.11, 0.8, 0.6);
  Finish(take, -11);
  return take;
}

// A small drop of a sound for each chat line.
TTake LobbyChat() {
  TTake take(0.09);
  double phase = 0;
  for (std::size_t i = 0; i < take.Frames(); ++i) {
    const double t = i / kRate;
    // The pitch glides from 1150 to 1500 Hz in the first 30 ms and then stays.
    phase += (1150 + 350 * std::min(1.0, t / 0.03)) / kRate;
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.02);
    take.Add(i, float(env * (std::sin(2 * M_PI * phase) + 0.1 * std::sin(6 * M_PI * phase))));
  }
  Finish(take, -14);
  return take;
}

TTake LobbyAlert() {
  TTake take(0.9);
  // The middle note is a fourth lower and sits on the other side, so the bell seems to swing.
  const int notes[] = {E6, B5, E6};
  for (int n = 0; n < 3; ++n)
    Strike(take, 0.12 * n, Note(notes[n]), Bell(), 0.6, n == 1 ? -0.2f : 0.2f);
  Room(take, 0.45, 0.4, 0.16);
  Finish(take, -7);
  return take;
}

TTake LobbyPage() {
  TTake take(1.2);
  // A rising G major chord, from left to right.
  const int notes[] = {G5, B5, D6};
  for (int n = 0; n < 3; ++n) Strike(take, 0.15 * n, Note(notes[n]), Bell(), 0.6, -0.3f + 0.3f * n);
  Room(take, 0.45, 0.4, 0.2);
  Finish(take, -7);
  return take;
}

TTake LobbyPrivate() {
  TTake take(1.0);
  Strike(take, 0.0, Note(E6), Glockenspiel(), 0.6, -0.2f);
  Strike(take, 0.09, Note(B6), Glockenspiel(), 0.55, 0.2f);
  // A quiet E an octave below the first note, struck together with it, gives the pair some body.
  Strike(take, 0.0, Note(E5), Marimba(), 0.3, 0.0f);
  Room(take, 0.5, 0.4, 0.2);
  Finish(take, -8);
  return take;
}

// Present in the resources though nothing plays them.
TTake HandOver() {
  TTake take(1.0);
  // Struck at the same moment, the three notes make one C major chord spread from left to right.
  Strike(take, 0.0, Note(C5), Marimba(), 0.6, -0.2f);
  Strike(take, 0.0, Note(E5), Marimba(), 0.5, 0.0f);
  Strike(take, 0.0, Note(G5), Marimba(), 0.5, 0.2f);
  Room(take, 0.4, 0.45, 0.15);
  Finish(take, -9);
  return take;
}

TTake SoftClick() {
  TTake take(0.05);
  TNoise noise(10002);
  // A single short burst with no Room after it, so it stays dry.
  NoiseBurst(take, noise, 0, 0.003, 0.8, TBiquad::BandPass(1800, 1.5));
  Finish(take, -14);
  return take;
}

// The keep-alive: 798 samples of 8-bit mono at 22050 Hz, a whisper of a single step each way
// around the midpoint so the output never sees digital silence.
std::vector<std::uint8_t> KeepAlive() {
  // 128 is the midpoint of unsigned 8-bit samples. Four of the 798 differ: 129 at 100 and 500, 127
  // at 300 and 700, so the steps cancel out.
  std::vector<std::uint8_t> samples(798, 128);
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (i % 200 == 100) samples[i] = (i / 200) % 2 ? 127 : 129;
  // Goes past Finish, which would scale these single steps up to an audible peak.
  return WaveBytes8(samples, 22050);
}

}  // namespace

// Every call synthesises the whole set again. The flag given to WaveBytes selects stereo; with
// false the two sides are averaged and any pan in the recipe is lost.
std::vector<TSound> ProgramSounds() {
  return {
      {9128, "deal", WaveBytes(Shuffle(), true)},
      {9129, "card", WaveBytes(CardSnap(), false)},
      {9131, "illegal-card", WaveBytes(IllegalCard(), false)},
      {9133, "goodbye", WaveBytes(Goodbye(), true)},
      {9134, "score-down", WaveBytes(ScoreTick(false), false)},
      {9135, "score-up", WaveBytes(ScoreTick(true), false)},
      {9136, "bubble", WaveBytes(BubblePop(), false)},
      {9140, "picture-pasted", WaveBytes(PicturePasted(), true)},
      {9141, "picture-received", WaveBytes(PictureReceived(), true)},
      {9500, "game-won", WaveBytes(GameWon(), true)},
      {9501, "game-lost", WaveBytes(GameLost(), true)},
      {9502, "hand-over", WaveBytes(HandOver(), true)},
      {9666, "keep-alive", KeepAlive()},
      {10002, "soft-click", WaveBytes(SoftClick(), false)},
      {31765, "lobby-arrival", WaveBytes(LobbyArrival(), true)},
      {31766, "lobby-departure", WaveBytes(LobbyDeparture(), true)},
      {31767, "lobby-chat", WaveBytes(LobbyChat(), false)},
      {31768, "lobby-alert", WaveBytes(LobbyAlert(), true)},
      {31769, "lobby-page", WaveBytes(LobbyPage(), true)},
      {31770, "lobby-private", WaveBytes(LobbyPrivate(), true)},
  };
}

}  // namespace soundgen
