// SPDX-License-Identifier: MIT
// The network player table: who sits at a network table, in the host's order, the same on every
// machine. Each machine maps table indexes to its own screen seats from its own index. Filled by
// the network handlers; read by the game flow, the painter, the puppets and the dialogs through
// these functions only. Empty (count 0) in solo play.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

struct TNetPlayer {
  std::int32_t id;            // NetSprocket id: host 1, computer players -2..-4, 0 unused
  char name[64];              // NUL-terminated; a computer player's puppet display name
  char initials[16];          // a computer player's puppet initials
  std::uint8_t puppetKind;    // 1 female, 2 male, 3 other, 4 private
  char puppet[33];            // puppet identifier, at most 32 characters
  std::int32_t puppetIds[3];  // image-set ids for the sides left, across, right; -1 none yet
  std::uint8_t skill;         // 0 human, 1..4 computer skill
  std::uint8_t style;         // 1..3
  std::int32_t rating;        // 0 unrated
  std::uint8_t ready;
  std::uint8_t passDone;
  std::uint8_t puppetMissing;    // a substitute is shown on this machine
  std::uint8_t imagesRequested;  // the missing CE images were asked for
  TPass passedCards;             // passed to this player this hand; kNoCard each when none
};

inline constexpr int kMaxNetPlayers = 4;

extern TNetPlayer gNetPlayers[kMaxNetPlayers];
extern std::int16_t gNetPlayerCount;    // records in use, 0..4; record 0 is the host
extern std::int16_t gMyNetPlayerIndex;  // this machine's own record

// The user's own puppet, given to every new record. The application points this at its setting;
// unset, new records get an empty puppet.
void SetNetPlayerOwnPuppetSource(const char* (*source)());

// Reads check 0 <= index < count; writes check 0 <= index < 4 and ignore a bad index.
bool GetNetPlayerRecord(int index, TNetPlayer& out);  // write bound
std::int32_t NetPlayerID(int index);                  // 0 for a bad index
// Copy out at most capacity - 1 characters; a bad index gives the empty text.
void GetNetPlayerName(int index, char* out, std::size_t capacity);
void GetNetPlayerInitials(int index, char* out, std::size_t capacity);
void GetNetPlayerPuppet(int index, char* out, std::size_t capacity);
std::uint8_t NetPlayerPuppetKind(int index);          // 1 for a bad index
std::int32_t NetPlayerPuppetId(int index, int side);  // -1 for a bad index or side
std::uint8_t NetPlayerSkill(int index);
std::uint8_t NetPlayerStyle(int index);
std::int32_t NetPlayerRating(int index);
std::uint8_t NetPlayerReady(int index);
std::uint8_t NetPlayerPassDone(int index);
std::uint8_t NetPlayerPuppetMissing(int index);
void GetNetPlayerPassedCards(int index, TPass& out);  // kEmptyPass for a bad index
std::uint8_t NetPlayerImagesRequested(
    int index);  // 1 unless the puppet is missing; 1 for a bad index

void SetNetPlayerRecord(int index, const TNetPlayer& record);
void SetNetPlayerID(int index, std::int32_t id);
// Both cut to fit, without control characters.
void SetNetPlayerName(int index, const char* name);
void SetNetPlayerInitials(int index, const char* initials);
// Storing the kind the record already has clears images requested.
void SetNetPlayerPuppetKind(int index, std::uint8_t kind);
// Storing a different identifier clears images requested. An identifier that does not fit
// (33 characters or more) is refused and the record keeps its puppet.
void SetNetPlayerPuppet(int index, const char* puppet);
void SetNetPlayerPuppetId(int index, int side, std::int32_t id);
void SetNetPlayerSkill(int index, std::uint8_t skill);  // a computer skill also sets ready
void SetNetPlayerStyle(int index, std::uint8_t style);
void SetNetPlayerRating(int index, std::int32_t rating);
void SetNetPlayerReady(int index, std::uint8_t ready);  // computer players stay ready
void SetNetPlayerPassDone(int index, std::uint8_t done);
void SetNetPlayerPassedCards(int index, const TPass& cards);
void SetNetPlayerPuppetMissing(int index, std::uint8_t missing);
void SetNetPlayerImagesRequested(int index, std::uint8_t requested);

void InitNetPlayer(int index);
void ResetNetPlayerPuppet(int index);
void ResetNetPlayerPuppets();
void ClearHumanReady();
void SetAllNetPlayersReady();
void ResetPassing();
int CountHumanPlayers();
int FindNetPlayer(std::int32_t id);  // -1 when absent
void RemoveNetPlayer(std::int32_t id);
void RemoveNetPlayerAt(int index);
bool IsComputerPlayer(int seat);

// Seats 1..4 <-> indexes 0..3.
int NetPlayerIndexOfPosition(int seat);  // -1 for an empty seat
int PositionOfNetPlayerIndex(int index);  // 0 (no seat) for an index outside 0..3
// Player ids <-> seats on this machine.
TSeat SeatOfNetPlayer(std::int32_t id);    // 0 for an id not at the table
std::int32_t NetPlayerIdAt(TSeat seat);    // 0 for an empty seat
