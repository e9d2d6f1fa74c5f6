// SPDX-License-Identifier: MIT
// What our default characters say, group by group, and the voice each one speaks with.
#pragma once

#include <string>
#include <vector>

#include "tools/plagen/Figure.h"

struct PhraseGroup {
  int group;  // reaction group: clip 5000 + group + k, phrase 55000 + group + k
  std::vector<std::string> lines;  // at most ten
};

struct Voice {
  std::vector<std::string> args;  // espeak-ng arguments (voice, pitch, speed, ...)
};

std::vector<PhraseGroup> PhrasesOf(Character c);
std::vector<std::string> GreetingsOf(Character c);  // WAVE 4970 + k
Voice VoiceOf(Character c);
