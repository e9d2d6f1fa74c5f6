// SPDX-License-Identifier: MIT
// The network game's services bound to the real program: the main window's flow, its table and
// boxes, the dialogs, the plug-in finder and the settings globals.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/ChatPalette.h"
#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Gamerules.h"
#include "app/Main.h"
#include "app/Opponents.h"
#include "app/Preferences.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TestHooks.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/NetGameServices.h"
#include "platform/resources/Windows1252.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"

namespace {

// Gives the network game its way into the running program through a single object that implements
// TNetGameServices. ConnectNetworkGame installs that object, and from then on calls made through
// the interface are passed to the main window's Flow, the table, the puppets, the dialogs or the
// settings globals. The object has no fields, so what it reports is read from the forms and
// globals at the moment of the call. Where a method tests a form pointer and finds it null, the
// request is dropped or answered with an empty, zero or false value. Message and chat text is
// converted here from Windows-1252 before Qt displays it.
QString Text(const std::string& windows) {
  return QString::fromStdString(Windows1252ToUtf8(windows));
}

class TProgramNetGameServices final : public TNetGameServices {
 public:
  void StartNetGame() override {
    if (frmmain) frmmain->Flow->StartNetGame();
  }
  void ShowGameEnded(std::int8_t phase) override {
    if (frmmain) frmmain->Flow->ShowGameEnded(phase);
  }
  // Without a main window the answer is false, so the caller sees a program that cannot act yet.
  bool CanAct() override { return frmmain && frmmain->Flow->CanAct(); }
  void HostDeal() override {
    if (frmmain) frmmain->Flow->HostDeal();
  }
  void ShowDealtHand() override {
    if (frmmain) frmmain->Flow->ShowDealtHand();
  }
  void SetBlindNilDecision(TSeat seat, bool blindNil) override {
    if (frmmain) frmmain->Flow->SetBlindNilDecision(seat, blindNil);
  }
  void SetBid(TSeat seat, TBid bid) override {
    if (frmmain) frmmain->Flow->SetBid(seat, bid);
  }
  void PlayChosenCard(TSeat seat, int slot) override {
    if (frmmain) frmmain->Flow->PlayChosenCard(seat, slot);
  }
  void ReceivePassedCards(const TPass& cards) override {
    if (frmmain) frmmain->Flow->ReceivePassedCards(cards);
  }
  void HostBeginPlay() override {
    if (frmmain) frmmain->Flow->HostBeginPlay();
  }
  void ShowNetTurnStatus(bool newHand) override {
    if (frmmain) frmmain->Flow->ShowNetTurnStatus(newHand);
  }
  void ShowBidTally() override {
    if (frmLocation) frmLocation->ShowBidTally();
  }
  // Called on the class, not on frmGameHelpers, so it needs no null test. The unique_ptr hands
  // ownership of the summary to the caller.
  std::unique_ptr<TPlayerSummary> BuildPlayerSummary() override {
    return TfrmGameHelpers::BuildPlayerSummary();
  }
  void StopAnimation() override {
    if (frmGameHelpers) frmGameHelpers->StopAnimation();
  }
  void RedrawTable() override {
    if (frmLocation) frmLocation->RedrawTable();
  }
  void ShowStatusText(const std::string& text) override {
    // Traced before the null test, so the text is recorded even when there is no table to show it.
    TraceTableText(text);
    if (frmLocation) frmLocation->ShowStatusText(text.c_str());
  }
  void UpdateScorePad() override {
    if (frmStatistics) frmStatistics->UpdateScorePad();
  }
  void LayoutWithoutChat() override {
    if (frmmain) frmmain->LayoutWithoutChat();
  }
  void ClearChatHistory() override {
    if (frmmain) frmmain->ChatHistory->clear();
  }
  void ShowMainWindow() override {
    if (!frmmain) return;
    frmmain->show();
    // Calling show alone would leave an already visible window behind others; raise and
    // activateWindow bring it forward and ask for the focus.
    frmmain->raise();
    frmmain->activateWindow();
  }
  void MainWindowTopLeft(int& left, int& top) override {
    // The frame geometry includes the title bar and border, so this is the outer corner. Without a
    // main window both results are 0.
    const QPoint at = frmmain ? frmmain->frameGeometry().topLeft() : QPoint();
    left = at.x();
    top = at.y();
  }
  void WaitTicks(int ticks) override {
    if (frmGameHelpers) frmGameHelpers->WaitTicks(ticks);
  }
  void RosterChanged() override {
    TraceNetPlayers();
    if (frmmain) frmmain->RosterChanged();
    // The menus are refreshed after the main window has taken in the new roster, and also when
    // there is no main window.
    TfrmGameHelpers::UpdateMenus();
  }

