// SPDX-License-Identifier: MIT
// Binds the scene, the puppets and the plug-in finder to the application at start-up: each
// subsystem names what it needs from above as replaceable functions, and this is the one place
// that fills them in.
#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <map>

#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/Roles.h"
#include "scene/Formbubble.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/Plugins.h"
#include "scene/ScorePadFigures.h"
#include "scene/SceneHooks.h"
#include "scene/SoundEffects.h"

namespace {

// The puppets' clip tokens stand for the clip regions they saved.
std::map<int, TClipRegion> gSavedClips;
int gNextClipToken = 1;

TfrmBubble* SeatBubble(TSeat seat) {
  return seat == 2 ? bubLeft : seat == 3 ? bubCenter : seat == 4 ? bubRight : nullptr;
}

// What lies behind the puppets, as the whole-table redraw draws it.
void DrawTableBehindPuppets() {
  TfrmLocation* l = frmLocation;
  if (!l) return;
  l->DrawAllTrickPiles();
  const int trick = gTrickNumber >= 0 && gTrickNumber < 14 ? gTrickNumber : 13;
  for (TSeat seat = 1; seat <= 4; ++seat) {
    const TCard card = gTricks[trick][seat];
    if (card >= 0 && card < 52) l->DrawPlayedCard(seat, card);
  }
  l->DrawBidTally();
  l->DrawOrnamentFrame(l->OrnamentFrame);
}

// And what lies over them.
void DrawTableOverPuppets() {
  TfrmLocation* l = frmLocation;
  if (!l) return;
  if (l->ScorePadPlace != 0)
    l->DrawScorePad(l->ScorePadPlace, gScorePadFigures.GetTeamScore(0),
                    gScorePadFigures.GetTeamScore(1));
  l->DrawHand();
  if (gGamePhase == 15 && gCurrentBidder == 1 && l->BlindNilPromptState != 0)
    l->DrawBlindNilPrompt(l->BlindNilPromptState);
  if (l->BidPanelShown) l->DrawBidPanel();
  if (gGamePhase == 25) l->DrawPassCards(gPassSelection);
}

}  // namespace

bool gHiddenPictureShown = false;

void ConnectSubsystems() {
  gSceneHooks.drawPuppet = [](TSeat seat) {
    if (frmPlayers) frmPlayers->DrawPuppet(seat);
  };
  gSceneHooks.drawPuppetBody = [](TSeat seat) {
    if (frmPlayers) frmPlayers->DrawPuppetBody(seat);
  };
  gSceneHooks.seatShortName = [](TSeat seat) -> std::string {
    if (seat == 1 || !frmPlayers) return seat == 1 ? "You" : "";
    const char* name = frmPlayers->GetSeatName(seat, 1);
    return name ? name : "";
  };
  gSceneHooks.playWave = [](std::span<const std::uint8_t> wave, int pan) {
    if (gSoundEffects) PlayWaveOnFreeChannel(wave, pan);
  };
  gSceneHooks.gameSpeed = [] { return static_cast<int>(gGameSpeed); };
  gSceneHooks.showHiddenPicture = [] { return gHiddenPictureShown; };
  gSceneHooks.mainWindowWidth = [] { return frmmain ? frmmain->frameGeometry().width() : 626; };
  gSceneHooks.terminate = [] { std::exit(2); };

  gPuppetHooks.drawMasked = [](const TPicture& picture, const TMask& mask, bool alpha,
                               const TRect& dst, const TRect& src) {
    if (frmLocation) frmLocation->DrawMasked(picture, mask, alpha, dst, src);
  };
  gPuppetHooks.eraseRect = [](const TRect& r) {
    if (frmLocation) frmLocation->EraseRect(r);
  };
  gPuppetHooks.presentRect = [](const TRect& r) {
    if (frmLocation) frmLocation->PresentRect(r);
  };
  gPuppetHooks.pushClip = [](const TRect& r) {
    if (!frmLocation) return 0;
    const int token = gNextClipToken++;
    gSavedClips[token] = frmLocation->PushClipRect(r);
    return token;
  };
  gPuppetHooks.popClip = [](int token) {
    auto saved = gSavedClips.find(token);
    if (saved == gSavedClips.end()) return;
    if (frmLocation) frmLocation->PopClipRect(saved->second);
    gSavedClips.erase(saved);
  };
  gPuppetHooks.sceneRect = []() -> TRect {
    if (!frmLocation) return {0, 0, 0, 0};
    return {0, 0, frmLocation->BackgroundPicture.width, frmLocation->BackgroundPicture.height};
  };
  gPuppetHooks.drawTableBehind = DrawTableBehindPuppets;
  gPuppetHooks.drawTableOverlays = DrawTableOverPuppets;
  gPuppetHooks.playWaveOnFreeChannel = [](std::span<const std::uint8_t> wave, int pan) {
    return PlayWaveOnFreeChannel(wave, pan);
  };
  gPuppetHooks.soundChannelIsFree = [](int channel) { return SoundChannelIsFree(channel); };
  gPuppetHooks.showBubble = [](TSeat seat, int x, int y, const std::string& text,
                               std::uint64_t shownAt, int kind) {
    if (TfrmBubble* bubble = SeatBubble(seat))
      bubble->ShowBubbleText(x, y, QString::fromLatin1(text.c_str()), shownAt, kind);
  };
  gPuppetHooks.hideBubble = [](TSeat seat) {
    if (TfrmBubble* bubble = SeatBubble(seat)) bubble->hide();
  };
  gPuppetHooks.mainWindowActive = [] { return frmmain && frmmain->isActiveWindow(); };
  gPuppetHooks.terminate = [] { std::exit(2); };
  gPuppetHooks.bubbleDuration = [] { return static_cast<int>(gBubbleDuration); };
  gPuppetHooks.bubbleSounds = [] { return gBubbleSounds != 0; };
  gPuppetHooks.playerPuppetFile = [] { return std::string(gPlayerPuppetFile); };

  TfrmBubble::tableOrigin = [] {
    return frmmain ? frmmain->Table()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  };
  TfrmBubble::mainWindowActive = [] { return frmmain && frmmain->isActiveWindow(); };
  TfrmBubble::bubbleDuration = [] { return static_cast<int>(gBubbleDuration); };

  gPlugInHooks.switchLocation = [](const std::string& file) {
    return frmLocation ? frmLocation->SwitchLocationPlugIn(file) : true;
  };
  gPlugInHooks.locationFileName = []() -> std::string {
    return frmLocation ? frmLocation->GetPlugInFileName() : "";
  };
  gPlugInHooks.locationDisplayName = []() -> std::string {
    char name[256] = "";
    if (frmLocation) frmLocation->GetLocationDisplayName(name, sizeof name);
    return name;
  };
  gPlugInHooks.loadBackground = [] {
    if (frmLocation) frmLocation->LoadBackground();
  };
  gPlugInHooks.redrawTable = [] {
    if (frmLocation) frmLocation->RedrawTable();
  };
  gPlugInHooks.updateMenus = [] { UpdateMenus(); };
  gPlugInHooks.isNetworkHost = [] { return IsNetworkHost(); };
}
