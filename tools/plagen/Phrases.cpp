// SPDX-License-Identifier: MIT
// What our default characters say. Groups are those the game speaks: reactions -20..60, bids
// 100 + 10 x bid (blind nil 90), a declined blind nil 1210.
#include "tools/plagen/Phrases.h"

#include <array>

namespace {

// Supplies the spoken text and voice settings for each character: phrase groups keyed by a number,
// opening greetings, and a list of voice arguments. PhrasesOf picks one of four builders; each
// lists its reaction and blind nil groups by hand, then has AddBids append the groups for nil and
// bids 1 to 13, made from short patterns. GreetingsOf and VoiceOf are plain lookups that share
// nothing with the phrase tables. Everything is built anew on each call and returned by value, so
// calls may come in any order.
const std::array<const char*, 14> kNumbers = {"nil",  "one",    "two",    "three",   "four",
                                              "five", "six",    "seven",  "eight",   "nine",
                                              "ten",  "eleven", "twelve", "thirteen"};

// Upper-cases a leading a to z and leaves anything else alone, including an empty string. It is
// needed because the number words are stored in lower case, yet a pattern may start with one: "#.
// Easy." for bid 3 becomes "three. Easy." and then "Three. Easy."
std::string Cap(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

// Two ways of saying each bid, in the character's manner.
void AddBids(std::vector<PhraseGroup>& out, const std::vector<std::string>& nil,
             const std::string& a, const std::string& b, const std::vector<std::string>& big) {
  // Nil gets its own full sentences, since patterns made for a count of tricks would read oddly
  // with it. The loop below therefore starts at 1.
  out.push_back({100, nil});
  for (int bid = 1; bid <= 13; ++bid) {
    // The index is the bid itself, so the word table must keep its order and reach as far as the
    // loop's last bid, 13.
    const std::string n = kNumbers[bid];
    auto fill = [&](const std::string& pattern) {
      std::string s = pattern;
      const auto at = s.find('#');
      // Only the first # is replaced, so a pattern should hold at most one. A pattern without # is
      // used as it stands.
      if (at != std::string::npos) s.replace(at, 1, n);
      return Cap(s);
    };
    // Bid 4 gives group 140 and bid 13 gives 230, so the bid groups stay clear of the reactions up
    // to 60, of 90 and of 1210.
    PhraseGroup g{100 + 10 * bid, {fill(a), fill(b)}};
    // High bids add the boastful lines to the two usual ones. For the king, bid 9 also gets "Nine
    // tricks! Bow before me!", while bid 7 keeps just two lines.
    if (bid >= 8)
      for (const auto& line : big) g.lines.push_back(fill(line));
    out.push_back(g);
  }
}

// The group numbers carry the meaning, so a line must suit its group. Judging by the lines, -20
// mourns a lost high card, -10 praises a partner's exact bid, 0 is pleased, 10 is cross, 20 admits
// a failure, 30 gloats over a capture, 40 and 50 follow a win and a defeat, and 60 holds idle
// remarks. The other builders use the same numbers.
std::vector<PhraseGroup> King() {
  std::vector<PhraseGroup> p = {
      {-20,
       {"Alas! My noble card, fallen!", "Oh, that was not in the royal plan.",
        "Blast it, partner, I needed that one."}},
      {-10,
       {"Splendid, partner! Exactly as you promised.", "Well played! I shall knight you for that.",
        "Bravo! Every trick you bid, and not one more."}},
      {0,
       {"Ho ho! Splendid!", "Jolly good, jolly good!", "Now that is how it is done.",
        "Ha! The crown is pleased."}},
      {10, {"Harrumph!", "Bother and blast!", "That was most unkind.", "Off with their cards!"}},
      {20, {"Oh dear, oh dear.", "That was not supposed to happen.", "A setback for the kingdom."}},
      {30,
       {"Ha! Take that!", "Bow before the ace!", "The king collects his due.", "Ho ho, gotcha!"}},
      {40,
       {"Victory! Let there be feasting!", "A royal triumph! Well played, everyone.",
        "Ho ho! The kingdom is ours!"}},
      {50,
       {"Well played. You beat us fair and square.", "Defeated? Me? Oh, very well.",
        "The crown bows to you today."}},
      {60,
       {"Hmm, most interesting.", "Bold! Very bold!", "Keep your eyes on your cards.",
        "A game fit for a king.", "Ho hum. Whose turn is it?"}},
      {90, {"Blind nil! By royal decree!", "Blind nil, and let fortune smile on me."}},
      {1210, {"No blind nil for me. Let me see my cards.", "The king prefers to look first."}},
  };
  // The bid groups land after 1210, so the finished list is not sorted by number.
  AddBids(p, {"Nil. The crown takes nothing.", "Nil, by royal decree."}, "#, by royal decree.",
          "We shall take #.", {"# tricks! Bow before me!"});
  return p;
}

// Groups 90 and 1210 have to be written out here, because AddBids covers only 100 to 230.
std::vector<PhraseGroup> Zira() {
  std::vector<PhraseGroup> p = {
      {-20,
       {"Oh, come on! That was my best card!", "Ugh. Not my lovely king.", "Well, that stings."}},
      {-10,
       {"Yes! Right on the nose, partner!", "Exactly what you said. Love it!",
        "Nicely done, partner. Spot on."}},
      {0, {"Oh, nice!", "That's the way!", "Ha! Lovely.", "Now we're talking."}},
      {10, {"Drat!", "Oh, you did not just do that.", "Not fair!", "Hmph."}},
      {20, {"Oops. There it goes.", "Well, that didn't work.", "Oh, bother. Never mind."}},
      {30,
       {"Gotcha!", "Ha! Didn't see that coming, did you?", "Mine, all mine!",
        "The ace, darling. Always the ace."}},
      {40,
       {"We won! Oh, that feels good!", "Victory! Did you see that?",
        "And that, my friends, is how it's done."}},
      {50, {"Aw. Well played, you two.", "We'll get you next time.", "Fine. You win. This time."}},
      {60,
       {"Ooh, bold move!", "Now this is getting interesting.", "Hmm. Let me think.",
        "Whose deal was that?", "I love this game."}},
      {90, {"Blind nil! Wish me luck.", "I'm feeling lucky. Blind nil!"}},
      {1210, {"No blind nil, thanks. I'll peek first.", "Not today. Show me my cards."}},
  };
  AddBids(p, {"Nil. I'm staying out of this one.", "Nil. Cover me, partner."}, "#. Easy.",
          "I'll take #.", {"#! Watch me."});
  return p;
}

std::vector<PhraseGroup> Rodo() {
  std::vector<PhraseGroup> p = {
      {-20,
       {"My calculations did not account for that!", "Oh no, oh no, my poor king.",
        "That was a very expensive card."}},
      {-10,
       {"Precisely as predicted! Well done, partner.", "Exact! I love exact.",
        "Marvellous. Not one trick too many."}},
      {0,
       {"Excellent! Most excellent!", "Aha! It works!", "Ha! Just as I planned.",
        "Wonderful, wonderful."}},
      {10,
       {"Oh, fiddlesticks.", "That was not supposed to go boom.", "Rats and gears!",
        "Hmm, a slight malfunction."}},
      {20,
       {"Back to the drawing board.", "Well, that experiment failed.",
        "Oh dear. Let me recalculate."}},
      {30,
       {"Aha! Eureka!", "The ace! Brilliant engineering.", "Hee hee, gotcha!",
        "Exactly according to my formula."}},
      {40, {"We won! My theory is proven!", "Eureka! Victory!", "Hee hee! A perfect result."}},
      {50,
       {"Defeated. Fascinating.", "Well played. I shall study this game.",
        "Hmm. I must have dropped a decimal."}},
      {60,
       {"Fascinating.", "Hmm, statistically speaking, that was unusual.", "Ooh, daring!",
        "Now where did I put my pencil?", "Interesting, very interesting."}},
      {90, {"Blind nil! A bold experiment.", "Blind nil. The odds are, um, acceptable."}},
      {1210, {"No blind nil. I need more data.", "I'd rather see my cards first, thank you."}},
  };
  // In "Um, #?" the number falls inside the sentence and stays in lower case, as in "Um, five?",
  // because only the first letter of the whole line is raised.
  AddBids(p, {"Nil. Zero. Nothing at all.", "Nil, by my calculations."}, "#, by my calculations.",
          "Um, #?", {"#! The numbers never lie."});
  return p;
}

// The custom-picture hosts and the stand-in speak for players we do not know: friendly and plain.
std::vector<PhraseGroup> Host() {
  // These lines name no character and no trade, as several characters share them.
  std::vector<PhraseGroup> p = {
      {-20, {"Oh no, not that card!", "That hurt.", "Well, there goes my best card."}},
      {-10, {"Well played, partner!", "Exactly right. Nice!", "You made it!"}},
      {0, {"Nice!", "Good one!", "That's the way!", "Lovely."}},
      {10, {"Drat!", "Oh, bother.", "Not fair!", "Hmm."}},
      {20, {"Oops.", "That didn't go well.", "Oh dear."}},
      {30, {"Gotcha!", "Ha! Take that!", "Mine!"}},
      {40, {"We won!", "Victory!", "What a game! We win!"}},
      {50, {"Well played.", "You got us this time.", "Oh well. Good game."}},
      {60, {"Interesting.", "Bold move!", "Hmm.", "What a game!", "Wow!"}},
      {90, {"Blind nil!", "Blind nil. Wish me luck."}},
      {1210, {"No blind nil for me.", "I'll look at my cards first."}},
  };
  AddBids(p, {"Nil.", "I bid nil."}, "#.", "I bid #.", {});
  return p;
}

}  // namespace

std::vector<PhraseGroup> PhrasesOf(Character c) {
  switch (c) {
    case Character::KingTalmo:
      return King();
    case Character::Zira:
      return Zira();
    case Character::RodoVudir:
      return Rodo();
    // Both Glimlets and Shadow end up here. So would a newly added character, which would speak
    // the plain lines until it gets a case of its own.
    default:
      return Host();
  }
}

// Each character has its own case and there is no default, unlike in PhrasesOf, so a compiler that
// checks switches over enums can point out a character left out here.
std::vector<std::string> GreetingsOf(Character c) {
  switch (c) {
    case Character::KingTalmo:
      return {"Greetings! King Talmo, at your service.", "Ho ho! Shall we play a royal game?",
              "The king is ready. Deal the cards!"};
    case Character::Zira:
      return {"Hi! I'm Zira. Let's play!", "Hello there! Ready to lose?",
              "Zira's here. Deal me in!"};
    case Character::RodoVudir:
      return {"Rodo Vudir, inventor, at your service.",
              "Ah, hello! I've computed a winning strategy.",
              "Greetings! Let the experiment begin."};
    case Character::GlimletGuy:
      return {"Hello! Nice to meet you.", "Hi there! Let's play some cards."};
    case Character::GlimletGal:
      return {"Hello! Nice to meet you.", "Hi there! Let's play some cards."};
    case Character::Shadow:
      return {"Hello."};
  }
  // Reached only when no case matches; the result is then an empty list, so there is no greeting
  // to pick from.
  return {};
}

// Flags and values alternate as separate strings, so each flag must stay directly before its
// value. All six voices set the same four flags, and numbers are passed as text.
Voice VoiceOf(Character c) {
  switch (c) {
    case Character::KingTalmo:
      return {{"-v", "en-gb-x-rp+m3", "-p", "32", "-s", "138", "-a", "120"}};
    case Character::Zira:
      return {{"-v", "en-us+f3", "-p", "62", "-s", "168", "-a", "120"}};
    case Character::RodoVudir:
      return {{"-v", "en-gb-scotland+m4", "-p", "58", "-s", "172", "-a", "120"}};
    case Character::GlimletGuy:
      return {{"-v", "en-us+m1", "-p", "48", "-s", "158", "-a", "115"}};
    case Character::GlimletGal:
      return {{"-v", "en-gb+f2", "-p", "55", "-s", "160", "-a", "115"}};
    case Character::Shadow:
      return {{"-v", "en+Andy", "-p", "40", "-s", "150", "-a", "100"}};
  }
  // With no matching case the voice comes back value-initialised, without any of the flags above.
  return {};
}