  void ShowErrorBox(const std::string& text) override {
    // A null frmmain is acceptable to Qt as a parent and gives a box without an owner. The call to
    // exec returns only when the user has answered.
    QMessageBox box(QMessageBox::Warning, "Error", Text(text), QMessageBox::Ok, frmmain);
    box.exec();
  }
  void ShowMessage(const std::string& text) override { ShowProgramMessage(text); }
  // Returns the position of the clicked caption in the list: with three captions, a click on the
  // second gives 1. The message text is Windows-1252, while the captions are read as UTF-8.
  int Ask(const std::string& text, std::initializer_list<const char*> buttons) override {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle()), Text(text),
                    QMessageBox::NoButton, frmmain);
    // The box owns the buttons. These pointers serve only to recognise the clicked one while the
    // box still exists.
    std::vector<QAbstractButton*> added;
    int i = 0;
    for (const char* caption : buttons) {
      // The first caption gets the Yes role, the second the No role and later ones the Reject
      // role. Qt uses the roles to lay out the row and to choose a button for Escape.
      const auto role = i == 0 ? QMessageBox::YesRole
                        : i == 1 ? QMessageBox::NoRole
                                 : QMessageBox::RejectRole;
      QPushButton* b = box.addButton(QString::fromUtf8(caption), role);
      // The first caption is the answer given by the Enter key.
      if (i == 0) box.setDefaultButton(b);
      added.push_back(b);
      ++i;
    }
    box.exec();
    // Buttons are compared by pointer because Qt may arrange them on screen in another order than
    // the list.
    for (std::size_t k = 0; k < added.size(); ++k)
      if (box.clickedButton() == added[k]) return int(k);
    // Reached when the clicked button is none of those added, so callers must allow for -1.
    return -1;
  }
  bool ConfirmNetGameAction(const char* verb) override {
    // Without a main window nobody can be asked, and the action counts as not confirmed.
    return frmmain && frmmain->ConfirmNetGameAction(verb);
  }

  void SetChangesAllowed(bool allowed) override {
    if (frmSettings) frmSettings->SetChangesAllowed(allowed);
  }
  void ShowIdentityPreferences() override { ShowPreferencesDialog(frmmain, 2); }
  void SetRulesDialogRules(const TGameRules& rules) override {
    if (frmgamerules) frmgamerules->Rules = rules;
  }
  void ShowRulesDialog() override {
    // A dialog that is already open is only refilled from its Rules; otherwise it is opened
    // through the main window's own command.
    if (frmgamerules && frmgamerules->isVisible())
      frmgamerules->FormShow();
    else if (frmmain)
      frmmain->Rules1Click();
  }
  void OnNetPlayerJoined(int index) override {
    // This and the next three notices go to the puppets dialog, which ignores them while it is not
    // visible.
    if (frmOpponents) frmOpponents->OnNetPlayerJoined(index);
  }
  void OnNetPlayerUpdated() override {
    if (frmOpponents) frmOpponents->OnNetPlayerUpdated();
  }
  void OnNetPlayerListChanged() override {
    if (frmOpponents) frmOpponents->OnNetPlayerListChanged();
  }
  void OnNetPlayerListReceived() override {
    if (frmOpponents) frmOpponents->OnNetPlayerListReceived();
  }
  std::string AddPlayerFile(int item) override {
    // The item number is a position in the list filled by BuildAddPlayerMenu. A number outside
    // that list gives an empty string.
    if (!frmOpponents || item < 0 || std::size_t(item) >= frmOpponents->AddPlayerFiles.size())
      return {};
    return frmOpponents->AddPlayerFiles[std::size_t(item)];
  }

  std::string LocationDisplayName() override {
    // Starts as an empty string, so a missing table gives an empty name, not stray bytes.
    char name[256] = "";
    if (frmLocation) frmLocation->GetLocationDisplayName(name, sizeof name);
    return name;
  }
  void ChangeLocationByName(const std::string& name) override {
    if (frmPlugIns) frmPlugIns->ChangeLocationByName(name);
  }
  void BeginPlugInUpdate() override {
    if (frmPlugIns) frmPlugIns->BeginPlugInUpdate();
  }
  void EndPlugInUpdate() override {
    if (frmPlugIns) frmPlugIns->EndPlugInUpdate();
  }
  bool ChangePuppetPlugInByNetPlayer(TSeat seat, int index, bool& isCE) override {
    // Set first, so the caller gets a defined value even when there is no plug-in finder and the
    // call below is skipped.
    isCE = false;
    const bool found =
        frmPlugIns && frmPlugIns->ChangePuppetPlugInByNetPlayer(seat, std::int16_t(index), isCE);
    // Comes after the change, so the trace follows the attempt whether it succeeded or not.
    TracePuppet(seat);
    return found;
  }
  std::string PuppetDisplayName(const std::string& identifier) override {
    return GetPuppetDisplayName(identifier);
  }
  std::string PuppetInitials(const std::string& identifier) override {
    std::string initials;
    GetPuppetInitials(identifier, initials);
    return initials;
  }
  std::uint8_t PuppetGender(const std::string& identifier) override {
    return GetPuppetGender(identifier);
  }
  std::uint8_t GenderByPuppetName(const std::string& name) override {
    return GetGenderByPuppetName(name);
  }
  std::string PuppetFileOfName(const std::string& displayName) override {
    // The finder is given this local copy, since the parameter is const. Without a finder the
    // display name comes back unchanged.
    std::string name = displayName;
    if (frmPlugIns) frmPlugIns->FindPuppetPlugInByName(name);
    return name;
  }
  // The leading :: reaches the free function; without it the name would find this method, which
  // would call itself.
  bool IsCEPuppet(const std::string& identifier) override { return ::IsCEPuppet(identifier); }
  std::int32_t OwnPuppetId(int side) override {
    return frmPlayers ? frmPlayers->GetPuppetId(0, side) : 0;
  }

  bool SeatUsesGlimlet(TSeat seat) override { return frmPlayers && frmPlayers->SeatUsesGlimlet(seat); }
  void PlaySound(int wave) override {
    if (frmGameHelpers) frmGameHelpers->PlaySound(std::uint32_t(wave));
  }
  std::vector<std::uint8_t> MyGlimletJpeg() override { return GlimletJpeg(ChosenGlimletPicture); }
  std::string OwnCEPuppetFolder() override {
    // The result is empty unless the player's own puppet file counts as a CE puppet.
    return ::IsCEPuppet(gPlayerPuppetFile) ? PluginCatalog().PathOf(gPlayerPuppetFile) : "";
  }
  std::string CEPuppetCacheFolder(TSeat seat, int index) override {
    return MakeCEPuppetCachePath(seat, std::int16_t(index));
  }

  // The seat is part of the interface but is not used here. The trace receives the line as it
  // came, the two chat views the converted text.
  void AddChatLine(const std::string& line, TSeat) override {
    const QString text = Text(line);
    TraceChatLine(line);
    if (frmChatPalette) frmChatPalette->AddHistoryLine(text);
    if (frmmain) frmmain->AppendToChatHistory(text);
  }
  // With no helper form there is nothing to animate, so the answer is false.
  bool AnimationRunning() override { return frmGameHelpers && !frmGameHelpers->AnimationDone(); }
  void Say(TSeat seat, const std::string& text) override {
    if (frmPlayers) frmPlayers->Say(seat, text);
  }
  void PuppetSpeak(TSeat seat, int group, int expression) override {
    TraceReaction(seat, "speaks", group, expression);
    if (frmGameHelpers) frmGameHelpers->PuppetSpeak(seat, group, expression);
  }
  void StartPuppetGesture(TSeat seat, int group, int expression) override {
    TraceReaction(seat, "gestures", group, expression);
    if (frmGameHelpers) frmGameHelpers->StartPuppetGesture(seat, group, expression);
  }
  void ShowPuppetExpression(TSeat seat, int expression, int ticks) override {
    // Expression 0 is still passed on to the puppet, but leaves no trace entry.
    if (expression != 0) TraceReaction(seat, "shows", -1, expression);
    if (frmPlayers) frmPlayers->SetExpressionFor(seat, expression, ticks);
  }
  void PlayOwnPuppetSound(int group) override {
    if (frmPlayers) frmPlayers->PlayPuppetSound(0, std::int16_t(group));
  }
  void HideChatWindow() override {
    if (frmChatPalette) frmChatPalette->hide();
  }

  // The struct is filled anew from the globals on each call, so a setting changed in between shows
  // up at the next call.
  TNetSettings Settings() override {
    TNetSettings s;
    s.playerName = gPlayerName;
    s.playerInitials = gPlayerInitials;
    s.playerPuppetFile = gPlayerPuppetFile;
    s.personaGender = gPersonaGender;
    s.personaCustomized = gPersonaCustomized;
    s.showRulesToJoiner = gShowRulesToJoiner;
    s.hostChangesLocation = gHostChangesLocation;
    s.hideLobbyWhenHosting = gHideLobbyWhenHosting;
    s.soundEffects = gSoundEffects;
    s.showChatBubbles = gShowChatBubbles;
    s.talkingPuppets = gTalkingPuppets;
    s.locationExtra = gLocationExtra;
    return s;
  }
  void SetShowRulesToJoiner(bool shown) override { gShowRulesToJoiner = shown; }
  // Goes one way: this interface can set the flag but offers no call to clear it.
  void SetPersonaCustomized() override { gPersonaCustomized = 1; }
  void SetSignOnIdentity(const std::string& name, const std::string& password) override {
    // Nothing to copy back from a sign-on that did not happen.
    if (name.empty()) return;
    CopyToField(name, gPlayerName, sizeof gPlayerName);
    // Only the name is tested for being empty, so an empty password given with a name replaces the
    // remembered one. The sizeof arguments pass each field's own size as the limit.
    CopyToField(password, gLobbyPassword, sizeof gLobbyPassword);
  }
  std::string RememberedLobbyPassword() override { return gLobbyPassword; }
  std::uint32_t ProgramVersion() override { return GetProgramVersion(); }

};

// Has static lifetime, so the pointer handed over by ConnectNetworkGame stays valid while the
// program runs.
TProgramNetGameServices gProgramNetGameServices;

}  // namespace

// Has to run before the network game asks for a service, since this is what puts the object in
// place.
void ConnectNetworkGame() { InstallNetGameServices(&gProgramNetGameServices); }
