// SPDX-License-Identifier: MIT
// Binding the puppets to the scene, the sound player and the windows.
#include "scene/PuppetScene.h"

#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "engine/Tables.h"
#include "platform/resources/Windows1252.h"
#include "scene/Formbubble.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/SceneHooks.h"
#include "scene/ScorePadFigures.h"
#include "scene/SoundEffects.h"

namespace {

std::vector<TClipRegion> gClipStack;

TfrmBubble* BubbleOf(TSeat seat) { return seat == 2 ? bubLeft : seat == 3 ? bubCenter : bubRight; }

}  // namespace

std::string PuppetDataFolder() {
  if (const char* data = std::getenv("RUVEZO_DATA"); data && *data) return data;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

void InstallPuppetScene(QWidget* tableView, const std::string& dataFolder,
                        const TPuppetSettings& settings) {
  if (!frmPlayers) frmPlayers = new TfrmPlayers;
  if (!frmPlugIns) frmPlugIns = new TfrmPlugIns;
  for (TfrmBubble** b : {&frmBubble, &bubLeft, &bubCenter, &bubRight})
    if (!*b) *b = new TfrmBubble;
  PluginCatalog().Scan(frmLocation->PlugInFolder(), dataFolder);

  TfrmBubble::tableOrigin = [tableView] { return tableView->mapToGlobal(QPoint(0, 0)); };
  auto active = [tableView] {
    return tableView->window()->isVisible() && tableView->window()->isActiveWindow();
  };
  TfrmBubble::mainWindowActive = active;
  TfrmBubble::bubbleDuration = settings.bubbleDuration;

  TPuppetHooks& h = gPuppetHooks;
  h.drawMasked = [](const TPicture& p, const TMask& m, bool alpha, const TRect& dst,
                    const TRect& src) { frmLocation->DrawMasked(p, m, alpha, dst, src); };
  h.eraseRect = [](const TRect& r) { frmLocation->EraseRect(r); };
  h.presentRect = [](const TRect& r) { frmLocation->PresentRect(r); };
  h.pushClip = [](const TRect& r) {
    gClipStack.push_back(frmLocation->PushClipRect(r));
    return int(gClipStack.size());
  };
  h.popClip = [](int token) {
    if (token <= 0 || std::size_t(token) != gClipStack.size()) return;
    frmLocation->PopClipRect(gClipStack.back());
    gClipStack.pop_back();
  };
  h.sceneRect = [] {
    return TRect{0, 0, frmLocation->BackgroundPicture.width, frmLocation->BackgroundPicture.height};
  };
  h.drawTableBehind = [] {
    frmLocation->DrawAllTrickPiles();
    const int trick = gTrickNumber >= 0 && gTrickNumber < 14 ? gTrickNumber : 13;
    frmLocation->DrawTrickCards(gTricks[trick]);
    frmLocation->DrawBidTally();
  };
  h.drawTableOverlays = [] {
    TfrmLocation& l = *frmLocation;
    l.DrawHand();
    const int tutor = gSceneHooks.tutorCardSlot ? gSceneHooks.tutorCardSlot() : -1;
    if (tutor != -1) l.HighlightHandCard(tutor);
    l.DrawOrnamentFrame(3);
    if (l.GetScorePadPlace() != 0)
      l.DrawScorePad(l.GetScorePadPlace(), gScorePadFigures.GetTeamScore(0),
                     gScorePadFigures.GetTeamScore(1));
    if (l.IsBidPanelShown()) l.DrawBidPanel();
    if (gGamePhase == 25) {
      l.DrawPassButton(4);
      l.DrawPassCards(gPassSelection);
    }
    if (l.IsStatusTextShown()) l.ShowStatusText(nullptr);
  };
  h.playWaveOnFreeChannel = [](std::span<const std::uint8_t> wave, int pan) {
    return PlayWaveOnFreeChannel(wave, pan);
  };
  h.soundChannelIsFree = [](int channel) { return SoundChannelIsFree(channel); };
  h.playSound = settings.playSound;
  h.showBubble = [](TSeat seat, int x, int y, const std::string& text, std::uint64_t at, int kind) {
    BubbleOf(seat)->ShowBubbleText(x, y, QString::fromStdU16String(Windows1252ToUtf16(text)), at,
                                   kind);
  };
  h.hideBubble = [](TSeat seat) { BubbleOf(seat)->hide(); };
  h.mainWindowActive = active;
  h.showMessage = [](const std::string& text) { SceneMessage(text); };
  h.terminate = settings.terminate;
  h.bubbleDuration = settings.bubbleDuration;
  h.bubbleSounds = settings.bubbleSounds;
  h.playerPuppetFile = settings.playerPuppetFile;
  h.personaGender = settings.personaGender;

  gSceneHooks.drawPuppet = [](TSeat seat) { frmPlayers->DrawPuppet(seat); };
  // the puppet in its current state, so a redraw behind it never wipes an expression
  gSceneHooks.drawPuppetBody = [](TSeat seat) { frmPlayers->DrawPuppet(seat); };
  gSceneHooks.drawOverlays = [](TSeat seat) {
    if (seat == 3) frmPlayers->DrawPuppet(2), frmPlayers->DrawPuppet(4);
  };
  gSceneHooks.seatShortName = [](TSeat seat) {
    return std::string(frmPlayers->GetSeatName(seat, 1));
  };

  TPlugInHooks& p = gPlugInHooks;
  p.switchLocation = [](const std::string& file) {
    return frmLocation->SwitchLocationPlugIn(file);
  };
  p.locationFileName = [] { return std::string(frmLocation->GetPlugInFileName()); };
  p.locationDisplayName = [] {
    char name[256] = "";
    frmLocation->GetLocationDisplayName(name, sizeof name);
    return std::string(name);
  };
  p.loadBackground = [] { frmLocation->LoadBackground(); };
  p.redrawTable = [] {
    if (gSceneHooks.redrawTable)
      gSceneHooks.redrawTable();
    else
      frmLocation->RedrawTable();
  };
}
