// SPDX-License-Identifier: MIT
// What the network game needs of the program above it: the main window's flow steps, the table,
// the boxes, the dialogs, the puppets and the user's settings. The program implements the whole
// interface once (a missing member does not compile) and installs it at start-up before
// networking starts; networking does not start without it, and a start-up test checks the
// program's own wiring installs it. Tests install a recording stand-in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/GamehelpersServices.h"
#include "engine/Cards.h"

// The settings the network game reads: the user's persona and the network options.
struct TNetSettings {
  std::string playerName;        // the persona name, Windows text
  std::string playerInitials;    // Windows text
  std::string playerPuppetFile;  // the user's own puppet (plug-in file or CE folder)
  std::uint8_t personaGender = 3;
  bool personaCustomized = false;
  bool showRulesToJoiner = true;
  bool hostChangesLocation = true;
  bool hideLobbyWhenHosting = false;
  bool soundEffects = true;
  bool showChatBubbles = true;  // the others' chat lines in their talk bubbles
  bool talkingPuppets = true;
  std::int16_t locationExtra = 0;
};

class TNetGameServices {
 public:
  virtual ~TNetGameServices() = default;

  // --- The main window's game flow ---------------------------------------------------------------
  // Starts or restarts a network game at the table: chat area, totals 0, new Score Pad lines.
  virtual void StartNetGame() = 0;
  // The game's end at the table with phase 0 or -1, and its status text.
  virtual void ShowGameEnded(std::int8_t phase) = 0;
  // No animation runs and the current step is at its first or last sub-step.
  virtual bool CanAct() = 0;
  virtual void StopAnimation() = 0;
  virtual void RedrawTable() = 0;
  virtual void ShowStatusText(const std::string& text) = 0;
  virtual void UpdateScorePad() = 0;
  virtual void LayoutWithoutChat() = 0;
  virtual void ClearChatHistory() = 0;
  virtual void ShowMainWindow() = 0;
  // The main window's top-left corner on the screen, where the lobby window is first placed.
  virtual void MainWindowTopLeft(int& left, int& top) = 0;
  // Holds the thread for n ticks while the table keeps painting.
  virtual void WaitTicks(int ticks) = 0;
  // The table's players changed: the menus follow.
  virtual void RosterChanged() = 0;

  // --- The main window's network hand flow: what the hand's handlers record through --------------
  // The host's deal once every player is ready: shuffled, shown, sent.
  virtual void HostDeal() = 0;
  // The hands are stored: the deal starts at the table.
  virtual void ShowDealtHand() = 0;
  // Each moves the flow on to the step after the decision.
  virtual void SetBlindNilDecision(TSeat seat, bool blindNil) = 0;
  virtual void SetBid(TSeat seat, TBid bid) = 0;
  virtual void PlayChosenCard(TSeat seat, int slot) = 0;
  // The partner's cards arrived; the user takes them with a click.
  virtual void ReceivePassedCards(const TPass& cards) = 0;
  // The host: the hands as they stand, the first leader, play begins.
  virtual void HostBeginPlay() = 0;
  virtual void ShowNetTurnStatus(bool newHand) = 0;
  virtual void ShowBidTally() = 0;
  // Null when it cannot be had.
  virtual std::unique_ptr<TPlayerSummary> BuildPlayerSummary() = 0;

  // --- Boxes -------------------------------------------------------------------------------------
  // A modal box captioned "Error".
  virtual void ShowErrorBox(const std::string& text) = 0;
  // A plain box captioned with the program's title.
  virtual void ShowMessage(const std::string& text) = 0;
  // A question centred on the main window with these button captions, the first the default;
  // the index of the button chosen, -1 when the box was closed.
  virtual int Ask(const std::string& text, std::initializer_list<const char*> buttons) = 0;
  // "Caution: A network game is in progress, do you want to %s?" while one is in progress.
  virtual bool ConfirmNetGameAction(const char* verb) = 0;

