// SPDX-License-Identifier: MIT
// ruvezo-simulate: plays seeded hands or games with four computer players and reports what they
// bid and score. A developer's tool; not part of the game.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Cards.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tools/simulate/HandRunner.h"

namespace {

// Turns the command line into rules, seat levels and run limits, plays hands through PlayHand, and
// adds each HandResult to a Totals that is printed as averages at the end. The engine takes its
// rules, levels and mode from globals, so main sets these and seeds the random numbers before the
// first StartGame. The loop runs until the wanted number of hands or games is reached and calls
// StartGame again when a game is over or hits the hand cap. When tricks are wanted, a TrickPrinter
// gathers text while PlayHand runs, and main flushes it after the hand's own line.
constexpr const char* kUsage =
    "usage: ruvezo-simulate [options]\n"
    "  --seed N              random seed (default 1)\n"
    "  --hands N             play N hands (default 1000), games running on as needed\n"
    "  --games N             play N whole games instead, those cut short included\n"
    "  --max-hands N         cut a game short after N hands, 1..150 (default 150); the totals\n"
    "                        are 16-bit, and under harsh rules both sides can stay set for ever\n"
    "  --skill A,B,C,D       skill of seats 1..4: 1 Stupid!, 2 Beginner, 3 Average, 4 Expert\n"
    "  --style A,B,C,D       style of seats 1..4: 1 Conservative, 2 Average, 3 Aggressive\n"
    "  --game-to N           250, 500, 1000, 1500 or 2000\n"
    "  --handicap N          -100, -50, -25, 0, 25, 50 or 100 (team Us)\n"
    "  --lead-style N        1 dealer's left, 2 high bidder, 3 two of clubs, 4 two of clubs, all "
    "low\n"
    "  --pass-nil N          cards exchanged after a nil, 0..4\n"
    "  --pass-blind-nil N    cards exchanged after a blind nil, 0..4\n"
    "  --sandbags COUNT,PTS  penalise COUNT bags by PTS points (e.g. 10,100)\n"
    "  --ten-for-two         a contract of ten or more scores double\n"
    "  --double-nil          both partners may bid nil\n"
    "  --no-double-nil-penalty  a failed double nil scores 0, not -200\n"
    "  --blind-nil PERCENT   seat 1 bids blind nil this often (allows blind nil)\n"
    "  --per-hand            print one line per hand\n"
    "  --per-card            print each trick as played: seat, card and strategy code of each\n"
    "                        card in playing order (with --per-hand, after the hand's line)\n";

// Does not return, so a caller can test a value and go on to use it without an else branch. The
// exit status is 2, against 0 for a finished run or the help text.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "ruvezo-simulate: %s (see --help)\n", message.c_str());
  std::exit(2);
}

// Accepts a whole decimal number and nothing after it. The limit of a thousand million either way
// fits in 32 bits, so the casts to std::int32_t and the seed's cast lose nothing.
long ParseNumber(const char* text, const char* option) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // strtol sets errno on overflow but does not clear it on success, hence the reset above. An
  // empty text leaves end at text, and "12x" leaves it at the x; both are refused.
  if (errno != 0 || end == text || *end != '\0' || value < -1000000000 || value > 1000000000)
    Fail(std::string("bad number for ") + option);
  return value;
}

