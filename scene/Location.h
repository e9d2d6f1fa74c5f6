// SPDX-License-Identifier: MIT
// The location form: the loaded location plug-in (its resources, rectangles, views, menus and
// sounds), the off-screen scene with its clean background, and the table painter that draws
// the cards, piles, panels and texts of the table into it and presents them.
// One hidden instance, frmLocation, lives for the whole run.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Cards.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"
#include "platform/resources/ResourceModule.h"
#include "scene/Compositing.h"

// A point of the table, in scene pixels.
struct TScenePoint {
  int x = 0, y = 0;
};

class QMenu;
class QAction;
class QPainter;

// Resource ids of a location plug-in.
enum TLocationId : std::int32_t {
  kLocTableBitmap = 127,  // the whole table
  kLocSheetBitmap = 129,  // sprite sheet, 24-bit
  kLocSheetMask = 130,    // its mask, 8-bit with palette
  kLocFirstView = 151,    // views run unbroken from here
  kLocLastPossibleView = 250,
  kLocBidPanel = 4000,      // bid panel, plain
  kLocBidPanelLit = 4001,   // every button highlighted
  kLocBidPanelMask = 4002,  // mask of both
  kLocDisplayName = 50501,  // Location menu caption
  kLocViewRect = 529,
};

class TfrmLocation : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmLocation(QWidget* parent = nullptr);
  ~TfrmLocation() override;

  // --- Plug-in, rectangles, menus, views ---------------------------------------------------
  TRect GetLocationRect(std::int16_t id);
  // Like GetLocationRect but silent: false when the plug-in has no such rectangle.
  bool FindLocationRect(std::int16_t id, TRect& out);
  bool LoadLocationPlugIn(const std::string& fileName);  // true when it did NOT load
  // Opens the new plug-in first and lets go of the old one only once the new one loaded;
  // true when it did not load (the table stays as it was). Redraws nothing.
  bool SwitchLocationPlugIn(const std::string& fileName);
  void UnloadLocationPlugIn();
  void BuildLocationMenu(QMenu* menu);
  void CheckCurrentLocationMenuItem();
  void LocationMenuItemClick(QAction* sender);
  int LastViewId() const;
  void BuildViewMenu();
  void UpdateViewMenu();
  void ViewMenuItemClick(QAction* sender);
  void LoadBackground();
  void ComposeBackground();
  const char* GetPlugInFileName() const { return LocationFileName; }
  void GetLocationDisplayName(char* out, std::size_t capacity = 256);
  void ResolveLocationPlugIn(char* name, const char* fallback, std::size_t capacity = 100);
  // The location at start-up: the resolved name, else the fallback, else the first listed
  // location that loads, each that does not load reported by the loader. False when none loads.
  bool LoadLocationAtStartUp(const std::string& name, const char* fallback);
  void PlayLocationSound(std::uint8_t n);

  // The folder holding loc*.dll (the executable's folder unless RUVEZO_PLUGIN_DIR says else),
  // and the location files found there, in name order (the hidden list of the main window).
  void SetPlugInFolder(const std::string& folder);
  const std::string& PlugInFolder() const { return plugInFolder_; }
  std::vector<std::string> LocationFiles() const;
  void SetViewMenu(QMenu* menu) { viewMenu_ = menu; }
  QMenu* LocationMenu() const { return locationMenu_; }

  // --- Scene primitives ----------------------------------------------------------------------
  void DrawMasked(const TPicture& picture, const TMask& mask, bool alphaMode, const TRect& dst,
                  const TRect& src);
  TClipRegion PushClipRect(const TRect& rect);
  void PopClipRect(const TClipRegion& saved);
  void EraseRect(const TRect& rect);    // background -> scene
  void PresentRect(const TRect& rect);  // scene -> window
  void RedrawTable();
  // What the whole-table redraw puts under the puppets (piles, the trick, tally, ornament) and
  // over them (Score Pad, hand, status box, prompt, bid panel, pass row), into the scene only,
  // within the current clip. The puppet renderer calls them when it repaints one puppet.
  void DrawTableBehindPuppets();
  void DrawTableOverPuppets();
  // Puts back, within `area` only, everything the table shows there: the clean background,
  // what lies under the puppets (then `behind`), the puppets, and what lies over them. Every
  // element that goes away or changes repaints its rectangle this way, so no neighbour reaching
  // into it (a puppet above all) is left cut. The scene only: the caller presents.
  void RestoreArea(const TRect& area, const std::function<void()>& behind = {});
  // Where presented rectangles go (the table view); none discards them.
  void SetPresenter(std::function<void(const TRect&)> presenter, const void* owner = nullptr) {
    presenter_ = std::move(presenter);
    presenterOwner_ = owner;
  }
  // Drops the presenter only if `owner` set it, so a surface going away never silences another.
  void ClearPresenter(const void* owner) {
    if (presenterOwner_ == owner) SetPresenter({});
  }
  const TClipRegion& CurrentClip() const { return clip_; }

  // --- Played cards, trick piles, ornament ---------------------------------------------------
  TRect PlayedCardRect(TSeat seat);
  TRect CardBlankSource(TSeat seat);
  TRect CardSuitSource(TSeat seat, TCard card);
  TRect CardRankSource(TSeat seat, TCard card);
  TRect PlayedCardSuitRect(TSeat seat, TCard card);
  TRect PlayedCardRankRect(TSeat seat, TCard card);
  TRect TrickPileRect(TSeat seat);
  TRect TrickPileSource(TSeat seat);
  TRect TrickCountRect(TSeat seat);
  TRect TrickCountSource(TSeat seat, int count);
  TRect OrnamentRect();
  TRect OrnamentSource(int frame);
  void LoadCardSheet();
  void ForgetCardSheet() { CardSheetLoaded = false; }
  void DrawPlayedCard(TSeat seat, TCard card);
  void DrawPlayedCardSuit(TSeat seat, TCard card);
  void DrawPlayedCardRank(TSeat seat, TCard card);
  void DrawTrickCards(const TTrick& trick);
  void DrawTrickPile(TSeat seat);
  void DrawAllTrickPiles();
  void DrawOrnamentFrame(int frame);
  void ShowPlayedCard(TSeat seat, TCard card);
  void ErasePlayedCard(TSeat seat);
  void RedrawPlayedCardAreas();
  void RedrawTrickPile(TSeat seat);
  void RedrawAllTrickPiles();
  void EraseTrickPile(TSeat seat);
  void EraseAllTrickPiles();
  void ShowOrnamentFrame(int frame);

  // --- South hand, pass row, prompts, bid panel ----------------------------------------------
  TScenePoint HandOrigin();
  std::int16_t HandSpacing();
  TRect HandSlotRect(int slot);
  void DrawCardAt(TCard card, int x, int y);
  void ShowCardAt(TCard card, int x, int y);
  void EraseCardAt(int x, int y);
  void DrawHand();
  void DrawHandCard(TCard card, int slot);
  void ShowHandCard(TCard card, int slot);
  void HideHandCard(int slot);
  void SetAllHandSlotsVisible(bool visible);
  void HighlightHandCard(int slot);
  void UnhighlightHandCard(int slot);
  TScenePoint PassCardOrigin();
  TRect PassCardSlotRect(int n);
  void ShowPassCards(const TCard* cards, int count, bool withSound);
  void ErasePassCards(int count);
  void DrawPassCards(const TPass& selection);
  TRect PassButtonRect();
  TRect PassButtonSource(int state);
  std::uint8_t GetPassButtonState() const { return PassButtonState; }
  void ShowPassButton(int state);
  void DrawPassButton(int state);
  void HidePassButton();
  TRect BlindNilPromptSource(int state);
  TRect BlindNilPromptRect(int state);
  std::uint8_t GetBlindNilPromptState() const { return BlindNilPromptState; }
  void ShowBlindNilPrompt(int state);
  void DrawBlindNilPrompt(int state);
  void HideBlindNilPrompt();
  void LoadBidPanelBitmaps();
  void ForgetBidPanelBitmaps() { BidPanelLoaded = false; }
  TRect BidPanelRect();
  TRect BidButtonHitRect(int n);
  TRect BidButtonRect(int n);
  bool IsBidPanelShown() const { return BidPanelShown; }
  void SetBidPanelShown(bool shown) { BidPanelShown = shown; }
  void DrawBidPanel();
  void RedrawBidPanel();
  void HideBidPanel();
  void DrawBidButton(int n, bool highlighted);
  void HighlightBidButton(int n);
  void UnhighlightBidButton();

  // --- Bid tally, Score Pad, status box ------------------------------------------------------
  TRect BidTallyRect();
  void DrawBidTally();
  void DrawTallyText(int tricks, int bid, bool failing, const TRect& textRect, const TRect& box);
  void ShowBidTally();
  void SetScorePadPlace(std::uint8_t place) { ScorePadPlace = place; }
  std::uint8_t GetScorePadPlace() const { return ScorePadPlace; }
  TRect ScorePadRect(int place);
  void DrawScorePad(int place, std::int16_t us, std::int16_t them);
  void ShowScorePad(int place, std::int16_t us, std::int16_t them);
  void HideScorePad();
  void DrawScorePadLine(std::int16_t rectId, const std::string& name, int bid, int tricks);
  void DrawScorePadLabel(int x, int y, const char* text);
  void DrawScorePadScore(int x, int y, int score);
  void ShowStatusText(const char* text);
  void HideStatusText();
  bool IsStatusTextShown() const { return StatusBoxShown; }
  void ForgetStatusText();

  // --- State (names as the rest of the program knows them) -----------------------------------
  char LocationFileName[100] = "";
  TModuleHandle LocationModule = nullptr;
  TModuleHandle WaveModule = nullptr;
  std::int16_t ViewId = 151;
  TPicture ViewPicture, BackgroundPicture, ScenePicture;
  TPicture CardSheet;
  TMask CardSheetMask;
  bool CardSheetLoaded = false;
  std::uint8_t OrnamentFrame = 0;
  std::array<bool, 13> HandSlotVisible{};
  std::uint8_t ScorePadPlace = 0;
  std::uint8_t BlindNilPromptState = 0;
  std::uint8_t PassButtonState = 0;
  char StatusBoxText[256] = "";
  TRect StatusBoxRect{-1, -1, -1, -1};
  bool StatusBoxShown = false;
  TPicture BidPanelPicture, BidPanelHighlight;
  TMask BidPanelMask;
  bool BidPanelLoaded = false;
  bool BidPanelShown = false;
  std::int32_t HighlightedBidButton = -1;

 private:
  TRect Place(std::int16_t spriteId, std::int16_t placeId);
  static TRect Size(const TRect& sprite);
  void DrawSprite(const TRect& source, int x, int y);
  void DrawPuppetLayer(int layer, TSeat seat);
  TRect PileArea(TSeat seat);
  TRect CardArea(TCard card, int x, int y);
  bool HandShowsBacks() const;
  void RedrawHandArea(const TRect& area, int slot, TCard card);
  int PassSlotAt(int x, int y);
  void DrawPassCardsFrom(const TPass& selection, int first);
  void InstallModule(std::unique_ptr<ResourceModule> module, const std::string& fileName);
  bool LoadPicture(std::uint32_t id, TPicture& out);
  bool LoadMask(std::uint32_t id, TMask& out);
  // Text drawing into the scene with the scene's font (within the current clip).
  int TextWidth(const std::string& text, bool bold = false) const;
  void DrawText(int x, int y, const std::string& text, std::uint32_t colour, bool opaqueWhite,
                bool bold = false);
  void DrawHandHighlight(int slot);
  void DrawStatusBox();
  void FillRect(const TRect& rect, std::uint32_t colour);
  void FrameRect(const TRect& rect, std::uint32_t colour);
  void TellOnce(std::int16_t id, const std::string& text);

  std::unique_ptr<ResourceModule> module_;
  std::map<std::int16_t, std::optional<TRect>> rectCache_;
  std::set<std::int16_t> reported_;
  TClipRegion clip_;
  std::array<TRect, 5> lastCountRect_{};
  // What a restore leaves out because its caller is removing or replacing it: played cards and
  // piles by seat bit, the hand, and a pass-row slot (-1 the whole row, -2 none).
  struct TRestoreSkip {
    std::uint8_t played = 0, piles = 0;
    bool hand = false;
    int passSlot = -2;
  } skip_;
  bool layingOut_ = false;
  std::function<void(const TRect&)> presenter_;
  const void* presenterOwner_ = nullptr;
  std::string plugInFolder_;
  QMenu* locationMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  bool firstComposition_ = true;
};

extern TfrmLocation* frmLocation;

// The figure of a Score Pad line: the bid (" NIL", " DN") and, once there are tricks to show,
// the tricks; -1 tricks during the bidding. Empty for a seat that has not bid.
std::string ScorePadFigureText(int bid, int tricks);

// Rectangle strings: "top,left,bottom,right", decimal. False for anything else.
bool ParseLocationRect(const std::string& text, TRect& out);