  // --- Dialogs -----------------------------------------------------------------------------------
  // The Preferences may be changed (a joiner may not until the host's first list arrives).
  virtual void SetChangesAllowed(bool allowed) = 0;
  // The Preferences modally on the Identity page.
  virtual void ShowIdentityPreferences() = 0;
  // The rules dialog's own copy of the rules; shown when asked to: refreshed when open, else
  // modally.
  virtual void SetRulesDialogRules(const TGameRules& rules) = 0;
  virtual void ShowRulesDialog() = 0;
  // The Puppets dialog follows the table: a player joined (his table index), a profile changed,
  // players left or were removed, a list arrived on a joiner.
  virtual void OnNetPlayerJoined(int index) = 0;
  virtual void OnNetPlayerUpdated() = 0;
  virtual void OnNetPlayerListChanged() = 0;
  virtual void OnNetPlayerListReceived() = 0;
  // The player plug-in file of the Add Player submenu's item; empty for none.
  virtual std::string AddPlayerFile(int item) = 0;

  // --- Location and puppets ----------------------------------------------------------------------
  virtual std::string LocationDisplayName() = 0;
  virtual void ChangeLocationByName(const std::string& name) = 0;
  virtual void BeginPlugInUpdate() = 0;
  virtual void EndPlugInUpdate() = 0;
  // Loads the puppet of the table record at a seat; false when it is not found here.
  virtual bool ChangePuppetPlugInByNetPlayer(TSeat seat, int index, bool& isCE) = 0;
  virtual std::string PuppetDisplayName(const std::string& identifier) = 0;
  virtual std::string PuppetInitials(const std::string& identifier) = 0;
  virtual std::uint8_t PuppetGender(const std::string& identifier) = 0;
  virtual std::uint8_t GenderByPuppetName(const std::string& name) = 0;
  // The player plug-in of a display name; empty when none is listed under it.
  virtual std::string PuppetFileOfName(const std::string& displayName) = 0;
  virtual bool IsCEPuppet(const std::string& identifier) = 0;
  // The user's own puppet's image-set id for a side 0..2.
  virtual std::int32_t OwnPuppetId(int side) = 0;

  // --- Players' pictures and the CE image cache --------------------------------------------------
  // The seat's loaded puppet is a custom-picture puppet standing for a human player.
  virtual bool SeatUsesGlimlet(TSeat seat) = 0;
  // The program's WAVE on a free channel, when sound effects are on.
  virtual void PlaySound(int wave) = 0;
  // The user's chosen custom picture as a JPEG; empty when none is chosen.
  virtual std::vector<std::uint8_t> MyGlimletJpeg() = 0;
  // The folder of the user's own CE puppet; empty when the user's puppet is none.
  virtual std::string OwnCEPuppetFolder() = 0;
  // The cache folder for the CE puppet of the table record shown at a seat 2..4, its levels
  // made; empty when the record's puppet is no valid CE name or a level cannot be made.
  virtual std::string CEPuppetCacheFolder(TSeat seat, int index) = 0;

  // --- Chat and the puppets' reactions -----------------------------------------------------------
  // A finished chat line into both histories, the chat window's and the main window's.
  virtual void AddChatLine(const std::string& line, TSeat seat) = 0;
  virtual bool AnimationRunning() = 0;
  // The text in the seat's talk bubble.
  virtual void Say(TSeat seat, const std::string& text) = 0;
  // The seat's puppet speaks a phrase of a group, or gestures with it, showing an expression.
  virtual void PuppetSpeak(TSeat seat, int group, int expression) = 0;
  virtual void StartPuppetGesture(TSeat seat, int group, int expression) = 0;
  // The expression for a number of ticks; 0 ticks, until the next change.
  virtual void ShowPuppetExpression(TSeat seat, int expression, int ticks) = 0;
  // The user's own puppet's voice for a phrase group.
  virtual void PlayOwnPuppetSound(int group) = 0;
  // The floating chat window goes away with the network game.
  virtual void HideChatWindow() = 0;

  // --- Settings ----------------------------------------------------------------------------------
  virtual TNetSettings Settings() = 0;
  virtual void SetShowRulesToJoiner(bool shown) = 0;
  virtual void SetPersonaCustomized() = 0;
  // After a sign-on: the lobby's user name and password become the persona's name and the
  // remembered password.
  virtual void SetSignOnIdentity(const std::string& name, const std::string& password) = 0;
  // The remembered lobby password; never logged or shown.
  virtual std::string RememberedLobbyPassword() = 0;
  // The program's four version bytes, major in the lowest; 0 when unknown.
  virtual std::uint32_t ProgramVersion() = 0;
};

// The program's services; installed once at start-up (null uninstalls, for tests).
void InstallNetGameServices(TNetGameServices* services);
bool NetGameServicesInstalled();
// REQUIRES: installed. Every caller runs only while networking is available, which needs them.
TNetGameServices& NetServices();