// "a,b,c,d" into four bytes each within lo..hi.
void ParseSeats(const char* text, const char* option, int lo, int hi, std::uint8_t (&out)[5]) {
  // Seats count from 1, so out[0] is left alone. Values are stored as they are read, so a list
  // refused halfway has already changed the first seats; Fail ends the program then, and nobody
  // sees them.
  std::string s(text);
  int seat = 1;
  std::size_t start = 0;
  while (seat <= 4) {
    const std::size_t comma = s.find(',', start);
    // Without a further comma the length is npos, which makes substr take the rest of the text.
    const std::string piece = s.substr(start, comma == std::string::npos ? comma : comma - start);
    const long v = ParseNumber(piece.c_str(), option);
    // The range is tested on the long, before the cast to a byte could wrap a large value into
    // range.
    if (v < lo || v > hi) Fail(std::string("value out of range for ") + option);
    out[seat++] = static_cast<std::uint8_t>(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // seat is one past the last value stored: "3,3" stops with seat at 3 and is refused, four values
  // bring it to 5.
  if (seat != 5) Fail(std::string(option) + " needs four values");
}

// Running sums over the whole run; StartGame does not touch them. Seat arrays are indexed 1 to 4
// and team arrays 0 for Us and 1 for Them. games holds those that reached a result and cut those
// stopped by the hand cap, so their sum is the number of games ended.
struct Totals {
  long hands = 0, games = 0, cut = 0;
  long bidSum[5] = {}, numberBids[5] = {};
  long nils = 0, nilsMade = 0, blindNils = 0, blindNilsMade = 0;
  long sets[2] = {}, bags[2] = {}, penalties[2] = {}, points[2] = {}, wins[2] = {};
  long exchanges = 0;
};

// Adds one finished hand. Numeric bids and the two kinds of nil are kept apart, so that nils do
// not pull down the average bid.
void Count(Totals& t, const HandResult& r) {
  ++t.hands;
  for (int seat = 1; seat <= 4; ++seat) {
    const TBid bid = r.bids[seat];
    if (bid > 0) {
      t.bidSum[seat] += bid;
      ++t.numberBids[seat];
    } else if (bid == kBidNil) {
      ++t.nils;
      // The comparison adds 1 or 0: a nil is made when the seat took no trick.
      t.nilsMade += r.tricks[seat] == 0;
    } else if (bid == kBidBlindNil) {
      ++t.blindNils;
      t.blindNilsMade += r.tricks[seat] == 0;
    }
  }
  for (int team = 0; team < 2; ++team) {
    // A team counts as set when its hand points are negative; the sandbag penalty is not yet in
    // them, so it cannot turn a made hand into a set one.
    t.sets[team] += r.points[team] < 0;
    t.bags[team] += r.bags[team];
    // Counts the hands that brought a penalty, not the points lost.
    t.penalties[team] += r.penalty[team] != 0;
    t.points[team] += r.points[team];
  }
  // One for each team that passed cards, so a hand adds 0, 1 or 2.
  t.exchanges += (r.passed[0] > 0) + (r.passed[1] > 0);
}

// Collects each trick's cards and the strategy codes that chose them, printed after the hand.
class TrickPrinter : public HandObserver {
 public:
  // Runs before the card leaves the hand, so the slot still holds it. A slot outside 0..12 prints
  // kNoCard rather than reading past the hand.
  void BeforePlay(TSeat seat, int slot) override {
    const TCard card = slot >= 0 && slot < 13 ? gHands[seat][slot] : kNoCard;
    Append(" %d:%d/%d", seat, card, gPlayExplanation[seat]);
  }
  void AfterTrick(const TTrick&, TSeat, TSeat winner) override { Append(" >%d\n", winner); }
  void AfterExchange(TSeat a, TSeat b) override {
    Append("exchange %d %d:", a, b);
    for (const TSeat seat : {a, b})
      for (const TCard c : gPassedCards[seat]) Append(" %d", c);
    Append("\n");
  }
  // Called once after each hand. Holding the text back until then puts the tricks below the line
  // of --per-hand, which is printed when PlayHand has returned.
  void Flush() {
    std::fputs(text_.c_str(), stdout);
    text_.clear();
  }

 private:
  // Each piece must fit in 63 characters; snprintf cuts a longer one short instead of overrunning
  // the buffer.
  template <typename... Args>
  void Append(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text_ += buffer;
  }
  std::string text_;
};

// Gives 0 when nothing was counted, for example the share of nils made when none was bid. The cast
// comes before the division, so 3 of 4 is 0.75 and not 0.
double Per(long part, long whole) { return whole == 0 ? 0.0 : static_cast<double>(part) / whole; }

}  // namespace

int main(int argc, char** argv) {
  unsigned long seed = 1;
  long hands = 1000, games = 0, maxHands = kMaxHandsPerGame;
  bool perHand = false, perCard = false;
  TrickPrinter printer;
  RunnerOptions options;
  TGameRules rules = kDefaultGameRules;
  TSeatLevels levels = kDefaultSeatLevels;

  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the next argument and moves i on to it, so the loop's own ++i then steps past the
    // value. a still points at the option's name for messages.
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(std::string(a) + " needs a value");
      return argv[++i];
    };
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!std::strcmp(a, "--seed")) {
      const long v = ParseNumber(value(), a);
      if (v < 0) Fail("the seed must not be negative");
      seed = static_cast<unsigned long>(v);
    } else if (!std::strcmp(a, "--hands")) {
      hands = ParseNumber(value(), a);
      // --hands and --games clear each other, so the later one on the command line decides.
      games = 0;
    } else if (!std::strcmp(a, "--games")) {
      games = ParseNumber(value(), a);
      hands = 0;
    } else if (!std::strcmp(a, "--max-hands")) {
      maxHands = ParseNumber(value(), a);
      if (maxHands < 1 || maxHands > kMaxHandsPerGame) Fail("--max-hands takes 1..150");
    } else if (!std::strcmp(a, "--skill")) {
      ParseSeats(value(), a, 1, 4, levels.skill);
    } else if (!std::strcmp(a, "--style")) {
      ParseSeats(value(), a, 1, 3, levels.style);
    } else if (!std::strcmp(a, "--game-to")) {
      rules.gameTo = static_cast<std::int32_t>(ParseNumber(value(), a));
    } else if (!std::strcmp(a, "--handicap")) {
      rules.handicap = static_cast<std::int32_t>(ParseNumber(value(), a));
    } else if (!std::strcmp(a, "--lead-style")) {
      rules.leadStyle = static_cast<std::uint8_t>(ParseNumber(value(), a));
    } else if (!std::strcmp(a, "--pass-nil")) {
      rules.passCountNil = static_cast<std::int32_t>(ParseNumber(value(), a));
    } else if (!std::strcmp(a, "--pass-blind-nil")) {
      rules.passCountBlindNil = static_cast<std::int32_t>(ParseNumber(value(), a));
    } else if (!std::strcmp(a, "--sandbags")) {
      const std::string v = value();
      // "10,100" splits into a count of 10 and a penalty of 100.
      const std::size_t comma = v.find(',');
      if (comma == std::string::npos) Fail("--sandbags needs COUNT,POINTS");
      rules.sandbags = 1;
      rules.sandbagsCount = static_cast<std::int32_t>(ParseNumber(v.substr(0, comma).c_str(), a));
      rules.sandbagsPenalty =
          static_cast<std::int32_t>(ParseNumber(v.substr(comma + 1).c_str(), a));
    } else if (!std::strcmp(a, "--ten-for-two")) {
      rules.tenForTwo = 1;
    } else if (!std::strcmp(a, "--double-nil")) {
      rules.allowBothPartnersToBidNil = 1;
    } else if (!std::strcmp(a, "--no-double-nil-penalty")) {
      rules.penalizeDoubleNilFailures = 0;
    } else if (!std::strcmp(a, "--blind-nil")) {
      const long v = ParseNumber(value(), a);
      if (v < 0 || v > 100) Fail("--blind-nil takes a percentage");
      options.blindNilPercent = static_cast<int>(v);
      rules.allowBlindNilBids = v > 0;
    } else if (!std::strcmp(a, "--per-hand")) {
      perHand = true;
    } else if (!std::strcmp(a, "--per-card")) {
      perCard = true;
      // The printer is a local of main and outlives every PlayHand that uses this pointer.
      options.observer = &printer;
    } else {
      Fail(std::string("unknown option ") + a);
    }
  }
  if (hands < 0 || games < 0) Fail("counts must not be negative");

  // The rules go through the same check as rules from the settings or the network: anything
  // it would change was not a value the game offers.
  TGameRules checked = rules;
  // Works on a copy, so that the comparison can tell whether anything was altered. It comes after
  // the whole command line is read, when the rules are complete.
  SanitizeRules(checked);
  if (std::memcmp(&checked, &rules, sizeof rules) != 0)
    Fail("a rule has a value the game does not offer");

  gGameRules = rules;
  gSeatLevels = levels;
  gGameMode = kGameModeSolo;
  SeedRandom(static_cast<std::uint32_t>(seed));

  Totals t;
  StartGame();
  long handsThisGame = 0;
  if (perHand)
    std::puts("hand dealer bid1 bid2 bid3 bid4 won1 won2 won3 won4 points bags penalty totals");
  // Cut games count towards --games, so the loop ends even if no game ever reaches the target.
  // With --games 0 both limits are 0 and nothing is played.
  while (games > 0 ? t.games + t.cut < games : t.hands < hands) {
    HandResult r;
    PlayHand(r, options);
    Count(t, r);
    ++handsThisGame;
    // Count has already run, so the first hand is numbered 1. The totals are printed before
    // StartGame can reset them.
    if (perHand)
      std::printf("%ld %d %d %d %d %d %d %d %d %d %d/%d %d/%d %d/%d %d/%d\n", t.hands, r.dealer,
                  r.bids[1], r.bids[2], r.bids[3], r.bids[4], r.tricks[1], r.tricks[2], r.tricks[3],
                  r.tricks[4], r.points[0], r.points[1], r.bags[0], r.bags[1], r.penalty[0],
                  r.penalty[1], gTeamScores[0], gTeamScores[1]);
    if (perCard) printer.Flush();
    if (GameIsOver() || handsThisGame >= maxHands) {
      // Asked again because the cap may have ended the loop's game: a target reached on the very
      // last allowed hand counts as finished, not cut.
      if (GameIsOver()) {
        ++t.games;
        // A finished game has differing totals, so there is no tie to place. The scores must be
        // read before StartGame below.
        ++t.wins[gTeamScores[0] > gTeamScores[1] ? 0 : 1];
      } else {
        ++t.cut;
      }
      StartGame();
      handsThisGame = 0;
    }
  }

  std::printf("seed %lu: %ld hands, %ld games finished", seed, t.hands, t.games);
  if (t.games > 0) std::printf(" (Us won %ld, Them won %ld)", t.wins[0], t.wins[1]);
  if (t.cut > 0) std::printf(", %ld cut short after %ld hands", t.cut, maxHands);
  std::printf("\n");
  std::printf("average bid by seat: %.2f %.2f %.2f %.2f\n", Per(t.bidSum[1], t.numberBids[1]),
              Per(t.bidSum[2], t.numberBids[2]), Per(t.bidSum[3], t.numberBids[3]),
              Per(t.bidSum[4], t.numberBids[4]));
  std::printf("nil bids: %ld (%.1f%% made), blind nil: %ld (%.1f%% made), exchanges: %ld\n", t.nils,
              100 * Per(t.nilsMade, t.nils), t.blindNils, 100 * Per(t.blindNilsMade, t.blindNils),
              t.exchanges);
  for (int team = 0; team < 2; ++team)
    std::printf(
        "%s: %.2f points per hand, set in %.1f%% of hands, %.2f bags per hand, %ld penalties\n",
        team == 0 ? "Us  " : "Them", Per(t.points[team], t.hands), 100 * Per(t.sets[team], t.hands),
        Per(t.bags[team], t.hands), t.penalties[team]);
  return 0;
}
