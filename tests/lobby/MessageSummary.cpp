// SPDX-License-Identifier: MIT
// Readable lines for the test lobby server's log.
#include "tests/lobby/MessageSummary.h"

#include <cstdio>

#include "lobby/LobbyProtocol.h"

using namespace lobby;

namespace lobbytest {
namespace {

// Takes the low byte first, so 0x524B505A prints as "ZPKR". Going through Quoted keeps a code with
// unprintable bytes, such as zeros, readable as \x00.
std::string Code(std::uint32_t code) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char(code >> (8 * i) & 0xFF);
  return Quoted(s);
}

std::string Text(const NSpMessageHeader* m) {
  std::string text;
  ReadText(m, TextForm::kIncoming, 256, &text);
  return Quoted(text);
}

// Gives a line such as "Ann" 12 human, "Bob" 7 computer, or an empty string when there are no
// entries. The emptiness test places the comma: an entry adds at least its quotes, so out is
// non-empty after the first one even when the name is empty.
std::string Entries(const Summary& s) {
  std::string out;
  for (const TLobbySummaryEntry& e : s.entries) {
    out += out.empty() ? "" : ", ";
    out += Quoted(e.name) + " " + std::to_string(e.score) + (e.human ? " human" : " computer");
  }
  return out;
}

// Messages summed up by their name, and for a text message its text.
struct Named {
  std::int32_t what;
  const char* name;
  bool text;
};
// SummariseMessage searches this table before its switch, so a type listed here never reaches a
// case there. The false flag on the password entry is what keeps the password out of the log; true
// would print the message's text.
constexpr Named kNamed[] = {
    {kLobbyRoomChatMessage, "chat", true},
    {kLobbyGameRemovedMessage, "listing removed", false},
    {kLobbyKeepAliveMessage, "keep-alive", false},
    {kLobbyPingMessage, "ping", false},
    {kLobbyPingReplyMessage, "ping reply", false},
    {kLobbyAdminBroadcastMessage, "admin broadcast", true},
    {kLobbyNewPasswordMessage, "new password (not shown)", false},
    {kLobbyGhostReplyMessage, "ghost reply", false},
    {kLobbyEmailMessage, "e-mail", true},
    {kLobbyWebPageMessage, "web page", true},
    {kLobbyNotesMessage, "notes", true},
    {kLobbyPrivateChatMessage, "private chat", true},
    {kLobbyKickMessage, "kick", true},
    {kLobbyBanMessage, "ban", true},
    {kLobbyPromoteMessage, "promote", true},
    {kLobbyDemoteMessage, "demote", true},
    {kLobbyPageMessage, "page", false},
    {kLobbyModeratorBroadcastMessage, "moderator broadcast", true},
};

}  // namespace

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // The bytes are taken as unsigned so that 0xE9 prints as \xE9. As a negative char it would be
  // widened to an int and %02X would give eight digits.
  for (unsigned char c : text) {
    // A backslash is escaped too, so a typed backslash followed by n can be told from a real line
    // break.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      // An escape takes four characters and the terminating zero, which fits. Bytes from 0x7F up
      // come here as well, so a UTF-8 letter of two bytes becomes two escapes.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Types in kNamed are answered from the table; the others are decoded by the reader for their
// type. When a reader returns false its output is not used, and the line gives the kind and the
// length instead, as in "points, malformed, 12 bytes".
std::string SummariseMessage(const NSpMessageHeader* m) {
  for (const Named& n : kNamed)
    if (n.what == m->what) return n.text ? std::string(n.name) + " " + Text(m) : n.name;
  const std::string malformed = "malformed, " + std::to_string(m->messageLen) + " bytes";
  switch (m->what) {
    case kLobbyGameListingMessage: {
      TLobbyGameRecord r;
      if (!ReadGameListing(m, &r)) return "listing, " + malformed;
      return "listing " + Quoted(r.gameName) + " host " + std::to_string(r.hostId) + " at " +
             r.hostAddress + ":" + std::to_string(r.hostPort) + " humans " +
             std::to_string(r.humanSeats) + " computers " + std::to_string(r.computerSeats) +
             " joinable " + std::to_string(r.joinable) + " password " +
             std::to_string(r.passwordRequired) + " type " + Code(r.creatorCode) + " " +
             Quoted(r.gameTypeName);
    }
    case kLobbyPointsMessage: {
      Points p;
      if (!ReadPoints(m, &p)) return "points, " + malformed;
      return "points " + std::to_string(p.points) + " " + Code(p.creatorCode) + " " +
             Quoted(p.userName);
    }
    case kLobbyStandingMessage: {
      TLobbyStandingMessage s;
      if (!ReadStanding(m, &s)) return "standing, " + malformed;
      return "standing rank " + std::to_string(s.rank) + " points " + std::to_string(s.points);
    }
    case kLobbyProfileRequestMessage: {
      std::uint32_t id;
      if (!ReadProfileRequest(m, &id)) return "profile request, " + malformed;
      // The id is read as unsigned but printed as signed, so 0xFFFFFFFF appears as -1.
      return "profile request for " + std::to_string(std::int32_t(id));
    }
    case kLobbyGameRosterMessage: {
      Summary s;
      if (!ReadGameRoster(m, &s)) return "roster, " + malformed;
      return "roster " + std::to_string(s.entries.size()) + ": " + Entries(s);
    }
    case kLobbyGameResultsMessage: {
      Summary s;
      if (!ReadGameResults(m, &s)) return "results, " + malformed;
      // Of the extra data only the size is logged, not the bytes.
      return "results " + std::to_string(s.entries.size()) + ": " + Entries(s) + "; extra " +
             std::to_string(s.extra.size()) + " bytes";
    }
    case kLobbyIconRequestMessage:
    case kLobbyBannerRequestMessage: {
      std::int16_t id;
      // Both image requests share one reader and one layout, so the type alone decides the word,
      // for the malformed line too.
      const char* kind = m->what == kLobbyIconRequestMessage ? "icon" : "banner";
      if (!ReadImageRequest(m, &id)) return std::string(kind) + " request, " + malformed;
      return std::string(kind) + " request " + std::to_string(id);
    }
    default:
      // A type found neither in the table nor in a case still gets a line, with its length only.
      return "message of " + std::to_string(m->messageLen) + " bytes";
  }
}

}  // namespace lobbytest
