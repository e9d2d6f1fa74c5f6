// SPDX-License-Identifier: MIT
// The peer messages leave through these: one sender per message type, each handing the finished
// message to one of the two send routines, where a failed send becomes visible to the user. The
// lobby sends its own messages through SendRegisteredMessage as well.
//
// Every sender takes the game reference first and sends nothing without one. A message for a
// computer player's id (-2..-4) is dropped without a word: no machine stands behind it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "netgame/PeerProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

// NSpMessage_Send once; on failure the "Error" box (once per game) and the error returned.
OSStatus NSHSendMessage(NSpGameReference game, NSpMessageHeader* message, NSpFlags flags);
// The same through the plain box; with no game reference nothing is sent, the null-reference
// text is shown and 1 returned.
OSStatus SendRegisteredMessage(void* sender, NSpGameReference game, NSpMessageHeader* message,
                               NSpFlags flags);
// A new game may show the interruption box again.
void ResetSendFailureNotice();
// The box's text for a failed send of a message type.
std::string SendFailureText(std::int32_t what, OSStatus error);

void NSHSendGameRestartMessage(NSpGameReference game, NSpPlayerID to);
void NSHSendPlayBeginMessage(NSpGameReference game, NSpPlayerID to, const TPlayBeginRecord& begin);
void NSHSendPlayCardMessage(NSpGameReference game, NSpPlayerID to, std::int32_t id,
                            std::int16_t slot);
void NSHSendChatMessage(NSpGameReference game, NSpPlayerID to, const std::string& text);
void NSHSendDealMessage(NSpGameReference game, NSpPlayerID to, const TDealRecord& deal);
void NSHSendHandInfoMessage(NSpGameReference game, NSpPlayerID to, const TDealRecord& hands);
void NSHSendRulesMessage(NSpGameReference game, NSpPlayerID to, const TGameRules& rules);
void NSHSendLocationMessage(NSpGameReference game, NSpPlayerID to, const std::string& name,
                            std::int16_t extra);
void NSHSendBidMessage(NSpGameReference game, NSpPlayerID to, std::int32_t id, std::int16_t bid);
void NSHSendPlayerListMessage(NSpGameReference game, NSpPlayerID to, const TNetPlayerList& list);
void NSHSendRatingPointsMessage(NSpGameReference game, NSpPlayerID to, std::uint32_t points);
void NSHSendPlayerReadyMessage(NSpGameReference game, NSpPlayerID to);
void NSHSendPlayerRemoveMessage(NSpGameReference game, std::int32_t id);
void NSHSendPlayerAddComputerMessage(NSpGameReference game, const TComputerPlayerRecord& record);
void NSHSendWantCEPuppetMessage(NSpGameReference game, NSpPlayerID to, int side,
                                std::uint32_t stamp, std::uint32_t imageIndex,
                                std::uint32_t chunkIndex);
// One chunk of a CE puppet image, at most kCEChunkSize bytes.
void NSHSendPlayerCEPuppetMessage(NSpGameReference game, NSpPlayerID to,
                                  const TCEPuppetChunk& chunk);
void NSHSendPassCardsMessage(NSpGameReference game, NSpPlayerID to, const TPassRecord& pass);
void NSHSendPassedCardsMessage(NSpGameReference game, NSpPlayerID to, const TPass& cards);
void NSHSendPassDoneMessage(NSpGameReference game, NSpPlayerID to);
void NSHSendBlindNilMessage(NSpGameReference game, NSpPlayerID to, std::uint8_t decision,
                            std::int32_t id);
void NSHSendPlayerProfileMessage(NSpGameReference game, NSpPlayerID to, std::uint8_t newJoin,
                                 const TPlayerProfile& profile);
// No bytes: the sender has no picture.
void NSHSendGlimletImageMessage(NSpGameReference game, NSpPlayerID to,
                                std::span<const std::uint8_t> jpeg);
